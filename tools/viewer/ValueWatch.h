#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ValuePlot.h"

class EngineInterface;

namespace viewer {

// The values of one frame: every channel of each watched name, and the first
// of each for the CSV file, the plot and the live page.
struct FrameValues {
  PlotSample sample;
  std::vector<std::vector<float>> all;
};

// The values of the value channels with the watched names, read each time
// from the groups registered at that moment (groups come and go while a
// project runs). What was reported can be written out from another thread
// while the frame loop is stuck in channel code.
class ValueWatch {
 public:
  explicit ValueWatch(std::vector<std::string> names) : names_(std::move(names)) {}
  ~ValueWatch();
  ValueWatch(const ValueWatch&) = delete;
  ValueWatch& operator=(const ValueWatch&) = delete;

  bool Empty() const { return names_.empty(); }
  // Opens the CSV file and writes its header; false when it cannot be written.
  bool OpenCsv(const std::string& path);
  // Keeps every reported frame for WritePlot.
  void KeepHistory() { keepHistory_ = true; }

  // Reads the watched values of this frame; reading a channel runs its code.
  FrameValues Read(EngineInterface* engine, long frame, double seconds) const;
  // Prints the values, adds a CSV row and keeps the sample.
  void Report(FrameValues values);
  // Hands what was reported to the CSV file and standard output.
  void Flush();
  // Closes the CSV file; false when any of it could not be written.
  bool CloseCsv();
  // Draws the kept frames; false with `error` set when it cannot.
  bool WritePlot(const std::string& path, const std::string& title, bool timeAxis, std::string& error);

 private:
  std::vector<float> ValuesNamed(EngineInterface* engine, const std::string& name) const;

  const std::vector<std::string> names_;
  bool keepHistory_ = false;
  std::mutex mutex_;
  std::FILE* csv_ = nullptr;         // guarded by mutex_ once the run started
  std::vector<PlotSample> history_;  // guarded by mutex_
};

}  // namespace viewer
