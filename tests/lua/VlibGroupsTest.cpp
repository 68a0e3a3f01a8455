// vlib's groups and files at once: loading, removing, relative names, files
// read into buffer channels, the frame time, and lenient arguments.

#include <filesystem>
#include <fstream>
#include <string>

#include <EngineCore/plugins/Tvo_BufferChannel.h>

#include "LuaWorld.h"

namespace luatest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class Vlib : public LuaWorld {
 protected:
  // Runs `body` as CallChannel of a Lua channel in `group` (the pool group
  // when null); the run must succeed unless `mayFail`.
  Tvo_Lua* Call(const std::string& body, Tvk_ChannelGroup* group = nullptr, bool mayFail = false) {
    Tvo_Lua* lua = NewLua(("function CallChannel() " + body + " end").c_str(), group);
    const bool ran = lua->RunScriptCall();
    if (!mayFail) {
      EXPECT_TRUE(ran) << (lua->GetError() ? lua->GetError() : "");
    }
    return lua;
  }
  static std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return quoted + "'";
  }
  std::vector<std::string> Warnings() const { return engine_.sink.TextsOfType(kMessageUserWarning); }

  const std::string level_ = Quoted(Fixture("level.cgr"));
};

TEST_F(Vlib, LoadingTheSameInstanceTwiceLoadsOnce) {
  Call("vlib.LoadChannelGroup(" + level_ + ", 'Level', 0) vlib.LoadChannelGroup(" + level_ + ", 'level')");
  const auto groups = GroupsOfPool("Level");
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0]->GetPoolNr(), 0);
  EXPECT_FALSE(groups[0]->GetIfArrayGroup());
  EXPECT_NE(groups[0]->GetChannel("Level value"), nullptr) << "the group's channels were loaded";
}

TEST_F(Vlib, AnInstanceOtherThanZeroIsAnArrayGroup) {
  Call("vlib.LoadChannelGroup(" + level_ + ", 'Level', 3.7)");
  Tvk_ChannelGroup* group = engine_->GetPoolGroup("Level", 3);
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->GetIfArrayGroup());
  EXPECT_EQ(group->GetPoolNr(), 3);
}

// The warning names the file as the script gave it, not as it was resolved.
TEST_F(Vlib, AFileThatDoesNotLoadLeavesNoGroupAndOneWarning) {
  Tvk_ChannelGroup* tables = LoadFixture("tables.cgr", "Tables");
  for (const char* file : {"missing.cgr", "notes.txt"}) {
    SCOPED_TRACE(file);
    engine_.sink.Clear();
    const int groupsBefore = engine_->GetChannelGroupCount();
    Call(std::string("vlib.LoadChannelGroup('") + file + "', 'Broken', 2)", tables);
    EXPECT_TRUE(GroupsOfPool("Broken").empty());
    EXPECT_THAT(Warnings(), ElementsAre(std::string("Channel group failed to load ") + file));
    EXPECT_LE(engine_->GetChannelGroupCount(), groupsBefore + 1) << "at most the freed slot remains";
  }
}

TEST_F(Vlib, RemovesOneInstanceOrEveryInstanceOfAPool) {
  Call("for i = 0, 2 do vlib.LoadChannelGroup(" + level_ + ", 'Level', i) end");
  ASSERT_EQ(GroupsOfPool("Level").size(), 3u);
  Call("vlib.RemoveChannelGroup('Level', 1)");
  EXPECT_NE(engine_->GetPoolGroup("Level", 0), nullptr);
  EXPECT_EQ(engine_->GetPoolGroup("Level", 1), nullptr);
  EXPECT_NE(engine_->GetPoolGroup("Level", 2), nullptr);
  Call("vlib.RemoveChannelGroup('Level')");
  EXPECT_TRUE(GroupsOfPool("Level").empty());
  Call("vlib.RemoveChannelGroup('Level') vlib.RemoveChannelGroup('Nothing', 0)");
  EXPECT_NE(engine_->GetPoolGroup("Pool", 0), nullptr) << "other pools stay";
}

// The instance numbers are the script's: removing the pool must not count up
// to the highest of them. Instances below 0 are not the pool's to remove.
TEST_F(Vlib, RemovingAPoolReachesEveryInstanceHoweverLargeItsNumber) {
  Call("vlib.LoadChannelGroup(" + level_ + ", 'Level', 1e10) vlib.LoadChannelGroup(" + level_ +
       ", 'LEVEL', 5) vlib.LoadChannelGroup(" + level_ + ", 'Level', -3)");
  ASSERT_NE(engine_->GetPoolGroup("Level", 2147483647), nullptr);
  ASSERT_EQ(GroupsOfPool("Level").size(), 3u);
  Call("vlib.RemoveChannelGroup('level')");
  const auto left = GroupsOfPool("Level");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->GetPoolNr(), -3);
  EXPECT_NE(engine_->GetPoolGroup("Pool", 0), nullptr) << "other pools stay";
}

// A script in a group stored elsewhere finds the files beside its group file.
TEST_F(Vlib, RelativeNamesAreResolvedAgainstTheScriptsGroupFile) {
  Tvk_ChannelGroup* tables = LoadFixture("tables.cgr", "Tables");
  auto* buffer = static_cast<Tvo_BufferChannel*>(NewChannel(kBufferChannelType, tables));
  Tvo_Lua* lua = NewLua(nullptr, tables);
  Link(lua, buffer);
  ASSERT_TRUE(lua->SetScript("function CallChannel() vlib.LoadChannelGroup('.\\\\level.cgr', 'Level') "
                             "vlib.LoadBuffer('notes.txt', channel.GetChild(0)) end "
                             "function GetValue() return #channel.GetChild(0):GetText() end"));
  ASSERT_TRUE(lua->RunScriptCall()) << lua->GetError();
  Tvk_ChannelGroup* level = engine_->GetPoolGroup("Level", 0);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(std::filesystem::path(level->GetChannelGroupFileName()), std::filesystem::path(Fixture("level.cgr")));
  ASSERT_EQ(buffer->GetBufferSize(), 12);
  EXPECT_STREQ(buffer->GetBuffer(), "high scores\n");
  EXPECT_FLOAT_EQ(lua->GetFloat(), 12.0f) << "a buffer reads as text through the channel library";
  EXPECT_THAT(Errors(), ::testing::Contains(HasSubstr("Loading file   " + Fixture("notes.txt"))));
  EXPECT_THAT(Errors(), ::testing::Contains("found file   high scores\n"));
}

// A file is read only into a buffer channel; any other channel is left alone.
TEST_F(Vlib, LoadBufferFillsBufferChannelsOnly) {
  Tvo_TextChannel* text = NewText("kept");
  Tvo_Lua* lua = NewLua();
  Link(lua, text);
  ASSERT_TRUE(lua->SetScript(("function CallChannel() vlib.LoadBuffer(" + Quoted(Fixture("notes.txt")) +
                              ", channel.GetChild(0)) end").c_str()));
  EXPECT_TRUE(lua->RunScriptCall()) << lua->GetError();
  EXPECT_STREQ(text->GetText(), "kept");
}

// A file larger than a buffer may hold is not read at all.
TEST_F(Vlib, AnOversizedFileIsNotRead) {
  testsupport::TempDir dir;
  const std::string huge = dir.File("huge.bin");
  std::ofstream(huge).put('x');
  std::filesystem::resize_file(huge, std::uintmax_t{300} * 1024 * 1024);  // sparse
  auto* buffer = static_cast<Tvo_BufferChannel*>(NewChannel(kBufferChannelType));
  Tvo_Lua* lua = NewLua();
  Link(lua, buffer);
  ASSERT_TRUE(lua->SetScript(("function CallChannel() vlib.LoadBuffer(" + Quoted(huge) + ", channel.GetChild(0)) end").c_str()));
  EXPECT_TRUE(lua->RunScriptCall()) << lua->GetError();
  EXPECT_EQ(buffer->GetBufferSize(), 0);
  EXPECT_THAT(Errors(), ::testing::Contains(HasSubstr("Loading file")));
}

TEST_F(Vlib, GetTickIsTheChannelsFrameTime) {
  Tvo_Lua* lua = NewLua("function GetValue() return vlib.GetTick() end");
  engine_->engineInterfaceExt->IncreaseTreeCount();
  engine_->engineInterfaceExt->IncreaseTreeCount();
  EXPECT_FLOAT_EQ(lua->GetFloat(), lua->GetTickCount()) << lua->GetError();
}

// Missing or unusable arguments make a function return at once; only a
// channel argument that is no channel reference raises.
TEST_F(Vlib, ArgumentsAreReadLeniently) {
  const struct {
    const char* call;
    const char* error;  // null: the call returns without an error
  } cases[] = {
      {"vlib.LoadChannelGroup()", nullptr},
      {"vlib.LoadChannelGroup(nil, 'P')", nullptr},
      {"vlib.LoadChannelGroup({}, 'P')", nullptr},
      {"vlib.LoadChannelGroup(string.rep('a', 400), 'P')", nullptr},
      {"vlib.RemoveChannelGroup()", nullptr},
      {"vlib.RemoveChannelGroup(true, 1)", nullptr},
      {"vlib.LoadBuffer(nil, channel.GetChild(0))", nullptr},
      {"vlib.LoadBuffer('notes.txt', channel.GetChild(5))", "`channel' expected"},
      {"vlib.LoadBuffer('notes.txt', 5)", "`channel' expected"},
      {"vlib.LoadTextureDQ('a.png', {})", "`channel' expected"},
      {"vlib.LoadChannelGroupDQ(nil, 'P')", nullptr},
      {"vlib.RemoveDQ() vlib.RemoveDQ({})", nullptr},
      {"assert(vlib.GetTable() == nil and vlib.GetTable({}) == nil and vlib.GetTable('none') == nil)", nullptr},
  };
  Tvo_TextChannel* text = NewText();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    Tvo_Lua* lua = NewLua();
    Link(lua, text);
    ASSERT_TRUE(lua->SetScript((std::string("function CallChannel() ") + c.call + " end").c_str()));
    const bool ran = lua->RunScriptCall();
    if (c.error) {
      EXPECT_FALSE(ran);
      EXPECT_THAT(lua->GetError(), HasSubstr(c.error));
    } else {
      EXPECT_TRUE(ran) << lua->GetError();
    }
  }
  EXPECT_TRUE(GroupsOfPool("P").empty());
}

}  // namespace
}  // namespace luatest
