#pragma once

#include <filesystem>
#include <system_error>

#include <EngineCore/engine/EngineFiles.h>
#include <EngineCore/plugins/InternetAddress.h>

#include "Tvo_BufferChannel.h"

// Whether a file may be read whole for a buffer, a texture or a group: an
// internet address (the file loader bounds downloads to the same size
// itself) or a local file of at most kMaxBufferBytes. The size is checked
// before anything is read, so an oversized file never fills memory first. A
// file that cannot be examined passes; reading it then fails.
inline bool FitsLoadLimit(const char* path) {
  if (!path) return false;
  if (IsInternetAddress(path)) return true;
  std::error_code error;
  const auto size = std::filesystem::file_size(EngineFiles::NativePath(path), error);
  return error || size <= kMaxBufferBytes;
}
