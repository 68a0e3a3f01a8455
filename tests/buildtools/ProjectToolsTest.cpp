// Projects of several group files through the authoring tools: public calls,
// public interfaces and parameter channels described, built, inspected and
// built again; the groups of a project placed beside its package; and the
// packed project played by the viewer.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <EngineCore/foundation/Guid.h>

#include "TestSupport.h"
#include "ToolRoundTrip.h"

namespace {

namespace fs = std::filesystem;
using testsupport::CsvRows;
using testsupport::ReadText;
using testsupport::ToolRun;
using testsupport::WriteText;

// The GUID strings that WithTypes puts in place of the words LUA and VALUE.
constexpr const char* kLua = "2B7D40C9-E15A-4F63-9C2E-58A1D3F07B64";
constexpr const char* kValue = "91C5F2E8-3A07-4B6D-8E19-C4B27A05D6E3";

// Writes JSON with the two type GUIDs spelled LUA and VALUE.
std::string WithTypes(std::string text) {
  // Every occurrence is replaced, in names and scripts as well as in types. The search resumes at
  // the inserted GUID, which holds only hex digits and dashes and so can never match either word
  // again; the loop therefore ends.
  for (const auto& [name, guid] : {std::pair{"LUA", kLua}, std::pair{"VALUE", kValue}}) {
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at))
      text.replace(at, std::string(name).size(), guid);
  }
  return text;
}

class ProjectTools : public buildtests::ToolTest {
 protected:
  // Creates the parent folders first, so names such as "source/x.json" work. Returns the written
  // path.
  std::string Describe(const std::string& name, const std::string& json) {
    const std::string path = dir_.File(name);
    fs::create_directories(fs::path(path).parent_path());
    WriteText(path, WithTypes(json));
    return path;
  }
  // A failed ASSERT returns only from this helper, and the calling test goes on to its next step.
  void Build(const std::string& description, const std::string& group) {
    fs::create_directories(fs::path(group).parent_path());
    const ToolRun run = Run(VARNEL_BUILD_TOOL_PATH, {description, "-o", group});
    ASSERT_EQ(run.status, 0) << run.err;
  }
  // The values of the watched channel the viewer wrote, frame by frame.
  std::vector<double> Watch(const std::string& package, int frames, const std::string& name) {
    const std::string csv = dir_.File(name + ".csv");
    // --verbose: the engine's messages for developers are looked through too.
    const ToolRun view = Run(VARNEL_VIEWER_PATH,
                             {package, "--verbose", "--frames", std::to_string(frames), "--watch", name, "--csv", csv});
    EXPECT_EQ(view.status, 0) << view.err;
    // A failed autoload is reported only among the verbose messages, hence "--verbose" and this
    // check.
    EXPECT_EQ(view.err.find("Couldn't autoload group"), std::string::npos) << view.err;
    std::vector<double> values;
    const auto rows = CsvRows(ReadText(csv));
    for (std::size_t row = 1; row < rows.size(); ++row)
      values.push_back(rows[row].size() == 3 && !rows[row][2].empty() ? std::stod(rows[row][2]) : NAN);
    return values;
  }

};

// Call's two links are given out of position order (child 3 at position 1, child 4 at position 0).
// The inspection lists them by position with a "target". Third's "parameter" 2 names the third of
// the three parameters.
constexpr const char* kCrossGroupDescription = R"({
  "pool": "Cross",
  "start": 0,
  "channels": [
    {"type": "LUA", "name": "Driver", "links": [{"child": 1, "position": 0}]},
    {"type": "VALUE", "name": "Call", "interface": 2,
     "publicCall": {"channel": "Shared", "pool": "Parts", "file": "parts.cgr", "treeCountMode": 2,
                    "placeholder": {"type": "VALUE", "name": "Arguments"}},
     "links": [{"child": 3, "position": 1}, {"child": 4, "position": 0}]},
    {"type": "VALUE", "name": "Shared", "interface": 1, "publicInterface": [2, 0]},
    {"type": "VALUE", "name": "Level", "value": 1},
    {"type": "VALUE", "name": "Gain", "value": 2},
    {"type": "VALUE", "name": "Third", "interface": 3, "parameter": 2}
  ],
  "parameters": [{"name": "A", "type": "VALUE"}, {"name": "B", "type": "VALUE"}, {"name": "C", "type": "VALUE"}]
})";

// The group's own GUID is new with every build; it is also the stamp of the
// public interface, so every copy of it is blanked before comparing.
std::string WithoutGroupGuid(std::string bytes) {
  // The 8 bytes skipped are the "CGGG" tag and its 4-byte size. Every later copy of those GUID
  // bytes is zeroed as well, so the public interface's stamp is blanked too. A file without the
  // tag is returned unchanged.
  const std::size_t at = bytes.find("CGGG");
  if (at == std::string::npos) return bytes;
  const std::string guid = bytes.substr(at + 8, sizeof(GUID));
  for (std::size_t found = bytes.find(guid); found != std::string::npos; found = bytes.find(guid, found + 1))
    bytes.replace(found, guid.size(), std::string(guid.size(), '\0'));
  return bytes;
}

TEST_F(ProjectTools, InspectedCrossGroupDataBuildsTheSameGroupAgain) {
  const std::string description = Describe("cross.json", kCrossGroupDescription);
  const std::string first = dir_.File("first.cgr"), again = dir_.File("again.cgr");
  Build(description, first);
  const ToolRun view = Run(VARNEL_INSPECT_PATH, {"--json", first});
  ASSERT_EQ(view.status, 0) << view.err;
  Build(Describe("inspected.json", view.out), again);
  const std::string before = ReadText(first), after = ReadText(again);
  // The sizes are compared first, so that zeroing cannot hide a difference in length.
  ASSERT_EQ(before.size(), after.size());
  EXPECT_EQ(WithoutGroupGuid(before), WithoutGroupGuid(after));

  const nlohmann::json channels = nlohmann::json::parse(view.out)["group"]["channels"];
  EXPECT_EQ(channels[1]["publicCall"]["treeCountMode"], 2);
  EXPECT_EQ(channels[1]["publicCall"]["placeholder"], nlohmann::json::parse(WithTypes(R"({"type": "VALUE", "name": "Arguments"})")));
  // Links wait in the placeholder, each at the target channel that names
  // the link position it is meant for.
  EXPECT_EQ(channels[1]["links"], nlohmann::json::parse(R"([{"child": 4, "position": 0, "target": 0},
                                                            {"child": 3, "position": 1, "target": 0}])"));
  EXPECT_EQ(channels[2]["publicInterface"], nlohmann::json::array({2, 0}));
  EXPECT_EQ(channels[5]["parameter"], 2);
  const ToolRun text = Run(VARNEL_INSPECT_PATH, {first});
  EXPECT_NE(text.out.find("channel 1 calls \"Shared\" of pool \"Parts\" #0 in \"parts.cgr\", autoload, tree count mode 2"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("channel 2 offers the parameters 2 0"), std::string::npos);
}

// Each description puts a cross-group key where the builder refuses it. 256 is one past the 0 to
// 255 range of "treeCountMode".
TEST_F(ProjectTools, RefusesCrossGroupDataWhereItDoesNotBelong) {
  struct Case {
    const char* what;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"interface on a private channel", R"({"channels": [{"type": "VALUE", "publicInterface": [0]}]})",
       "\"publicInterface\" belongs to public channels only"},
      {"interface of texts", R"({"channels": [{"type": "VALUE", "interface": 1, "publicInterface": ["a"]}]})",
       "\"publicInterface\" must be an array of parameter numbers"},
      {"parameter number on a public channel", R"({"channels": [{"type": "VALUE", "interface": 1, "parameter": 1}]})",
       "\"parameter\" belongs to parameter channels only"},
      {"tree count mode out of range",
       R"({"channels": [{"type": "VALUE", "interface": 2, "publicCall": {"treeCountMode": 256}}]})",
       "\"treeCountMode\" is 256, expected 0 to 255"},
      {"placeholder of an unknown type",
       R"({"channels": [{"type": "VALUE", "interface": 2, "publicCall": {"placeholder": {"type": "Nothing"}}}]})",
       "unknown channel type \"Nothing\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string group = dir_.File("bad.cgr");
    const ToolRun run = Run(VARNEL_BUILD_TOOL_PATH, {Describe("bad.json", c.text), "-o", group});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(group));
  }
}

// ---- a project of three groups ---------------------------------------------------------

// The start group's script sets "Input" to the frame number and shows in "Out"
// what the public channel "Double" of parts/doubler.cgr makes of it: twice
// its argument plus what "Offset" of parts/offset.cgr (queued for the
// dynamic loader) makes of the same argument, handed on as the doubler's own
// parameter: 2f + (f + 10).
constexpr const char* kMain = R"({
  "pool": "Main",
  "channels": [
    {"type": "LUA", "name": "Driver",
     "links": [{"child": 1, "position": 0}, {"child": 2, "position": 0}, {"child": 3, "position": 0}],
     "script": "frame = 0\nfunction CallChannel()\n  frame = frame + 1\n  channel.GetChild(1):SetValue(frame)\n  local double = channel.GetChild(0)\n  if double then channel.GetChild(2):SetValue(double:GetValue()) end\nend\n"},
    {"type": "VALUE", "name": "Doubled", "interface": 2,
     "publicCall": {"channel": "Double", "pool": "Doubler", "file": "parts\\doubler.cgr"},
     "links": [{"child": 2, "position": 0}]},
    {"type": "VALUE", "name": "Input"},
    {"type": "VALUE", "name": "Out"}
  ]
})";
// The sentinels -1 and -100 show which link was not there: the parameter channel x or the reply of
// the offset call.
constexpr const char* kDoubler = R"({
  "pool": "Doubler",
  "channels": [
    {"type": "LUA", "name": "Double", "interface": 1,
     "links": [{"child": 1, "position": 0}, {"child": 2, "position": 0}],
     "script": "function GetValue()\n  local x = channel.GetChild(0)\n  local offset = channel.GetChild(1)\n  if not x then return -1 end\n  if not offset then return -100 end\n  return 2 * x:GetValue() + offset:GetValue()\nend\n"},
    {"type": "VALUE", "name": "x", "interface": 3, "parameter": 0},
    {"type": "VALUE", "name": "Offset call", "interface": 2,
     "publicCall": {"channel": "Offset", "pool": "Offset", "file": "offset.cgr", "autoLoad": false, "dynamicAutoLoad": 1},
     "links": [{"child": 1, "position": 0}]}
  ],
  "parameters": [{"name": "x", "type": "VALUE"}]
})";
// A missing parameter gives -1000, which would show in Out as 2f − 1000.
constexpr const char* kOffset = R"({
  "pool": "Offset",
  "channels": [
    {"type": "LUA", "name": "Offset", "interface": 1, "links": [{"child": 1, "position": 0}],
     "script": "function GetValue()\n  local x = channel.GetChild(0)\n  if not x then return -1000 end\n  return x:GetValue() + 10\nend\n"},
    {"type": "VALUE", "name": "x", "interface": 3, "parameter": 0}
  ],
  "parameters": [{"name": "x", "type": "VALUE"}]
})";

// The groups are built under source/ and the package under out/.
TEST_F(ProjectTools, AProjectOfThreeGroupsIsPackedAndPlayed) {
  const std::string source = dir_.File("source"), out = dir_.File("out");
  Build(Describe("main.json", kMain), source + "/main.cgr");
  Build(Describe("doubler.json", kDoubler), source + "/parts/doubler.cgr");
  Build(Describe("offset.json", kOffset), source + "/parts/offset.cgr");
  const std::string package = out + "/project.vnl";
  const ToolRun pack = Run(VARNEL_PACK_TOOL_PATH, {"--start", source + "/main.cgr", "--group", source + "/parts/doubler.cgr",
                                                   "--group", source + "/parts/offset.cgr", "-o", package});
  ASSERT_EQ(pack.status, 0) << pack.err;
  // The packer copies each group beside the package, keeping its path relative to the start
  // group's folder, and leaves its bytes unchanged.
  for (const char* file : {"main.cgr", "parts/doubler.cgr", "parts/offset.cgr"})
    EXPECT_EQ(ReadText(out + "/" + file), ReadText(source + "/" + file)) << file;
  // "VSGR", then the length 9 and the 9 bytes of "main.cgr" with its zero: 4 + 4 + 9 = 17 bytes.
  EXPECT_EQ(ReadText(package).substr(0, 17), std::string("VSGR\x09\0\0\0main.cgr\0", 17));
  // With the sources deleted, the viewer can reach the groups only through the copies under out/.
  fs::remove_all(source);

  const std::vector<double> values = Watch(package, 6, "Out");
  ASSERT_EQ(values.size(), 6u);
  // Frame f is expected at 3f + 10: 13 at frame 1, 28 at frame 6.
  for (std::size_t f = 1; f <= values.size(); ++f) EXPECT_DOUBLE_EQ(values[f - 1], 3.0 * f + 10) << "frame " << f;
}

// Every file below `dir` with its bytes.
std::map<std::string, std::string> FilesBelow(const fs::path& dir) {
  // Keyed by full path in a sorted map, so two listings compare equal whatever order the directory
  // walk took.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) files[entry.path().string()] = ReadText(entry.path().string());
  return files;
}

TEST_F(ProjectTools, PackRefusesGroupsItCannotPlaceAndWritesNothing) {
  const std::string source = dir_.File("source");
  // main.cgr, the start group, is built from kOffset. a.cgr and out/a.cgr are both groups below
  // it, and notes.cgr only has the group extension.
  Build(Describe("offset.json", kOffset), source + "/main.cgr");
  Build(Describe("offset.json", kOffset), dir_.File("outside.cgr"));
  Build(Describe("doubler.json", kDoubler), source + "/a.cgr");
  Build(Describe("offset.json", kOffset), source + "/out/a.cgr");
  WriteText(source + "/notes.cgr", "notes");
  const struct {
    std::vector<std::string> groups;
    std::string package;
    std::string expected;
  } cases[] = {
      {{dir_.File("outside.cgr")}, dir_.File("out/project.vnl"), "is not inside the start group's folder"},
      {{source + "/notes.cgr"}, dir_.File("out/project.vnl"), "is not a channel group file"},
      {{source + "/absent.cgr"}, dir_.File("out/project.vnl"), "does not exist"},
      // Placed beside a package inside the start group's folder, a.cgr would
      // land on out/a.cgr, another group of the project.
      {{source + "/a.cgr", source + "/out/a.cgr"}, source + "/out/project.vnl",
       "the copy of " + source + "/a.cgr would replace the group " + source + "/out/a.cgr; it is not overwritten"},
  };
  const auto before = FilesBelow(source);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    std::vector<std::string> args{"--start", source + "/main.cgr", "-o", c.package};
    for (const std::string& group : c.groups) args.insert(args.end(), {"--group", group});
    const ToolRun run = Run(VARNEL_PACK_TOOL_PATH, args);
    // The exit status must be exactly 1, not merely non-zero.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    // No case may add, change or remove any file below source, including the existing out/a.cgr.
    EXPECT_TRUE(FilesBelow(source) == before) << "the files below " << source << " changed";
    EXPECT_FALSE(fs::exists(dir_.File("out")));
  }
}

// The springs example the build packed: both springs follow the damped
// spring's steps from the first frame, each with its own stiffness and target.
TEST_F(ProjectTools, SpringsExampleMovesBothSprings) {
  struct Spring {
    const char* output;
    double stiffness, target;
  };
  // Each spring is checked against its own stiffness and target.
  for (const Spring& spring : {Spring{"Soft", 4, 100}, Spring{"Stiff", 25, 50}}) {
    SCOPED_TRACE(spring.output);
    const std::vector<double> values = Watch(VARNEL_SPRINGS_PACKAGE, 60, spring.output);
    ASSERT_EQ(values.size(), 60u);
    double position = 0, speed = 0;
    // A time step of 1/25 s, one frame at 25 frames per second.
    const double step = 1.0 / 25;
    for (std::size_t frame = 0; frame < values.size(); ++frame) {
      // The speed is updated before the position, and the damping is 0.8·√k. For Soft, frame 1
      // gives a speed of 4 × 100 × 0.04 = 16 and a position of 16 × 0.04 = 0.64; for Stiff, 25 ×
      // 50 × 0.04 = 50 and 2.0.
      speed += (spring.stiffness * (spring.target - position) - 0.8 * std::sqrt(spring.stiffness) * speed) * step;
      position += speed * step;
      EXPECT_NEAR(values[frame], position, 1e-3) << "frame " << frame + 1;
    }
  }
}

}  // namespace
