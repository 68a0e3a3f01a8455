/*
 * Checks that the viewer draws a progress line only when its standard error is a terminal.
 * RunOnTerminal runs the viewer under script, so the viewer writes to a pseudo-terminal, and keeps
 * what that terminal received in a file. The same arguments are then run through RunTool with
 * plain files as output, where neither the progress text nor its escape sequence may appear. Three
 * kinds of long work are covered: a package fetched from a local HTTP server, a group file of many
 * channels, and the hiscore example's queued loads.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/group/TvkFile.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>
#include <EngineCore/plugins/Tvo_FloatChannel.h>

#include "LocalServer.h"
#include "TestSupport.h"
#include "ViewerSupport.h"

namespace {

using testsupport::ReadText;
using testsupport::ShellQuoted;
using testsupport::ToolRun;

// The escape sequence that erases from the cursor to the end of the line. A redrawn progress line
// is expected to send it, so text left over from a longer earlier line is wiped.
constexpr const char* kClearToEndOfLine = "\x1b[K";

class Progress : public ::testing::Test {
 protected:
  // The viewer on a pseudo-terminal, as a person runs it: what the terminal showed.
  std::string RunOnTerminal(const std::vector<std::string>& args) {
    // The command is written to a script file, so the arguments are quoted only once here and are
    // not quoted again for the -c of script.
    std::string command = ShellQuoted(VARNEL_VIEWER_PATH) + " --install-dir " + ShellQuoted(testsupport::BuildEngineDir());
    for (const auto& arg : args) command += " " + ShellQuoted(arg);
    testsupport::WriteText(dir_.File("run.sh"), command + "\n");
    const std::string screen = dir_.File("screen.txt");
    // -q keeps script's own messages out and -e passes the viewer's exit status back to system.
    // The typescript goes to /dev/null, so screen.txt holds only what the terminal showed.
    // Standard input is /dev/null, so nothing waits for typed input.
    const std::string script = "script -qec " + ShellQuoted("sh " + ShellQuoted(dir_.File("run.sh"))) +
                               " /dev/null </dev/null >" + ShellQuoted(screen) + " 2>&1";
    EXPECT_EQ(std::system(script.c_str()), 0) << ReadText(screen);
    const std::string shown = ReadText(screen);
    EXPECT_EQ(shown.find("Sanitizer"), std::string::npos) << shown;
    return shown;
  }

  testsupport::ScopedSettingsRoot settings_;
  testsupport::TempDir dir_;
};

// A group of many channels.
std::string WriteLargeGroup(const std::string& path) {
  // An engine started only to build and save the group. 1500 value channels make the file large
  // enough that loading it is expected to draw a progress line.
  testsupport::StartedEngine engine(testsupport::BuildEngineDir());
  Tvk_ChannelGroup* group = engine->CreateNewGroup("Large", false, -1);
  for (int i = 0; i < 1500; ++i) EXPECT_NE(engine->InitChannelFromType(kValueChannelType, group, true), nullptr);
  EXPECT_TRUE(group->SaveChannelGroup(path.c_str()));
  return path;
}

// A package downloaded over http, a large group file and a queued load each
// draw a progress line on a terminal, and nothing at all elsewhere.
TEST_F(Progress, LongWorkShowsAProgressLineOnATerminalOnly) {
  // The server serves the scratch directory, so project.vnl and the start.cgr it names are fetched
  // from the same place.
  testsupport::LocalServer server(dir_.Path());
  ASSERT_TRUE(server.Running()) << "python3 is needed for this test";
  viewertest::WriteCountingGroup(dir_.File("start.cgr"));
  {
    testsupport::StartedEngine engine(testsupport::BuildEngineDir());
    TvkFileSaver saver(engine.Get());
    ASSERT_TRUE(saver.OpenSaveFile(dir_.File("project.vnl").c_str(), false));
    // The package only names its start group. The length 10 is the nine characters of start.cgr
    // plus the terminating null.
    saver.SaveBlock("VSGR", "start.cgr", 10);
    ASSERT_TRUE(saver.CloseSaveFile());
  }
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string shown;
  };
  // Each case gives the text that begins its progress line: the downloaded file's name, the group
  // file's name, or the queued-loads counter of the paced hiscore run.
  const Case cases[] = {
      {"download", {"--frames", "2", server.Address("project.vnl")}, "project.vnl: "},
      {"large group", {"--frames", "2", WriteLargeGroup(dir_.File("large.cgr"))}, "large.cgr: "},
      {"queued load", {"--frames", "40", "--fps", "50", VARNEL_BUILD_EXAMPLES_DIR "/hiscore/hiscore.cgr"}, "queued loads: "},
  };
  for (const Case& c : cases) {
    const std::string screen = RunOnTerminal(c.args);
    // The line is drawn from its start and cleared to its end.
    const std::size_t line = screen.find(c.shown);
    ASSERT_NE(line, std::string::npos) << c.what << "\n" << screen;
    // A carriage return before the text puts the cursor back at the start of the line, so each
    // update overwrites the previous one.
    EXPECT_NE(screen.rfind('\r', line), std::string::npos) << c.what;
    EXPECT_NE(screen.find(kClearToEndOfLine, line), std::string::npos) << c.what;

    // Run again with files as output instead of a terminal: the run still succeeds, but no
    // progress text or erase sequence may reach standard error.
    const ToolRun plain = testsupport::RunTool(VARNEL_VIEWER_PATH, c.args, dir_);
    EXPECT_EQ(plain.status, 0) << c.what << "\n" << plain.err;
    EXPECT_EQ(plain.err.find(c.shown), std::string::npos) << c.what << "\n" << plain.err;
    EXPECT_EQ(plain.err.find(kClearToEndOfLine), std::string::npos) << c.what;
  }
}

}  // namespace
