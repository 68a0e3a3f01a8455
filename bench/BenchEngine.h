#pragma once

// A started engine for a benchmark: over the given install directory (the
// build's, with every plug-in) or, without one, over a private install
// directory with empty channels/ and 3rd/ folders, for benchmarks that build
// their channel graphs by hand. Settings go to a private folder and messages
// to a sink that drops them. Released and removed again when the object goes.

#include <filesystem>
#include <string>

#include <EngineCore/foundation/Diagnostics.h>

class EngineInterface;

class BenchEngine {
 public:
  explicit BenchEngine(const std::string& installDir = std::string());
  ~BenchEngine();
  BenchEngine(const BenchEngine&) = delete;
  BenchEngine& operator=(const BenchEngine&) = delete;

  EngineInterface* Get() const { return engine_; }
  // The engine's frame step: the tree count advances, frame events run.
  void NextFrame();

 private:
  std::filesystem::path private_;  // the settings and, without an install directory, the install directory
  DebugOutPut silent_;
  DebugOutPut* previousSink_;
  EngineInterface* engine_;
};
