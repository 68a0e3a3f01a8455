#pragma once

#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/foundation/Guid.h>
#include <EngineCore/plugins/ArrayTables.h>

// The array table channel type: a channel that owns one array table, keeps
// it in its channel record and registers it with the engine's unique array
// channel while it belongs to a group. Its table is reached through the one
// operation below, the first after those of Tvk_Channel.
inline constexpr GUID kArrayTableType{0x7C3D9E21, 0x5B48, 0x4A6F, {0xA1, 0xD2, 0xE0, 0x8F, 0x4B, 0x3C, 0x6D, 0x95}};

class Tvo_ArrayTableChannel : public Tvk_Channel {
 public:
  virtual ArrayTable* GetTable() = 0;
};
