#pragma once

// What the fuzz targets share: engines started on the fuzz configuration's
// engine directory, settings kept in a private folder (with small script
// budgets), silent messages and boxes, and scratch install directories that
// a target may let an input change and that are put back after it.

#include <filesystem>
#include <string>

class EngineInterface;

namespace fuzzsupport {

// The engine directory the fuzz configuration built (VARNEL_FUZZ_ENGINE_DIR
// in the environment overrides it).
std::string EngineDir();

// Once per process: private settings with small script budgets, messages and
// message boxes dropped, and every plug-in of the engine directory held
// loaded. The engine loads a plug-in, probes it and unloads it again; an
// instrumented library must stay mapped while libFuzzer counts its coverage.
void Prepare();

// An engine started on `installDir` under the settings key the fuzz targets
// share; StopEngine releases and deletes it.
EngineInterface* StartEngine(const std::string& installDir);
void StopEngine(EngineInterface* engine);

// An install directory whose channels/ names the plug-ins of EngineDir()
// (symbolic links) and whose 3rd/ is empty.
class ScratchInstall {
 public:
  ScratchInstall();
  ~ScratchInstall();
  ScratchInstall(const ScratchInstall&) = delete;
  ScratchInstall& operator=(const ScratchInstall&) = delete;

  const std::filesystem::path& Path() const { return root_; }
  // Removes whatever an input added and puts back what it replaced.
  void Restore();

 private:
  std::filesystem::path root_;
};

}  // namespace fuzzsupport
