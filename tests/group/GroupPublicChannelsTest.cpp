/*
 * Tests how a channel group finds its public channels and how public calls into a pool react when
 * channels are offered, removed or change their interface. Call info is built with both autoload
 * flags cleared, so a call can only resolve to a channel already in a registered group. Tests that
 * need two groups create both through the engine. The first tests use the fixture's group alone. A
 * call gets its child links from GetChildCreateType, and a child count of zero afterwards shows
 * that its link positions were thrown away.
 */
#include <gtest/gtest.h>

#include <string>

#include <EngineCore/channel/ChannelInternal.h>
#include <EngineCore/channel/PublicCallInfo.h>
#include <EngineCore/foundation/BoundedText.h>

#include "GroupFixture.h"

namespace grouptest {
namespace {

// The requested number becomes the pool number the lookup must match. Both autoload fields are
// zero, so resolving never loads a group file.
PublicCallInfo CallInfo(const char* channelName, const char* poolName, int nr = 0) {
  PublicCallInfo info;
  CopyText(info.channelName, channelName, sizeof(info.channelName) - 1);
  CopyText(info.poolName, poolName, sizeof(info.poolName) - 1);
  info.requestedPublicChannelNr = nr;
  info.autoLoadGroup = 0;
  info.dynamicAutoLoadGroup = 0;
  return info;
}

class PublicChannelTest : public GroupTest {
 protected:
  LinkingChannel* AddPublic(const char* name, Tvk_ChannelGroup* target = nullptr) {
    LinkingChannel* channel = Add(name, target);
    channel->SetChannelInterfaceType(TVO_PUBLIC);
    return channel;
  }
  // Every call made here is named "Call", which is the name the deletion log later expects.
  LinkingChannel* AddPublicCall(const char* channelName, const char* poolName, Tvk_ChannelGroup* target = nullptr) {
    LinkingChannel* call = Add("Call", target);
    call->SetChannelInterfaceType(TVO_PUBLICCALL);
    channelInternal.SetPublicCallInfo(call, CallInfo(channelName, poolName));
    return call;
  }
};

// The pool number must match (1 against 0), and pool and channel names are compared ignoring case.
// Names count only up to 79 characters: 79 'x' plus 'A' is found by 79 'x' plus 'B'. A name whose
// 79th character differs ('y' after 78 'x') is not found.
TEST_F(PublicChannelTest, APublicChannelIsFoundByPoolNumberPoolNameAndName) {
  const std::string longName = std::string(79, 'x');
  group->SetPoolName("Cars");
  group->SetPoolNr(0);
  Add("Speed");  // private: never found
  LinkingChannel* speed = AddPublic("speed");
  LinkingChannel* longOne = AddPublic((longName + "A").c_str());

  struct Case {
    PublicCallInfo info;
    Tvk_Channel* expected;
    const char* what;
  };
  const Case cases[] = {
      {CallInfo("SPEED", "cars"), speed, "names ignore case"},
      {CallInfo("Speed", "Cars", 1), nullptr, "other pool number"},
      {CallInfo("Speed", "Trucks"), nullptr, "other pool"},
      {CallInfo("Wheel", "Cars"), nullptr, "no such channel"},
      {CallInfo((longName + "B").c_str(), "Cars"), longOne, "names compared on 79 characters"},
      {CallInfo((std::string(78, 'x') + "yA").c_str(), "Cars"), nullptr, "difference inside 79 characters"},
  };
  for (Case c : cases) EXPECT_EQ(group->GetPublicChannel(&c.info), c.expected) << c.what;
  EXPECT_EQ(group->GetPublicChannel(nullptr), nullptr);
}

// No pool name is set here, so even a call naming the empty pool finds nothing.
TEST_F(PublicChannelTest, AGroupWithoutPoolNameHasNoPublicChannels) {
  group->SetPoolNr(0);
  AddPublic("Speed");
  PublicCallInfo info = CallInfo("Speed", "");
  EXPECT_EQ(group->GetPublicChannel(&info), nullptr);
}

// A name counts as a duplicate only when another public channel already holds it, ignoring case.
// So the private "SPEED" clashes with the public "Speed", while "Speed" does not clash with
// itself. A nameless channel and a null channel are never duplicates.
TEST_F(PublicChannelTest, DuplicateNamesCountOnlyAgainstOtherPublicChannels) {
  LinkingChannel* speed = AddPublic("Speed");
  LinkingChannel* privateSpeed = Add("SPEED");
  LinkingChannel* nameless = Add(nullptr);
  EXPECT_TRUE(group->CheckDuplicatePublicChannelName(privateSpeed));
  EXPECT_FALSE(group->CheckDuplicatePublicChannelName(speed));
  EXPECT_FALSE(group->CheckDuplicatePublicChannelName(nameless));
  EXPECT_FALSE(group->CheckDuplicatePublicChannelName(nullptr));
}

// An interface change throws away the link positions of the public calls into
// that pool; calls into other pools keep theirs.
TEST_F(PublicChannelTest, InterfaceChangeResetsThePublicCallsIntoThePool) {
  LinkingChannel* intoCars = AddPublicCall("Speed", "Cars");
  LinkingChannel* intoTrucks = AddPublicCall("Speed", "Trucks");
  LinkingChannel* plain = Add("Plain");
  // Creating the child links gives each call link positions that a reset can be seen to drop.
  for (Tvk_Channel* call : {intoCars, intoTrucks}) channelInternal.GetChildCreateType(call, 0);
  ASSERT_GT(intoCars->GetChildCount(), 0);
  int plainNodes = plain->GetChildCount();

  // A change that names no pool resets nothing.
  group->CheckInterfaceChange(nullptr, nullptr);
  EXPECT_GT(intoCars->GetChildCount(), 0);

  // The pool name matches ignoring case, so only the call into "Cars" loses its links.
  group->CheckInterfaceChange("CARS", nullptr);
  EXPECT_EQ(intoCars->GetChildCount(), 0);
  EXPECT_GT(intoTrucks->GetChildCount(), 0);
  EXPECT_EQ(plain->GetChildCount(), plainNodes);
}

// Naming a public channel narrows the change to the calls resolving to it; an
// unresolved call does not.
TEST_F(PublicChannelTest, InterfaceChangeOfOnePublicChannelSparesUnresolvedCalls) {
  // The call has never resolved to "Elsewhere", so naming that channel does not reset it.
  LinkingChannel* call = AddPublicCall("Speed", "Cars");
  LinkingChannel* somePublic = Add("Elsewhere");
  channelInternal.GetChildCreateType(call, 0);
  ASSERT_GT(call->GetChildCount(), 0);
  group->CheckInterfaceChange("Cars", somePublic);
  EXPECT_GT(call->GetChildCount(), 0);
}

// Removing a parameter changes the interface of the group's pool, which every
// registered group hears about.
TEST_F(PublicChannelTest, RemovingAParameterResetsPublicCallsIntoThePool) {
  // Both groups are registered with the engine, so the caller group hears about a change in the
  // pool of "Cars".
  Tvk_ChannelGroup* cars = engine->CreateNewGroup("Cars", false, 0);
  Tvk_ChannelGroup* caller = engine->CreateNewGroup("Caller", false, 0);
  ASSERT_NE(cars, nullptr);
  ASSERT_NE(caller, nullptr);
  LinkingChannel* call = AddPublicCall("Speed", "Cars", caller);
  channelInternal.GetChildCreateType(call, 0);
  ASSERT_GT(call->GetChildCount(), 0);

  ParameterInterfaceInfo parameter{};
  cars->AddParameterInfo(parameter);
  // Adding and then removing parameter 0 changes the pool's interface once the parameter is
  // removed.
  cars->RemoveParameterInfo(0);
  EXPECT_EQ(call->GetChildCount(), 0);
}

// A public call left waiting for its public channel is answered when a group
// of that pool offers one; once the public channel is removed the call
// forgets it.
TEST_F(PublicChannelTest, OfferedPublicChannelsAnswerWaitingCallsUntilRemoved) {
  Tvk_ChannelGroup* caller = engine->CreateNewGroup("Caller", false, 0);
  Tvk_ChannelGroup* cars = engine->CreateNewGroup("Cars", false, 0);
  ASSERT_NE(caller, nullptr);
  ASSERT_NE(cars, nullptr);
  LinkingChannel* call = AddPublicCall("Speed", "Cars", caller);
  // No group offers "Speed" yet, so the call is left waiting.
  EXPECT_EQ(channelInternal.GetPublicChannelForPublicCall(call, false), nullptr);

  LinkingChannel* speed = AddPublic("Speed", cars);
  // The offer is made only when the group checks its public channels, not when the channel is
  // added.
  cars->CheckPublicChannels();
  EXPECT_EQ(channelInternal.GetPublicChannelForPublicCall(call, false), speed);

  // After removal the call no longer points at the deleted channel, and a later offer answers it
  // again.
  cars->RemoveChannel(speed);
  EXPECT_EQ(channelInternal.GetPublicChannelForPublicCall(call, false), nullptr);
  Tvk_Channel* again = AddPublic("Speed", cars);
  cars->CheckPublicChannels();
  EXPECT_EQ(channelInternal.GetPublicChannelForPublicCall(call, false), again);
}

// The engine drops the requests of a public call its group deletes, so a
// public channel offered later does not reach the deleted call.
TEST_F(PublicChannelTest, ARemovedPublicCallIsNotAnsweredLater) {
  Tvk_ChannelGroup* caller = engine->CreateNewGroup("Caller", false, 0);
  Tvk_ChannelGroup* cars = engine->CreateNewGroup("Cars", false, 0);
  ASSERT_NE(caller, nullptr);
  ASSERT_NE(cars, nullptr);
  LinkingChannel* call = AddPublicCall("Speed", "Cars", caller);
  EXPECT_EQ(channelInternal.GetPublicChannelForPublicCall(call, false), nullptr);
  // The call is deleted here while it is still waiting.
  caller->RemoveChannel(call);

  AddPublic("Speed", cars);
  cars->CheckPublicChannels();
  // The log holds only the one deletion of "Call". The later offer touches neither the deleted
  // call nor the new public channel.
  EXPECT_EQ(log.deleted, std::vector<std::string>{"Call"});
}

}  // namespace
}  // namespace grouptest
