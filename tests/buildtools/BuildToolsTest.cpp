/*
 * Runs the authoring tools (builder, inspector, packer, viewer) as child processes through the
 * fixture's Run, with every input and output file kept under dir_. Each test checks one of four
 * results: a group loaded back into a started engine, the JSON the inspector prints, the raw tags
 * of a package, or the CSV rows the viewer writes. Round trips build, inspect with --json, rebuild
 * from that output and compare with SameButTheGroupGuid. Refusal tests expect a non-zero status,
 * named parts in stderr and no output file. The demo tests play packages and examples named by
 * build-time macros rather than files the test writes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>
#include <EngineCore/plugins/Tvo_FloatChannel.h>
#include <EngineCore/plugins/Tvo_Lua.h>

#include "TestSupport.h"
#include "ToolRoundTrip.h"

namespace {

using testsupport::CsvRows;
using testsupport::ReadText;
using testsupport::ToolRun;
using testsupport::WriteText;

constexpr const char* kCountingScript =
    "calls = 0\\nfunction CallChannel()\\n  calls = calls + 1\\n  channel.GetChild(0):SetValue(calls * 2)\\nend\\n";

// A script channel that counts its calls into "Counter", a value channel
// named by its type name, and a third channel left unlinked.
std::string CountingDescription() {
  // The Script entry spells its type as a braced, lower-case GUID, while other descriptions write
  // the same GUID in upper case without braces; the load test still expects kLuaScriptType, so
  // both spellings are accepted. "start" 1 names the Script entry. Its only link puts Counter,
  // index 0, at position 0.
  return std::string(R"({
  "pool": "Counting",
  "start": 1,
  "channels": [
    {"type": "value", "name": "Counter", "interface": 1, "value": 7},
    {"type": "{2b7d40c9-e15a-4f63-9c2e-58a1d3f07b64}", "name": "Script",
     "links": [{"child": 0, "position": 0}], "window": [1, 2, 300, 400],
     "script": ")") + kCountingScript + R"("},
    {"type": "91C5F2E8-3A07-4B6D-8E19-C4B27A05D6E3", "name": "Spare"}
  ],
  "parameters": [{"name": "Speed", "type": "91C5F2E8-3A07-4B6D-8E19-C4B27A05D6E3"}]
})";
}

class BuildTools : public buildtests::ToolTest {
 protected:
  // The status is checked with EXPECT, not ASSERT, so the path is returned even when the build
  // failed, and the caller's next step fails on a missing file instead.
  std::string BuildCountingGroup() {
    const std::string description = dir_.File("counting.json"), group = dir_.File("counting.cgr");
    WriteText(description, CountingDescription());
    const ToolRun run = Run(VARNEL_BUILD_TOOL_PATH, {description, "-o", group});
    EXPECT_EQ(run.status, 0) << run.err;
    return group;
  }
};

// Loads the built file through a started engine and checks each described key against the engine's
// own getters, so the builder's output must be readable by the engine's loader.
TEST_F(BuildTools, BuildsTheDescribedGroupAsTheEngineWritesIt) {
  const std::string path = BuildCountingGroup();
  testsupport::StartedEngine engine(testsupport::BuildEngineDir());
  Tvk_ChannelGroup* group = engine->CreateNewGroup("Loaded", false, -1);
  ASSERT_TRUE(group->LoadChannelGroupFromFile(path.c_str(), false));

  ASSERT_EQ(group->GetChannelCount(), 3);
  Tvk_Channel* counter = group->GetChannel(0);
  Tvk_Channel* script = group->GetChannel(1);
  ASSERT_TRUE(counter && script && group->GetChannel(2));
  EXPECT_STREQ(counter->GetChannelName(), "Counter");
  EXPECT_STREQ(script->GetChannelName(), "Script");
  EXPECT_STREQ(group->GetChannel(2)->GetChannelName(), "Spare");
  // The type name "value" in the description resolves to kValueChannelType.
  EXPECT_TRUE(counter->GetChannelType().guid == kValueChannelType);
  EXPECT_TRUE(script->GetChannelType().guid == kLuaScriptType);
  // The "interface" 1 of the Counter entry is expected back as TVO_PUBLIC.
  EXPECT_EQ(counter->GetChannelInterfaceType(), TVO_PUBLIC);
  EXPECT_EQ(group->GetStartChannel(), 1);
  EXPECT_EQ(script->GetChild(0), counter);
  EXPECT_EQ(group->GetParameterCount(), 1);
  EXPECT_STREQ(group->GetParameterInfo(0).name, "Speed");
  // The cast holds only because a value channel is a Tvo_FloatChannel; 7 is the "value" key of the
  // Counter entry.
  EXPECT_FLOAT_EQ(static_cast<Tvo_FloatChannel*>(counter)->GetFloat(), 7.0f);

  auto* lua = static_cast<Tvo_Lua*>(script);
  EXPECT_STREQ(lua->GetScript(), "calls = 0\nfunction CallChannel()\n  calls = calls + 1\n"
                                 "  channel.GetChild(0):SetValue(calls * 2)\nend\n");
  // The description's window [1, 2, 300, 400] is read back with its first number as left and its
  // last as bottom.
  const LuaWindowPos window = lua->GetWindowSize();
  EXPECT_EQ(window.left, 1);
  EXPECT_EQ(window.bottom, 400);
}

// Every bad description is refused with its place and what was expected,
// a non-zero status and no output file.
TEST_F(BuildTools, RefusesBadDescriptionsClearly) {
  // what names the case in SCOPED_TRACE; each string in expected must occur somewhere in stderr,
  // in any order.
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> expected;
  };
  // Several messages carry the number they were built from. With one channel the allowed child
  // range is "0 to 0", so child 4 is refused. Names of 80 and 39 characters are one over the
  // limits of 79 and 38. Once any channel has an "index", links name indexes rather than
  // positions, so child 0 finds nothing when the only index is 5.
  const Case cases[] = {
      {"syntax error", "{\n  \"channels\": [\n    {\"type\": \"value\",}\n  ]\n}", {"bad.json:3:", "not valid JSON"}},
      {"a number no double holds", R"({"channels": [{"type": "value", "value": 1e999}]})",
       {"bad.json:", "not valid JSON", "number overflow"}},
      {"a value beyond a float", R"({"channels": [{"type": "value", "value": -1e39}]})",
       {"bad.json: channels[0]:", "\"value\" must be a number a 32-bit float holds"}},
      {"unknown type", R"({"channels": [{"type": "value"}, {"type": "NoSuchType"}]})",
       {"bad.json: channels[1]:", "unknown channel type \"NoSuchType\""}},
      {"link to a missing index", R"({"channels": [{"type": "value", "links": [{"child": 4}]}]})",
       {"channels[0].links[0]:", "\"child\" 4 names no channel (expected 0 to 0)"}},
      {"link the channel refuses", R"({"channels": [{"type": "value"}, {"type": "value", "links": [{"child": 0, "position": 3}]}]})",
       {"channels[1].links[0]:", "the channel refused child 0 at position 3"}},
      {"start out of range", R"({"start": 2, "channels": [{"type": "value"}]})", {"\"start\" 2 names no channel"}},
      {"not an object", "[1, 2]", {"top level: expected an object"}},
      {"no channels", "{}", {"\"channels\" is missing or empty"}},
      {"bad interface", R"({"channels": [{"type": "value", "interface": 9}]})", {"\"interface\" is 9, expected 0 to 5"}},
      {"script on a value channel", R"({"channels": [{"type": "value", "script": "x = 1"}]})",
       {"belong to Lua channels only"}},
      {"script that does not compile", R"({"channels": [{"type": "2B7D40C9-E15A-4F63-9C2E-58A1D3F07B64", "script": "if"}]})",
       {"the script does not run"}},
      {"index on some channels only", R"({"channels": [{"type": "value", "index": 0}, {"type": "value"}]})",
       {"channels[1]:", "\"index\" is missing"}},
      {"an index used twice", R"({"channels": [{"type": "value", "index": 3}, {"type": "value", "index": 3}]})",
       {"\"index\" 3 is used by channels[0] as well"}},
      {"link to an index no channel has",
       R"({"start": 5, "channels": [{"type": "value", "index": 5, "links": [{"child": 0}]}]})",
       {"channels[0].links[0]:", "\"child\" 0 names no channel (expected the \"index\""}},
      {"public-call data on a private channel",
       R"({"channels": [{"type": "value", "publicCall": {"channel": "Target"}}]})",
       {"\"publicCall\" belongs to public calls only"}},
      {"public-call name too long",
       R"({"channels": [{"type": "value", "interface": 2, "publicCall": {"channel": ")" + std::string(80, 'x') + R"("}}]})",
       {"channels[0].publicCall:", "\"channel\" is 80 characters long, expected at most 79"}},
      {"parameter name too long",
       R"({"channels": [{"type": "value"}], "parameters": [{"name": ")" + std::string(39, 'p') +
           R"(", "type": "91C5F2E8-3A07-4B6D-8E19-C4B27A05D6E3"}]})",
       {"parameters[0]:", "\"name\" is 39 characters long, expected at most 38"}},
      {"inspection of a package", R"({"kind": "project package", "group": {"channels": []}})",
       {"not of a channel group"}},
      {"bad parameter type", R"({"channels": [{"type": "value"}], "parameters": [{"name": "p", "type": "1234"}]})",
       {"parameters[0]:", "must be a GUID"}},
      {"a physics record on a value channel", R"({"channels": [{"type": "value", "body": {}}]})",
       {"channels[0]:", "\"body\" belongs to physics channels only"}},
      {"another type's record", R"({"channels": [{"type": "Static Plane", "body": {}}]})",
       {"this channel's record is \"plane\", not \"body\""}},
      {"two records", R"({"channels": [{"type": "Rigid Body", "body": {}, "plane": {}}]})",
       {"\"body\" and \"plane\" exclude each other"}},
      {"a record that is no object", R"({"channels": [{"type": "Rigid Body", "body": 3}]})",
       {"\"body\" must be an object"}},
      {"an unknown shape", R"({"channels": [{"type": "Rigid Body", "body": {"shape": "cone"}}]})",
       {"channels[0].body:", "\"shape\" must be \"sphere\" or \"box\""}},
      {"a size of two numbers", R"({"channels": [{"type": "Rigid Body", "body": {"size": [1, 2]}}]})",
       {"\"size\" must be three numbers [x, y, z]"}},
      {"a mass beyond a float", R"({"channels": [{"type": "Rigid Body", "body": {"mass": 1e300}}]})",
       {"\"mass\" must be a number a 32-bit float holds"}},
      {"a negative mass", R"({"channels": [{"type": "Rigid Body", "body": {"mass": -2}}]})",
       {"channels[0].body:", "the mass is not a finite number above 0, so the simulation would leave the channel out"}},
      {"a box with a side of 0",
       R"({"channels": [{"type": "Rigid Body", "body": {"shape": "box", "size": [1, 0, 1]}}]})",
       {"the size is not three finite numbers above 0"}},
      {"an axis for a ball joint", R"({"channels": [{"type": "Ball Joint", "joint": {"axis": [0, 0, 1]}}]})",
       {"channels[0].joint:", "\"axis\" is not a member of this record (expected \"anchor\")"}},
      {"a hinge without direction", R"({"channels": [{"type": "Hinge Joint", "joint": {"axis": [0, 0, 0]}}]})",
       {"the axis is not three finite numbers with one of them nonzero"}},
      {"a fractional step count", R"({"channels": [{"type": "World Settings", "world": {"fixedFrameFrequency": 2.5}}]})",
       {"\"fixedFrameFrequency\" must be a whole number"}},
  };
  // Every case writes to the same bad.json and bad.cgr, so an output file left by one case would
  // also fail the existence check of each later case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string description = dir_.File("bad.json"), group = dir_.File("bad.cgr");
    WriteText(description, c.text);
    const ToolRun run = Run(VARNEL_BUILD_TOOL_PATH, {description, "-o", group});
    EXPECT_NE(run.status, 0);
    for (const auto& part : c.expected) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(group));
  }
  // A missing description file is refused both with "-o" and without it.
  EXPECT_NE(Run(VARNEL_BUILD_TOOL_PATH, {dir_.File("absent.json"), "-o", dir_.File("x.cgr")}).status, 0);
  EXPECT_NE(Run(VARNEL_BUILD_TOOL_PATH, {dir_.File("absent.json")}).status, 0);
}

// Every kind of data the builder writes, with texts that need escaping in
// JSON on the way through.
constexpr const char* kTripScript = "-- \\\"quoted\\\" \\t and caf\u00e9\\nfunction GetValue() return 3 end\\n";

// 0.1 has no exact float value, and "window" starts with a negative number. Driver links two
// children at the same position 0. The "publicCall" object sets every key, and interfaces 1, 2 and
// 3 are all used. The script text puts escaped quotes, a tab and a non-ASCII letter through JSON.
std::string RoundTripDescription() {
  return std::string(R"({
  "pool": "Trip",
  "start": 1,
  "channels": [
    {"type": "value", "name": "Level", "interface": 1, "value": 0.1},
    {"type": "2B7D40C9-E15A-4F63-9C2E-58A1D3F07B64", "name": "Driver", "window": [-5, 2, 300, 400],
     "links": [{"child": 0, "position": 0}, {"child": 3, "position": 0}], "script": ")") + kTripScript + R"("},
    {"type": "value", "name": "Caller", "interface": 2,
     "publicCall": {"channel": "Target", "pool": "Elsewhere", "file": "other.cgr", "requested": 2,
                    "autoLoad": false, "dynamicAutoLoad": 1}},
    {"type": "value", "name": "Spare", "interface": 3}
  ],
  "parameters": [{"name": "Speed", "type": "91C5F2E8-3A07-4B6D-8E19-C4B27A05D6E3"},
                 {"name": "Gain", "type": "2B7D40C9-E15A-4F63-9C2E-58A1D3F07B64"}]
})";
}

// What varnel-inspect --json writes about a built group builds that group
// again.
TEST_F(BuildTools, InspectedGroupBuildsTheSameGroupAgain) {
  const std::string description = dir_.File("trip.json"), first = dir_.File("first.cgr");
  const std::string inspected = dir_.File("first-inspected.json"), again = dir_.File("again.cgr");
  WriteText(description, RoundTripDescription());
  ASSERT_EQ(Run(VARNEL_BUILD_TOOL_PATH, {description, "-o", first}).status, 0);
  const ToolRun firstView = Run(VARNEL_INSPECT_PATH, {"--json", first});
  ASSERT_EQ(firstView.status, 0) << firstView.err;
  WriteText(inspected, firstView.out);
  const ToolRun rebuild = Run(VARNEL_BUILD_TOOL_PATH, {inspected, "-o", again});
  ASSERT_EQ(rebuild.status, 0) << rebuild.err;

  // The group GUID is new with every build, so the two files are compared with that GUID left out.
  EXPECT_TRUE(buildtests::SameButTheGroupGuid(first, again));

  // The inspection decoded what was described.
  const nlohmann::json doc = nlohmann::json::parse(firstView.out);
  const nlohmann::json& channels = doc["group"]["channels"];
  ASSERT_EQ(channels.size(), 4u);
  // The float 0.1f widened to double is not 0.1, so the inspector has to print the stored float's
  // exact value.
  EXPECT_EQ(channels[0]["value"], static_cast<double>(0.1f));
  // The same literal as kTripScript, but with single escapes, so the C++ compiler produces the
  // characters the JSON parser produced from the description.
  EXPECT_EQ(channels[1]["script"], "-- \"quoted\" \t and caf\u00e9\nfunction GetValue() return 3 end\n");
  EXPECT_EQ(channels[1]["window"], nlohmann::json::array({-5, 2, 300, 400}));
  EXPECT_EQ(channels[2]["publicCall"], nlohmann::json::parse(R"({"channel": "Target", "pool": "Elsewhere",
      "file": "other.cgr", "requested": 2, "autoLoad": false, "dynamicAutoLoad": 1})"));
  EXPECT_EQ(channels[3]["interface"], 3);
  EXPECT_EQ(doc["group"]["parameters"][1]["name"], "Gain");
  EXPECT_EQ(doc["group"]["start"], 1);
  EXPECT_EQ(doc["group"]["pool"], "Trip");
}

// A file with a hole keeps its slot numbers in the inspection; the rebuilt
// group has no hole and its links and start channel still find their channels.
TEST_F(BuildTools, InspectedGroupWithAHoleLinksByIndex) {
  const std::string holed = dir_.File("holed.cgr"), inspected = dir_.File("holed.json"), rebuilt = dir_.File("rebuilt.cgr");
  {
    // The engine is scoped to this block, so it shuts down before the tools read the saved file.
    testsupport::StartedEngine engine(testsupport::BuildEngineDir());
    Tvk_ChannelGroup* group = engine->CreateNewGroup("Holed", false, -1);
    Tvk_Channel* gone = engine->InitChannelFromType(kValueChannelType, group, true);
    Tvk_Channel* kept = engine->InitChannelFromType(kValueChannelType, group, true);
    Tvk_Channel* driver = engine->InitChannelFromType(kLuaScriptType, group, true);
    ASSERT_TRUE(gone && kept && driver);
    kept->SetChannelName("Kept");
    driver->SetChannelName("Driver");
    // The result is compared only with -1, which counts here as a refused link.
    ASSERT_NE(driver->SetChild(kept, -1, 0), -1);
    // The start channel is set through the driver's index number before the first channel is
    // removed, so the saved file records a start slot past the hole.
    group->SetStartChannel(driver->GetChannelIDIndexNr());
    ASSERT_TRUE(group->RemoveChannel(gone));
    ASSERT_TRUE(group->SaveChannelGroup(holed.c_str()));
  }
  const ToolRun view = Run(VARNEL_INSPECT_PATH, {"--json", holed});
  ASSERT_EQ(view.status, 0) << view.err;
  // The inspector reports one hole for the removed first channel.
  ASSERT_EQ(nlohmann::json::parse(view.out)["group"]["holes"], 1);
  WriteText(inspected, view.out);
  const ToolRun build = Run(VARNEL_BUILD_TOOL_PATH, {inspected, "-o", rebuilt});
  ASSERT_EQ(build.status, 0) << build.err;

  testsupport::StartedEngine engine(testsupport::BuildEngineDir());
  Tvk_ChannelGroup* group = engine->CreateNewGroup("Loaded", false, -1);
  ASSERT_TRUE(group->LoadChannelGroupFromFile(rebuilt.c_str(), false));
  // After the rebuild the hole is gone: two channels remain, and the start channel and link must
  // have been renumbered to find Driver and Kept.
  ASSERT_EQ(group->GetChannelCount(), 2);
  Tvk_Channel* driver = group->GetChannel(group->GetStartChannel());
  ASSERT_NE(driver, nullptr);
  EXPECT_STREQ(driver->GetChannelName(), "Driver");
  ASSERT_NE(driver->GetChild(0), nullptr);
  EXPECT_STREQ(driver->GetChild(0)->GetChannelName(), "Kept");
}

// The value after "--needs" is a GUID followed by three comma-separated numbers.
TEST_F(BuildTools, PackedGroupRunsInTheViewer) {
  const std::string group = BuildCountingGroup();
  const std::string package = dir_.File("counting.vnl"), csv = dir_.File("counter.csv");
  const ToolRun pack = Run(VARNEL_PACK_TOOL_PATH, {"--start", group, "-o", package, "--min-engine", "54", "--needs",
                                                   "2B7D40C9-E15A-4F63-9C2E-58A1D3F07B64:0,54,0"});
  ASSERT_EQ(pack.status, 0) << pack.err;
  // The start group is named relative to the package's directory.
  EXPECT_EQ(ReadText(package).substr(0, 21), std::string("VSGR\x0d\0\0\0counting.cgr\0", 21));

  const ToolRun view = Run(VARNEL_VIEWER_PATH, {package, "--frames", "8", "--watch", "Counter", "--csv", csv});
  ASSERT_EQ(view.status, 0) << view.err;
  const auto rows = CsvRows(ReadText(csv));
  // One header row plus one row for each of the 8 frames gives 9 rows.
  ASSERT_EQ(rows.size(), 9u) << ReadText(csv);
  for (std::size_t frame = 1; frame < rows.size(); ++frame) {
    ASSERT_EQ(rows[frame].size(), 3u);
    // The third column holds the watched value; the counting script makes it 2 × frame, for
    // example 6 at frame 3.
    EXPECT_DOUBLE_EQ(std::stod(rows[frame][2]), 2.0 * static_cast<double>(frame));
  }
}

// The demo project the build made: its script swings "Position" along the
// damped wave frame by frame.
TEST_F(BuildTools, DemoProjectOfTheBuildPlaysItsWave) {
  const std::string csv = dir_.File("position.csv");
  const ToolRun view = Run(VARNEL_VIEWER_PATH, {VARNEL_DEMO_PACKAGE, "--frames", "40", "--watch", "Position", "--csv", csv});
  ASSERT_EQ(view.status, 0) << view.err;
  const auto rows = CsvRows(ReadText(csv));
  // 40 frames plus the header row gives 41 rows.
  ASSERT_EQ(rows.size(), 41u) << ReadText(csv);
  for (std::size_t frame = 1; frame < rows.size(); ++frame) {
    ASSERT_EQ(rows[frame].size(), 3u);
    const double f = static_cast<double>(frame);
    // Frame f is expected at 100·e^(−f/80)·sin(f/6) within 1e-3; at frame 6 that is 100 × 0.9277 ×
    // 0.8415 ≈ 78.07.
    EXPECT_NEAR(std::stod(rows[frame][2]), 100 * std::exp(-f / 80) * std::sin(f / 6), 1e-3) << "frame " << frame;
  }
}

// The physics demo's records go through inspection and back unchanged, and
// the inspection shows them under the keys a description uses.
TEST_F(BuildTools, PhysicsRecordsSurviveInspectionAndRebuilding) {
  const std::string first = dir_.File("physics.cgr"), inspected = dir_.File("physics.json");
  const std::string again = dir_.File("again.cgr");
  ASSERT_EQ(Run(VARNEL_BUILD_TOOL_PATH, {VARNEL_SOURCE_DIR "/examples/physics/physics.json", "-o", first}).status, 0);
  const ToolRun view = Run(VARNEL_INSPECT_PATH, {"--json", first});
  ASSERT_EQ(view.status, 0) << view.err;
  WriteText(inspected, view.out);
  const ToolRun rebuild = Run(VARNEL_BUILD_TOOL_PATH, {inspected, "-o", again});
  ASSERT_EQ(rebuild.status, 0) << rebuild.err;
  EXPECT_TRUE(buildtests::SameButTheGroupGuid(first, again));

  const nlohmann::json channels = nlohmann::json::parse(view.out)["group"]["channels"];
  EXPECT_EQ(channels[0]["typeName"], "World Settings");
  EXPECT_EQ(channels[0]["world"]["fixedFrameFrequency"], 4);
  // 0.04f widened to double, because the record stores a float.
  EXPECT_EQ(channels[0]["world"]["timeFrameStep"], static_cast<double>(0.04f));
  EXPECT_EQ(channels[1]["plane"]["normal"], nlohmann::json::array({0.0, 1.0, 0.0}));
  EXPECT_EQ(channels[2]["body"]["shape"], "sphere");
  EXPECT_EQ(channels[2]["body"]["position"], nlohmann::json::array({0.0, 3.0, 0.0}));
  EXPECT_EQ(channels[2]["body"]["bounce"], static_cast<double>(0.6f));
  EXPECT_EQ(channels[3]["body"]["shape"], "box");
  // The example leaves "slip" out for the box, so the inspected 0 is the default the builder
  // filled in.
  EXPECT_EQ(channels[3]["body"]["slip"], 0.0) << "a key left out took its default";
  EXPECT_EQ(channels[5]["joint"]["anchor"], nlohmann::json::array({-3.0, 3.0, 0.0}));
  EXPECT_EQ(channels[5]["links"][2]["position"], 3) << "the angle goes to link position 3";
  EXPECT_EQ(channels[6]["typeName"], "ODE World");
}

// The physics demo the build made runs in the world's fixed mode: the ball
// comes to rest on the ground, the box stops, the pendulum swings, and a
// second run prints the same numbers.
TEST_F(BuildTools, PhysicsDemoOfTheBuildRunsTheSameEveryTime) {
  // The viewer runs twice with the same arguments, and the two sets of rows must match once the
  // wall-clock column is dropped.
  std::vector<std::vector<std::vector<std::string>>> runs;
  for (const char* name : {"first.csv", "second.csv"}) {
    const std::string csv = dir_.File(name);
    const ToolRun view = Run(VARNEL_VIEWER_PATH, {VARNEL_PHYSICS_PACKAGE, "--frames", "150", "--watch", "Ball height",
                                                  "--watch", "Box x", "--watch", "Pendulum angle", "--csv", csv});
    ASSERT_EQ(view.status, 0) << view.err;
    auto rows = CsvRows(ReadText(csv));
    ASSERT_EQ(rows.size(), 151u);
    // After the erase, columns 1 to 3 hold Ball height, Box x and Pendulum angle in the order they
    // were watched.
    for (auto& row : rows) row.erase(row.begin() + 1);  // the time of day
    runs.push_back(rows);
  }
  EXPECT_EQ(runs[0], runs[1]);
  const auto& rows = runs[0];
  auto value = [&](int frame, int column) { return std::stod(rows[frame][column]); };
  // The 1 passed to value is the row number, and row 0 is the header, so this is frame 1.
  EXPECT_EQ(value(1, 1), 3.0) << "the ball starts at 3 m";
  double lowest = 3;
  for (int frame = 1; frame <= 40; ++frame) lowest = std::min(lowest, value(frame, 1));
  EXPECT_LT(lowest, 0.5) << "it reached the ground";
  EXPECT_GT(value(30, 1), 0.8) << "and bounced";
  EXPECT_NEAR(value(150, 1), 0.25, 0.01) << "at rest on the ground";
  EXPECT_GT(value(40, 2), 3.0) << "the box slid";
  // Exact equality between frames 100 and 150 requires the box to have stopped, not merely slowed
  // down.
  EXPECT_EQ(value(100, 2), value(150, 2)) << "and stopped";
  double widest = 0;
  for (int frame = 1; frame <= 150; ++frame) widest = std::max(widest, std::fabs(value(frame, 3)));
  EXPECT_GT(widest, 3.0) << "the pendulum swings from one side to the other";
}

// The tags of a package in file order, each with its block; lone tags get an
// empty block. Only the tags the packer writes alone are known lone.
std::vector<std::pair<std::string, std::string>> Tags(const std::string& bytes) {
  // The walk reads a 4-byte tag followed by a 4-byte little-endian size and that many bytes of
  // block, except for VFKR, which has no size or block. A malformed package stops the loop early
  // and leaves at short of the end.
  std::vector<std::pair<std::string, std::string>> tags;
  std::size_t at = 0;
  std::string pendingTag;
  while (at + 4 <= bytes.size()) {
    const std::string tag = bytes.substr(at, 4);
    at += 4;
    if (tag == "VFKR") {
      tags.push_back({tag, std::string()});
      continue;
    }
    if (at + 4 > bytes.size()) break;
    std::uint32_t size = 0;
    // Bytes are folded from the highest address down, so 0d 00 00 00 gives 13.
    for (int i = 3; i >= 0; --i) size = size * 256 + static_cast<unsigned char>(bytes[at + i]);
    at += 4;
    // The size is compared with what is left rather than computing at + size, so a huge size
    // cannot overflow the sum.
    if (size > bytes.size() - at) break;
    tags.push_back({tag, bytes.substr(at, size)});
    at += size;
    // "VNDB" carries a second block, the lowest versions.
    if (tag == "VNDB" && at + 4 <= bytes.size()) {
      std::uint32_t second = 0;
      for (int i = 3; i >= 0; --i) second = second * 256 + static_cast<unsigned char>(bytes[at + i]);
      at += 4;
      if (second > bytes.size() - at) break;
      tags.push_back({"(versions)", bytes.substr(at, second)});
      at += second;
    }
  }
  // This fails if the loop broke on a block that runs past the end, or if fewer than four bytes
  // are left over at the end.
  EXPECT_EQ(at, bytes.size()) << "the package ends inside a block";
  return tags;
}

// The four raw bytes of value in the host's byte order, which is how the expected blocks below are
// spelled.
std::string Int32(std::int32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

// The package goes into sub/ while the group stays in dir_, so the start group is named
// "..\counting.cgr". That is 3 + 12 + 1 = 16 bytes with its zero.
TEST_F(BuildTools, PackCarriesPluginsAndLibrariesInTheirEntries) {
  const std::string group = BuildCountingGroup(), package = dir_.File("sub/carrying.vnl");
  std::filesystem::create_directories(dir_.Path() / "sub");
  const std::string plugin = dir_.File("extra.dll"), library = dir_.File("libextra.so");
  WriteText(plugin, std::string("plug\0in", 7));
  WriteText(library, "lib");
  const ToolRun pack = Run(VARNEL_PACK_TOOL_PATH,
                           {"--start", group, "-o", package, "--keep-running", "--needs",
                            "91C5F2E8-3A07-4B6D-8E19-C4B27A05D6E3:1,54,2", "--carry",
                            "91C5F2E8-3A07-4B6D-8E19-C4B27A05D6E3:" + plugin, "--library", library});
  ASSERT_EQ(pack.status, 0) << pack.err;
  // The VNDB block is expected to hold the raw bytes of kValueChannelType, the GUID given to
  // "--needs", and its second block the three numbers 1, 54 and 2.
  const GUID value = kValueChannelType;
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"VSGR", std::string("..\\counting.cgr\0", 16)},
      {"VFKR", ""},
      {"VDDC", Int32(1)},
      {"VNDB", std::string(reinterpret_cast<const char*>(&value), sizeof value)},
      {"(versions)", Int32(1) + Int32(54) + Int32(2)},
      {"VCAN", std::string("extra.dll\0", 10)},
      {"VCAS", Int32(7)},
      {"VCAF", std::string("plug\0in", 7)},
      {"VDGC", Int32(1)},
      {"VDDF", std::string("libextra.so\0", 12)},
      {"VDLN", std::string("libextra.so\0", 12)},
      {"VDLS", Int32(3)},
      {"VDLF", "lib"},
  };
  EXPECT_EQ(Tags(ReadText(package)), expected);
}

TEST_F(BuildTools, PackRefusesBadArgumentsAndLeavesNoPackage) {
  const std::string group = BuildCountingGroup(), package = dir_.File("bad.vnl");
  // Each case lacks a required argument or gives one that cannot be used: no start group, no
  // output, a malformed GUID, two numbers where "--needs" takes three, absent files, or a
  // non-numeric engine version.
  const std::vector<std::vector<std::string>> cases = {
      {"-o", package},
      {"--start", group},
      {"--start", group, "-o", package, "--needs", "not-a-guid"},
      {"--start", group, "-o", package, "--needs", "2B7D40C9-E15A-4F63-9C2E-58A1D3F07B64:1,2"},
      {"--start", group, "-o", package, "--carry", "2B7D40C9-E15A-4F63-9C2E-58A1D3F07B64:" + dir_.File("absent.dll")},
      {"--start", group, "-o", package, "--library", dir_.File("absent.so")},
      {"--start", group, "-o", package, "--min-engine", "many"},
      {"--start", dir_.File("absent.cgr"), "-o", package},
  };
  for (const auto& args : cases) {
    const ToolRun run = Run(VARNEL_PACK_TOOL_PATH, args);
    // args.back() is added only to tell the cases apart in the failure message.
    EXPECT_NE(run.status, 0) << args.back();
    EXPECT_NE(run.err.find("varnel-pack: "), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(package)) << args.back();
  }
}

}  // namespace
