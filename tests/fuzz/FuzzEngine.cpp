/*
 * Shared setup for the fuzz targets. Prepare runs once per process: it points settings at a fresh
 * temporary folder, silences debug output and message boxes, pins every plug-in library, and
 * writes script budgets through one engine. StartEngine and StopEngine create and tear down
 * engines under one settings key, keeping globalEngine in step. ScratchInstall owns a temporary
 * install directory whose plug-in links Restore rebuilds.
 */
#include "FuzzEngine.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <system_error>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/foundation/Diagnostics.h>
#include <EngineCore/foundation/DllInterface.h>
#include <EngineCore/platform/MessageBoxes.h>

namespace fuzzsupport {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSettingsKey = "Software\\Varnel\\Fuzz";

class SilentSink : public DebugOutPut {
 public:
  void ShowDebugMessage(DebugMessage*) override {}
};
SilentSink silentSink;

// The process id and a random number keep directories of parallel or repeated runs apart.
fs::path NewTempDir(const char* kind) {
  std::random_device random;
  const fs::path dir = fs::temp_directory_path() / ("varnel-fuzz-" + std::string(kind) + "-" +
                                                    std::to_string(getpid()) + "-" + std::to_string(random()));
  fs::create_directories(dir);
  return dir;
}

void PinPlugins() {
  for (const auto& entry : fs::directory_iterator(fs::path(EngineDir()) / "channels")) {
    // RTLD_NODELETE keeps each library mapped even after the engine unloads it.
    if (entry.path().extension() == ".dll") dlopen(entry.path().c_str(), RTLD_NOW | RTLD_NODELETE);
  }
}

// Small budgets keep a script that would run long from slowing the search.
void SetScriptBudgets(EngineInterface* engine) {
  engine->engineInterfaceExt->SetRegData("LuaInstructionLimit", "200000");
  engine->engineInterfaceExt->SetRegData("LuaTimeLimit", "2000");
  engine->engineInterfaceExt->SetRegData("LuaMemoryLimit", "32");
}

}  // namespace

std::string EngineDir() {
  const char* dir = std::getenv("VARNEL_FUZZ_ENGINE_DIR");
  // An unset or empty variable falls back to the directory fixed at build time.
  return dir && dir[0] ? dir : VARNEL_FUZZ_ENGINE_DIR;
}

void Prepare() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  setenv("VARNEL_SETTINGS_DIR", NewTempDir("settings").c_str(), 1);
  debugOutPut = &silentSink;
  // Retry/cancel boxes are answered Cancel and every other box Ok, so no box waits for a person.
  platform::SetMessageBoxHandler([](const platform::MessageBoxRequest& request) {
    return request.buttons == platform::MessageBoxButtons::RetryCancel ? platform::MessageBoxAnswer::Cancel
                                                                       : platform::MessageBoxAnswer::Ok;
  });
  PinPlugins();
  // The budgets are written after the settings folder is set, under the key every StartEngine
  // uses.
  EngineInterface* engine = StartEngine(EngineDir());
  SetScriptBudgets(engine);
  StopEngine(engine);
}

EngineInterface* StartEngine(const std::string& installDir) {
  auto* engine = new EngineInterface();
  engine->engineInterfaceExt->SetInstallDir(installDir.c_str());
  engine->engineInterfaceExt->SetVarnelRegKey(kSettingsKey);
  engine->engineInterfaceExt->InitEngine(nullptr, "Varnel Fuzz");
  globalEngine = engine;
  return engine;
}

void StopEngine(EngineInterface* engine) {
  engine->engineInterfaceExt->Release();
  delete engine;
  // globalEngine is cleared only while it still points at this engine.
  if (globalEngine == engine) globalEngine = nullptr;
}

ScratchInstall::ScratchInstall() : root_(NewTempDir("install")) { Restore(); }

ScratchInstall::~ScratchInstall() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void ScratchInstall::Restore() {
  std::error_code ignored;
  // Both folders are emptied and recreated. remove_all errors are ignored, but create_directories
  // and create_symlink throw on failure.
  for (const char* folder : {"3rd", "channels"}) {
    fs::remove_all(root_ / folder, ignored);
    fs::create_directories(root_ / folder);
  }
  for (const auto& entry : fs::directory_iterator(fs::path(EngineDir()) / "channels")) {
    if (entry.path().extension() != ".dll") continue;
    fs::create_symlink(entry.path(), root_ / "channels" / entry.path().filename());
  }
}

}  // namespace fuzzsupport
