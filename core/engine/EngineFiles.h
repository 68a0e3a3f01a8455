#pragma once

// The engine's file operations offered to plug-ins, so that a channel that
// reads or writes files does it the way the engine does: paths in the engine's
// form (backslashes are fine) or the native one, reads bounded by a size, and
// writes that never destroy the previous file before the new one is complete.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/EngineCoreExport.h"

namespace EngineFiles {

// The native form of an engine path: backslashes become slashes.
ENGINECORE_API std::string NativePath(const char* path);

// Bit 0 (read-only) is set when the process cannot write the file or folder. A
// path that does not exist has no attributes (0).
inline constexpr std::uint32_t kReadOnly = 0x1;
ENGINECORE_API std::uint32_t FileAttributes(const char* path);

// Reads a whole plain file; false when it cannot be read or is larger than
// maxSize, and then `out` is left as it was.
ENGINECORE_API bool ReadWholeFile(const char* path, std::vector<char>& out, std::size_t maxSize);

// Writes a temporary file beside the target and renames it over the target, so
// the previous file survives every failure.
ENGINECORE_API bool WriteFileAtomically(const char* path, const void* data, std::size_t size);

// The plain files of a folder, bare names in byte order; empty when the folder
// cannot be read.
ENGINECORE_API std::vector<std::string> ListPlainFiles(const char* directory);

}  // namespace EngineFiles
