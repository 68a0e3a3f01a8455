#pragma once

#include <filesystem>
#include <string>

namespace toolsupport {

// The folder of the running program; empty when it cannot be told.
std::filesystem::path ProgramDirectory();

// The folder of the example projects, one folder each: installed beside the
// tools, else the build's.
std::string DefaultExamplesDirectory();

// The engine install directory every tool uses: `chosen` (its --install-dir)
// when given, else $VARNEL_ENGINE_DIR when set, else the one beside an
// installed tool, else the build's.
std::string EngineDirectory(const std::string& chosen = std::string());

}  // namespace toolsupport
