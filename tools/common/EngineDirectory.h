#pragma once

#include <filesystem>
#include <string>

namespace toolsupport {

// The folder of the running program; empty when it cannot be told.
std::filesystem::path ProgramDirectory();

// The engine install directory: beside an installed tool, else the build's.
std::string DefaultEngineDirectory();

// $VARNEL_ENGINE_DIR when set, else DefaultEngineDirectory().
std::string EngineDirectory();

}  // namespace toolsupport
