#pragma once

// Pool paths name a pool inside pools, outermost first, joined with "@":
// "Scores@Home" is the pool Home inside the pool Scores. Names compare
// ignoring the case of ASCII letters, and only their first 19 characters
// count, so a longer name reaches the pool its first 19 characters name.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pool_paths {

inline constexpr std::size_t kNameMaxChars = 19;
// Deeper paths are refused: no project nests pools this far, and a path read
// from a file must not build an arbitrarily deep tree.
inline constexpr std::size_t kMaxComponents = 32;

// A pool's own name as the registry stores it: at most kNameMaxChars
// characters and a terminator.
struct PoolName {
  char text[kNameMaxChars + 1];
};

// The components of `path`, each cut to kNameMaxChars characters. False for a
// path with an empty component ("", "a@", "a@@b") or with more than
// kMaxComponents components; `names` is then unspecified.
bool Split(const char* path, std::vector<PoolName>& names);

// What two names are compared by: the name cut to kNameMaxChars characters,
// ASCII letters in lower case.
std::string FoldedName(std::string_view name);

}  // namespace pool_paths
