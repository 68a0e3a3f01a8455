#pragma once

#include <optional>
#include <string>
#include <vector>

namespace toolsupport {

// Whether two paths name one file: the same device and inode when both
// exist (so links and other spellings are caught), else the same absolute
// path. A tool refuses an output that is one of its inputs, which it would
// otherwise destroy while reading it.
bool SameFile(const std::string& a, const std::string& b);

// The refusal when `output` is one of `inputs`, as "WHAT OUTPUT is the input
// INPUT; it is not overwritten" (`what` names the output: "the output",
// "--csv"); nothing when it is none of them.
std::optional<std::string> OutputOverInput(const std::string& what, const std::string& output,
                                           const std::vector<std::string>& inputs);

// Hands on what the tool wrote to standard output. False, with a message
// naming `tool`, when any of it could not be written (a full disk): a tool
// whose output is lost does not end with success.
bool FinishStandardOutput(const std::string& tool);

}  // namespace toolsupport
