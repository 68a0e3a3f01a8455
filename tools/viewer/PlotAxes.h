#pragma once

#include <string>
#include <vector>

namespace viewer {

struct Tick {
  double value = 0;
  std::string label;
};

// An axis that starts and ends on round ticks: 1, 2 or 5 times a power of
// ten apart, the way a person would draw it by hand.
struct RoundAxis {
  double low = 0, high = 1;
  double step = 1;
  std::vector<Tick> ticks;
};

// The round axis that covers [low, high] with about `targetTicks` ticks
// (never more than twice that). An empty or single-valued range is widened
// around its value; `wholeSteps` keeps the step at 1 or more (frame numbers).
RoundAxis MakeRoundAxis(double low, double high, int targetTicks, bool wholeSteps = false);

}  // namespace viewer
