// Array tables in group descriptions: varnel-build fills an array table
// channel's table, varnel-inspect shows it, and what it writes builds the
// same group again.

#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ToolRoundTrip.h"

namespace {

using testsupport::ToolRun;

// Every kind of column, empty slots, and channel cells naming channels of
// the group.
constexpr const char* kTableDescription = R"({
  "pool": "Board",
  "channels": [
    {"type": "Array Table", "name": "Board",
     "table": {"name": "High scores",
               "columns": [{"name": "Score", "kind": "value"}, {"name": "Name", "kind": "text"},
                           {"name": "Rank", "kind": "word"},
                           {"name": "Token", "kind": "channel", "channelType": "91C5F2E8-3A07-4B6D-8E19-C4B27A05D6E3"}],
               "rows": [[1.5, "caf\u00e9", -3, 1], [null, "", 2147483647, null], [2, null, 0, 2]]}},
    {"type": "value", "name": "First", "value": 1},
    {"type": "value", "name": "Second", "value": 2}
  ]
})";

using TableTools = buildtests::ToolTest;

// Builds the description, inspects the result with --json, and builds that inspection again. The
// two group files must match byte for byte except for the group GUID, so anything the inspection
// loses or changes in the table shows up as a difference.
TEST_F(TableTools, AnInspectedTableBuildsTheSameGroupAgain) {
  buildtests::RoundTrip trip;
  ASSERT_NO_FATAL_FAILURE(buildtests::BuildInspectAndRebuild(kTableDescription, dir_, trip));
  EXPECT_TRUE(buildtests::SameButTheGroupGuid(trip.first, trip.again));

  // The JSON inspection puts the table under the first channel of "group". That is the Array Table
  // channel, because it comes first in the description.
  const nlohmann::json table = nlohmann::json::parse(trip.view.out)["group"]["channels"][0]["table"];
  EXPECT_EQ(table["name"], "High scores");
  EXPECT_EQ(table["columns"][3], nlohmann::json::parse(
                                     R"({"name": "Token", "kind": "channel",
                                         "channelType": "91C5F2E8-3A07-4B6D-8E19-C4B27A05D6E3"})"));
  // Each cell must come back as it was written. That covers the 1.5 a 32-bit float holds exactly,
  // the accented text, -3 and 2147483647 in the word column, and the nulls for empty slots.
  // nlohmann::json treats 2 and 2.0 as equal, so writing 2.0 here does not narrow the check.
  EXPECT_EQ(table["rows"], nlohmann::json::parse(R"([[1.5, "caf\u00e9", -3, 1], [null, "", 2147483647, null],
                                                     [2.0, null, 0, 2]])"));
  // The plain-text inspection prints a one-line summary of the table, with its name, column count
  // and row count.
  const ToolRun text = Run(VARNEL_INSPECT_PATH, {trip.first});
  EXPECT_NE(text.out.find("table of channel 0: \"High scores\", 4 columns, 3 rows"), std::string::npos) << text.out;
}

// varnel-inspect reads a column as the channel does: one of more rows than a
// column holds is a problem, not a table of that many rows.
TEST_F(TableTools, InspectRefusesAColumnTheChannelRefuses) {
  const std::string description = dir_.File("d.json"), group = dir_.File("g.cgr");
  testsupport::WriteText(description, R"({"channels": [{"type": "Array Table", "table": {"name": "T",
      "columns": [{"name": "a", "kind": "word"}], "rows": [[1]]}}]})");
  // A valid one-column, one-row table is built first, so the file has a real table block whose
  // header and name can be reused.
  ASSERT_EQ(Run(VARNEL_BUILD_TOOL_PATH, {description, "-o", group}).status, 0);
  std::string bytes = testsupport::ReadText(group);
  // The first "ATCL" in the file marks the table block. Its size field starts four bytes after the
  // tag, and its contents start eight bytes after the tag.
  const std::size_t tag = bytes.find("ATCL");
  ASSERT_NE(tag, std::string::npos);
  // Writes a 32-bit value in little-endian order. For example, 1048577 (0x00100001) becomes the
  // bytes 01 00 10 00.
  const auto word = [](std::uint32_t value) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(value >> (8 * i));
    return out;
  };
  // The same header and name, then one empty slot more than a column holds.
  constexpr std::uint32_t kRows = (1u << 20) + 1;
  // The name length is read from the low byte of the field that starts 36 bytes into the contents.
  // For the name "T" it is 1.
  const std::size_t nameLength = static_cast<unsigned char>(bytes[tag + 8 + 36]);
  // The new block is the original 32-byte header, then the row count replaced by kRows, then the
  // name length field and the name.
  std::string block = bytes.substr(tag + 8, 32) + word(kRows) + bytes.substr(tag + 8 + 36, 4 + nameLength);
  // Every appended zero byte is an empty slot. With "T" the block is 32 + 4 + 4 + 1 + 1048577 =
  // 1048618 bytes.
  block += std::string(kRows, '\0');
  // Only the low three bytes of the old size are combined. The small original block fits within
  // them.
  const std::size_t oldSize = static_cast<unsigned char>(bytes[tag + 4]) | static_cast<unsigned char>(bytes[tag + 5]) << 8 |
                              static_cast<unsigned char>(bytes[tag + 6]) << 16;
  // The old size word and the old contents are replaced together by the new size and the new
  // block. Everything after the block stays where it was relative to the block's end.
  bytes.replace(tag + 4, 4 + oldSize, word(static_cast<std::uint32_t>(block.size())) + block);
  testsupport::WriteText(group, bytes);

  const ToolRun run = Run(VARNEL_INSPECT_PATH, {group});
  // Inspection still succeeds. It reports an empty table and then names the refused column as a
  // separate problem.
  EXPECT_NE(run.out.find("table of channel 0: \"T\", 0 columns, 0 rows"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("column 0: its block does not read as a column"), std::string::npos) << run.out;
}

TEST_F(TableTools, RefusesBadTablesClearly) {
  // Channel 0 carries the table, channel 1 is a value channel and channel 2 is a text channel. So
  // a channel cell may name 0 to 2, and a cell naming 2 points at a text channel.
  const auto group = [](const std::string& table, const char* type = "Array Table") {
    return std::string(R"({"channels": [{"type": ")") + type + R"(", "table": )" + table +
           R"(}, {"type": "value"}, {"type": "text"}]})";
  };
  const struct {
    const char* what;
    std::string text;
    const char* expected;
  } cases[] = {
      {"a table on a value channel", group(R"({"columns": []})", "value"), "belongs to array table channels only"},
      {"an unknown kind", group(R"({"columns": [{"name": "a", "kind": "colour"}]})"),
       "channels[0].table.columns[0].kind: is \"colour\""},
      {"a text in a value column", group(R"({"columns": [{"name": "a", "kind": "value"}], "rows": [["x"]]})"),
       "channels[0].table.rows[0][0]: a cell of value column \"a\" must be a number or null"},
      {"a value beyond a float", group(R"({"columns": [{"name": "a", "kind": "value"}], "rows": [[3.5e38]]})"),
       "channels[0].table.rows[0][0]: a value cell must be a number a 32-bit float holds"},
      {"a fraction in a word column", group(R"({"columns": [{"name": "a", "kind": "word"}], "rows": [[1.5]]})"),
       "a word cell must be a whole number of 32 bits"},
      {"more cells than columns", group(R"({"columns": [{"name": "a", "kind": "word"}], "rows": [[1, 2]]})"),
       "holds 2 cells for 1 columns"},
      {"a channel column without a type", group(R"({"columns": [{"name": "a", "kind": "channel"}]})"),
       "\"channelType\" is missing"},
      {"a channel cell naming no channel",
       group(R"({"columns": [{"name": "a", "kind": "channel", "channelType": "value"}], "rows": [[5]]})"),
       "5 names no channel (expected 0 to 2)"},
      {"a channel cell of another type",
       group(R"({"columns": [{"name": "a", "kind": "channel", "channelType": "value"}], "rows": [[2]]})"),
       "channel 2 is not of the column's channel type"},
      {"an unknown channel type",
       group(R"({"columns": [{"name": "a", "kind": "channel", "channelType": "Nothing"}]})"),
       "unknown channel type \"Nothing\""},
  };
  // SCOPED_TRACE adds the case's description to any failure, because every case goes through the
  // same helper.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    buildtests::ExpectBuildRefused(c.text, c.expected, dir_);
  }
}

// The high-score example of the build: the script reads its notes, loads
// the bonus level over the following frames and keeps the table sorted.
TEST_F(TableTools, HighScoreExampleOfTheBuildPlays) {
  // The script's messages are the engine's messages for developers.
  const ToolRun run = Run(VARNEL_VIEWER_PATH, {VARNEL_HISCORE_GROUP, "--verbose", "--frames", "40", "--fps", "50",
                                               "--watch", "Top score", "--watch", "Bonus progress", "--watch",
                                               "Notes length"});
  // The viewer runs 40 frames at 50 fps with --verbose. It prints the three watched values to
  // standard output and the script's messages to standard error.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("found file   Welcome to the high-score table."), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("frame 1 "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Top score = 100  Bonus progress = 1  Notes length = 33"), std::string::npos) << run.out;
  // A Lua error would still leave the exit status at 0, so the error text is checked separately.
  EXPECT_EQ(run.err.find("Error in lua script"), std::string::npos) << run.err;
}

}  // namespace
