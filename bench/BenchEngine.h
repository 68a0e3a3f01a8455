#pragma once

// A started engine for a benchmark: over the given install directory (the
// build's, with every plug-in) or over a private install directory whose
// channels/ folder holds copies of the given plug-in files (none for
// benchmarks that build their channel graphs by hand). Settings go to a
// private folder and messages to a sink that drops them. Released and
// removed again when the object goes.

#include <filesystem>
#include <string>
#include <vector>

#include <EngineCore/foundation/Diagnostics.h>

class EngineInterface;

class BenchEngine {
 public:
  explicit BenchEngine(const std::string& installDir = std::string());
  explicit BenchEngine(const std::vector<std::filesystem::path>& plugins);
  ~BenchEngine();
  BenchEngine(const BenchEngine&) = delete;
  BenchEngine& operator=(const BenchEngine&) = delete;

  EngineInterface* Get() const { return engine_; }
  // The private folder, a place for the benchmark's own files.
  const std::filesystem::path& PrivateDir() const { return private_; }
  // The engine's frame step: the tree count advances, frame events run.
  void NextFrame();

 private:
  void Start(const std::string& installDir);

  std::filesystem::path private_;  // the settings and, without an install directory, the install directory
  DebugOutPut silent_;
  DebugOutPut* previousSink_;
  EngineInterface* engine_ = nullptr;
};
