// Interface type changes, the public-call record, and unique public names.

#include <cstring>
#include <functional>

#include <EngineCore/channel/PublicCallInfo.h>

#include "ChannelTestSupport.h"

namespace channeltest {
namespace {

class InterfaceTypeTest : public ChannelTest {};

// Once a channel is a public call, parameter or custom-get channel, any other change is refused
// with one error naming the type. The exception is that custom-get may become public custom-get,
// while public custom-get and public channels change freely.
TEST_F(InterfaceTypeTest, SomeTypesAreFinal) {
  struct Case {
    int from;
    int to;
    int result;
    const char* message;  // error message, or null
  };
  const Case cases[] = {
      {TVO_PUBLICCALL, TVO_PRIVATE, TVO_PUBLICCALL,
       "Tvk_Channel::SetChannelInterfaceType interface can't be changed TVO_PUBLICCALL"},
      {TVO_PARAMETER, TVO_PUBLIC, TVO_PARAMETER,
       "Tvk_Channel::SetChannelInterfaceType interface can't be changed TVO_PARAMETER"},
      {TVO_CUSTOMCHANNELGET, TVO_PUBLIC, TVO_CUSTOMCHANNELGET,
       "Tvk_Channel::SetChannelInterfaceType interface can't be changed TVO_CUSTOMCHANNELGET"},
      {TVO_CUSTOMCHANNELGET, TVO_PUBLICCUSTOMCHANNELGET, TVO_PUBLICCUSTOMCHANNELGET, nullptr},
      {TVO_PUBLICCUSTOMCHANNELGET, TVO_PRIVATE, TVO_PRIVATE, nullptr},
      {TVO_PUBLIC, TVO_PARAMETER, TVO_PARAMETER, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    TestChannel* channel = Make<TestChannel>("c");
    channel->SetChannelInterfaceType(c.from);
    // Cleared after the starting type is reached, so only messages from the change under test are
    // checked.
    Sink().Clear();
    channel->SetChannelInterfaceType(c.to);
    EXPECT_EQ(channel->GetChannelInterfaceType(), c.result);
    if (c.message) {
      EXPECT_EQ(Sink().TextsOfType(kMessageError), std::vector<std::string>{c.message});
    } else {
      EXPECT_TRUE(Sink().Messages().empty());
    }
  }
}

// Public calls and parameter channels start without links or declared
// positions, with their own record; a public call offers its placeholder
// position until it finds its public channel.
TEST_F(InterfaceTypeTest, PublicCallsAndParametersDropTheirLinks) {
  // Each type starts from a channel with one declared position and one link, so dropping them
  // shows in the counts.
  for (int type : {TVO_PUBLICCALL, TVO_PARAMETER}) {
    SCOPED_TRACE(type);
    TestChannel* channel = Make<TestChannel>("c");
    channel->SetChildCreateType(ChildCreation(), 0);
    channel->SetChild(Make<TestChannel>("a"), -1, 0);
    channel->SetChannelInterfaceType(type);
    EXPECT_EQ(channel->GetChildCount(), 0);
    // The result is 1 for the public call and 0 for the parameter channel. Only the parameter
    // channel gains a parameter record, and only the public call starts with auto-load on.
    EXPECT_EQ(channelInternal.GetChildCreationCount(channel), type == TVO_PUBLICCALL ? 1 : 0);
    EXPECT_EQ(channelInternal.GetParameterInfo(channel) != nullptr, type == TVO_PARAMETER);
    EXPECT_EQ(channelInternal.GetAutoLoadGroup(channel), type == TVO_PUBLICCALL);
  }
}

TEST_F(InterfaceTypeTest, PublicCallRecordAndItsAccessors) {
  TestChannel* call = Make<TestChannel>("call");
  call->SetChannelInterfaceType(TVO_PUBLICCALL);

  PublicCallInfo info = channelInternal.GetPublicCallInfo(call);
  EXPECT_STREQ(info.channelName, "No Name");
  EXPECT_STREQ(info.poolName, "No Pool");
  EXPECT_STREQ(info.fileName, "No File");
  EXPECT_EQ(info.requestedPublicChannelNr, 0);
  EXPECT_EQ(info.autoLoadGroup, 1);
  EXPECT_EQ(info.dynamicAutoLoadGroup, 0);

  // The two auto-load flags exclude each other: setting one clears the other.
  channelInternal.SetDynamicAutoLoadGroup(call, true);
  EXPECT_TRUE(channelInternal.GetDynamicAutoLoadGroup(call));
  EXPECT_FALSE(channelInternal.GetAutoLoadGroup(call));
  channelInternal.SetAutoLoadGroup(call, true);
  EXPECT_TRUE(channelInternal.GetAutoLoadGroup(call));
  EXPECT_FALSE(channelInternal.GetDynamicAutoLoadGroup(call));
  channelInternal.SetAutoLoadGroup(call, false);
  EXPECT_FALSE(channelInternal.GetAutoLoadGroup(call));

  channelInternal.SetRequestedPublicChannelNr(call, 2);
  EXPECT_EQ(channelInternal.GetPublicCallInfo(call).requestedPublicChannelNr, 2);
  TestChannel* plain = Make<TestChannel>("plain");
  // On a channel that is not a public call these setters change nothing visible, so auto-load
  // still reads false.
  channelInternal.SetRequestedPublicChannelNr(plain, 2);
  channelInternal.SetAutoLoadGroup(plain, true);
  EXPECT_FALSE(channelInternal.GetAutoLoadGroup(plain));

  // A record whose texts fill their fields without a terminator.
  PublicCallInfo given;
  // Each field is filled to its end with no terminator, yet the copy must still come back as ended
  // strings.
  std::memset(given.channelName, 'c', sizeof(given.channelName));
  std::memset(given.poolName, 'p', sizeof(given.poolName));
  std::memset(given.fileName, 'f', sizeof(given.fileName));
  given.requestedPublicChannelNr = 3;
  given.childCreation.userValue = 9;
  EXPECT_TRUE(channelInternal.SetPublicCallInfo(call, given));
  info = channelInternal.GetPublicCallInfo(call);
  // The three texts come back cut to 78, 78 and 259 characters.
  EXPECT_EQ(std::string(info.channelName), std::string(78, 'c'));
  EXPECT_EQ(std::string(info.poolName), std::string(78, 'p'));
  EXPECT_EQ(std::string(info.fileName), std::string(259, 'f'));
  EXPECT_EQ(info.requestedPublicChannelNr, 3);
  // The given userValue of 9 is not taken over; the stored position keeps userValue 1.
  EXPECT_EQ(info.childCreation.userValue, 1) << "the embedded position is always the default one";
  EXPECT_EQ(channelInternal.TranslateGroupInterfaceNr(call, 5), 5) << "no translation built yet";
}

// A public name already used in the same group by a public or public custom-get channel gets a
// two-digit counter, compared without regard to case. A private channel's name does not count.
TEST_F(InterfaceTypeTest, PublicNamesGetACounterInTheirGroup) {
  struct Case {
    std::vector<std::pair<std::string, int>> existing;  // name, interface type
    std::string name;
    std::string expected;
  };
  // The 500-character name is already at the name limit, yet the expected result is 504 characters
  // with "(02)" intact.
  const std::string longName(500, 'q');
  // A name ending in a two-digit counter such as "(09)" has it raised to "(10)". "(50)", the
  // one-digit "(7)", "(-5)" and unbalanced brackets are kept as plain text and get "(02)"
  // appended.
  const std::vector<Case> cases = {
      {{}, "Speed", "Speed"},
      {{{"Speed", TVO_PUBLIC}}, "Speed", "Speed(02)"},
      {{{"Speed", TVO_PUBLIC}, {"Speed(02)", TVO_PUBLIC}}, "Speed", "Speed(03)"},
      {{{"Speed(09)", TVO_PUBLIC}}, "Speed(09)", "Speed(10)"},
      {{{"Speed(50)", TVO_PUBLIC}}, "Speed(50)", "Speed(50)(02)"},
      {{{"Speed(7)", TVO_PUBLIC}}, "Speed(7)", "Speed(7)(02)"},
      {{{"X(-5)", TVO_PUBLIC}}, "X(-5)", "X(-5)(02)"},
      {{{"ab)", TVO_PUBLIC}}, "ab)", "ab)(02)"},
      {{{"a(bc", TVO_PUBLIC}}, "a(bc", "a(bc(02)"},
      {{{"speed", TVO_PUBLICCUSTOMCHANNELGET}}, "SPEED", "SPEED(02)"},
      {{{"Speed", TVO_PRIVATE}}, "Speed", "Speed"},
      {{{longName, TVO_PUBLIC}}, longName, longName + "(02)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A group built on the stack for the engine, fresh for each case.
    Tvk_ChannelGroup group(engine.Get());
    for (const auto& [name, type] : c.existing) {
      auto* other = new TestChannel(name.c_str());
      group.AddChannel(other);
      other->SetChannelInterfaceType(type);
    }
    auto* channel = new TestChannel(c.name.c_str());
    group.AddChannel(channel);
    channel->SetChannelInterfaceType(TVO_PUBLIC);
    EXPECT_EQ(channel->Name(), c.expected);
  }
}

}  // namespace
}  // namespace channeltest
