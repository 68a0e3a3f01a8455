#include <gtest/gtest.h>

#include <cairo.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "TestSupport.h"
#include "ViewerSupport.h"

namespace {

using nlohmann::json;
using testsupport::ShellQuoted;

// The viewer serving its live page on a free port while it plays the
// counting group, paced so that every frame lies in a later tick of the
// engine's clock.
class LiveView : public ::testing::Test {
 protected:
  void SetUp() override {
    group_ = viewertest::WriteCountingGroup(dir_.File("counting.cgr"));
    viewer_ = std::make_unique<viewertest::BackgroundRun>(
        VARNEL_VIEWER_PATH,
        std::vector<std::string>{"--install-dir", testsupport::BuildEngineDir(), "--serve", "0", "--seconds", "120",
                                 "--fps", "50", "--watch", "Counter", group_},
        dir_);
    const auto line = viewer_->WaitForError("live page at http://127.0.0.1:");
    ASSERT_TRUE(line) << viewer_->Err();
    port_ = std::atoi(line->substr(line->rfind(':') + 1).c_str());
    ASSERT_GT(port_, 0) << *line;
  }

  void TearDown() override {
    if (viewer_) {
      EXPECT_EQ(viewer_->Interrupt(), 0) << viewer_->Err();
    }
  }

  httplib::Result Get(httplib::Client& client, const std::string& path) {
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    return client.Get(path.c_str());
  }

  json GetJson(const std::string& path) {
    httplib::Client client("127.0.0.1", port_);
    auto result = Get(client, path);
    EXPECT_TRUE(result) << path;
    if (!result) return json();
    EXPECT_EQ(result->status, 200) << path;
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
    return json::parse(result->body, nullptr, false);
  }

  // The graph once the viewer gathered it (it does after the first request).
  json Graph() {
    for (int i = 0; i < 100; ++i) {
      json graph = GetJson("/graph");
      if (graph.is_object() && graph.contains("channels")) return graph;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return json();
  }

  testsupport::ScopedSettingsRoot settings_;
  testsupport::TempDir dir_;
  std::string group_;
  std::unique_ptr<viewertest::BackgroundRun> viewer_;
  int port_ = 0;
};

TEST_F(LiveView, ServesThePageTheValuesAndTheGraphWhileFramesRun) {
  httplib::Client client("127.0.0.1", port_);
  const auto page = Get(client, "/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->get_header_value("Content-Type").find("text/html"), std::string::npos);
  EXPECT_NE(page->body.find("<script>"), std::string::npos);
  EXPECT_NE(page->body.find("fetch(\"data?since=\""), std::string::npos);
  EXPECT_NE(page->body.find("fetch(\"graph\")"), std::string::npos);
  // The page loads nothing from elsewhere: no source or link attribute, and
  // no address but the SVG namespace.
  EXPECT_EQ(page->body.find("src="), std::string::npos);
  EXPECT_EQ(page->body.find("href="), std::string::npos);
  EXPECT_EQ(page->body.find("https:"), std::string::npos);
  std::string withoutNamespace = page->body;
  for (std::size_t at; (at = withoutNamespace.find("http://www.w3.org/2000/svg")) != std::string::npos;)
    withoutNamespace.erase(at, 26);
  EXPECT_EQ(withoutNamespace.find("http:"), std::string::npos);

  // The counter counts the frames, so every sample's value is its frame.
  const json first = GetJson("/data?since=-1");
  ASSERT_TRUE(first.is_object()) << first;
  EXPECT_EQ(first["names"], json::array({"Counter"}));
  EXPECT_EQ(first["project"], "counting.cgr");
  EXPECT_TRUE(first["running"].get<bool>());
  ASSERT_FALSE(first["samples"].empty());
  for (const auto& row : first["samples"]) {
    ASSERT_EQ(row.size(), 3u) << row;
    EXPECT_EQ(row[0].get<double>(), row[2].get<double>()) << row;
  }
  const long last = first["samples"].back()[0].get<long>();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const json later = GetJson("/data?since=" + std::to_string(last));
  ASSERT_FALSE(later["samples"].empty()) << "no frames ran after frame " << last;
  EXPECT_EQ(later["samples"].front()[0].get<long>(), last + 1);

  const json graph = Graph();
  ASSERT_TRUE(graph.is_object());
  EXPECT_EQ(graph["group"], "Counting");
  ASSERT_EQ(graph["channels"].size(), 2u) << graph;
  int counter = -1, script = -1;
  for (const auto& channel : graph["channels"]) {
    if (channel["name"] == "Counter") counter = channel["index"];
    if (channel["type"] == "Lua Script") script = channel["index"];
    EXPECT_TRUE(channel["reached"].get<bool>()) << channel;
  }
  ASSERT_GE(counter, 0) << graph;
  ASSERT_GE(script, 0) << graph;
  EXPECT_EQ(graph["start"], script);
  EXPECT_EQ(graph["links"], json::array({{{"from", script}, {"to", counter}, {"position", 0}}}));

  // A request for another host (a page that rebound its name to this
  // address) is refused.
  httplib::Client rebound("127.0.0.1", port_);
  const auto foreign = rebound.Get("/data", {{"Host", "example.invalid"}});
  ASSERT_TRUE(foreign);
  EXPECT_EQ(foreign->status, 403);

  // The server stops with the viewer.
  EXPECT_EQ(viewer_->Interrupt(), 0) << viewer_->Err();
  viewer_.reset();
  httplib::Client after("127.0.0.1", port_);
  EXPECT_FALSE(Get(after, "/"));
}

// The page is served before the engine starts: a port in use is refused
// before the project is even looked for.
TEST_F(LiveView, APortInUseIsRefusedBeforeTheProjectLoads) {
  const testsupport::ToolRun run =
      testsupport::RunTool(VARNEL_VIEWER_PATH, {"--serve", std::to_string(port_), dir_.File("absent.vnl")}, dir_);
  EXPECT_EQ(run.status, 5) << run.err;
  EXPECT_NE(run.err.find("cannot be served on 127.0.0.1 port " + std::to_string(port_)), std::string::npos) << run.err;
}

// Pixels of about this colour.
int PixelsOfColour(cairo_surface_t* image, int red, int green, int blue) {
  const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  int count = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto pixel = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
      const int r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
      if (std::abs(r - red) < 24 && std::abs(g - green) < 24 && std::abs(b - blue) < 24) ++count;
    }
  return count;
}

// A real browser draws the page: the counter's chart line (the first chart
// colour) and the channels reached in the last frame (the highlight colour).
TEST_F(LiveView, ABrowserDrawsTheChartAndTheGraph) {
  const std::string chromium = "/usr/bin/chromium";
  if (!std::filesystem::exists(chromium)) GTEST_SKIP() << "Chromium is not installed";
  const std::string screenshot = dir_.File("page.png");
  const std::string command =
      "timeout 120 " + chromium +
      " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking"
      " --disable-component-update --disable-sync --hide-scrollbars --user-data-dir=" +
      ShellQuoted(dir_.File("chromium")) + " --window-size=1200,700 --virtual-time-budget=3000 --screenshot=" +
      ShellQuoted(screenshot) + " http://127.0.0.1:" + std::to_string(port_) + "/ >" +
      ShellQuoted(dir_.File("chromium.log")) + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << testsupport::ReadText(dir_.File("chromium.log"));
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> image(
      cairo_image_surface_create_from_png(screenshot.c_str()), cairo_surface_destroy);
  ASSERT_EQ(cairo_surface_status(image.get()), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(image.get());
  EXPECT_GT(PixelsOfColour(image.get(), 0x1f, 0x77, 0xb4), 100) << "the chart's line";
  EXPECT_GT(PixelsOfColour(image.get(), 0xff, 0xd5, 0x4f), 1000) << "the reached channels";
}

}  // namespace
