#include "PlotAxes.h"

#include <cmath>
#include <cstdio>

namespace viewer {
namespace {

// The smallest of 1, 2, 5 times a power of ten that is at least `raw`.
double RoundStep(double raw) {
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double factor : {1.0, 2.0, 5.0, 10.0})
    if (factor * power >= raw * (1 - 1e-9)) return factor * power;
  return 10 * power;
}

// Enough decimals to tell the ticks apart and no more; very large or very
// small values in exponent form.
std::string Label(double value, double step, double largest) {
  char text[64];
  const int stepExponent = static_cast<int>(std::floor(std::log10(step) + 1e-9));
  if (largest >= 1e7 || stepExponent < -6) {
    const int digits = std::max(1, static_cast<int>(std::floor(std::log10(largest))) - stepExponent + 1);
    std::snprintf(text, sizeof text, "%.*g", std::min(digits, 15), value);
  } else {
    std::snprintf(text, sizeof text, "%.*f", std::max(0, -stepExponent), value);
  }
  std::string label = text;
  // A tick that rounds to zero reads "0", never "-0" or "-0.00".
  if (label.front() == '-' && label.find_first_not_of("-0.") == std::string::npos) label.erase(0, 1);
  return label;
}

}  // namespace

RoundAxis MakeRoundAxis(double low, double high, int targetTicks, bool wholeSteps) {
  if (!std::isfinite(low) || !std::isfinite(high) || high < low) low = 0, high = 1;
  if (high - low <= std::max(std::abs(low), std::abs(high)) * 1e-12) {
    // One value: a range around it, one unit or a tenth of its size.
    const double margin = std::max(std::abs(low) * 0.1, 1.0);
    low -= margin;
    high += margin;
  }
  RoundAxis axis;
  axis.step = RoundStep((high - low) / std::max(targetTicks - 1, 1));
  if (wholeSteps) axis.step = std::max(axis.step, 1.0);
  const double first = std::floor(low / axis.step + 1e-9), last = std::ceil(high / axis.step - 1e-9);
  axis.low = first * axis.step;
  axis.high = last * axis.step;
  const double largest = std::max(std::abs(axis.low), std::abs(axis.high));
  // Each tick is a whole multiple of the step, so no error adds up.
  for (double k = first; k <= last + 0.5; ++k)
    axis.ticks.push_back({k * axis.step, Label(k * axis.step, axis.step, largest)});
  return axis;
}

}  // namespace viewer
