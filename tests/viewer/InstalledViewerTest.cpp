#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

using testsupport::ReadText;
using testsupport::ShellQuoted;
using testsupport::ToolRun;

// The build installed into a temporary prefix, as a user installs it; the
// viewer runs from there and finds its engine and examples by itself.
class InstalledViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string command = ShellQuoted(VARNEL_CMAKE_COMMAND) + " --install " + ShellQuoted(VARNEL_BINARY_DIR) +
                                " --prefix " + ShellQuoted(prefix_.Path().string()) + " >" +
                                ShellQuoted(scratch_.File("install.log")) + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(scratch_.File("install.log"));
  }

  std::string Examples() const { return (prefix_.Path() / "share/varnel/examples").string(); }

  // The installed viewer from another directory, without --install-dir.
  ToolRun Run(const std::vector<std::string>& args) {
    std::string command = "cd " + ShellQuoted(scratch_.Path().string()) + " && " +
                          ShellQuoted((prefix_.Path() / "bin/varnel-viewer").string());
    for (const auto& arg : args) command += " " + ShellQuoted(arg);
    const std::string out = scratch_.File("out.txt"), err = scratch_.File("err.txt"), rc = scratch_.File("rc.txt");
    command += " >" + ShellQuoted(out) + " 2>" + ShellQuoted(err) + "; echo $? >" + ShellQuoted(rc);
    EXPECT_EQ(std::system(command.c_str()), 0);
    ToolRun run{std::atoi(ReadText(rc).c_str()), ReadText(out), ReadText(err)};
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
    return run;
  }

  testsupport::ScopedSettingsRoot settings_;
  testsupport::TempDir prefix_, scratch_;
};

// Without a project the viewer plays the installed demo and says so; with
// no demo left it shows its usage and exits 3, as LoadProject does.
TEST_F(InstalledViewer, PlaysTheInstalledDemoWithoutArguments) {
  const ToolRun run = Run({"--frames", "3"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("playing the example \"demo\": " + Examples() + "/demo/demo.vnl"), std::string::npos)
      << run.err;
  EXPECT_NE(run.out.find("frame 3 "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Position = "), std::string::npos) << run.out;

  std::filesystem::remove_all(Examples() + "/demo");
  const ToolRun bare = Run({"--frames", "3"});
  EXPECT_EQ(bare.status, 3) << bare.err;
  EXPECT_NE(bare.err.find("usage: varnel-viewer"), std::string::npos) << bare.err;
}

// Every installed example is listed and plays by name from the prefix: the
// high-score script reads its notes and loads its bonus level beside it.
TEST_F(InstalledViewer, ListsAndPlaysTheInstalledExamples) {
  const ToolRun list = Run({"--list-examples"});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find(Examples()), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("  demo "), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("  hiscore "), std::string::npos) << list.out;

  const ToolRun hiscore = Run({"--example", "hiscore", "--frames", "40", "--fps", "50"});
  ASSERT_EQ(hiscore.status, 0) << hiscore.err;
  EXPECT_NE(hiscore.out.find("Top score = 100  Last place = "), std::string::npos) << hiscore.out;
  EXPECT_NE(hiscore.out.find("Bonus progress = 1  Notes length = 33"), std::string::npos) << hiscore.out;
}

}  // namespace
