/*
 * Collects a tagged stream of bytes in memory, either to hand out as a buffer or to write to a
 * file in one atomic write when the file is closed. Opening chooses the mode and empties the
 * buffer; while open, the append calls add tags, 32-bit little-endian sizes and data. A failed
 * append marks the stream failed, after which every further append fails and CloseFile writes
 * nothing. OpenFile checks first that the file could be created or replaced, so a save that cannot
 * succeed is refused before any bytes are gathered.
 */
#include "TagStreamWriter.h"

#include <cstring>
#include <filesystem>
#include <new>

#include <EngineCore/engine/EngineFiles.h>

#include "internal/TagBytes.h"

using tagstream::internal::kSizeFieldSize;
using tagstream::internal::kTagSize;
using tagstream::internal::TagBytes;
using tagstream::internal::WriteLittleEndian32;

namespace {

// The directory a native path lies in; a bare name lies in the current one.
std::string DirectoryOf(const std::string& nativePath) {
  // Only '/' is looked for: "a/b.tag" gives "a", "/b.tag" gives "/" and "b.tag" gives ".".
  const std::size_t slash = nativePath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return nativePath.substr(0, slash);
}

bool Writable(const char* path) { return (EngineFiles::FileAttributes(path) & EngineFiles::kReadOnly) == 0; }

bool IsDirectory(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

bool IsPlainFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// Whether a new file of that name can be created beside which the temporary
// file of the save goes, and an existing one may be replaced.
bool CanCreateFile(const char* path) {
  const std::string native = EngineFiles::NativePath(path);
  // An empty path or one ending in '/' names no file.
  if (native.empty() || native.back() == '/') return false;
  if (IsDirectory(native)) return false;
  const std::string directory = DirectoryOf(native);
  if (!IsDirectory(directory) || !Writable(directory.c_str())) return false;
  // An existing plain file must itself be writable; a name with no file yet passes.
  return !IsPlainFile(native) || Writable(native.c_str());
}

}  // namespace

void TagStreamWriter::Start(Mode mode) {
  // Swapping with an empty vector frees the old capacity as well, which clear() would keep.
  std::vector<char>().swap(bytes_);
  mode_ = mode;
  failed_ = false;
}

void TagStreamWriter::OpenMemory() { Start(Mode::kMemory); }

void TagStreamWriter::CloseMemory() {
  if (mode_ == Mode::kMemory) mode_ = Mode::kMemoryClosed;
}

bool TagStreamWriter::OpenFile(const char* path) {
  Start(Mode::kClosed);
  path_ = path ? path : "";
  // On refusal the mode stays kClosed, so later appends fail and CloseFile returns false.
  if (path == nullptr || !CanCreateFile(path)) return false;
  mode_ = Mode::kFile;
  return true;
}

bool TagStreamWriter::CloseFile() {
  if (mode_ != Mode::kFile) return false;
  // The file is written only when no append failed; either way Start drops the bytes and closes
  // the stream.
  const bool written = !failed_ && EngineFiles::WriteFileAtomically(path_.c_str(), bytes_.data(), bytes_.size());
  Start(Mode::kClosed);
  return written;
}

bool TagStreamWriter::IsOpen() const { return mode_ == Mode::kMemory || mode_ == Mode::kFile; }

// A refused append spoils the stream: a file with a piece missing must not
// replace the previous one.
bool TagStreamWriter::Append(const void* bytes, std::size_t count) {
  if (!IsOpen()) return false;
  // Since bytes_.size() never exceeds kMaxSize, this test cannot overflow; with kMaxSize 100 and
  // 10 bytes held, a count of 95 is refused.
  if (failed_ || count > kMaxSize - bytes_.size() || (bytes == nullptr && count > 0)) {
    failed_ = true;
    return false;
  }
  try {
    const char* first = static_cast<const char*>(bytes);
    bytes_.insert(bytes_.end(), first, first + count);
  } catch (const std::bad_alloc&) {
    failed_ = true;
    return false;
  }
  return true;
}

bool TagStreamWriter::AppendTag(const char* tag) {
  char bytes[kTagSize];
  if (!TagBytes(tag, bytes)) {
    // A bad tag spoils an open stream just as a refused append does; a closed stream stays
    // unchanged.
    if (IsOpen()) failed_ = true;
    return false;
  }
  return Append(bytes, kTagSize);
}

bool TagStreamWriter::AppendSize(std::uint32_t size) {
  char bytes[kSizeFieldSize];
  WriteLittleEndian32(size, bytes);
  return Append(bytes, kSizeFieldSize);
}

bool TagStreamWriter::AppendData(const void* data, std::uint32_t size) { return Append(data, size); }

char* TagStreamWriter::MemoryBuffer() {
  const bool memory = mode_ == Mode::kMemory || mode_ == Mode::kMemoryClosed;
  // An empty buffer gives null rather than the data pointer of an empty vector.
  return memory && !bytes_.empty() ? bytes_.data() : nullptr;
}

std::size_t TagStreamWriter::MemorySize() const {
  const bool memory = mode_ == Mode::kMemory || mode_ == Mode::kMemoryClosed;
  return memory ? bytes_.size() : 0;
}
