#pragma once

#include <optional>
#include <string>
#include <vector>

#include "PlotAxes.h"

namespace viewer {

// One reported frame: the first value of every watched name, none while no
// channel of that name exists.
struct PlotSample {
  long frame = 0;
  double seconds = 0;
  std::vector<std::optional<float>> values;
};

// What a chart shows and where: the plot area in pixels, the round axes, the
// titles and the legend entries.
struct PlotLayout {
  double width = 800, height = 450;
  double left = 0, right = 0, top = 0, bottom = 0;  // the plot area
  bool timeAxis = false;                            // x in seconds, else frames
  RoundAxis x, y;
  std::string title, xTitle;
  std::vector<std::string> legend;

  double XPixel(double value) const { return left + (value - x.low) / (x.high - x.low) * (right - left); }
  double YPixel(double value) const { return bottom - (value - y.low) / (y.high - y.low) * (bottom - top); }
};

// The chart of the watched values over the frames, or over the seconds of a
// paced run (`timeAxis`).
PlotLayout LayOutPlot(const std::vector<std::string>& names, const std::vector<PlotSample>& samples,
                      const std::string& title, bool timeAxis);

// Whether the name ends in a format WritePlot draws: ".png" or ".svg".
bool IsPlotFileName(const std::string& path);

// Draws the chart into `path`, as PNG or SVG by its ending: the file is
// replaced only once complete. False with `error` set when it cannot be.
bool WritePlot(const std::string& path, const PlotLayout& layout, const std::vector<PlotSample>& samples,
               std::string& error);

}  // namespace viewer
