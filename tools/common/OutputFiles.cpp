/*
 * Keeps a tool from writing over one of its own inputs and reports whether standard output was
 * fully delivered; OutputOverInput calls SameFile once per input and stops at the first match.
 */
#include "OutputFiles.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace toolsupport {

bool SameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code error;
  // When both paths exist they are compared by file identity, and a failure inside equivalent
  // counts as two different files.
  if (fs::exists(a, error) && fs::exists(b, error)) return fs::equivalent(a, b, error) && !error;
  // When either path is missing there is no identity to compare, so the made-absolute paths are
  // compared after the existing part of each is resolved.
  const fs::path first = fs::weakly_canonical(fs::absolute(a, error), error);
  const fs::path second = fs::weakly_canonical(fs::absolute(b, error), error);
  return first == second;
}

std::optional<std::string> OutputOverInput(const std::string& what, const std::string& output,
                                           const std::vector<std::string>& inputs) {
  for (const auto& input : inputs)
    if (SameFile(output, input)) return what + " " + output + " is the input " + input + "; it is not overwritten";
  return std::nullopt;
}

bool FinishStandardOutput(const std::string& tool) {
  std::cout.flush();
  // Both the C++ stream and C stdio are flushed, and a failure reported by either one makes the
  // result false.
  const bool written = std::fflush(stdout) == 0 && !std::ferror(stdout) && !std::cout.fail();
  if (!written) std::fprintf(stderr, "%s: standard output could not be written completely\n", tool.c_str());
  return written;
}

}  // namespace toolsupport
