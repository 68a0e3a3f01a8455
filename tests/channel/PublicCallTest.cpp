// Resolving public calls among registered groups: remembered targets,
// requests the engine answers when a group offers its public channels,
// autoload refusals with their messages, removal, and what a call does to the
// group it calls (tree count, parameter channel).

#include <EngineCore/channel/PublicCallInfo.h>
#include <EngineCore/foundation/BoundedText.h>

#include "ChannelTestSupport.h"

namespace channeltest {
namespace {

class PublicCallTest : public ChannelTest {
 protected:
  // A group of the pool, registered; with a file name, autoload has a place
  // to resolve file names against.
  Tvk_ChannelGroup* Pool(const char* pool, const char* fileName = nullptr, int nr = 0) {
    Tvk_ChannelGroup* group = engine->CreateNewGroup(pool, nr > 0, nr);
    if (fileName) group->SetChannelGroupFileName(fileName);
    return group;
  }
  TestChannel* Public(Tvk_ChannelGroup* group, const char* name, ChannelType type = MakeType(kTypeA, kBaseOfA)) {
    auto* channel = new TestChannel(name, type);
    group->AddChannel(channel);
    channel->SetChannelInterfaceType(TVO_PUBLIC);
    return channel;
  }
  TestChannel* Call(Tvk_ChannelGroup* group, const char* channelName, const char* pool, bool autoLoad,
                    const char* file = "parts.cgr", int nr = 0) {
    auto* call = new TestChannel("Call");
    group->AddChannel(call);
    call->SetChannelInterfaceType(TVO_PUBLICCALL);
    PublicCallInfo info;
    CopyText(info.channelName, channelName, sizeof info.channelName - 1);
    CopyText(info.poolName, pool, sizeof info.poolName - 1);
    CopyText(info.fileName, file, sizeof info.fileName - 1);
    info.requestedPublicChannelNr = nr;
    info.autoLoadGroup = autoLoad ? 1 : 0;
    EXPECT_TRUE(channelInternal.SetPublicCallInfo(call, info));
    return call;
  }
  Tvk_Channel* Resolve(Tvk_Channel* call, bool forCall = false) {
    return channelInternal.GetPublicChannelForPublicCall(call, forCall);
  }
  std::vector<std::string> Errors() { return Sink().TextsOfType(kMessageError); }
};

TEST_F(PublicCallTest, AFoundPublicChannelIsRememberedUntilItGoes) {
  Tvk_ChannelGroup* cars = Pool("Cars");
  TestChannel* speed = Public(cars, "Speed");
  TestChannel* call = Call(Pool("Caller"), "SPEED", "Cars", false);
  EXPECT_EQ(Resolve(call), speed);

  // A renamed public channel stays the target: the call is not told.
  speed->SetChannelName("Velocity");
  EXPECT_EQ(Resolve(call), speed);

  // Becoming private is a removal: the call searches again, finds nothing
  // and waits for an offer.
  speed->SetChannelInterfaceType(TVO_PRIVATE);
  EXPECT_EQ(Resolve(call), nullptr);
  TestChannel* again = Public(cars, "Speed");
  EXPECT_EQ(Resolve(call), nullptr) << "a request is out: no search until a group offers";
  cars->CheckPublicChannels();
  EXPECT_EQ(Resolve(call), again);

  cars->RemoveChannel(again);
  EXPECT_EQ(Resolve(call), nullptr);
  TestChannel* third = Public(cars, "Speed");
  cars->CheckPublicChannels();
  EXPECT_EQ(Resolve(call), third);
}

TEST_F(PublicCallTest, APublicChannelOfAnotherBaseTypeIsNeverTheTarget) {
  Tvk_ChannelGroup* cars = Pool("Cars");
  Public(cars, "Speed", MakeType(kTypeB, kTypeB));
  TestChannel* call = Call(Pool("Caller"), "Speed", "Cars", false);
  EXPECT_EQ(Resolve(call), nullptr);
  // The search found it, so no request was left: a compatible channel is
  // found by the next search.
  cars->RemoveChannel(cars->GetChannel(0));
  TestChannel* compatible = Public(cars, "Speed");
  EXPECT_EQ(Resolve(call), compatible);
}

// Request answering compares pool names with an identical first character;
// the group-side search ignores case throughout.
TEST_F(PublicCallTest, PoolNamesOfRequestsMustMatchWithTheirFirstCharacter) {
  struct Case {
    const char* callPool;
    const char* groupPool;
    bool answered;
  };
  const Case cases[] = {{"cars", "CARS", false}, {"Cars", "CARS", true}, {"Cars", "Trucks", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.callPool) + " / " + c.groupPool);
    engine->engineInterfaceExt->ReleaseGroups();
    TestChannel* call = Call(Pool("Caller"), "Speed", c.callPool, false);
    EXPECT_EQ(Resolve(call), nullptr);
    Tvk_ChannelGroup* offering = Pool(c.groupPool);
    TestChannel* speed = Public(offering, "Speed");
    offering->CheckPublicChannels();
    EXPECT_EQ(Resolve(call), c.answered ? speed : nullptr);
  }
  engine->engineInterfaceExt->ReleaseGroups();
  TestChannel* call = Call(Pool("Caller"), "Speed", "cars", true, "");
  TestChannel* speed = Public(Pool("CARS"), "Speed");
  EXPECT_EQ(Resolve(call), speed) << "the search itself ignores case";
}

// An instance number other than 0 is never loaded: with autoload on the call
// searches every time and waits for nothing; with autoload off it waits for
// an offer from that instance.
TEST_F(PublicCallTest, OtherInstancesAreSearchedOrWaitedForButNeverLoaded) {
  Tvk_ChannelGroup* caller = Pool("Caller", "/nowhere/caller.cgr");
  TestChannel* searching = Call(caller, "Speed", "Cars", true, "parts.cgr", 2);
  TestChannel* waiting = Call(caller, "Speed", "Cars", false, "parts.cgr", 2);
  EXPECT_EQ(Resolve(searching), nullptr);
  EXPECT_EQ(Resolve(waiting), nullptr);

  Tvk_ChannelGroup* second = Pool("Cars", nullptr, 2);
  ASSERT_NE(second, nullptr);
  TestChannel* speed = Public(second, "Speed");
  EXPECT_EQ(Resolve(searching), speed);
  EXPECT_EQ(Resolve(waiting), nullptr);
  second->CheckPublicChannels();
  EXPECT_EQ(Resolve(waiting), speed);
  EXPECT_FALSE(Sink().Contains("Couldn't autoload group"));
}

// The pool is there but lacks the channel: reported once, autoload goes off,
// and the call waits for a public channel of that name.
TEST_F(PublicCallTest, ALoadedPoolWithoutTheChannelIsReportedOnceThenWaitedFor) {
  Tvk_ChannelGroup* cars = Pool("Cars");
  TestChannel* call = Call(Pool("Caller", "/proj/main.cgr"), "Speed", "Cars", true, "parts.cgr");
  Sink().Clear();
  EXPECT_EQ(Resolve(call), nullptr);
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "Tvk_Channel::GetPublicChannelForPublicCall error looking for channel",
                          "Call  : is a public channel looking for a non existing channel",
                          "Original Poolname : Caller",
                          "Original Filename : /proj/main.cgr",
                          "Target Filename : parts.cgr",
                          "Non existing channel : Speed",
                          "Target Poolname : Cars",
                          "Target Filename : parts.cgr",
                          "Autoload turned off",
                          "Reason for error might be that the target public channel has been renamed or deleted but "
                          "the group still exists!!",
                      }));
  EXPECT_FALSE(channelInternal.GetAutoLoadGroup(call));
  Sink().Clear();
  EXPECT_EQ(Resolve(call), nullptr);
  EXPECT_TRUE(Errors().empty());
  TestChannel* speed = Public(cars, "Speed");
  cars->CheckPublicChannels();
  EXPECT_EQ(Resolve(call), speed);
}

TEST_F(PublicCallTest, AFileThatDoesNotLoadTurnsAutoloadOff) {
  TestChannel* call = Call(Pool("Caller", "/no/such/folder/main.cgr"), "Speed", "Cars", true, "parts.cgr");
  Sink().Clear();
  EXPECT_EQ(Resolve(call), nullptr);
  const std::vector<std::string> errors = Errors();
  ASSERT_GE(errors.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(errors.end() - 4, errors.end()),
            (std::vector<std::string>{"Couldn't autoload group", "parts.cgr", "/no/such/folder/main.cgr",
                                      "/no/such/folder/parts.cgr"}));
  EXPECT_FALSE(channelInternal.GetAutoLoadGroup(call));
  EXPECT_EQ(engine->GetChannelGroup(1), nullptr) << "the group that failed to load is gone again";
}

// Nothing to resolve the file name against, or no name at all: no attempt.
TEST_F(PublicCallTest, AutoloadNeedsTheCallersFileAndATargetFile) {
  TestChannel* unsaved = Call(Pool("Unsaved"), "Speed", "Cars", true, "parts.cgr");
  TestChannel* nameless = Call(Pool("Caller", "/proj/main.cgr"), "Speed", "Cars", true, "x");
  Sink().Clear();
  EXPECT_EQ(Resolve(unsaved), nullptr);
  EXPECT_EQ(Resolve(nameless), nullptr);
  EXPECT_TRUE(Sink().Messages().empty());
  EXPECT_TRUE(channelInternal.GetAutoLoadGroup(unsaved));
}

TEST_F(PublicCallTest, DynamicAutoloadOfALoadedPoolTurnsItselfOff) {
  Pool("Cars");
  TestChannel* call = Call(Pool("Caller", "/proj/main.cgr"), "Speed", "Cars", false);
  channelInternal.SetDynamicAutoLoadGroup(call, true);
  Sink().Clear();
  EXPECT_EQ(Resolve(call), nullptr);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Error channel not found dissabeling dynamic loading"});
  EXPECT_FALSE(channelInternal.GetDynamicAutoLoadGroup(call));
}

// What a call does to the group it calls, by tree count mode: mode 0 never
// starts a new pass there, mode 1 when the call brings links, mode 2 always.
// A call with links becomes the group's parameter channel; one without
// clears it.
TEST_F(PublicCallTest, TreeCountModesDecideWhenTheCalledGroupCalculatesAgain) {
  Tvk_ChannelGroup* cars = Pool("Cars");
  Public(cars, "Speed");
  ParameterInterfaceInfo parameter{};
  CopyText(parameter.name, "Gain", kParameterNameMaxChars);
  parameter.typeGuid = kTypeA;
  cars->AddParameterInfo(parameter);
  Tvk_ChannelGroup* caller = Pool("Caller");
  auto* argument = new TestChannel("argument");
  caller->AddChannel(argument);

  struct Case {
    std::uint8_t mode;
    bool linked;
    int advance;
  };
  const Case cases[] = {{0, true, 0}, {1, false, 0}, {1, true, 1}, {2, false, 1}, {2, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << (c.linked ? " linked" : ""));
    TestChannel* call = Call(caller, "Speed", "Cars", false);
    channelInternal.SetTreeCountMode(call, c.mode);
    if (c.linked) {
      ASSERT_GE(call->SetChild(argument, -1, 0), 0);
    }
    cars->SetParameterChannel(call);
    const int before = cars->GetTreeCalculateCount();
    ASSERT_NE(Resolve(call, true), nullptr);
    EXPECT_EQ(cars->GetTreeCalculateCount() - before, c.advance);
    EXPECT_EQ(cars->GetParameterChannel(0), c.linked ? argument : nullptr);
    const int inquired = cars->GetTreeCalculateCount();
    Resolve(call, false);
    EXPECT_EQ(cars->GetTreeCalculateCount(), inquired) << "an inquiry changes nothing there";
  }
}

// A public channel switch is answered by the channel it forwards to.
TEST_F(PublicCallTest, APublicSwitchAnswersWhatItForwardsTo) {
  Tvk_ChannelGroup* cars = Pool("Cars");
  auto* target = new TestChannel("target");
  cars->AddChannel(target);
  auto* forwarding = new ForwardingChannel("Switch", target);
  cars->AddChannel(forwarding);
  forwarding->SetChannelInterfaceType(TVO_PUBLICCUSTOMCHANNELGET);
  TestChannel* call = Call(Pool("Caller"), "Switch", "Cars", false);
  EXPECT_EQ(Resolve(call, true), target);
}

TEST_F(PublicCallTest, InstanceNumbersBeyondWhatAnyGroupHasResolveToNothing) {
  Public(Pool("Cars"), "Speed");
  Tvk_ChannelGroup* caller = Pool("Caller");
  for (int nr : {-1, 1 << 30}) {
    TestChannel* call = Call(caller, "Speed", "Cars", false, "parts.cgr", nr);
    EXPECT_EQ(Resolve(call), nullptr) << nr;
  }
}

}  // namespace
}  // namespace channeltest
