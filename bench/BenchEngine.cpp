/*
 * Runs an engine for a benchmark inside a fresh temporary folder whose name ends in a random
 * number, and removes it all again afterwards. Both constructors call Start. Start points the
 * settings variable at that folder, swaps the global message sink for a silent one, and creates
 * the engine. It then publishes the engine as the global engine before initialising it. The
 * destructor undoes these steps in reverse order.
 */
#include "BenchEngine.h"

#include <cstdlib>
#include <random>
#include <system_error>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/foundation/DllInterface.h>

BenchEngine::BenchEngine(const std::string& installDir)
    : private_(std::filesystem::temp_directory_path() / ("varnel-bench-" + std::to_string(std::random_device{}()))),
      previousSink_(debugOutPut) {
  Start(installDir);
}

BenchEngine::BenchEngine(const std::vector<std::filesystem::path>& plugins)
    : private_(std::filesystem::temp_directory_path() / ("varnel-bench-" + std::to_string(std::random_device{}()))),
      previousSink_(debugOutPut) {
  std::filesystem::create_directories(private_ / "channels");
  // copy_file throws when the target already exists, so two plug-ins with the same file name make
  // construction fail.
  for (const auto& plugin : plugins) std::filesystem::copy_file(plugin, private_ / "channels" / plugin.filename());
  // The empty install directory makes Start use the private folder, so the engine sees only the
  // copied plug-ins.
  Start(std::string());
}

void BenchEngine::Start(const std::string& installDir) {
  std::filesystem::create_directories(private_ / "channels");
  std::filesystem::create_directories(private_ / "3rd");
  setenv("VARNEL_SETTINGS_DIR", private_.string().c_str(), 1);
  debugOutPut = &silent_;
  engine_ = new EngineInterface();
  globalEngine = engine_;
  engine_->engineInterfaceExt->SetInstallDir(installDir.empty() ? private_.string().c_str() : installDir.c_str());
  engine_->engineInterfaceExt->SetVarnelRegKey("Software\\Varnel\\Bench");
  engine_->engineInterfaceExt->InitEngine(nullptr, "Varnel Bench");
}

BenchEngine::~BenchEngine() {
  engine_->engineInterfaceExt->Release();
  delete engine_;
  globalEngine = nullptr;
  debugOutPut = previousSink_;
  // Removal errors are ignored, so a destructor never throws.
  std::error_code ignored;
  std::filesystem::remove_all(private_, ignored);
}

void BenchEngine::NextFrame() { engine_->engineInterfaceExt->IncreaseTreeCount(); }
