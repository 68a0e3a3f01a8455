/*
 * Runs the built viewer as a separate process on group files and packages written by the tests,
 * and checks its exit statuses, its standard output and error, and the CSV and chart files it
 * writes. Most tests use the counting group, whose counter equals the frame number, so each row
 * can be checked against its frame. The Viewer fixture gives each test a private settings root and
 * scratch directory. Run passes an optional shell prefix to RunTool, such as a cd, a timeout that
 * sends SIGINT, or a prefix that leaves standard output unwritable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <EngineCore/engine/EngineControl.h>
#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/group/TvkFile.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>
#include <EngineCore/plugins/Tvo_FloatChannel.h>
#include <EngineCore/plugins/Tvo_Lua.h>

#include "TestPluginTypes.h"
#include "TestSupport.h"
#include "ViewerSupport.h"

namespace {

using testsupport::CsvRows;
using testsupport::ReadText;
using testsupport::ShellQuoted;
using testsupport::ToolRun;
using viewertest::WriteCountingGroup;

class Viewer : public ::testing::Test {
 protected:
  // Runs the viewer on the build's engine with a private settings root.
  ToolRun Run(const std::vector<std::string>& args, const std::string& prefix = std::string()) {
    return testsupport::RunTool(VARNEL_VIEWER_PATH, args, dir_, prefix);
  }

  testsupport::ScopedSettingsRoot settings_;
  testsupport::TempDir dir_;
};

TEST_F(Viewer, RunsAGroupFileAndWritesTheWatchedValuesPerFrame) {
  const std::string group = WriteCountingGroup(dir_.File("counting.cgr"));
  const std::string csv = dir_.File("out.csv");
  // The name is watched in lower case while the channel is named Counter. The column is still
  // filled and headed counter, so the name matches regardless of case and the header keeps the
  // name as given.
  const ToolRun run = Run({"--frames", "10", "--watch", "counter", "--csv", csv, group});
  ASSERT_EQ(run.status, 0) << run.err;

  const auto rows = CsvRows(ReadText(csv));
  // Ten frames give ten rows plus the header row.
  ASSERT_EQ(rows.size(), 11u) << ReadText(csv);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"frame", "time", "counter"}));
  // previous starts below any count, so the first row's value of 1 passes the rising check.
  double previous = -1;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 3u);
    EXPECT_EQ(std::stol(rows[i][0]), static_cast<long>(i));
    const double value = std::stod(rows[i][2]);
    EXPECT_GT(value, previous) << "row " << i;
    previous = value;
  }
  EXPECT_NE(run.out.find("counter = "), std::string::npos) << run.out;
}

// The columns keep the order of the watched names, also for a name with the
// separator, quotes or a line break in it, and for a name nothing carries.
TEST_F(Viewer, CsvColumnsFollowTheWatchedNames) {
  // A comma, quotes and a line break: each of these has to be quoted in a CSV field, and CsvRows
  // must read the field back as the same string.
  const std::string name = "Box, \"x\"\nnext";
  const std::string group = WriteCountingGroup(dir_.File("counting.cgr"), name);
  const std::string csv = dir_.File("out.csv");
  // absent is watched first, so its column comes before the counter's, even though no channel
  // carries it.
  const ToolRun run = Run({"--frames", "3", "--watch", "absent", "--watch", name, "--csv", csv, group});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = CsvRows(ReadText(csv));
  ASSERT_EQ(rows.size(), 4u) << ReadText(csv);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"frame", "time", "absent", name}));
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 4u) << ReadText(csv);
    // A name that no channel carries leaves empty cells, but every row keeps all four columns.
    EXPECT_EQ(rows[i][2], "") << "row " << i;
    // The counter in frame i holds i and is written as a whole number, so frame 2 reads "2".
    EXPECT_EQ(rows[i][3], std::to_string(i)) << "row " << i;
  }
}

// Values that could not be written end the run with status 5 and a message,
// never with success.
TEST_F(Viewer, AnOutputThatCannotBeWrittenFailsTheRun) {
  const std::string group = WriteCountingGroup(dir_.File("counting.cgr"));
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string prefix;
    const char* message;
  };
  // In the first case the CSV goes to /dev/full, where writes fail. In the second, the prefix
  // leaves the viewer's standard output unable to be written. Both must end with status 5 and name
  // what failed.
  const Case cases[] = {
      {"csv", {"--csv", "/dev/full"}, "", "/dev/full could not be written completely"},
      {"stdout", {}, testsupport::kStandardOutputFull, "standard output could not be written"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--frames", "50", "--watch", "Counter"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(group);
    const ToolRun run = Run(args, c.prefix);
    EXPECT_EQ(run.status, 5) << c.what << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << "\n" << run.err;
  }
}

TEST_F(Viewer, EveryNFramesReportsOnlyThoseFrames) {
  const std::string group = WriteCountingGroup(dir_.File("counting.cgr"));
  const std::string csv = dir_.File("out.csv");
  // With --every 4 counting from frame 1, frames 1, 5 and 9 are reported, so nine frames give
  // three rows after the header.
  const ToolRun run = Run({"--frames", "9", "--every", "4", "--watch", "Counter", "--csv", csv, group});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto rows = CsvRows(ReadText(csv));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1][0], "1");
  EXPECT_EQ(rows[2][0], "5");
  EXPECT_EQ(rows[3][0], "9");
}

// Each budget ends the run by itself; a paced run still gives every frame.
TEST_F(Viewer, StopsWhenItsBudgetIsSpent) {
  const std::string group = WriteCountingGroup(dir_.File("counting.cgr"));
  struct Case {
    std::vector<std::string> budget;
    std::size_t fewestRows;
    std::size_t mostRows;
  };
  // Three frames paced at 50 fps still give exactly three rows. 0.2 s unpaced gives between 1 and
  // 1000 rows. Zero frames gives a CSV with its header and no rows.
  const Case cases[] = {
      {{"--frames", "3", "--fps", "50"}, 3, 3},
      {{"--seconds", "0.2"}, 1, 1000},
      {{"--frames", "0"}, 0, 0},
  };
  for (const Case& c : cases) {
    const std::string csv = dir_.File("budget.csv");
    std::vector<std::string> args = c.budget;
    args.insert(args.end(), {"--watch", "Counter", "--csv", csv, group});
    const ToolRun run = Run(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // One row is the header. A file with no header row would make this subtraction wrap around and
    // fail the check.
    const std::size_t rows = CsvRows(ReadText(csv)).size() - 1;
    EXPECT_GE(rows, c.fewestRows) << c.budget.front();
    EXPECT_LE(rows, c.mostRows) << c.budget.front();
  }
}

// The chart's format follows the file's ending.
TEST_F(Viewer, PlotsTheWatchedValuesAsPngOrSvg) {
  const std::string group = WriteCountingGroup(dir_.File("counting.cgr"));
  for (const std::string name : {"plot.png", "plot.svg"}) {
    const std::string plot = dir_.File(name);
    // The second watched name matches nothing and holds characters that SVG text has to escape;
    // the chart is still written in both formats.
    const ToolRun run = Run({"--frames", "12", "--watch", "Counter", "--watch", "<absent&>", "--plot", plot, group});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = ReadText(plot);
    if (name == "plot.png") {
      // The eight-byte signature that begins every PNG file.
      EXPECT_EQ(text.substr(0, 8), "\x89PNG\r\n\x1a\n");
    } else {
      EXPECT_EQ(text.rfind("<?xml", 0), 0u) << text.substr(0, 100);
      EXPECT_NE(text.find("</svg>"), std::string::npos);
    }
  }
}

// A long run is thinned: four times the frames make about the same chart.
TEST_F(Viewer, ALongRunIsThinnedToAChartOfBoundedSize) {
  const std::string group = WriteCountingGroup(dir_.File("counting.cgr"));
  std::size_t sizes[2];
  const char* frames[] = {"2000", "8000"};
  for (int i = 0; i < 2; ++i) {
    const std::string svg = dir_.File(std::string("plot") + frames[i] + ".svg");
    // --every 1 samples each frame. If every sample were drawn, 8000 frames would make an SVG
    // about four times the size of 2000 frames, so staying under one and a half times shows the
    // samples were thinned.
    const ToolRun run = Run({"--frames", frames[i], "--every", "1", "--watch", "Counter", "--plot", svg, group});
    ASSERT_EQ(run.status, 0) << run.err;
    sizes[i] = ReadText(svg).size();
  }
  EXPECT_LT(sizes[1], sizes[0] * 3 / 2) << sizes[0] << " and " << sizes[1] << " bytes";
}

TEST_F(Viewer, APlotWithoutAWatchedNameOrAWritablePlaceFails) {
  const std::string group = WriteCountingGroup(dir_.File("counting.cgr"));
  // With nothing watched there is nothing to plot, and .txt names no chart format; both are usage
  // errors (64). A directory that does not exist is only found when the chart is written, which
  // fails with status 5.
  EXPECT_EQ(Run({"--frames", "1", "--plot", dir_.File("p.svg"), group}).status, 64);
  EXPECT_EQ(Run({"--frames", "1", "--watch", "Counter", "--plot", dir_.File("p.txt"), group}).status, 64);
  const ToolRun run = Run({"--frames", "1", "--watch", "Counter", "--plot", dir_.File("no/such/dir/p.svg"), group});
  EXPECT_EQ(run.status, 5);
  EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
}

// A clean run shows no engine message for developers, only how many were
// held back; --verbose shows them, the release's count of libraries among them.
TEST_F(Viewer, DeveloperMessagesAreCountedUnlessAskedFor) {
  const std::string group = WriteCountingGroup(dir_.File("counting.cgr"));
  const ToolRun quiet = Run({"--frames", "2", group});
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.err.find("error"), std::string::npos) << quiet.err;
  // A clean run has no line containing the word error, yet it reports how many engine messages
  // were held back and how to see them.
  EXPECT_NE(quiet.err.find("engine message"), std::string::npos) << quiet.err;
  EXPECT_NE(quiet.err.find("--verbose shows"), std::string::npos) << quiet.err;

  const ToolRun verbose = Run({"--frames", "2", "--verbose", group});
  ASSERT_EQ(verbose.status, 0) << verbose.err;
  EXPECT_NE(verbose.err.find("engine error: Libraries loaded"), std::string::npos) << verbose.err;
  EXPECT_EQ(verbose.err.find("--verbose shows"), std::string::npos) << verbose.err;

  // The setting asks for them as --verbose does.
  EngineControl* control = GetEngineControlInstance();
  control->SetInstallDir(testsupport::BuildEngineDir().c_str());
  control->SetVarnelRegKey("Software\\Varnel\\Viewer");
  // InitEngine takes the class name as a non-const char pointer, so the name is held in an array
  // rather than passed as a string literal.
  char className[] = "Settings";
  ASSERT_TRUE(control->InitEngine(nullptr, className, nullptr));
  EXPECT_TRUE(control->GetEngineInterface()->engineInterfaceExt->SetRegData("ShowEngineMessages", "yes"));
  delete control;
  const ToolRun asked = Run({"--frames", "2", group});
  ASSERT_EQ(asked.status, 0) << asked.err;
  EXPECT_NE(asked.err.find("engine error: Libraries loaded"), std::string::npos) << asked.err;
}

// A frame that never returns (here a plug-in's call that hangs from the
// fifth frame on) cannot hold the run: once its time is spent, or it is
// interrupted, the run is abandoned and the CSV file keeps the complete frames.
TEST_F(Viewer, AFrameThatNeverReturnsIsAbandonedWhenTheRunShouldEnd) {
  // A private install directory with only the start plug-ins, the listed plug-ins and the test's
  // Hanging plug-in; --install-dir makes the viewer load from it.
  testsupport::TempInstallDir install;
  install.AddBuiltPlugins(testsupport::kStartPlugins);
  install.AddBuiltPlugins({"2B7D40C9-E15A-4F63-9C2E-58A1D3F07B64.dll", "value.dll", "frametime.dll", "text.dll"});
  install.AddPlugin(std::string(VARNEL_TEST_PLUGIN_DIR) + "/Hanging.dll");
  // The fifth call writes 5 and then calls the hanging channel, so frames 1 to 4 complete. Frame 5
  // sets its value but never returns, and its row is never written.
  const std::string group = viewertest::WriteScriptGroup(dir_.File("hanging.cgr"), R"(
calls = 0
function CallChannel()
  calls = calls + 1
  channel.GetChild(0):SetValue(calls)
  if calls == 5 then channel.GetChild(1):CallChannel() end
end
)", install.Dir(), testplugin::kHangingType);
  struct Case {
    const char* what;
    std::vector<std::string> budget;
    std::string prefix;
  };
  // The first case ends the run by its time budget. The second has no budget, so timeout sends
  // SIGINT after one second, and --preserve-status passes the viewer's own status on.
  const Case cases[] = {
      {"time spent", {"--seconds", "0.5", "--fps", "50"}, ""},
      {"interrupted", {"--fps", "50"}, "timeout --preserve-status -s INT 1 "},
  };
  for (const Case& c : cases) {
    const std::string csv = dir_.File("hanging.csv");
    std::vector<std::string> args = c.budget;
    args.insert(args.end(), {"--install-dir", install.Dir(), "--watch", "Counter", "--csv", csv, group});
    const ToolRun run = Run(args, c.prefix);
    // Status 6 marks an abandoned frame, whichever way the run was ended.
    EXPECT_EQ(run.status, 6) << c.what << "\n" << run.err;
    EXPECT_NE(run.err.find("frame 5 did not return"), std::string::npos) << c.what << "\n" << run.err;
    const auto rows = CsvRows(ReadText(csv));
    // The header row and frames 1 to 4; the unfinished fifth frame adds no row.
    ASSERT_EQ(rows.size(), 5u) << c.what << "\n" << ReadText(csv);
    for (std::size_t frame = 1; frame < rows.size(); ++frame) {
      ASSERT_EQ(rows[frame].size(), 3u) << c.what;
      EXPECT_EQ(rows[frame][0], std::to_string(frame)) << c.what;
      EXPECT_EQ(rows[frame][2], std::to_string(frame)) << c.what;
    }
  }
}

// A pace of one frame in ages: the second frame never comes, the budget
// still ends the run on time, and no wait overflows the clock.
TEST_F(Viewer, AVerySlowPaceStillEndsOnTime) {
  const std::string group = WriteCountingGroup(dir_.File("counting.cgr"));
  const std::string csv = dir_.File("slow.csv");
  // At 1e-300 fps the wait for frame two would be about 1e300 seconds, far beyond what a clock can
  // hold. The run has to stop at its 0.5 s budget with only frame 1 recorded, so the CSV has the
  // header and one row.
  const ToolRun run = Run({"--seconds", "0.5", "--fps", "1e-300", "--watch", "Counter", "--csv", csv, group});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(CsvRows(ReadText(csv)).size(), 2u) << ReadText(csv);
}

// An output that names the project (by another path, or through a link)
// would destroy it; it is refused and the project stays as it was.
TEST_F(Viewer, RefusesToWriteOverItsProject) {
  const std::string group = WriteCountingGroup(dir_.File("counting.cgr"));
  const std::string before = ReadText(group);
  // The link and the path through ./ name the project by other routes, so the check has to compare
  // the files themselves, not the strings. The last case names one file as both the CSV and the
  // chart.
  std::filesystem::create_symlink(group, dir_.File("link.cgr"));
  const std::vector<std::string> cases[] = {
      {"--csv", group},
      {"--csv", dir_.Path().string() + "/./counting.cgr"},
      {"--csv", dir_.File("link.cgr")},
      {"--csv", dir_.File("same.svg"), "--plot", dir_.File("same.svg")},
  };
  for (const auto& outputs : cases) {
    std::vector<std::string> args = {"--frames", "2", "--watch", "Counter", group};
    args.insert(args.end(), outputs.begin(), outputs.end());
    const ToolRun run = Run(args);
    // Each case is refused as a usage error (64), and the project's bytes are unchanged
    // afterwards.
    EXPECT_EQ(run.status, 64) << outputs[1] << "\n" << run.err;
    EXPECT_EQ(ReadText(group), before) << outputs[1];
  }
}

// Paced so that each frame lies in a later tick of the engine's clock; the
// script and the value it writes are reached in every frame.
TEST_F(Viewer, TrackedCallsListTheChannelsReached) {
  const std::string group = WriteCountingGroup(dir_.File("counting.cgr"));
  const ToolRun run = Run({"--frames", "6", "--fps", "100", "--track-calls", group});
  ASSERT_EQ(run.status, 0) << run.err;
  // After the heading line, each line starts with a time and a count of reaches. Only the
  // counter's line has its count checked: between 3 and 6 of the 6 frames.
  const std::size_t list = run.out.find("most recently called channels");
  ASSERT_NE(list, std::string::npos) << run.out;
  std::istringstream lines(run.out.substr(list));
  std::string line;
  std::getline(lines, line);
  bool counterListed = false;
  int rows = 0;
  for (; std::getline(lines, line); ++rows) {
    std::istringstream fields(line);
    long time = 0, reaches = 0;
    fields >> time >> reaches;
    if (line.find("Counter") == std::string::npos) continue;
    counterListed = true;
    EXPECT_GE(reaches, 3) << line;
    EXPECT_LE(reaches, 6) << line;
  }
  EXPECT_TRUE(counterListed) << run.out;
  // rows counts every line after the heading, so exactly two means one line per channel and
  // nothing else printed after the list.
  EXPECT_EQ(rows, 2) << "the group has two channels\n" << run.out;
}

// A package naming "start.cgr" beside it as its start group; with
// keepRunning it asks the host to run until it is stopped.
std::string WritePackage(const std::string& path, std::int32_t engineVersion, bool keepRunning = false) {
  testsupport::StartedEngine engine(testsupport::BuildEngineDir());
  TvkFileSaver saver(engine.Get());
  EXPECT_TRUE(saver.OpenSaveFile(path.c_str(), false));
  const std::string start = "start.cgr";
  // The name is saved with its terminating null, hence size() + 1.
  saver.SaveBlock("VSGR", start.c_str(), static_cast<std::uint32_t>(start.size() + 1));
  // The engine version the package asks for, as a 32-bit value. This build runs 54, while 55 is
  // refused as a newer engine in ReportsProjectFailuresThroughItsExitStatus.
  saver.SaveBlock("VMEV", &engineVersion, sizeof engineVersion);
  // A tag with no data; its presence alone asks the host to keep running.
  if (keepRunning) saver.SaveTag("VFKR");
  EXPECT_TRUE(saver.CloseSaveFile());
  return path;
}

// Named by its full path or relative to the directory the viewer starts in.
TEST_F(Viewer, RunsAPackageAndItsStartGroup) {
  WriteCountingGroup(dir_.File("start.cgr"));
  const std::string package = WritePackage(dir_.File("project.vnl"), 54);
  const std::string csv = dir_.File("out.csv");
  const std::string inItsDirectory = "cd " + ShellQuoted(dir_.Path().string()) + " && ";
  // The second pass runs from the scratch directory through a cd prefix and names the package by a
  // relative path. Both passes must find start.cgr beside the package.
  for (const auto& [name, prefix] : {std::pair{package, std::string()}, std::pair{std::string("project.vnl"), inItsDirectory}}) {
    const ToolRun run = Run({"--frames", "4", "--watch", "Counter", "--csv", csv, name}, prefix);
    ASSERT_EQ(run.status, 0) << name << "\n" << run.err;
    const auto rows = CsvRows(ReadText(csv));
    ASSERT_EQ(rows.size(), 5u);
    // The counter rises from frame 1 to frame 4, so the start group actually ran.
    EXPECT_LT(std::stod(rows[1][2]), std::stod(rows[4][2]));
  }
}

// A package that asks to keep running runs until interrupted, then releases
// the engine and reports success.
TEST_F(Viewer, AKeepRunningProjectEndsCleanlyWhenInterrupted) {
  WriteCountingGroup(dir_.File("start.cgr"));
  const std::string package = WritePackage(dir_.File("project.vnl"), 54, true);
  // No frame budget is given, so only the SIGINT that timeout sends after one second ends the run;
  // success is still expected, and the counter must have been printed.
  const ToolRun run = Run({"--watch", "Counter", package}, "timeout --preserve-status -s INT 1 ");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Counter = "), std::string::npos);
}

TEST_F(Viewer, ReportsProjectFailuresThroughItsExitStatus) {
  const std::string notAGroup = dir_.File("text.cgr");
  std::ofstream(notAGroup) << "this is not a channel group\n";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
  };
  // Expected statuses: 1 for a package that cannot be loaded, including a 300-character name; 2
  // for one that needs a newer engine; 4 for a group file that is missing or not a group; 64 for
  // an unknown example, which counts as a usage error.
  const Case cases[] = {
      {"missing package", {"--frames", "1", dir_.File("absent.vnl")}, 1},
      {"package for a newer engine", {"--frames", "1", WritePackage(dir_.File("newer.vnl"), 55)}, 2},
      {"example that is not there", {"--frames", "1", "--example", "absent"}, 64},
      {"group file that is no group", {"--frames", "1", notAGroup}, 4},
      {"missing group file", {"--frames", "1", dir_.File("absent.cgr")}, 4},
      {"path too long to load", {"--frames", "1", dir_.File(std::string(300, 'p') + ".vnl")}, 1},
  };
  for (const Case& c : cases) {
    const ToolRun run = Run(c.args);
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.err;
  }
}

TEST_F(Viewer, RefusesBadOptionsWithAMessage) {
  // Every case is a usage error: an unknown option, a count that is not a number, a missing value,
  // a zero or infinite pace, 1e-400 (which underflows to zero as a double), a frame count beyond a
  // long, NaN seconds, port 65536, two projects, --csv with nothing watched, and --example given
  // together with a project.
  const std::vector<std::string> cases[] = {
      {"--no-such-option", "x.vnl"}, {"--frames", "many", "x.vnl"},   {"--frames"},
      {"--fps", "0", "x.vnl"},       {"--every", "0", "x.vnl"},       {"a.vnl", "b.vnl"},
      {"--csv", "out.csv", "x.vnl"}, {"--fps", "inf", "x.vnl"},       {"--fps", "1e-400", "x.vnl"},
      {"--frames", "99999999999999999999", "x.vnl"},                  {"--seconds", "nan", "x.vnl"},
      {"--serve", "65536", "x.vnl"}, {"--example", "demo", "x.vnl"},
  };
  for (const auto& args : cases) {
    const ToolRun run = Run(args);
    EXPECT_EQ(run.status, 64) << args.front() << " " << args.back();
    // Each refusal starts its message with the program's name.
    EXPECT_NE(run.err.find("varnel-viewer: "), std::string::npos) << run.err;
  }
}

TEST_F(Viewer, HelpDocumentsTheExitStatus) {
  const ToolRun run = Run({"--help"});
  EXPECT_EQ(run.status, 0);
  // The help text has to describe the exit statuses and the --watch option with its argument.
  EXPECT_NE(run.out.find("exit status"), std::string::npos);
  EXPECT_NE(run.out.find("--watch NAME"), std::string::npos);
}

}  // namespace
