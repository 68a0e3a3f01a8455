// Pools in group descriptions: varnel-build makes pool users and members,
// varnel-inspect shows them and what it writes builds the same group again,
// and the pool example of the build reaches the members of two groups.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ToolRoundTrip.h"

namespace {

using testsupport::ToolRun;

// A pool user, two members, and a pool user that is a member itself.
constexpr const char* kPoolDescription = R"({
  "pool": "Pools",
  "channels": [
    {"type": "value", "name": "User", "interface": 4, "poolPaths": ["Scores", "Extra@Deep"]},
    {"type": "value", "name": "Red", "pools": ["Scores@Home"]},
    {"type": "value", "name": "Blue", "pools": ["Scores@Home", "Extra"]},
    {"type": "value", "name": "Both", "interface": 4, "poolPaths": ["Extra"], "usePool": false, "pools": ["Scores"]}
  ]
})";

using PoolTools = buildtests::ToolTest;

TEST_F(PoolTools, AnInspectedGroupBuildsTheSamePoolsAgain) {
  buildtests::RoundTrip trip;
  ASSERT_NO_FATAL_FAILURE(buildtests::BuildInspectAndRebuild(kPoolDescription, dir_, trip));
  EXPECT_TRUE(buildtests::SameButTheGroupGuid(trip.first, trip.again));

  const nlohmann::json channels = nlohmann::json::parse(trip.view.out)["group"]["channels"];
  EXPECT_EQ(channels[0]["usePool"], true);
  EXPECT_EQ(channels[0]["poolPaths"], nlohmann::json::parse(R"(["Scores", "Extra@Deep"])"));
  EXPECT_FALSE(channels[0].contains("pools"));
  EXPECT_EQ(channels[2]["pools"], nlohmann::json::parse(R"(["Scores@Home", "Extra"])"));
  EXPECT_FALSE(channels[2].contains("usePool"));
  EXPECT_EQ(channels[3]["usePool"], false);
  EXPECT_EQ(channels[3]["pools"], nlohmann::json::parse(R"(["Scores"])"));

  const ToolRun text = Run(VARNEL_INSPECT_PATH, {trip.first});
  EXPECT_NE(text.out.find("pool user 0: stands for the pools \"Scores\", \"Extra@Deep\"\n"), std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("pool member 2: in the pools \"Scores@Home\", \"Extra\"\n"), std::string::npos);
  EXPECT_NE(text.out.find("pool user 3: stands for the pools \"Extra\" (use-pool flag off)\n"), std::string::npos);
}

TEST_F(PoolTools, RefusesBadPoolKeysClearly) {
  const auto group = [](const std::string& keys) {
    return std::string(R"({"channels": [{"type": "value", )") + keys + "}]}";
  };
  const struct {
    const char* what;
    std::string text;
    const char* expected;
  } cases[] = {
      {"a text for a list", group(R"("pools": "Scores")"), "channels[0].pools: must be an array of pool paths"},
      {"a number for a path", group(R"("poolPaths": [3])"), "channels[0].poolPaths[0]: must be a text"},
      {"an empty path", group(R"("pools": [""])"), "the pool path \"\" has an empty name"},
      {"an empty name", group(R"("pools": ["a@@b"])"), "the pool path \"a@@b\" has an empty name"},
      {"a long name", group(R"("poolPaths": ["Scores@ABCDEFGHIJKLMNOPQRST"])"),
       "has a name of 20 characters, expected at most 19"},
      {"too deep", group(R"("pools": ["a@a@a@a@a@a@a@a@a@a@a@a@a@a@a@a@a@a@a@a@a@a@a@a@a@a@a@a@a@a@a@a@a"])"),
       "names more than 32 pools"},
      {"a text for the flag", group(R"("usePool": "yes")"), "channels[0].usePool: must be true or false"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    buildtests::ExpectBuildRefused(c.text, c.expected, dir_);
  }
}

// The example of the build: from the second frame the script reaches the three
// members of its own group; the two members of the group it loads in frame 5
// are reached from frame 6 on.
TEST_F(PoolTools, PoolExampleOfTheBuildReachesTheMembersOfBothGroups) {
  // --verbose: the engine's messages for developers are looked through too.
  const ToolRun run = Run(VARNEL_VIEWER_PATH, {VARNEL_POOLS_GROUP, "--verbose", "--frames", "7", "--watch", "Total",
                                               "--watch", "Member count"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* line : {"frame 1 ", "Total = 0  Member count = 0\n", "frame 5 ", "Total = 35  Member count = 3\n",
                           "frame 6 ", "Total = 1135  Member count = 5\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  EXPECT_LT(run.out.find("frame 5 "), run.out.find("Total = 1135"));
  EXPECT_EQ(run.err.find("Error in lua script"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("pool channel"), std::string::npos) << run.err;
}

}  // namespace
