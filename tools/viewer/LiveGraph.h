#pragma once

#include <string>

#include "CallSnapshot.h"

class EngineInterface;

namespace viewer {

// The start group's channel graph for the live page: every channel with its
// name, type and interface, the links between them, and which channels the
// last frame reached (their calling time changed during it; the engine keeps
// that time while call tracking is on).
class LiveGraph {
 public:
  // Before a frame whose graph will be shown: remembers the calling times.
  void BeforeFrame(EngineInterface* engine);
  // After that frame: the graph as JSON text.
  std::string AfterFrame(EngineInterface* engine, long frame);

 private:
  int groupIndex_ = -1;
  CallSnapshot before_;
};

}  // namespace viewer
