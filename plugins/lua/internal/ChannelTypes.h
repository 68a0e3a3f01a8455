#pragma once

#include <EngineCore/foundation/Guid.h>

// The outside channel type the Lua channel creates for itself; the unique
// channels it asks the engine for name their types in their own headers.
inline constexpr GUID kFrameTimeType{0xC4A19E27, 0x6B3D, 0x4F08, {0xA5, 0xE2, 0x91, 0xD0, 0x7B, 0x3C, 0x6F, 0x84}};
