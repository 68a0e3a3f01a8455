/*
 * Opens a file for binary reading only after checking that it exists, is a regular file, and is no
 * larger than the caller's limit. The first failing check is reported as an error text. On success
 * the stream is open and `size` holds the byte count.
 */
#include "FileInput.h"

#include <filesystem>

namespace toolsupport::detail {

bool OpenRegularFile(const std::string& path, std::uintmax_t maxBytes, std::ifstream& in, std::uintmax_t& size,
                     std::string& error) {
  namespace fs = std::filesystem;
  std::error_code code;
  // The type is asked before the file is opened: opening a FIFO waits for a writer.
  const fs::file_status status = fs::status(path, code);
  // A status error and a missing file are both reported as no such file.
  if (code || !fs::exists(status)) {
    error = "cannot open " + path + " (no such file)";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    error = "cannot read " + path + " (not a regular file)";
    return false;
  }
  size = fs::file_size(path, code);
  if (code) {
    error = "cannot read " + path + " (" + code.message() + ")";
    return false;
  }
  // The limit is checked before opening, so a file over maxBytes is refused without being read.
  if (size > maxBytes) {
    error = "cannot read " + path + " (" + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
            " this tool reads)";
    return false;
  }
  in.open(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  return true;
}

}  // namespace toolsupport::detail
