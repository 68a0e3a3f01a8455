/*
 * Splits an "@"-joined pool path into zero-filled fixed-size names, and folds a name into the form
 * two names are compared by.
 */
#include "PoolPaths.h"

#include <cstring>

namespace pool_paths {

bool Split(const char* path, std::vector<PoolName>& names) {
  names.clear();
  if (!path) return false;
  const char* start = path;
  for (;;) {
    const char* end = std::strchr(start, '@');
    const std::size_t length = end ? static_cast<std::size_t>(end - start) : std::strlen(start);
    // An empty piece (leading, trailing or doubled "@") fails, and the count is checked before
    // each push, so 32 components pass and a 33rd fails.
    if (length == 0 || names.size() == kMaxComponents) return false;
    PoolName name{};
    std::memcpy(name.text, start, length < kNameMaxChars ? length : kNameMaxChars);
    names.push_back(name);
    if (!end) return true;
    start = end + 1;
  }
}

std::string FoldedName(std::string_view name) {
  std::string folded(name.substr(0, kNameMaxChars));
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

}  // namespace pool_paths
