/*
 * Forwards each exported file operation to the platform layer. Only FileAttributes translates: it
 * reduces the platform's attribute bits to the single kReadOnly bit.
 */
#include "EngineFiles.h"

#include "platform/Platform.h"

namespace EngineFiles {

std::string NativePath(const char* path) { return platform::NativePath(path); }

std::uint32_t FileAttributes(const char* path) {
  return (platform::FileAttributes(path) & platform::kFileAttributeReadOnly) ? kReadOnly : 0;
}

bool ReadWholeFile(const char* path, std::vector<char>& out, std::size_t maxSize) {
  return platform::ReadWholeFile(path, out, maxSize);
}

bool WriteFileAtomically(const char* path, const void* data, std::size_t size) {
  return platform::WriteFileAtomically(path, data, size);
}

std::vector<std::string> ListPlainFiles(const char* directory) { return platform::ListPlainFiles(directory); }

}  // namespace EngineFiles
