#pragma once

// What the tests of the authoring tools share: a fixture that runs the tools
// with a private settings root in a folder of its own; the round
// trip (a description built with varnel-build, the file inspected with
// varnel-inspect --json, and that inspection built again; the two files may
// differ only in the group's own GUID, which is new with every build), and a
// description that varnel-build refuses.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <EngineCore/foundation/Guid.h>

#include "TestSupport.h"

namespace buildtests {

class ToolTest : public ::testing::Test {
 protected:
  testsupport::ToolRun Run(const char* tool, const std::vector<std::string>& args) {
    return testsupport::RunTool(tool, args, dir_);
  }

  testsupport::ScopedSettingsRoot settings_;
  testsupport::TempDir dir_;
};

struct RoundTrip {
  std::string first;          // built from the description
  std::string again;          // built from the inspection of `first`
  testsupport::ToolRun view;  // the inspection
};

// Runs the three steps with files in `dir`; use with ASSERT_NO_FATAL_FAILURE.
inline void BuildInspectAndRebuild(const std::string& description, const testsupport::TempDir& dir, RoundTrip& trip) {
  const std::string source = dir.File("trip.json"), inspected = dir.File("trip-inspected.json");
  trip.first = dir.File("first.cgr");
  trip.again = dir.File("again.cgr");
  testsupport::WriteText(source, description);
  const testsupport::ToolRun build = testsupport::RunTool(VARNEL_BUILD_TOOL_PATH, {source, "-o", trip.first}, dir);
  ASSERT_EQ(build.status, 0) << build.err;
  trip.view = testsupport::RunTool(VARNEL_INSPECT_PATH, {"--json", trip.first}, dir);
  ASSERT_EQ(trip.view.status, 0) << trip.view.err;
  testsupport::WriteText(inspected, trip.view.out);
  const testsupport::ToolRun rebuild = testsupport::RunTool(VARNEL_BUILD_TOOL_PATH, {inspected, "-o", trip.again}, dir);
  ASSERT_EQ(rebuild.status, 0) << rebuild.err;
}

inline ::testing::AssertionResult SameButTheGroupGuid(const std::string& first, const std::string& again) {
  const std::string before = testsupport::ReadText(first), after = testsupport::ReadText(again);
  const std::size_t guid = before.find("CGGG") + 8;
  if (before.size() != after.size() || after.find("CGGG") + 8 != guid)
    return ::testing::AssertionFailure() << "the files differ in size or layout";
  const std::size_t rest = guid + sizeof(GUID);
  if (before.substr(0, guid) != after.substr(0, guid) || before.substr(rest) != after.substr(rest))
    return ::testing::AssertionFailure() << "the files differ beyond the group GUID";
  return ::testing::AssertionSuccess();
}

// varnel-build fails on the description, says `expected`, and writes no file.
inline void ExpectBuildRefused(const std::string& description, const std::string& expected,
                               const testsupport::TempDir& dir) {
  const std::string source = dir.File("bad.json"), output = dir.File("bad.cgr");
  testsupport::WriteText(source, description);
  const testsupport::ToolRun run = testsupport::RunTool(VARNEL_BUILD_TOOL_PATH, {source, "-o", output}, dir);
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace buildtests
