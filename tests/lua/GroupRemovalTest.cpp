// A script may remove the group of its own channel, or that of a channel
// that called it, while those channels' code is still running: the groups
// leave the registry at once but their channels are freed only when the
// outermost run (or the frame) ends. Run under the sanitizers, a channel
// freed too early shows up as a use after free.

#include <string>

#include "LuaWorld.h"

namespace luatest {
namespace {

class GroupRemoval : public LuaWorld {
 protected:
  // A group of its own pool with a Lua channel linked to a value channel.
  Tvo_Lua* LuaInNewGroup(const char* pool, const std::string& script) {
    Tvk_ChannelGroup* group = engine_->CreateNewGroup(pool, false, 0);
    EXPECT_NE(group, nullptr);
    Tvo_Lua* lua = NewLua(nullptr, group);
    Link(lua, NewChannel(kValueChannelType, group));
    EXPECT_TRUE(lua->SetScript(script.c_str())) << lua->GetError();
    return lua;
  }
  void StartWith(Tvk_Channel* channel) {
    engine_->engineInterfaceExt->SetStartGroup(channel->GetChannelGroup()->GetGroupIndex());
    channel->GetChannelGroup()->SetStartChannel(channel->GetChannelIDIndexNr());
  }
};

// After removing its group the script goes on using its interpreter, its
// links and its channel's group.
constexpr char kRemovesItsOwnGroup[] = R"(
function CallChannel()
  vlib.RemoveChannelGroup('Self')
  local child = channel.GetChild(0)
  if child then child:SetValue(5) end
  after = string.rep('x', 1000)
  vlib.LoadChannelGroup('missing.cgr', 'Self')
end
)";

TEST_F(GroupRemoval, AScriptRemovesItsOwnGroupDuringAFrame) {
  StartWith(LuaInNewGroup("Self", kRemovesItsOwnGroup));
  RunFrame();
  EXPECT_TRUE(GroupsOfPool("Self").empty());
  RunFrame();  // nothing left to call
}

TEST_F(GroupRemoval, AScriptRemovesItsOwnGroupWhenCalledDirectly) {
  Tvo_Lua* lua = LuaInNewGroup("Self", kRemovesItsOwnGroup);
  lua->CallChannel();  // the channel is gone afterwards
  EXPECT_TRUE(GroupsOfPool("Self").empty());
  EXPECT_THAT(UserErrors(), ::testing::Not(::testing::Contains(::testing::HasSubstr("Error in lua script"))));
}

// The slot is free at once, so the script can load the pool again in the
// same run; the new group stays.
TEST_F(GroupRemoval, ARemovedPoolCanBeLoadedAgainInTheSameRun) {
  const std::string level = Fixture("level.cgr");
  Tvo_Lua* lua = LuaInNewGroup("Self", "function CallChannel() vlib.RemoveChannelGroup('Self', 0) "
                                       "vlib.LoadChannelGroup('" + level + "', 'Self', 0) end");
  lua->CallChannel();
  const auto groups = GroupsOfPool("Self");
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_NE(groups[0]->GetChannel("Level value"), nullptr);
}

// The callee removes the caller's group; the caller's run then goes on in
// its own interpreter and reaches its links again.
TEST_F(GroupRemoval, AScriptRemovesTheGroupOfItsCaller) {
  for (const bool byFrame : {true, false}) {
    SCOPED_TRACE(byFrame ? "during a frame" : "called directly");
    Tvo_Lua* callee = LuaInNewGroup("Callee", "function CallChannel() vlib.RemoveChannelGroup('Caller') end");
    Tvo_Lua* caller = LuaInNewGroup("Caller", R"(
function CallChannel()
  channel.GetChild(1):CallChannel()
  local value = channel.GetChild(0)
  if value then value:SetValue(2) end
  calls = (calls or 0) + string.len(string.rep('y', 100))
end
)");
    Link(caller, callee);
    if (byFrame) {
      StartWith(caller);
      RunFrame();
    } else {
      caller->CallChannel();
    }
    EXPECT_TRUE(GroupsOfPool("Caller").empty());
    EXPECT_EQ(GroupsOfPool("Callee").size(), 1u);
    engine_->DeleteChannelGroup(engine_->GetPoolGroup("Callee", 0)->GetGroupIndex());
  }
}

// When a group goes, its channels are deleted in slot order: the value
// channel before the Lua channel linked to it. The script's finaliser runs as
// its interpreter closes; it finds the channel library closed, and the link
// it would follow already empty.
TEST_F(GroupRemoval, AFinaliserAtTheGroupsReleaseReachesNoDeletedChannel) {
  Tvk_ChannelGroup* group = engine_->CreateNewGroup("Doomed", false, 0);
  ASSERT_NE(group, nullptr);
  NewChannel(kValueChannelType, group);
  Tvo_Lua* lua = NewLua(nullptr, group);
  Link(lua, group->GetChannel(0));
  ASSERT_TRUE(lua->SetScript(
      "keep = newproxy(true) getmetatable(keep).__gc = function() channel.GetChild(0):GetValue() end "
      "function GetValue() return channel.GetChild(0):GetValue() end"))
      << lua->GetError();
  EXPECT_FLOAT_EQ(lua->GetFloat(), 0.0f);
  EXPECT_EQ(lua->GetError(), nullptr);
  engine_->DeleteChannelGroup(group->GetGroupIndex());
  EXPECT_TRUE(GroupsOfPool("Doomed").empty());
}

}  // namespace
}  // namespace luatest
