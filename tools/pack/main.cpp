// varnel-pack --start GROUP.cgr -o PROJECT.vnl [--min-engine N] [--keep-running]
//   [--needs GUID[:v0,v1,v2]]... [--carry GUID:FILE.dll]... [--library FILE]... [--group FILE.cgr]...
// writes a project package that names its start group and what it needs,
// with the project's group files beside it.

#include <cstdio>

#include "EngineDirectory.h"
#include "PackageDescription.h"
#include "ToolSupport.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

}  // namespace

int main(int argc, char** argv) {
  buildtools::PackageDescription package;
  if (auto status = buildtools::ParsePackArguments(argc, argv, package, kExitUsage)) return *status;
  const std::string installDir = toolsupport::EngineDirectory(package.installDir);
  toolsupport::ToolEngine engine(installDir, "Software\\Varnel\\Pack");
  if (!engine.Get()) {
    std::fprintf(stderr, "varnel-pack: the engine did not start from %s\n", installDir.c_str());
    return kExitFailed;
  }
  if (auto error = buildtools::WritePackage(engine.Get(), package)) {
    std::fprintf(stderr, "varnel-pack: %s\n", error->c_str());
    return kExitFailed;
  }
  return 0;
}
