/*
 * Finds where the tools' engine and examples live. The order is an explicit choice, then the
 * environment, then a folder beside the running program, then the build tree's compiled-in path.
 * ProgramDirectory reads the program's own path from /proc and is empty on failure, which sends
 * each default to its build path.
 */
#include "EngineDirectory.h"

#include <cstdlib>

namespace toolsupport {

// Linux names the running program's file under /proc; this is the one place
// the tools ask for it.
std::filesystem::path ProgramDirectory() {
  std::error_code error;
  const auto program = std::filesystem::canonical("/proc/self/exe", error);
  return error ? std::filesystem::path() : program.parent_path();
}

namespace {

std::string DefaultEngineDirectory() {
  const std::filesystem::path programDir = ProgramDirectory();
  if (!programDir.empty()) {
    std::error_code error;
    const auto installed = programDir / VARNEL_INSTALLED_ENGINE_DIR_REL;
    // The installed folder counts only when it has a channels subfolder. A filesystem error reads
    // as absent.
    if (std::filesystem::is_directory(installed / "channels", error))
      return std::filesystem::weakly_canonical(installed, error).string();
  }
  return VARNEL_BUILD_ENGINE_DIR;
}

}  // namespace

std::string DefaultExamplesDirectory() {
  const std::filesystem::path programDir = ProgramDirectory();
  if (!programDir.empty()) {
    std::error_code error;
    const auto installed = programDir / VARNEL_INSTALLED_EXAMPLES_DIR_REL;
    if (std::filesystem::is_directory(installed, error))
      return std::filesystem::weakly_canonical(installed, error).string();
  }
  return VARNEL_BUILD_EXAMPLES_DIR;
}

std::string EngineDirectory(const std::string& chosen) {
  // An empty --install-dir counts as not given.
  if (!chosen.empty()) return chosen;
  if (const char* dir = std::getenv("VARNEL_ENGINE_DIR")) return dir;
  return DefaultEngineDirectory();
}

}  // namespace toolsupport
