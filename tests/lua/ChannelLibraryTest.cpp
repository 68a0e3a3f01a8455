// The channel and channel group libraries: references by index, value and
// text channels, names, interface types, calls and group searches.

#include <initializer_list>
#include <string>
#include <vector>

#include "LuaWorld.h"

namespace luatest {
namespace {

using ::testing::HasSubstr;

// Each Run makes a fresh Lua channel and keeps it in lua_, so Error always reports the most recent
// Run.
class ChannelLibrary : public LuaWorld {
 protected:
  // Runs `body` as GetValue of a Lua channel linked to `children`.
  float Run(const std::string& body, std::initializer_list<Tvk_Channel*> children = {}) {
    lua_ = NewLua();
    for (Tvk_Channel* child : children) Link(lua_, child);
    const std::string script = "function GetValue() " + body + " end";
    // A load failure is recorded but the value is still read, so the test carries on and reports
    // both.
    EXPECT_TRUE(lua_->SetScript(script.c_str())) << lua_->GetError();
    // GetFloat calls the script's GetValue; a run that raises gives 0, which is why the error
    // tests expect 0.
    return lua_->GetFloat();
  }
  // GetError may be null after a clean run; that case becomes an empty string so it can be
  // compared and streamed.
  std::string Error() const { return lua_->GetError() ? lua_->GetError() : ""; }

  Tvo_Lua* lua_ = nullptr;
};

TEST_F(ChannelLibrary, ReadsAndWritesValueChannels) {
  Tvo_FloatChannel* value = NewValue(4.5f);
  EXPECT_FLOAT_EQ(Run("local ch = channel.GetChild(0) ch:SetValue(ch:GetValue() * 2) return ch:GetValue()", {value}),
                  9.0f);
  EXPECT_FLOAT_EQ(value->GetFloat(), 9.0f);
  // The old value keeps what the channel held before the script's set: 4.5, doubled to 9.
  EXPECT_FLOAT_EQ(value->GetOldFloat(), 4.5f);
}

TEST_F(ChannelLibrary, ReadsOtherScriptsAsValueChannels) {
  Tvo_Lua* inner = NewLua("function GetValue() return 6 end");
  EXPECT_FLOAT_EQ(Run("return channel.GetChild(0):GetValue() + 1", {inner}), 7.0f);
}

TEST_F(ChannelLibrary, ReadsAndWritesTextChannels) {
  Tvo_TextChannel* text = NewText();
  EXPECT_FLOAT_EQ(Run("local ch = channel.GetChild(0) if ch:GetText() ~= '' then return -1 end "
                      "ch:SetText('abc') return #ch:GetText()",
                      {text}),
                  3.0f)
      << Error();
  EXPECT_STREQ(text->GetText(), "abc");
  // The number 12 is passed where text is expected; only the stored text is checked, not the
  // returned value.
  Run("channel.GetChild(0):SetText(12) return 1", {text});
  EXPECT_STREQ(text->GetText(), "12") << "a number is taken as text";
}

// The interpreter may collect garbage, and so run finalisers, while it makes
// the string GetText answers; a finaliser that sets the text meanwhile must
// not pull the bytes from under it. With no pause and no step limit, every
// allocation runs a whole collection.
TEST_F(ChannelLibrary, AFinaliserChangingTheTextWhileItIsReadLeavesTheReadWhole) {
  // Each of the 20 passes queues a finaliser that sets a run of 51 to 70 'z's, then forces a
  // collection before reading. A read is whole only if it is the start text or made of 'z' alone,
  // and a mix of the two fails the run with -1.
  Tvo_TextChannel* text = NewText("start");
  EXPECT_FLOAT_EQ(Run(std::string(kFinaliseAtNextAllocation) +
                          "local ch = channel.GetChild(0) "
                          "for i = 1, 20 do "
                          "  drop(function() ch:SetText(string.rep('z', 50 + i)) end) wipe() "
                      "  local t = ch:GetText() "
                      "  if t ~= 'start' and t ~= string.rep('z', #t) then return -1 end "
                      "end return 1",
                      {text}),
                  1.0f)
      << Error();
}

TEST_F(ChannelLibrary, EmptyLinksAndOutOfRangeIndicesGiveNil) {
  // No children are linked, so index 0 is empty; -3 and 1e300 fall outside the links.
  EXPECT_FLOAT_EQ(Run("return channel.GetChild(0) == nil and channel.GetChild(-3) == nil and "
                      "channel.GetChild(1e300) == nil and channel.GetPublic(5, 0) == nil and 1 or 0"),
                  1.0f)
      << Error();
}

TEST_F(ChannelLibrary, ChildIndicesAreTruncatedTowardZero) {
  Tvo_FloatChannel* first = NewValue(10.0f);
  Tvo_FloatChannel* second = NewValue(20.0f);
  const struct {
    const char* index;
    float value;
  } cases[] = {{"1.9", 20.0f}, {"-0.5", 10.0f}, {"0.99", 10.0f}, {"1", 20.0f}, {"'1'", 20.0f}};
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(Run(std::string("return channel.GetChild(") + c.index + "):GetValue()", {first, second}), c.value)
        << c.index << ": " << Error();
  }
  // Both arguments are cut toward zero, so 1.7 picks the second link.
  EXPECT_FLOAT_EQ(Run("return channel.GetPublic(1.7, 0.2):GetValue()", {first, second}), 20.0f)
      << "GetPublic of an ordinary link is GetChild";
}

struct WrongUse {
  const char* body;
  const char* error;  // the whole error text: raised without a position
};

// Run links the value channel as child 0 and the text channel as child 1, so every entry uses the
// other kind of channel.
const WrongUse kWrongUses[] = {
    {"channel.GetChild(0):GetText()", "Error in GetText() channel was not a text channel"},
    {"channel.GetChild(0):SetText('x')", "Error in SetText() channel was not a text channel"},
    {"channel.GetChild(1):GetValue()", "Error in GetValue() channel was not a value channel"},
    {"channel.GetChild(1):SetValue(2)", "Error in SetValue() channel was not a value channel"},
};

TEST_F(ChannelLibrary, WrongKindsRaiseTheirTextsWithoutPosition) {
  Tvo_FloatChannel* value = NewValue(1.0f);
  Tvo_TextChannel* text = NewText("t");
  for (const WrongUse& c : kWrongUses) {
    // " return 1" is appended, so a result of 0 shows that the call raised before the end of the
    // body.
    EXPECT_FLOAT_EQ(Run(std::string(c.body) + " return 1", {value, text}), 0.0f);
    EXPECT_EQ(Error(), c.error) << c.body;
  }
  // Neither channel changes after the failed calls.
  EXPECT_STREQ(text->GetText(), "t");
  EXPECT_FLOAT_EQ(value->GetFloat(), 1.0f);
}

// Each body breaks the argument contract: a dot call gets a number or a foreign proxy as its
// channel, a text instead of a number, no argument, or a channel where a group is due.
TEST_F(ChannelLibrary, ArgumentsOfTheWrongTypeRaiseTheStandardArgumentError) {
  Tvo_FloatChannel* value = NewValue(1.0f);
  const struct {
    const char* body;
    const char* explanation;
  } cases[] = {
      {"local f = channel.GetChild(0).GetValue f(5)", "`channel' expected"},
      {"channel.GetChild(0).SetValue(newproxy(true), 1)", "`channel' expected"},
      {"channel.GetChild(0):SetValue('many')", "number expected"},
      {"channel.GetChild()", "number expected"},
      {"channelGroup.GetGroup('Pool').GetChannelOfSameTypeInGroup(channel.GetChild(0), channel.GetChild(0))",
       "`channelgroup' expected"},
      {"channelGroup.GetGroup('Pool'):GetChannelOfSameTypeInGroup(7)", "`channel' expected"},
      {"channelGroup.GetGroup()", "string expected"},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(Run(std::string(c.body) + " return 1", {value}), 0.0f);
    EXPECT_THAT(Error(), HasSubstr("bad argument")) << c.body;
    EXPECT_THAT(Error(), HasSubstr(c.explanation)) << c.body;
  }
}

// A reference holds indices: once its channel is gone it resolves to nothing.
// Readers and calls raise, setters do nothing.
TEST_F(ChannelLibrary, ReferencesToDeletedChannelsResolveToNothing) {
  // Every case gets its own value channel and Lua channel, so removing one channel cannot affect
  // the next case.
  const struct {
    const char* use;
    const char* error;  // nullptr: the run succeeds
  } cases[] = {
      {"kept:GetValue()", "Error in GetValue() channel was NULL"},
      {"kept:GetText()", "Error in GetText() channel was NULL"},
      {"kept:CallChannel()", "Error in CallChannel() channel was NULL"},
      {"kept:SetValue(1) kept:SetText('x') kept:SetName('n') kept:SetPublic(1)", nullptr},
  };
  for (const auto& c : cases) {
    Tvo_FloatChannel* value = NewValue(3.0f);
    Tvo_Lua* lua = NewLua();
    Link(lua, value);
    const std::string script =
        std::string("function CallChannel() kept = channel.GetChild(0) end function GetValue() ") + c.use +
        " return 1 end";
    // CallChannel stores the reference in the global kept; GetValue then uses it after the channel
    // is gone.
    ASSERT_TRUE(lua->SetScript(script.c_str()));
    ASSERT_TRUE(lua->RunScriptCall());
    // The channel is removed from the pool only after the reference was taken; GetFloat below then
    // runs GetValue against nothing.
    ASSERT_TRUE(pool_->RemoveChannel(value));
    if (c.error) {
      EXPECT_FLOAT_EQ(lua->GetFloat(), 0.0f);
      EXPECT_STREQ(lua->GetError(), c.error);
    } else {
      EXPECT_FLOAT_EQ(lua->GetFloat(), 1.0f) << lua->GetError();
    }
  }
}

TEST_F(ChannelLibrary, RenamesOnlyWithAText) {
  Tvo_FloatChannel* value = NewValue(1.0f);
  value->SetChannelName("Old");
  // An empty name is ignored and the old name stays.
  Run("channel.GetChild(0):SetName('') return 1", {value});
  EXPECT_STREQ(value->GetChannelName(), "Old");
  Run("channel.GetChild(0):SetName('New') return 1", {value});
  EXPECT_STREQ(value->GetChannelName(), "New");
}

TEST_F(ChannelLibrary, SetPublicKnowsOnlyPrivateAndPublic) {
  Tvo_FloatChannel* value = NewValue(1.0f);
  value->SetChannelName("Shared");
  const struct {
    int mode;
    int type;
  } steps[] = {{1, TVO_PUBLIC}, {2, TVO_PUBLIC}, {0, TVO_PRIVATE}, {-1, TVO_PRIVATE}, {1, TVO_PUBLIC}};
  for (const auto& step : steps) {
    Run("channel.GetChild(0):SetPublic(" + std::to_string(step.mode) + ") return 1", {value});
    EXPECT_EQ(value->GetChannelInterfaceType(), step.type) << "mode " << step.mode;
  }
}

TEST_F(ChannelLibrary, CallsLinkedChannels) {
  // Each CallChannel adds one to a script global, so two calls make GetValue return 2.
  Tvo_Lua* counter = NewLua("calls = 0 function CallChannel() calls = calls + 1 end function GetValue() return calls end");
  EXPECT_FLOAT_EQ(Run("local ch = channel.GetChild(0) ch:CallChannel() ch:CallChannel() return ch:GetValue()", {counter}),
                  2.0f);
}

class ChannelGroupLibrary : public ChannelLibrary {
 protected:
  // Groups by index: 0 Pool (the fixture's), 1 Other, 2..4 the array "Bank"
  // numbered 0..2, each holding a value channel whose value is its index.
  ChannelGroupLibrary() {
    // The index into groups_ matches the table in the comment above: 0 is the pool, 1 is Other,
    // and 2 to 4 are the Bank array.
    groups_.push_back(pool_);
    groups_.push_back(engine_->CreateNewGroup("Other", false, -1));
    for (int i = 0; i < 3; ++i) groups_.push_back(engine_->CreateNewGroup("Bank", true, -1));
    for (std::size_t i = 1; i < groups_.size(); ++i) {
      auto* value = static_cast<Tvo_FloatChannel*>(NewChannel(kValueChannelType, groups_[i]));
      // Each added group's value channel holds its own index in groups_, so a found group can be
      // named by the value it returns.
      value->SetFloat(static_cast<float>(i));
    }
  }
  std::vector<Tvk_ChannelGroup*> groups_;
};

TEST_F(ChannelGroupLibrary, FindsTheLowestIndexedGroupByPoolNameIgnoringCase) {
  // The third Bank group must have pool number 2, or the expected values in the cases below would
  // not match.
  ASSERT_EQ(groups_[4]->GetPoolNr(), 2);
  Tvo_FloatChannel* model = NewValue(0.0f);
  const struct {
    const char* call;
    float value;  // the found group's value channel; -1: no group
  } cases[] = {
      {"channelGroup.GetGroup('BANK')", 2.0f},
      {"channelGroup.GetGroup('bAnK', 2)", 4.0f},
      {"channelGroup.GetGroup('Bank', '1')", 3.0f},
      {"channelGroup.GetGroup('Bank', 1.8)", 3.0f},
      {"channelGroup.GetGroup('Bank', 7)", -1.0f},
      {"channelGroup.GetGroup('Other', 'x')", 1.0f},
      {"channelGroup.GetGroup('')", -1.0f},
      {"channelGroup.GetGroup('Nowhere')", -1.0f},
  };
  for (const auto& c : cases) {
    engine_.sink.Clear();
    // The group is read back through the type search on a linked value channel, so each case
    // yields one number.
    const float found =
        Run(std::string("local g = ") + c.call +
                " if g == nil then return -1 end return g:GetChannelOfSameTypeInGroup(channel.GetChild(0)):GetValue()",
            {model});
    EXPECT_FLOAT_EQ(found, c.value) << c.call << ": " << Error();
    // The rfind at position 0 checks for a prefix: a found group leaves "Found group:" as the last
    // sink message.
    const bool reportedFound = !Errors().empty() && Errors().back().rfind("Found group:", 0) == 0;
    EXPECT_EQ(reportedFound, c.value >= 0.0f) << c.call;
    if (c.value < 0.0f) {
      // Each miss also leaves its own message; the sink was cleared before each case, so no
      // earlier case can supply it.
      EXPECT_TRUE(engine_.sink.Contains("Could not get group GetGroup in Lua Script")) << c.call;
    }
  }
}

// Same type means same base type: a Lua channel finds the first value
// channel of the group, itself included as a candidate.
TEST_F(ChannelGroupLibrary, SameTypeSearchComparesBaseTypes) {
  // Mixed holds, in order, a text channel, a value channel and a Lua channel.
  Tvk_ChannelGroup* mixed = engine_->CreateNewGroup("Mixed", false, -1);
  auto* text = static_cast<Tvo_TextChannel*>(NewChannel(kTextChannelType, mixed));
  text->SetText("first text");
  auto* value = static_cast<Tvo_FloatChannel*>(NewChannel(kValueChannelType, mixed));
  value->SetFloat(42.0f);
  auto* script = static_cast<Tvo_Lua*>(NewChannel(kLuaScriptType, mixed));
  ASSERT_TRUE(script->SetScript("function GetValue() return 5 end"));
  Tvo_TextChannel* otherText = NewText("other");

  EXPECT_FLOAT_EQ(Run("local g = channelGroup.GetGroup('Mixed') "
                      "return g:GetChannelOfSameTypeInGroup(channel.GetChild(0)):GetValue()",
                      {script}),
                  42.0f)
      << Error();
  // Linking a text channel finds the first text in Mixed, "first text", whose length is 10.
  EXPECT_FLOAT_EQ(Run("local g = channelGroup.GetGroup('Mixed') "
                      "return #g:GetChannelOfSameTypeInGroup(channel.GetChild(0)):GetText()",
                      {otherText}),
                  10.0f)
      << Error();
  // A fresh Lua channel is also of value base type, so the search is never nil here and the body
  // returns 0.
  EXPECT_FLOAT_EQ(Run("local g = channelGroup.GetGroup('Mixed') "
                      "return g:GetChannelOfSameTypeInGroup(channel.GetChild(0)) == nil and 1 or 0",
                      {NewLua()}),
                  0.0f)
      << "a value channel is always found";

  // A reference to a group that was deleted finds nothing.
  Tvo_Lua* keeper = NewLua();
  // The keeper needs a linked value channel so its GetValue can search by that channel's type.
  Link(keeper, NewValue(1.0f));
  ASSERT_TRUE(keeper->SetScript(
      "function CallChannel() g = channelGroup.GetGroup('Mixed') end "
      "function GetValue() return g:GetChannelOfSameTypeInGroup(channel.GetChild(0)) == nil and 1 or 0 end"));
  ASSERT_TRUE(keeper->RunScriptCall());
  // While Mixed exists the search finds a value channel, so the result is not nil and gives 0.
  EXPECT_FLOAT_EQ(keeper->GetFloat(), 0.0f);
  engine_->DeleteChannelGroup(mixed->GetGroupIndex());
  // The stored group reference now resolves to nothing and the search yields nil.
  EXPECT_FLOAT_EQ(keeper->GetFloat(), 1.0f) << keeper->GetError();
}

}  // namespace
}  // namespace luatest
