// varnel-viewer: runs a project without a window. It drives the engine the
// way every host should: install directory, settings key, command line,
// InitEngine, LoadProject, one EngineLoop per frame, then the release.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <EngineCore/engine/EngineControl.h>
#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/foundation/BoundedText.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>

#include "CallTracker.h"
#include "ConsoleOutput.h"
#include "EngineDirectory.h"
#include "Examples.h"
#include "ExitStatus.h"
#include "FrameWatchdog.h"
#include "LiveFeed.h"
#include "LiveGraph.h"
#include "LiveServer.h"
#include "Options.h"
#include "OutputFiles.h"
#include "ProgressLine.h"
#include "ValueWatch.h"

namespace {

using viewer::kExitAbandoned;
using viewer::kExitEngineFailed;
using viewer::kExitUsage;

// LoadProject reads at most this many characters of the path; a longer one
// would silently name another file.
constexpr std::size_t kLongestProjectPath = 258;
// How long channel code may go on after the run should have ended.
constexpr double kGraceSeconds = 2;
// The live page's channel graph is gathered at most this often.
constexpr double kGraphSeconds = 0.2;

std::atomic<bool> interrupted{false};
void OnInterrupt(int) { interrupted = true; }

bool EndsWithIgnoringCase(const std::string& text, const char* ending) {
  const std::size_t length = std::char_traits<char>::length(ending);
  return text.size() >= length && TextEqualsIgnoreCase(text.c_str() + text.size() - length, ending);
}

// A package the file loader fetches; it is no path of this machine.
bool IsAddress(const std::string& path) {
  for (const std::string scheme : {"http://", "https://"})
    if (TextEqualsIgnoreCase(path.substr(0, scheme.size()).c_str(), scheme.c_str())) return true;
  return false;
}

// The frame and time budget of a run and its pacing.
struct RunPlan {
  long frames = -1;         // -1: no frame limit
  double seconds = -1;      // -1: no time limit
  double frameSeconds = 0;  // 0: as fast as possible
};

RunPlan PlanRun(const viewer::Options& options, bool keepRunning) {
  RunPlan plan;
  if (options.frames) plan.frames = *options.frames;
  if (options.seconds) plan.seconds = *options.seconds;
  if (!options.frames && !options.seconds && !keepRunning) plan.seconds = 10;
  const bool unpaced = options.frames && !options.fps;
  if (!unpaced) plan.frameSeconds = 1.0 / (options.fps ? *options.fps : 25.0);
  return plan;
}

// Loads a group file as the start group; LoadProject's code for a failure.
int StartGroupFile(EngineInterface* engine, const std::string& path) {
  Tvk_ChannelGroup* group = engine->LoadChannelGroup(path.c_str(), nullptr);
  if (!group) {
    std::fprintf(stderr, "varnel-viewer: %s could not be loaded as a channel group\n", path.c_str());
    return kProjectStartGroupFailed;
  }
  engine->engineInterfaceExt->SetStartGroup(group->GetGroupIndex());
  return kProjectLoaded;
}

// What the frame loop feeds besides the engine.
struct FrameParts {
  viewer::ValueWatch& watch;
  long every;
  bool trackCalls;
  viewer::CallTracker* tracker;
  viewer::LiveFeed* live;
  viewer::ConsoleSink& sink;
  viewer::FrameWatchdog& watchdog;
};

class FrameLoop {
 public:
  FrameLoop(EngineControl* control, const RunPlan& plan, FrameParts parts)
      : control_(control), engine_(control->GetEngineInterface()), plan_(plan), parts_(parts) {}

  void Run() {
    for (long frame = 1; !StopsBefore(frame); ++frame) {
      RunFrame(frame);
      Pace(frame);
    }
  }

 private:
  using Clock = std::chrono::steady_clock;
  double Elapsed() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }
  bool TimeIsUp() const { return plan_.seconds >= 0 && Elapsed() >= plan_.seconds; }
  bool StopsBefore(long frame) const {
    return interrupted || (plan_.frames >= 0 && frame > plan_.frames) || TimeIsUp();
  }

  void RunFrame(long frame) {
    // The engine records calling times only while call tracking is on, which
    // costs every link walk a little: it is on only while somebody looks.
    const bool watched = parts_.live && parts_.live->Watched();
    SetCallTracking(parts_.trackCalls || watched);
    const bool showGraph = watched && Elapsed() - lastGraph_ >= kGraphSeconds;
    if (parts_.tracker) parts_.tracker->BeforeFrame(engine_);
    if (showGraph) graph_.BeforeFrame(engine_);
    parts_.watchdog.Enter(frame);
    control_->EngineLoop();
    parts_.watchdog.Leave();
    if (parts_.tracker) parts_.tracker->AfterFrame(engine_);
    if (showGraph) {
      parts_.live->PublishGraph(graph_.AfterFrame(engine_, frame));
      lastGraph_ = Elapsed();
    }
    debugLines_.PrintChanges(engine_, parts_.sink);
    // Values are read for the page only while somebody looks at it.
    const bool report = !parts_.watch.Empty() && (frame - 1) % parts_.every == 0;
    if (!report && !watched) return;
    parts_.watchdog.Enter(frame);
    viewer::FrameValues values = parts_.watch.Read(engine_, frame, Elapsed());
    parts_.watchdog.Leave();
    if (parts_.live) parts_.live->Publish(values.sample);
    if (!report) return;
    viewer::ProgressLine::Clear();
    parts_.watch.Report(std::move(values));
  }

  // Sleeps in short slices, so a run paced at one frame in ages still ends on
  // time, and no wait becomes a duration too long for the clock to hold.
  void Pace(long frame) const {
    if (plan_.frameSeconds <= 0) return;
    for (;;) {
      const double wait = double(frame) * plan_.frameSeconds - Elapsed();
      if (wait <= 0 || interrupted || TimeIsUp()) return;
      std::this_thread::sleep_for(std::chrono::duration<double>(std::min(wait, 0.1)));
    }
  }

  void SetCallTracking(bool on) {
    if (on == tracking_) return;
    engine_->engineInterfaceExt->SetIfTrackChannelCalling(on);
    tracking_ = on;
  }

  EngineControl* const control_;
  EngineInterface* const engine_;
  const RunPlan plan_;
  FrameParts parts_;
  const Clock::time_point start_ = Clock::now();
  viewer::DebugLineWatch debugLines_;
  viewer::LiveGraph graph_;
  double lastGraph_ = -1e9;
  bool tracking_ = false;
};

// "Yes" (any case) for the setting asks for the developer messages.
bool SettingAsksForEngineMessages(EngineInterface* engine) {
  char value[100] = {};
  return engine->engineInterfaceExt->GetRegData("ShowEngineMessages", value, sizeof value) &&
         TextEqualsIgnoreCase(value, "Yes");
}

std::string PlotTitle(const viewer::Options& options) {
  std::string title = std::filesystem::path(options.project).filename().string() + ": ";
  for (std::size_t i = 0; i < options.watch.size(); ++i) title += (i ? ", " : "") + options.watch[i];
  return title;
}

// The live page's feed and server, when --serve asks for them.
struct LiveView {
  std::unique_ptr<viewer::LiveFeed> feed;
  std::unique_ptr<viewer::LiveServer> server;
};

// False when the port cannot be had.
bool StartLiveView(const viewer::Options& options, LiveView& view) {
  if (!options.servePort) return true;
  view.feed = std::make_unique<viewer::LiveFeed>(std::filesystem::path(options.project).filename().string(),
                                                 options.watch);
  view.server = std::make_unique<viewer::LiveServer>(*view.feed);
  if (!view.server->Start(*options.servePort)) {
    std::fprintf(stderr, "varnel-viewer: the live page cannot be served on 127.0.0.1 port %d (in use?)\n",
                 *options.servePort);
    return false;
  }
  std::fprintf(stderr, "varnel-viewer: live page at http://127.0.0.1:%d/\n", view.server->Port());
  std::fflush(stderr);
  return true;
}

// Runs the frames of a loaded project and writes what they gave; the exit status.
int PlayProject(EngineControl* control, const viewer::Options& options, viewer::ValueWatch& watch,
                viewer::LiveFeed* live, viewer::ConsoleSink& sink) {
  EngineInterface* engine = control->GetEngineInterface();
  const RunPlan plan = PlanRun(options, control->GetIfKeepRunningApplication());
  const std::string title = PlotTitle(options);
  const bool timeAxis = plan.frameSeconds > 0;
  auto writePlot = [&] {
    std::string error;
    if (options.plotFile.empty() || watch.WritePlot(options.plotFile, title, timeAxis, error)) return true;
    std::fprintf(stderr, "varnel-viewer: %s\n", error.c_str());
    return false;
  };
  // A frame that never returns can be neither released nor waited for: what
  // the complete frames gave is written, and the process ends.
  viewer::FrameWatchdog watchdog(plan.seconds, kGraceSeconds, [] { return interrupted.load(); }, [&](long frame) {
    std::fprintf(stderr,
                 "varnel-viewer: frame %ld did not return %.0f seconds after the run should have ended; the run is "
                 "abandoned, its outputs hold the frames before it\n",
                 frame, kGraceSeconds);
    watch.Flush();
    writePlot();
    std::fflush(stderr);
    std::_Exit(kExitAbandoned);
  });
  viewer::CallTracker tracker;
  std::signal(SIGINT, OnInterrupt);
  FrameLoop(control, plan,
            {watch, options.every, options.trackCalls, options.trackCalls ? &tracker : nullptr, live, sink, watchdog})
      .Run();
  std::signal(SIGINT, SIG_DFL);
  if (options.trackCalls) tracker.PrintMostRecent(engine);
  return writePlot() ? kProjectLoaded : kExitEngineFailed;
}

// The CSV file and standard output are checked once nothing more is written
// to them; false, with a message, when some of it was lost.
bool FinishOutputs(const viewer::Options& options, viewer::ValueWatch& watch) {
  const bool csvWritten = watch.CloseCsv();
  if (!csvWritten) std::fprintf(stderr, "varnel-viewer: %s could not be written completely\n", options.csvFile.c_str());
  return toolsupport::FinishStandardOutput("varnel-viewer") && csvWritten;
}

int Run(const viewer::Options& options) {
  viewer::ValueWatch watch(options.watch);
  if (!options.csvFile.empty() && !watch.OpenCsv(options.csvFile)) {
    std::fprintf(stderr, "varnel-viewer: cannot write %s\n", options.csvFile.c_str());
    return kExitEngineFailed;
  }
  if (!options.plotFile.empty()) watch.KeepHistory();
  // The page is served before the engine starts: a port that cannot be had
  // is known before a long load, and the page answers while the project loads.
  LiveView live;
  if (!StartLiveView(options, live)) return kExitEngineFailed;
  const bool groupFile = EndsWithIgnoringCase(options.project, ".cgr");
  const std::string installDir = toolsupport::EngineDirectory(options.installDir);

  viewer::InstallConsoleMessageBoxes();
  const viewer::ProgressLine progress;
  EngineControl* control = GetEngineControlInstance();
  if (!control) return kExitEngineFailed;
  control->SetInstallDir(installDir.c_str());
  control->SetVarnelRegKey(options.settingsKey.c_str());
  std::string commandLine = options.project;
  if (!groupFile) control->SetCommandLine(commandLine.data());
  char className[] = "Varnel Viewer";
  if (!control->InitEngine(nullptr, className, nullptr)) {
    std::fprintf(stderr, "varnel-viewer: the engine did not start from %s\n", installDir.c_str());
    delete control;
    return kExitEngineFailed;
  }
  EngineInterface* engine = control->GetEngineInterface();
  // Our sink forwards to the engine's log, which outlives the release below.
  viewer::ConsoleSink sink(debugOutPut, options.verbose || SettingAsksForEngineMessages(engine));
  debugOutPut = &sink;

  int status = groupFile ? StartGroupFile(engine, options.project) : control->LoadProject();
  if (status == kProjectLoaded) status = PlayProject(control, options, watch, live.feed.get(), sink);
  if (live.feed) live.feed->Finish();
  delete control;
  sink.PrintHeldBackCount();
  if (!FinishOutputs(options, watch) && status == kProjectLoaded) status = kExitEngineFailed;
  return status;
}

int ListExamples() {
  const std::string root = toolsupport::DefaultExamplesDirectory();
  const auto examples = viewer::FindExamples(root);
  if (examples.empty()) {
    std::printf("no examples in %s\n", root.c_str());
    return 0;
  }
  std::printf("examples in %s:\n", root.c_str());
  for (const auto& example : examples) std::printf("  %-12s %s\n", example.name.c_str(), example.summary.c_str());
  std::printf("play one with: varnel-viewer --example NAME\n");
  return 0;
}

// Without a project the viewer plays an example; its watched values unless
// others were asked for. Nothing when one was found, else the exit status.
std::optional<int> ChooseExample(viewer::Options& options) {
  const std::string name = options.example.empty() ? viewer::kDefaultExample : options.example;
  const std::string root = toolsupport::DefaultExamplesDirectory();
  const auto example = viewer::FindExample(root, name);
  if (!example) {
    if (options.example.empty()) {
      std::fprintf(stderr, "usage: varnel-viewer [options] PROJECT (.vnl or .cgr); --help lists the options\n");
      return kProjectNoFile;
    }
    std::fprintf(stderr, "varnel-viewer: no example \"%s\" in %s (--list-examples names them)\n", name.c_str(),
                 root.c_str());
    return kExitUsage;
  }
  options.project = example->play;
  if (options.watch.empty()) options.watch = example->watch;
  std::fprintf(stderr, "varnel-viewer: playing the example \"%s\": %s%s\n", name.c_str(), example->play.c_str(),
               options.example.empty() ? " (--list-examples names the others)" : "");
  return std::nullopt;
}

// An output over the project would destroy it while it plays; two outputs in
// one file would leave only the last.
std::optional<int> RefuseOutputsOverInputs(const viewer::Options& options) {
  const std::pair<const char*, const std::string*> outputs[] = {{"--csv", &options.csvFile}, {"--plot", &options.plotFile}};
  for (const auto& [option, file] : outputs) {
    if (file->empty() || IsAddress(options.project)) continue;
    if (auto refusal = toolsupport::OutputOverInput(option, *file, {options.project})) return viewer::Refuse(*refusal);
  }
  if (!options.csvFile.empty() && !options.plotFile.empty() && toolsupport::SameFile(options.csvFile, options.plotFile))
    return viewer::Refuse("--csv and --plot name the same file " + options.csvFile);
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  viewer::Options options;
  if (auto status = viewer::ParseOptions(argc, argv, options)) return *status;
  if (options.listExamples) return ListExamples();
  if (options.project.empty())
    if (auto status = ChooseExample(options)) return *status;
  if (auto status = viewer::CheckWatchedOutputs(options)) return *status;
  if (auto status = RefuseOutputsOverInputs(options)) return *status;
  // The engine resolves the names a project stores against the project's own
  // path, which works only when that path does not depend on our directory.
  if (!IsAddress(options.project)) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(options.project, error);
    if (!error) options.project = absolute.lexically_normal().string();
  }
  if (options.project.size() > kLongestProjectPath) {
    std::fprintf(stderr, "varnel-viewer: the project path is longer than %zu characters: %s\n", kLongestProjectPath,
                 options.project.c_str());
    return kProjectUnreadable;
  }
  return Run(options);
}
