#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>

#include "Tvo_BufferChannel.h"

// Whether a file may be read whole for a buffer, a texture or a group: an
// internet address (the file loader bounds downloads to the same size
// itself) or a local file of at most kMaxBufferBytes. The size is checked
// before anything is read, so an oversized file never fills memory first. A
// file that cannot be examined passes; reading it then fails.
inline bool FitsLoadLimit(const char* path) {
  if (!path) return false;
  const std::string text(path);
  const auto startsWith = [&](const char* prefix) {
    const std::string p(prefix);
    return text.size() >= p.size() &&
           std::equal(p.begin(), p.end(), text.begin(), [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
  };
  if (startsWith("http://") || startsWith("https://")) return true;
  std::string native = text;
  std::replace(native.begin(), native.end(), '\\', '/');  // engine paths are backslash-separated
  std::error_code error;
  const auto size = std::filesystem::file_size(native, error);
  return error || size <= kMaxBufferBytes;
}
