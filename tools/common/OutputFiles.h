#pragma once

#include <string>

namespace toolsupport {

// Whether two paths name one file: the same device and inode when both
// exist (so links and other spellings are caught), else the same absolute
// path. A tool refuses an output that is one of its inputs, which it would
// otherwise destroy while reading it.
bool SameFile(const std::string& a, const std::string& b);

// Hands on what the tool wrote to standard output. False, with a message
// naming `tool`, when any of it could not be written (a full disk): a tool
// whose output is lost does not end with success.
bool FinishStandardOutput(const std::string& tool);

}  // namespace toolsupport
