#pragma once

#include <string>

namespace toolsupport {

// Whether two paths name one file: the same device and inode when both
// exist (so links and other spellings are caught), else the same absolute
// path. A tool refuses an output that is one of its inputs, which it would
// otherwise destroy while reading it.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace toolsupport
