#include "BenchEngine.h"

#include <cstdlib>
#include <random>
#include <string>
#include <system_error>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/foundation/DllInterface.h>

BenchEngine::BenchEngine()
    : install_(std::filesystem::temp_directory_path() / ("varnel-bench-" + std::to_string(std::random_device{}()))) {
  std::filesystem::create_directories(install_ / "channels");
  std::filesystem::create_directories(install_ / "3rd");
  setenv("VARNEL_SETTINGS_DIR", install_.string().c_str(), 1);
  engine_ = new EngineInterface();
  globalEngine = engine_;
  engine_->engineInterfaceExt->SetInstallDir(install_.string().c_str());
  engine_->engineInterfaceExt->SetVarnelRegKey("Software\\Varnel\\Bench");
  engine_->engineInterfaceExt->InitEngine(nullptr, "Varnel Bench");
}

BenchEngine::~BenchEngine() {
  engine_->engineInterfaceExt->Release();
  delete engine_;
  globalEngine = nullptr;
  std::error_code ignored;
  std::filesystem::remove_all(install_, ignored);
}

void BenchEngine::NextFrame() { engine_->engineInterfaceExt->IncreaseTreeCount(); }
