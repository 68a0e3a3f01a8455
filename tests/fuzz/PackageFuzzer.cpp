// Project packages read by InitializeVNLFile in a scratch install directory:
// what an input installs is taken away again before the next one.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>

#include "FuzzEngine.h"

namespace {
std::unique_ptr<fuzzsupport::ScratchInstall> install;
EngineInterface* engine = nullptr;
std::string packagePath;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::Prepare();
  install = std::make_unique<fuzzsupport::ScratchInstall>();
  engine = fuzzsupport::StartEngine(install->Path().string());
  packagePath = (install->Path() / "project.vnl").string();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream package(packagePath, std::ios::binary | std::ios::trunc);
    package.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine->engineInterfaceExt->InitializeVNLFile(packagePath.c_str());
  install->Restore();
  return 0;
}
