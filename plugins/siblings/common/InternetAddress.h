#pragma once

// Where the sibling plug-ins take a file name that may be an address: the
// file loader fetches such a name, the load limit leaves its size to the
// download.

#include <cctype>

// Whether the path is an http:// or https:// address, letter case ignored.
inline bool IsInternetAddress(const char* path) {
  const auto startsWith = [path](const char* prefix) {
    const char* text = path;
    for (; *prefix != '\0'; ++text, ++prefix) {
      if (std::tolower(static_cast<unsigned char>(*text)) != *prefix) return false;
    }
    return true;
  };
  return path && (startsWith("http://") || startsWith("https://"));
}
