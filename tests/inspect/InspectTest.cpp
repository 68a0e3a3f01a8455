/*
 * Runs the inspector tool as a separate process and checks what it prints for group files, a
 * project package and a channel list. SaveGroup uses a started engine to build and save a group of
 * three channels, and records their indices so the output can be checked against them. Other tests
 * write crafted or damaged byte streams themselves, either with TvkFileSaver or with a plain
 * stream. Run passes every tool call through the fixture's temporary directory and settings root.
 * The tests check the text, JSON and dot output, the exit status and the error text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/group/TvkFile.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>
#include <EngineCore/plugins/Tvo_FloatChannel.h>
#include <EngineCore/plugins/Tvo_Lua.h>

#include "TestSupport.h"

namespace {

using testsupport::ReadText;
using testsupport::ToolRun;

// The channels of the saved group, as the test made them.
struct SavedGroup {
  // Indices stay at -1 when a channel could not be made, because SaveGroup returns before filling
  // them in.
  std::string path;
  int driver = -1, speed = -1, height = -1;
};

class Inspect : public ::testing::Test {
 protected:
  // Runs the inspector against the build's engine directory.
  ToolRun Run(const std::vector<std::string>& args, const std::string& prefix = std::string()) {
    // The prefix goes straight to RunTool; the write-failure test passes kStandardOutputFull
    // there, and every other call leaves it empty.
    return testsupport::RunTool(VARNEL_INSPECT_PATH, args, dir_, prefix);
  }

  // A script "Driver" linked to the value channels "Speed" and "Height".
  SavedGroup SaveGroup() {
    // The engine lives only inside this function, so the file is fully saved before the inspector
    // runs without a live engine of the test's own.
    SavedGroup saved{dir_.File("driver.cgr")};
    testsupport::StartedEngine engine(testsupport::BuildEngineDir());
    Tvk_ChannelGroup* group = engine->CreateNewGroup("Driving", false, -1);
    auto* speed = engine->InitChannelFromType(kValueChannelType, group, true);
    auto* height = engine->InitChannelFromType(kValueChannelType, group, true);
    auto* driver = engine->InitChannelFromType(kLuaScriptType, group, true);
    EXPECT_TRUE(speed && height && driver);
    if (!speed || !height || !driver) return saved;
    speed->SetChannelName("Speed");
    height->SetChannelName("Height");
    driver->SetChannelName("Driver");
    // A return of -1 means the link was refused. The two calls link Speed and then Height, and
    // that order is what the link lists below expect.
    EXPECT_NE(driver->SetChild(speed, -1, 0), -1);
    EXPECT_NE(driver->SetChild(height, -1, 0), -1);
    // These indices are read after linking and before saving, so they are the numbers the
    // inspector must report for each channel.
    saved.driver = driver->GetChannelIDIndexNr();
    saved.speed = speed->GetChannelIDIndexNr();
    saved.height = height->GetChannelIDIndexNr();
    EXPECT_TRUE(group->SaveChannelGroup(saved.path.c_str()));
    return saved;
  }

  testsupport::ScopedSettingsRoot settings_;
  testsupport::TempDir dir_;
};

// Scans the decoded channel table linearly and returns null for an absent name; the unchecked use
// for "Driver" at the end of the JSON test relies on the loop before it having asserted that
// Driver exists.
const nlohmann::json* ChannelNamed(const nlohmann::json& doc, const std::string& name) {
  for (const auto& channel : doc["group"]["channels"])
    if (channel["name"] == name) return &channel;
  return nullptr;
}

TEST_F(Inspect, ShowsTheTagsAndTheChannelTableOfASavedGroup) {
  const SavedGroup saved = SaveGroup();
  const ToolRun run = Run({saved.path});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("channel group"), std::string::npos) << run.out;
  // A tag saved with no block is marked as lone, as TVKG is here.
  EXPECT_NE(run.out.find("TVKG  (lone)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("CHNA  7         \"Driver\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Lua Script"), std::string::npos) << "types are named from channels.lst\n" << run.out;
  // The driver's row lists its two links by index.
  std::istringstream lines(run.out);
  bool driverRow = false;
  for (std::string line; std::getline(lines, line);) {
    // Keeps only the table row for Driver. The CHNA line in the tag listing also contains the
    // name, so it is skipped.
    if (line.find("Driver ") == std::string::npos || line.find("CHNA") != std::string::npos) continue;
    driverRow = true;
    // The row must end with the link indices, comma-separated and in link order; with Speed at 0
    // and Height at 1 the row has to end in "0,1".
    const std::string links = std::to_string(saved.speed) + "," + std::to_string(saved.height);
    EXPECT_EQ(line.substr(line.size() - links.size()), links) << line;
  }
  EXPECT_TRUE(driverRow) << run.out;
}

TEST_F(Inspect, JsonParsesBackAndDescribesTheChannels) {
  const SavedGroup saved = SaveGroup();
  const ToolRun run = Run({"--json", saved.path});
  ASSERT_EQ(run.status, 0) << run.err;
  // parse throws here on malformed output, which fails the test outright.
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc["kind"], "channel group");
  EXPECT_TRUE(doc["error"].is_null());
  // "items" is the flat tag listing, while "group" holds the decoded channel table.
  EXPECT_EQ(doc["items"][0]["tag"], "TVKG");
  EXPECT_TRUE(doc["items"][0]["lone"].get<bool>());
  ASSERT_EQ(doc["group"]["channels"].size(), 3u);
  struct Expected {
    const char* name;
    int index;
    GUID type;
    std::vector<int> links;
  };
  // Value channels carry no links, and Driver lists both of its links in the order they were made.
  const Expected expected[] = {{"Speed", saved.speed, kValueChannelType, {}},
                               {"Height", saved.height, kValueChannelType, {}},
                               {"Driver", saved.driver, kLuaScriptType, {saved.speed, saved.height}}};
  for (const Expected& e : expected) {
    const nlohmann::json* channel = ChannelNamed(doc, e.name);
    ASSERT_NE(channel, nullptr) << e.name;
    EXPECT_EQ((*channel)["index"], e.index);
    EXPECT_EQ((*channel)["type"], GuidText(e.type));
    EXPECT_TRUE((*channel)["typeName"].is_string()) << e.name;
    std::vector<int> links;
    // Each link is an object, and only its "child" index is compared.
    for (const auto& link : (*channel)["links"]) links.push_back(link["child"]);
    EXPECT_EQ(links, e.links) << e.name;
  }
  EXPECT_EQ((*ChannelNamed(doc, "Driver"))["typeName"], "Lua Script");
}

// A description that never reached its reader is no success.
TEST_F(Inspect, OutputThatCannotBeWrittenIsAFailure) {
  const SavedGroup saved = SaveGroup();
  for (const char* format : {"--json", "--dot"}) {
    // The same refusal is checked for both machine formats, with exit status 4 and a message on
    // standard error.
    const ToolRun run = Run({format, saved.path}, testsupport::kStandardOutputFull);
    EXPECT_EQ(run.status, 4) << format << "\n" << run.err;
    EXPECT_NE(run.err.find("standard output could not be written"), std::string::npos) << format << "\n" << run.err;
  }
}

TEST_F(Inspect, DotDrawsTheLinksAsEdges) {
  const SavedGroup saved = SaveGroup();
  const ToolRun run = Run({"--dot", saved.path});
  ASSERT_EQ(run.status, 0) << run.err;
  // rfind with position 0 matches only at the start, so the output must begin with "digraph".
  EXPECT_EQ(run.out.rfind("digraph", 0), 0u) << run.out;
  for (int child : {saved.speed, saved.height}) {
    // Nodes are named "c" followed by the channel index, so an edge from index 2 to index 0 reads
    // "c2 -> c0".
    const std::string edge = "c" + std::to_string(saved.driver) + " -> c" + std::to_string(child);
    EXPECT_NE(run.out.find(edge), std::string::npos) << edge << "\n" << run.out;
  }
  // The doubled backslash puts a literal \n escape into the dot label, between the index and name
  // and the type name.
  EXPECT_NE(run.out.find("label=\"" + std::to_string(saved.driver) + ": Driver\\nLua Script\""), std::string::npos)
      << run.out;
}

// Cut anywhere, a file is described up to the cut and refused with a clear
// message; nothing past the end is read.
TEST_F(Inspect, ADamagedFileIsReportedNotRead) {
  const std::string whole = ReadText(SaveGroup().path);
  // The file must be long enough for each fixed-length cut below to fall inside real data.
  ASSERT_GT(whole.size(), 100u);
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {"cut in the middle", whole.substr(0, whole.size() / 2), "the file is truncated"},
      {"last byte missing", whole.substr(0, whole.size() - 1), "claims"},
      {"cut inside a size", whole.substr(0, 4 + 4 + 4 + 16 + 4 + 2), "has no complete block size"},
      {"cut inside a tag", whole.substr(0, 2), "do not start with a tag"},
      {"not tagged at all", "hello, this is text\n", "do not start with a tag"},
      {"size far beyond the end", std::string("TVKGCHCO\xff\xff\xff\x7f", 12), "claims 2147483647 bytes"},
  };
  for (const Case& c : cases) {
    const std::string path = dir_.File("damaged.cgr");
    // The temporary stream is flushed and closed at the end of this statement, so the tool sees
    // the whole case. Each case overwrites the same file.
    std::ofstream(path, std::ios::binary) << c.bytes;
    for (const char* format : {"--json", "--text"}) {
      // The second pass, labelled "--text", passes only the path, so it tests the default output.
      const ToolRun run = Run(std::string(format) == "--json" ? std::vector<std::string>{format, path}
                                                                  : std::vector<std::string>{path});
      // Status 2 means a damaged file, as opposed to 1 for a file that cannot be opened.
      EXPECT_EQ(run.status, 2) << c.what << "\n" << run.err;
      EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << "\n" << run.err;
      if (std::string(format) == "--json") {
        // With exceptions turned off, a parse failure gives a discarded value instead of throwing,
        // so the assertion can report the raw output. Even a refused file must still produce valid
        // JSON with an error string.
        const nlohmann::json doc = nlohmann::json::parse(run.out, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << c.what << "\n" << run.out;
        EXPECT_TRUE(doc["error"].is_string()) << c.what;
      }
    }
  }
  const ToolRun missing = Run({dir_.File("absent.cgr")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot open"), std::string::npos) << missing.err;
}

// A stream with the records the engine's own save seldom produces: a hole, a
// slot that repeats the type before it, a public call whose lone "CHES"
// marker and "CHES" block share a tag, and plug-in data after the record
// that contains link tags.
TEST_F(Inspect, ReadsSlotsTheWayTheLoaderDoes) {
  const std::string path = dir_.File("crafted.cgr");
  {
    testsupport::StartedEngine engine(testsupport::BuildEngineDir());
    TvkFileSaver saver(engine.Get());
    ASSERT_TRUE(saver.OpenSaveFile(path.c_str(), false));
    // Writes a tagged block holding one 4-byte integer.
    auto int32 = [&](const char* tag, std::int32_t value) { saver.SaveBlock(tag, &value, sizeof value); };
    auto text = [&](const char* tag, const std::string& value) {
      // Text blocks include the terminating zero, so "First" is saved as 6 bytes.
      saver.SaveBlock(tag, value.c_str(), static_cast<std::uint32_t>(value.size() + 1));
    };
    const char one = 1;
    saver.SaveTag("TVKG");
    // The slot count of 4 covers the indices 0, -1 (the hole), 2 and 3 given by the CHIX tags
    // below.
    int32("CHCO", 4);
    int32("CHIX", 0);
    saver.SaveBlock("CHID", &kValueChannelType, sizeof(GUID));
    saver.SaveBlock("CHIC", &one, 1);
    text("CHNA", "First");
    int32("CHIT", 0);
    int32("CHLC", 1);
    // The record's one real link points to index 3, which is the only child the inspector may
    // report for First.
    int32("CHLI", 3);
    int32("CHUL", 0);
    int32("CHRP", 0);
    saver.SaveBlock("CHUP", &one, 1);
    // This comes after the record ends, so a reader that takes it as a second link would give
    // First two links instead of one.
    int32("CHLI", 2);  // plug-in data that only looks like a link
    // An index of -1 marks an empty slot, and it is counted as the one hole.
    int32("CHIX", -1);
    // The type is inherited from slot 0, so Second must come out as a value channel.
    int32("CHIX", 2);  // no "CHID": the type of the slot before
    text("CHNA", "Second");
    int32("CHLC", 0);
    int32("CHIX", 3);
    saver.SaveBlock("CHID", &kLuaScriptType, sizeof(GUID));
    // The lone CHES marker is followed by a CHES block further on. The check at the end expects 0
    // blocks for the first and 696 bytes for the second, in that order.
    saver.SaveTag("CHES");
    text("CHNA", "Caller");
    int32("CHIT", 2);
    // Zero-filled, so "Target" at offset 0 and "Elsewhere" at offset 80 each read as terminated
    // strings.
    std::vector<char> publicCall(696, 0);
    std::memcpy(publicCall.data(), "Target", 6);
    std::memcpy(publicCall.data() + 80, "Elsewhere", 9);
    saver.SaveBlock("CHES", publicCall.data(), static_cast<std::uint32_t>(publicCall.size()));
    int32("CHLC", 0);
    // This is the value the inspector must report as the group's start.
    int32("CHSC", 3);
    text("CINA", "No Name Instance");
    ASSERT_TRUE(saver.CloseSaveFile());
  }
  const ToolRun run = Run({"--json", path});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  const nlohmann::json& group = doc["group"];
  EXPECT_EQ(group["slotCount"], 4);
  EXPECT_EQ(group["holes"], 1);
  EXPECT_EQ(group["start"], 3);
  EXPECT_EQ(group["pool"], "No Name Instance");
  EXPECT_TRUE(group["problems"].empty()) << group["problems"];
  ASSERT_EQ(group["channels"].size(), 3u);
  const nlohmann::json& first = group["channels"][0];
  ASSERT_EQ(first["links"].size(), 1u) << first;
  EXPECT_EQ(first["links"][0]["child"], 3);
  EXPECT_EQ(group["channels"][1]["type"], GuidText(kValueChannelType));
  const nlohmann::json& caller = group["channels"][2];
  EXPECT_TRUE(caller["baseRecordOnly"].get<bool>());
  EXPECT_EQ(caller["interfaceName"], "public call");
  EXPECT_EQ(caller["publicCall"]["channel"], "Target");
  EXPECT_EQ(caller["publicCall"]["pool"], "Elsewhere");
  std::vector<std::size_t> chesBlocks;
  for (const auto& item : doc["items"])
    if (item["tag"] == "CHES") chesBlocks.push_back(item["blockSizes"].size() == 1 ? item["blockSizes"][0].get<std::size_t>() : 0);
  EXPECT_EQ(chesBlocks, (std::vector<std::size_t>{0, 696}));
}

// Package markers stand alone and a needed-channel entry carries two blocks;
// reading either wrongly would misalign every item after it.
TEST_F(Inspect, APackageShowsItsMarkersAndTwoBlockEntries) {
  const std::string path = dir_.File("project.vnl");
  {
    testsupport::StartedEngine engine(testsupport::BuildEngineDir());
    TvkFileSaver saver(engine.Get());
    ASSERT_TRUE(saver.OpenSaveFile(path.c_str(), false));
    auto int32 = [&](const char* tag, std::int32_t value) { saver.SaveBlock(tag, &value, sizeof value); };
    // Ten bytes is "start.cgr" plus its terminating zero.
    saver.SaveBlock("VSGR", "start.cgr", 10);
    int32("VMEV", 54);
    saver.SaveTag("VFKR");
    int32("VDDC", 2);
    const std::int32_t versions[3] = {1, 54, 1};
    saver.SaveBlock("VNDB", &kLuaScriptType, sizeof(GUID));
    // The size and the data are written separately right after the VNDB block, which gives VNDB a
    // second block; the expected listing shows it as VNDB/2.
    saver.SaveBlockSize(sizeof versions);
    saver.SaveDataToFile(versions, sizeof versions);
    saver.SaveTag("VFDB");
    int32("VDGC", 1);
    saver.SaveTag("VDFF");
    ASSERT_TRUE(saver.CloseSaveFile());
  }
  const ToolRun run = Run({"--json", path});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc["kind"], "project package");
  std::vector<std::string> tags;
  // Each item is summarised as tag/number-of-blocks, so a misaligned read shows up as a wrong tag
  // or count anywhere in the sequence.
  for (const auto& item : doc["items"]) tags.push_back(item["tag"].get<std::string>() + "/" + std::to_string(item["blockSizes"].size()));
  EXPECT_EQ(tags, (std::vector<std::string>{"VSGR/1", "VMEV/1", "VFKR/0", "VDDC/1", "VNDB/2", "VFDB/0", "VDGC/1", "VDFF/0"}));
}

TEST_F(Inspect, RefusesBadOptionsAndDotForOtherFiles) {
  // No file, an unknown option, two files and two output formats are each usage errors with status
  // 64.
  const std::vector<std::string> bad[] = {{}, {"--nope", "x.cgr"}, {"a.cgr", "b.cgr"}, {"--dot", "--json", "x.cgr"}};
  for (const auto& args : bad) EXPECT_EQ(Run(args).status, 64) << (args.empty() ? "" : args.front());
  // Dot output is only for groups, so a channel list is refused with status 3, while its default
  // text view still succeeds.
  const ToolRun list = Run({"--dot", testsupport::BuildEngineDir() + "/channels.lst"});
  EXPECT_EQ(list.status, 3);
  const ToolRun text = Run({testsupport::BuildEngineDir() + "/channels.lst"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("channel list"), std::string::npos);
}

}  // namespace
