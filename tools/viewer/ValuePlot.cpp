/*
 * Renders a line chart of watched values over frames or seconds into a PNG or SVG file with cairo.
 * LayOutPlot fixes round axes from the sample range. It measures tick labels and legend names on a
 * scratch surface to place the plot area. WritePlot then paints through Draw: white background,
 * grid and axes, each series clipped to the plot area, then the legend. Output goes to a
 * ".partial" file that is renamed over the target only after it was drawn.
 */
#include "ValuePlot.h"

#include <algorithm>
#include <cairo-svg.h>
#include <cairo.h>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <memory>

namespace viewer {
namespace {

constexpr double kTitleSize = 15, kLabelSize = 11, kLegendSize = 12;
constexpr int kTargetTicks = 6;
// A long run is thinned to about this many points per line; more would not
// show on the chart and only make an SVG file slow to open.
constexpr std::size_t kMostPoints = 2000;
// The longest legend entry, in characters; longer names are cut with "...".
constexpr std::size_t kLongestLegendName = 32;
struct Colour {
  double r, g, b;
};
// DrawLine and DrawLegend both pick by series index from this palette, so a line and its legend
// entry match. The ninth series reuses the first colour.
constexpr Colour kColours[] = {{0.12, 0.47, 0.71}, {0.84, 0.15, 0.16}, {0.17, 0.63, 0.17}, {1.00, 0.50, 0.05},
                               {0.58, 0.40, 0.74}, {0.55, 0.34, 0.29}, {0.89, 0.47, 0.76}, {0.09, 0.75, 0.81}};

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Cairo and fontconfig keep their font caches for the whole process; they
// are handed back at its end, so leak checks show only real leaks.
struct FontCaches {
  ~FontCaches() {
    cairo_debug_reset_static_data();
    FcFini();
  }
};
// The function-local static is built on the first LayOutPlot call, so its destructor runs at
// normal process exit only once a plot was laid out.
void ReleaseFontCachesAtExit() { static FontCaches caches; }

void UseFont(cairo_t* cr, double size, bool bold = false) {
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

double TextWidth(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  // The advance is used rather than the ink width, because it is how far cairo_show_text moves the
  // pen.
  return extents.x_advance;
}

// Anchored at `x` by `align`: 0 left, 0.5 centre, 1 right.
void Text(cairo_t* cr, const std::string& text, double x, double y, double align) {
  // Centring "abcd" of width 40 at x = 100 starts the text at 80.
  cairo_move_to(cr, x - TextWidth(cr, text) * align, y);
  cairo_show_text(cr, text.c_str());
}

std::string LegendName(const std::string& name) {
  // A 40-character name keeps its first 29 characters plus "..." to make 32.
  return name.size() <= kLongestLegendName ? name : name.substr(0, kLongestLegendName - 3) + "...";
}

double XOf(const PlotSample& sample, bool timeAxis) { return timeAxis ? sample.seconds : double(sample.frame); }

void ValueRange(const std::vector<PlotSample>& samples, double& low, double& high) {
  bool any = false;
  for (const auto& sample : samples)
    for (const auto& value : sample.values) {
      if (!value || !std::isfinite(*value)) continue;
      // The first usable value seeds both bounds; later ones widen them. Missing, NaN and infinite
      // values never count.
      low = any ? std::min(low, double(*value)) : *value;
      high = any ? std::max(high, double(*value)) : *value;
      any = true;
    }
  // With no finite value at all the range falls back to 0 to 1, so the axis still has a span.
  if (!any) low = 0, high = 1;
}

void DrawAxes(cairo_t* cr, const PlotLayout& layout) {
  cairo_set_line_width(cr, 1);
  // Grid lines at the ticks, light enough to stay behind the data.
  cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
  for (const Tick& tick : layout.x.ticks) {
    // Rounding and adding half a pixel puts each 1-pixel line on a pixel centre. It stays sharp
    // instead of smearing over two pixels.
    const double x = std::round(layout.XPixel(tick.value)) + 0.5;
    cairo_move_to(cr, x, layout.top);
    cairo_line_to(cr, x, layout.bottom);
  }
  for (const Tick& tick : layout.y.ticks) {
    const double y = std::round(layout.YPixel(tick.value)) + 0.5;
    cairo_move_to(cr, layout.left, y);
    cairo_line_to(cr, layout.right, y);
  }
  cairo_stroke(cr);

  cairo_set_source_rgb(cr, 0, 0, 0);
  // The frame is not stroked here: it goes out with the tick marks at the next cairo_stroke.
  cairo_rectangle(cr, layout.left + 0.5, layout.top + 0.5, layout.right - layout.left, layout.bottom - layout.top);
  UseFont(cr, kLabelSize);
  for (const Tick& tick : layout.x.ticks) {
    const double x = std::round(layout.XPixel(tick.value)) + 0.5;
    cairo_move_to(cr, x, layout.bottom);
    cairo_line_to(cr, x, layout.bottom + 5);
    Text(cr, tick.label, x, layout.bottom + 18, 0.5);
  }
  for (const Tick& tick : layout.y.ticks) {
    const double y = std::round(layout.YPixel(tick.value)) + 0.5;
    cairo_move_to(cr, layout.left - 5, y);
    cairo_line_to(cr, layout.left, y);
    Text(cr, tick.label, layout.left - 8, y + 4, 1);
  }
  cairo_stroke(cr);
  // The x title still uses the label font. The bold font is chosen only for the chart title.
  Text(cr, layout.xTitle, (layout.left + layout.right) / 2, layout.height - 10, 0.5);
  UseFont(cr, kTitleSize, true);
  Text(cr, layout.title, layout.width / 2, 22, 0.5);
}

// A missing or non-finite value breaks the line rather than bridging it.
void DrawLine(cairo_t* cr, const PlotLayout& layout, std::size_t index, const std::vector<PlotSample>& samples) {
  const Colour colour = kColours[index % std::size(kColours)];
  cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Thinning example: 5000 samples give a stride of (5000 + 1999) / 2000 = 3, drawing samples 0,
  // 3, …, 4998 and then 4999. Any count up to 2000 gives a stride of 1.
  const std::size_t stride = std::max<std::size_t>((samples.size() + kMostPoints - 1) / kMostPoints, 1);
  bool drawing = false;
  for (std::size_t s = 0; s < samples.size(); ++s) {
    // The last sample is always drawn so the line reaches the end of the run.
    if (s % stride != 0 && s + 1 != samples.size()) continue;
    const PlotSample& sample = samples[s];
    // A series index beyond a sample's values counts as missing for that sample.
    const bool known = index < sample.values.size() && sample.values[index] && std::isfinite(*sample.values[index]);
    if (!known) {
      drawing = false;
      continue;
    }
    const double x = layout.XPixel(XOf(sample, layout.timeAxis)), y = layout.YPixel(*sample.values[index]);
    // After a gap, cairo_move_to starts a new subpath, so no segment joins across it. A lone known
    // sample between gaps only moves and leaves no mark.
    if (drawing) cairo_line_to(cr, x, y);
    else cairo_move_to(cr, x, y);
    drawing = true;
  }
  cairo_stroke(cr);
}

void DrawLegend(cairo_t* cr, const PlotLayout& layout) {
  UseFont(cr, kLegendSize);
  for (std::size_t i = 0; i < layout.legend.size(); ++i) {
    const Colour colour = kColours[i % std::size(kColours)];
    // Entries stack 18 px apart in the right margin: a 20 px stroke, then the name 26 px from its
    // start.
    const double x = layout.right + 15, y = layout.top + 10 + 18.0 * i;
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + 20, y);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    Text(cr, layout.legend[i], x + 26, y + 4, 0);
  }
}

void Draw(cairo_t* cr, const PlotLayout& layout, const std::vector<PlotSample>& samples) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  DrawAxes(cr, layout);
  // Save and restore bound the clip to the series, so the legend outside the plot area still
  // draws.
  cairo_save(cr);
  cairo_rectangle(cr, layout.left, layout.top, layout.right - layout.left, layout.bottom - layout.top);
  cairo_clip(cr);
  // The number of legend entries, which is the number of names, decides how many series are drawn.
  for (std::size_t i = 0; i < layout.legend.size(); ++i) DrawLine(cr, layout, i, samples);
  cairo_restore(cr);
  DrawLegend(cr, layout);
}

bool EndsWith(const std::string& text, const std::string& ending) {
  if (text.size() < ending.size()) return false;
  for (std::size_t i = 0; i < ending.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - ending.size() + i])) != ending[i]) return false;
  return true;
}

}  // namespace

PlotLayout LayOutPlot(const std::vector<std::string>& names, const std::vector<PlotSample>& samples,
                      const std::string& title, bool timeAxis) {
  ReleaseFontCachesAtExit();
  PlotLayout layout;
  layout.timeAxis = timeAxis;
  layout.title = title;
  layout.xTitle = timeAxis ? "time (s)" : "frame";
  for (const auto& name : names) layout.legend.push_back(LegendName(name));
  // The x range comes from the first and last sample, not from a scan, so samples must be in
  // reporting order.
  const double xLow = samples.empty() ? 0 : XOf(samples.front(), timeAxis);
  const double xHigh = samples.empty() ? 1 : XOf(samples.back(), timeAxis);
  layout.x = MakeRoundAxis(xLow, xHigh, kTargetTicks + 2, !timeAxis);
  double yLow = 0, yHigh = 1;
  ValueRange(samples, yLow, yHigh);
  layout.y = MakeRoundAxis(yLow, yHigh, kTargetTicks);

  // Text widths decide the margins, so labels and legend never overlap the data.
  Surface scratch(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1), cairo_surface_destroy);
  Context cr(cairo_create(scratch.get()), cairo_destroy);
  UseFont(cr.get(), kLabelSize);
  double widestLabel = 0;
  for (const Tick& tick : layout.y.ticks) widestLabel = std::max(widestLabel, TextWidth(cr.get(), tick.label));
  UseFont(cr.get(), kLegendSize);
  double widestName = 0;
  for (const auto& name : layout.legend) widestName = std::max(widestName, TextWidth(cr.get(), name));
  // Margin example: a widest y label of 30 px gives left 48. For a width of 800 and a widest name
  // of 100 px, right is 644, leaving room for the 26 px legend offset and its name.
  layout.left = std::round(widestLabel + 18);
  layout.right = std::round(layout.width - widestName - 56);
  layout.top = 40;
  // The 45 px below the plot area hold the tick labels at +18 and the x title 10 px above the
  // bottom edge.
  layout.bottom = layout.height - 45;
  return layout;
}

bool IsPlotFileName(const std::string& path) { return EndsWith(path, ".png") || EndsWith(path, ".svg"); }

bool WritePlot(const std::string& path, const PlotLayout& layout, const std::vector<PlotSample>& samples,
               std::string& error) {
  namespace fs = std::filesystem;
  const bool svg = EndsWith(path, ".svg");
  if (!svg && !EndsWith(path, ".png")) {
    error = "cannot write " + path + ": a plot is a .png or an .svg file";
    return false;
  }
  // Drawn beside the target and renamed over it, so a failed plot never
  // leaves half a file in its place.
  const std::string partial = path + ".partial";
  // A PNG is drawn in memory and written only after drawing succeeded. An SVG surface writes into
  // the partial file as it draws. The PNG needs no alpha because Draw paints the whole background.
  Surface surface(svg ? cairo_svg_surface_create(partial.c_str(), layout.width, layout.height)
                      : cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(layout.width), int(layout.height)),
                  cairo_surface_destroy);
  {
    Context cr(cairo_create(surface.get()), cairo_destroy);
    Draw(cr.get(), layout, samples);
  }
  // Finishing the SVG surface completes the file, so a write error shows up in the status read
  // next.
  if (svg) cairo_surface_finish(surface.get());
  cairo_status_t status = cairo_surface_status(surface.get());
  // The PNG is written only from a surface that drew without error.
  if (status == CAIRO_STATUS_SUCCESS && !svg) status = cairo_surface_write_to_png(surface.get(), partial.c_str());
  std::error_code code;
  if (status != CAIRO_STATUS_SUCCESS) {
    fs::remove(partial, code);
    error = "cannot write " + path + " (" + cairo_status_to_string(status) + ")";
    return false;
  }
  // The same error_code is reused: on a failed rename the partial file is removed and the rename's
  // message is reported.
  fs::rename(partial, path, code);
  if (code) {
    fs::remove(partial, code);
    error = "cannot write " + path + " (" + code.message() + ")";
    return false;
  }
  return true;
}

}  // namespace viewer
