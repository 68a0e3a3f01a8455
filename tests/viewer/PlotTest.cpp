#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PlotAxes.h"
#include "TestSupport.h"
#include "ValuePlot.h"

namespace {

using viewer::MakeRoundAxis;
using viewer::RoundAxis;

std::vector<std::string> Labels(const RoundAxis& axis) {
  std::vector<std::string> labels;
  for (const auto& tick : axis.ticks) labels.push_back(tick.label);
  return labels;
}

// Ticks lie 1, 2 or 5 times a power of ten apart, start and end on a tick
// around the data, and read as a person writes them.
TEST(RoundAxes, TicksAreRoundAndCoverTheData) {
  struct Case {
    double low, high;
    bool wholeSteps;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {-6.58274, 89.1359, false, {"-20", "0", "20", "40", "60", "80", "100"}},
      {0.013, 0.987, false, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
      {1, 100, true, {"0", "20", "40", "60", "80", "100"}},
      {1, 3, true, {"1", "2", "3"}},  // never half a frame
      {-0.4, 0.4, false, {"-0.4", "-0.2", "0.0", "0.2", "0.4"}},
      {42, 42, false, {"36", "38", "40", "42", "44", "46", "48"}},  // one value: a range around it
      {0, 2.5e9, false, {"0", "5e+08", "1e+09", "1.5e+09", "2e+09", "2.5e+09"}},
  };
  for (const Case& c : cases) {
    const RoundAxis axis = MakeRoundAxis(c.low, c.high, 6, c.wholeSteps);
    EXPECT_EQ(Labels(axis), c.labels) << c.low << " to " << c.high;
    const double mantissa = axis.step / std::pow(10, std::floor(std::log10(axis.step)));
    EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 || std::abs(mantissa - 5) < 1e-9)
        << axis.step;
    EXPECT_LE(axis.low, std::min(c.low, c.high));
    EXPECT_GE(axis.high, std::max(c.low, c.high));
  }
}

// A chart of a damped wave: rendered as the viewer renders it and read back.
class RenderedPlot : public ::testing::Test {
 protected:
  void SetUp() override {
    for (long frame = 1; frame <= 100; ++frame)
      samples_.push_back({frame, frame * 0.04, {float(100 * std::exp(-frame / 80.0) * std::sin(frame / 6.0))}});
  }

  std::vector<viewer::PlotSample> samples_;
  testsupport::TempDir dir_;
};

using Image = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// The darkness of a pixel, 0 (white) to 255 (black).
int Darkness(cairo_surface_t* image, double x, double y) {
  const unsigned char* row = cairo_image_surface_get_data(image) + int(y) * cairo_image_surface_get_stride(image);
  const auto pixel = reinterpret_cast<const std::uint32_t*>(row)[int(x)];
  return 255 - int(((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF)) / 3);
}

TEST_F(RenderedPlot, APngShowsEveryRoundTickWhereTheLayoutPutsIt) {
  const auto layout = viewer::LayOutPlot({"Position"}, samples_, "demo.vnl: Position", true);
  EXPECT_EQ(layout.xTitle, "time (s)");
  EXPECT_EQ(Labels(layout.x), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  EXPECT_EQ(Labels(layout.y), (std::vector<std::string>{"-100", "-50", "0", "50", "100"}));

  const std::string png = dir_.File("plot.png");
  std::string error;
  ASSERT_TRUE(viewer::WritePlot(png, layout, samples_, error)) << error;
  Image image(cairo_image_surface_create_from_png(png.c_str()), cairo_surface_destroy);
  ASSERT_EQ(cairo_surface_status(image.get()), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(image.get()), int(layout.width));
  cairo_surface_flush(image.get());
  // Tick marks stick out of the frame of the plot area: below it for the
  // x ticks, left of it for the y ticks; between two ticks there is none.
  for (const auto& tick : layout.x.ticks)
    EXPECT_GT(Darkness(image.get(), std::round(layout.XPixel(tick.value)), layout.bottom + 3), 128) << tick.label;
  for (const auto& tick : layout.y.ticks)
    EXPECT_GT(Darkness(image.get(), layout.left - 3, std::round(layout.YPixel(tick.value))), 128) << tick.label;
  const double between = (layout.XPixel(layout.x.ticks[0].value) + layout.XPixel(layout.x.ticks[1].value)) / 2;
  EXPECT_LT(Darkness(image.get(), std::round(between), layout.bottom + 3), 64);
  // The wave's first sample is drawn where the layout places it.
  const double x = layout.XPixel(samples_[0].seconds), y = layout.YPixel(*samples_[0].values[0]);
  int darkest = 0;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      darkest = std::max(darkest, Darkness(image.get(), std::round(x) + dx, std::round(y) + dy));
  EXPECT_GT(darkest, 64);
}

// The format follows the file's ending; a failure names the file and leaves
// no partial file behind.
TEST_F(RenderedPlot, WritesSvgOrPngByTheEndingAndNothingWhereItCannot) {
  const auto layout = viewer::LayOutPlot({"Position", "Missing"}, samples_, "demo", false);
  EXPECT_EQ(layout.xTitle, "frame");
  std::string error;
  ASSERT_TRUE(viewer::WritePlot(dir_.File("plot.SVG"), layout, samples_, error)) << error;
  EXPECT_EQ(testsupport::ReadText(dir_.File("plot.SVG")).rfind("<?xml", 0), 0u);
  EXPECT_NE(testsupport::ReadText(dir_.File("plot.SVG")).find("<svg"), std::string::npos);

  EXPECT_FALSE(viewer::WritePlot(dir_.File("plot.txt"), layout, samples_, error));
  EXPECT_FALSE(viewer::WritePlot(dir_.File("no/such/plot.png"), layout, samples_, error));
  EXPECT_NE(error.find("no/such/plot.png"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(dir_.File("no/such/plot.png.partial")));
}

}  // namespace
