#pragma once

// A started engine in a private install directory (empty channels/ and 3rd/
// folders, settings beside them), for benchmarks that build their channel
// graphs by hand. Released and removed again when the object goes.

#include <filesystem>

class EngineInterface;

class BenchEngine {
 public:
  BenchEngine();
  ~BenchEngine();
  BenchEngine(const BenchEngine&) = delete;
  BenchEngine& operator=(const BenchEngine&) = delete;

  EngineInterface* Get() const { return engine_; }
  // The engine's frame step: the tree count advances, frame events run.
  void NextFrame();

 private:
  std::filesystem::path install_;
  EngineInterface* engine_;
};
