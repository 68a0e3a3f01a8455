#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ToolRoundTrip.h"

namespace {

using testsupport::ReadText;
using testsupport::ShellQuoted;
using testsupport::ToolRun;
using testsupport::WriteText;

constexpr const char* kDescription = R"({"pool": "Small", "channels": [{"type": "value", "name": "Counter"}]})";

class ToolInputs : public buildtests::ToolTest {
 protected:
  // Bounded, so a tool that blocks on its input fails the test rather than
  // holding it for ever.
  ToolRun Run(const char* tool, const std::vector<std::string>& args) {
    return testsupport::RunTool(tool, args, dir_, "timeout 60 ");
  }
};

// An output that is one of the tool's inputs, by its own name, another
// spelling or a link, is refused and the input stays as it was.
TEST_F(ToolInputs, NoToolWritesOverItsInput) {
  const std::string description = dir_.File("d.json"), group = dir_.File("g.cgr");
  WriteText(description, kDescription);
  ASSERT_EQ(Run(VARNEL_BUILD_TOOL_PATH, {description, "-o", group}).status, 0);
  std::filesystem::create_hard_link(group, dir_.File("hard.cgr"));
  std::filesystem::create_symlink(description, dir_.File("link.json"));
  const std::string descriptionText = ReadText(description), groupBytes = ReadText(group);
  struct Case {
    const char* tool;
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {VARNEL_BUILD_TOOL_PATH, {description, "-o", description}, 2},
      {VARNEL_BUILD_TOOL_PATH,
       {description, "-o", dir_.Path().string() + "/../" + dir_.Path().filename().string() + "/d.json"},
       2},
      {VARNEL_BUILD_TOOL_PATH, {dir_.File("link.json"), "-o", description}, 2},
      {VARNEL_PACK_TOOL_PATH, {"--start", group, "-o", group}, 2},
      {VARNEL_PACK_TOOL_PATH, {"--start", group, "-o", dir_.File("hard.cgr")}, 2},
      {VARNEL_PACK_TOOL_PATH,
       {"--start", group, "-o", dir_.File("p.vnl"), "--library", description, "--library", description},
       0},
      {VARNEL_PACK_TOOL_PATH, {"--start", group, "-o", description, "--library", dir_.File("link.json")}, 2},
  };
  for (const Case& c : cases) {
    const ToolRun run = Run(c.tool, c.args);
    EXPECT_EQ(run.status, c.status) << c.args[2] << "\n" << run.err;
    if (c.status != 0) {
      EXPECT_NE(run.err.find("is not overwritten"), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadText(description), descriptionText);
    EXPECT_EQ(ReadText(group), groupBytes);
  }
}

// Only regular files are read: a device never ends, a FIFO blocks until a
// writer comes, a folder is no file. Each is refused at once.
TEST_F(ToolInputs, ToolsReadOnlyRegularFiles) {
  const std::string fifo = dir_.File("fifo");
  ASSERT_EQ(std::system(("mkfifo " + ShellQuoted(fifo)).c_str()), 0);
  const std::string group = dir_.File("g.cgr");
  WriteText(dir_.File("d.json"), kDescription);
  ASSERT_EQ(Run(VARNEL_BUILD_TOOL_PATH, {dir_.File("d.json"), "-o", group}).status, 0);
  for (const std::string& input : std::vector<std::string>{"/dev/zero", fifo, dir_.Path().string()}) {
    const ToolRun build = Run(VARNEL_BUILD_TOOL_PATH, {input, "-o", dir_.File("out.cgr")});
    EXPECT_EQ(build.status, 1) << input << "\n" << build.err;
    EXPECT_NE(build.err.find("not a regular file"), std::string::npos) << build.err;
    const ToolRun inspect = Run(VARNEL_INSPECT_PATH, {input});
    EXPECT_EQ(inspect.status, 1) << input << "\n" << inspect.err;
    EXPECT_NE(inspect.err.find("not a regular file"), std::string::npos) << inspect.err;
    const ToolRun pack = Run(VARNEL_PACK_TOOL_PATH, {"--start", group, "-o", dir_.File("p.vnl"), "--library", input});
    EXPECT_EQ(pack.status, 1) << input << "\n" << pack.err;
    EXPECT_NE(pack.err.find("not a regular file"), std::string::npos) << pack.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.File("out.cgr")));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("p.vnl")));
}

// Without --install-dir every tool takes its engine from $VARNEL_ENGINE_DIR:
// here an empty directory, which knows no channel types.
TEST_F(ToolInputs, EveryToolFindsItsEngineAlike) {
  const std::string description = dir_.File("d.json"), group = dir_.File("g.cgr"), empty = dir_.File("empty");
  WriteText(description, R"({"channels": [{"type": "Lua Script"}]})");
  ASSERT_EQ(Run(VARNEL_BUILD_TOOL_PATH, {description, "-o", group}).status, 0);
  std::filesystem::create_directory(empty);
  struct Case {
    const char* tool;
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {VARNEL_BUILD_TOOL_PATH, {description, "-o", dir_.File("again.cgr")}, 1, "unknown channel type \"Lua Script\""},
      {VARNEL_INSPECT_PATH, {group}, 0, "cannot open " + empty + "/channels.lst"},
      {VARNEL_VIEWER_PATH, {"--frames", "1", group}, 4, "could not be loaded as a channel group"},
  };
  for (const Case& c : cases) {
    std::string command = "VARNEL_ENGINE_DIR=" + ShellQuoted(empty) + " " + ShellQuoted(c.tool);
    for (const auto& arg : c.args) command += " " + ShellQuoted(arg);
    command += " >/dev/null 2>" + ShellQuoted(dir_.File("err.txt")) + "; echo $? >" + ShellQuoted(dir_.File("rc.txt"));
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string err = ReadText(dir_.File("err.txt"));
    EXPECT_EQ(std::stoi(ReadText(dir_.File("rc.txt"))), c.status) << c.tool << "\n" << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.tool << "\n" << err;
  }
}

// One parser for every tool and the demo host: --help lists the options and
// the exit status on standard output; a mistake names the tool, says what is
// wrong and points at --help, with the tool's usage status.
TEST_F(ToolInputs, EveryToolParsesItsCommandLineAlike) {
  struct Tool {
    const char* path;
    const char* name;
    int usageStatus;
    std::vector<std::string> required;
  };
  const Tool tools[] = {{VARNEL_BUILD_TOOL_PATH, "varnel-build", 2, {"d.json", "-o", "g.cgr"}},
                        {VARNEL_PACK_TOOL_PATH, "varnel-pack", 2, {"--start", "g.cgr", "-o", "p.vnl"}},
                        {VARNEL_INSPECT_PATH, "varnel-inspect", 64, {"g.cgr"}},
                        {VARNEL_VIEWER_PATH, "varnel-viewer", 64, {}},
                        {VARNEL_DEMO_HOST_PATH, "varnel-demo", 2, {}}};
  for (const Tool& tool : tools) {
    const ToolRun help = Run(tool.path, {"--help"});
    EXPECT_EQ(help.status, 0) << tool.name;
    EXPECT_NE(help.out.find("Usage: " + std::string(tool.name)), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--install-dir DIR"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("exit status"), std::string::npos) << help.out;
    std::vector<std::string> args = tool.required;
    args.push_back("--no-such-option");
    const ToolRun wrong = Run(tool.path, args);
    EXPECT_EQ(wrong.status, tool.usageStatus) << tool.name;
    EXPECT_EQ(wrong.err.rfind(std::string(tool.name) + ": ", 0), 0u) << wrong.err;
    EXPECT_NE(wrong.err.find("--no-such-option"), std::string::npos) << wrong.err;
    EXPECT_NE(wrong.err.find("(see " + std::string(tool.name) + " --help)"), std::string::npos) << wrong.err;
  }
}

}  // namespace
