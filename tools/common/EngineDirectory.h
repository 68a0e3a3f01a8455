#pragma once

#include <filesystem>
#include <string>

namespace toolsupport {

// The folder of the running program; empty when it cannot be told.
std::filesystem::path ProgramDirectory();

// The engine install directory: beside an installed tool, else the build's.
std::string DefaultEngineDirectory();

// The folder of the example projects, one folder each: installed beside the
// tools, else the build's.
std::string DefaultExamplesDirectory();

// $VARNEL_ENGINE_DIR when set, else DefaultEngineDirectory().
std::string EngineDirectory();

}  // namespace toolsupport
