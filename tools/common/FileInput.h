#pragma once

// Reading the files a tool is given. They are untrusted: only regular files
// are read (a FIFO would block for ever, a device such as /dev/zero never
// ends), and only up to a size the caller names.

#include <cstdint>
#include <fstream>
#include <string>

namespace toolsupport {

namespace detail {
// Opens `path` for reading when it is a regular file of at most `maxBytes`;
// `size` is its length. False with `error` set otherwise.
bool OpenRegularFile(const std::string& path, std::uintmax_t maxBytes, std::ifstream& in, std::uintmax_t& size,
                     std::string& error);
}  // namespace detail

// The whole file in `bytes` (a std::string or a vector of bytes); false with
// `error` set, and `bytes` left as it was, when it cannot be read.
template <class Bytes>
bool ReadRegularFile(const std::string& path, std::uintmax_t maxBytes, Bytes& bytes, std::string& error) {
  std::ifstream in;
  std::uintmax_t size = 0;
  if (!detail::OpenRegularFile(path, maxBytes, in, size, error)) return false;
  Bytes read(static_cast<std::size_t>(size), 0);
  if (size > 0 && !in.read(reinterpret_cast<char*>(read.data()), static_cast<std::streamsize>(size))) {
    error = "cannot read " + path + " (it became shorter while it was read)";
    return false;
  }
  // A file that grows while it is read is refused rather than cut.
  if (in.peek() != std::ifstream::traits_type::eof()) {
    error = "cannot read " + path + " (it grew while it was read)";
    return false;
  }
  bytes.swap(read);
  return true;
}

}  // namespace toolsupport
