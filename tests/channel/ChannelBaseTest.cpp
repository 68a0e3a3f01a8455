// The channel object itself: a new channel, names, change stamps, the type
// record, and ChannelInternal's answers for no channel at all.

#include <cstdint>
#include <functional>

#include <EngineCore/channel/ChannelDependency.h>
#include <EngineCore/channel/ChannelPools.h>
#include <EngineCore/channel/PublicCallInfo.h>

#include "ChannelTestSupport.h"

namespace channeltest {
namespace {

// Empty fixture subclass that gives these tests their own suite name while sharing ChannelTest's
// started engine and its cleanup of owned channels.
class ChannelBaseTest : public ChannelTest {};

// Checks the defaults a freshly built Tvk_Channel reports: private interface type, tree count mode
// 1, and no name, group, parameter record or pool record. It also expects zero children, link
// positions and tree recalculations.
TEST_F(ChannelBaseTest, NewChannelStartsPrivateNamelessAndOutsideAnyGroup) {
  Tvk_Channel* channel = Make<Tvk_Channel>();
  EXPECT_EQ(channel->GetChannelInterfaceType(), TVO_PRIVATE);
  EXPECT_EQ(channel->GetChannelName(), nullptr);
  EXPECT_EQ(channel->GetChannelGroup(), nullptr);
  // Equals the fixture's engine because the channel takes its engine from globalEngine, and
  // globalEngineGuard points that at engine before any Make call in the test body runs.
  EXPECT_EQ(channel->GetEngineInterface(), engine.Get());
  EXPECT_EQ(channelInternal.GetTreeCountMode(channel), 1);
  EXPECT_EQ(channelInternal.GetTreeRecalculateCount(channel), 0);
  EXPECT_FALSE(channelInternal.GetIgnoreTreeCount(channel));
  EXPECT_EQ(channelInternal.GetParameterInfo(channel), nullptr);
  EXPECT_FALSE(channelInternal.GetAutoLoadGroup(channel));
  EXPECT_EQ(channelInternal.GetChannelPoolInfo(channel), nullptr);
  EXPECT_FALSE(channel->GetIfUsePoolChannel());
  EXPECT_EQ(channel->GetChildCount(), 0);
  EXPECT_EQ(channelInternal.GetChildCreationCount(channel), 0);
}

// Names are stored as the channel's own copy, capped at 500 characters. A null argument is
// ignored, while an empty string replaces the name.
TEST_F(ChannelBaseTest, NamesAreCopiesCutTo500Characters) {
  Tvk_Channel* channel = Make<Tvk_Channel>();
  // 600 characters go in, so getting back exactly 500 shows the cut rather than the whole string.
  const std::string longName(600, 'q');
  channel->SetChannelName(longName.c_str());
  EXPECT_EQ(std::string(channel->GetChannelName()), std::string(500, 'q'));

  std::string shortName = "Speed";
  channel->SetChannelName(shortName.c_str());
  // Changing the caller's buffer after the call must leave the stored name alone, which only holds
  // if SetChannelName copied the text.
  shortName[0] = 'X';
  EXPECT_STREQ(channel->GetChannelName(), "Speed");

  channel->SetChannelName(nullptr);
  EXPECT_STREQ(channel->GetChannelName(), "Speed") << "a null name keeps the old one";
  channel->SetChannelName("");
  EXPECT_STREQ(channel->GetChannelName(), "");
}

// The stamp grows by the tick count plus one, in 32-bit arithmetic.
TEST_F(ChannelBaseTest, SetTimeStampAddsTheTickCountPlusOne) {
  Tvk_Channel* channel = Make<Tvk_Channel>();
  // Three rounds, so later checks run against a stamp that SetTimeStamp has already advanced.
  for (int i = 0; i < 3; ++i) {
    const std::uint32_t before = channel->GetTimeStamp();
    const std::uint32_t tickBefore = testsupport::TickCount();
    channel->SetTimeStamp();
    const std::uint32_t tickAfter = testsupport::TickCount();
    // Takes away the old stamp and the extra one, leaving the tick count that was added. For
    // example, a stamp of 10 set while the tick reads 100 becomes 111, and added is 100.
    const std::uint32_t added = channel->GetTimeStamp() - before - 1u;
    EXPECT_NE(channel->GetTimeStamp(), before);
    EXPECT_GE(added - tickBefore, 0u);
    // Both sides are differences from tickBefore in unsigned arithmetic, so the window check still
    // holds if the tick counter wraps between the two reads.
    EXPECT_LE(added - tickBefore, tickAfter - tickBefore);
  }
}

// Test channels are built outside any plug-in library: no GetType to ask.
TEST_F(ChannelBaseTest, ChannelWithoutTypeExportReportsTheDefaultRecord) {
  // Make<Tvk_Channel> sets no library handle, so there is nothing to ask for a type record.
  Tvk_Channel* channel = Make<Tvk_Channel>();
  const ChannelType type = channel->GetChannelType();
  // The default record has zero type and base guids and 54 in its second version entry.
  EXPECT_EQ(type.guid, kZeroGuid);
  EXPECT_EQ(type.baseGuid, kZeroGuid);
  EXPECT_EQ(type.versionInfo[1], 54);
  // Reporting the default record logs nothing.
  EXPECT_TRUE(Sink().Messages().empty());
}

// A plain channel is not a custom-get channel and holds no pool record. It therefore resolves to
// null for a real caller and node as well as for nulls, and reports no pool channels, even at
// index 0.
TEST_F(ChannelBaseTest, BaseChannelStandsForNothingWithoutPools) {
  Tvk_Channel* channel = Make<Tvk_Channel>();
  TestChannel* caller = Make<TestChannel>("caller");
  ChildInfo node;
  EXPECT_EQ(channel->GetChannelFromChannel(caller, &node), nullptr);
  EXPECT_EQ(channel->GetChannelFromChannel(nullptr, nullptr), nullptr);
  EXPECT_EQ(channel->GetPoolChannelCount(), 0);
  EXPECT_EQ(channel->GetPoolChannel(0), nullptr);
}

// Pool names on a channel's own record are compared without regard to letter case. "Cars@Red" and
// "CARS@RED" become one entry, so three adds leave two names, and removing by either spelling
// drops that entry.
TEST_F(ChannelBaseTest, OwnPoolRecordsIgnoreLetterCase) {
  Tvk_Channel* channel = Make<Tvk_Channel>();
  char outer[] = "Cars@Red";
  char shouted[] = "CARS@RED";
  char other[] = "Bikes";
  channelInternal.AddPoolToChannel(channel, outer);
  channelInternal.AddPoolToChannel(channel, shouted);
  channelInternal.AddPoolToChannel(channel, other);
  ChannelPoolInfo* info = channelInternal.GetChannelPoolInfo(channel);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->poolNames.GetItemCount(), 2);
  EXPECT_EQ(info->timeStamp, 0u);
  // Removed under the upper-case spelling, yet the entry added as "Cars@Red" is the one that goes,
  // leaving only "Bikes" at index 0.
  channelInternal.RemovePoolFromChannel(channel, shouted);
  ASSERT_EQ(info->poolNames.GetItemCount(), 1);
  EXPECT_STREQ(static_cast<Tvk_String*>(info->poolNames.GetItem(0))->GetString(), "Bikes");
  // Memberships are freed with the channel (the leak checker watches).
  channelInternal.AddChannelToPool(channel, outer);
  // Joins the same pool under another spelling, then leaves a pool the channel never joined. These
  // calls need only return, and their memberships are released along with the channel.
  channelInternal.AddChannelToPool(channel, shouted);
  channelInternal.RemoveChannelFromPool(channel, other);
}

// Pool users take the members whose base type, or own type, is their base.
TEST_F(ChannelBaseTest, PoolMembersMustShareTheUsersInterface) {
  // User type B sits on base kBaseOfA. isTheBase qualifies through its own guid, sameBase through
  // its base, and unrelated (type B on base B) through neither.
  TestChannel* user = Make<TestChannel>("user", MakeType(kTypeB, kBaseOfA));
  char path[] = "pool";
  // Gives the user the pool record whose items list the later calls fill and read.
  channelInternal.AddPoolToChannel(user, path);
  TestChannel* sameBase = Make<TestChannel>("a");                               // base kBaseOfA
  TestChannel* isTheBase = Make<TestChannel>("b", MakeType(kBaseOfA, kTypeB));  // guid kBaseOfA
  TestChannel* unrelated = Make<TestChannel>("c", MakeType(kTypeB, kTypeB));
  // Pool items built by hand. The inner pool holds unrelated then sameBase at positions 0 and 1,
  // and the outer pool holds isTheBase then unrelated.
  PoolItem inner{};
  inner.index = 4;
  inner.channels.AddItem(unrelated);
  inner.channels.AddItem(sameBase);
  PoolItem pool{};
  pool.index = 2;
  pool.channels.AddItem(isTheBase);
  pool.channels.AddItem(unrelated);
  pool.subPoolItems.AddItem(&inner);
  // Walks the outer pool's channels before its sub-pools and records each match as its pool item's
  // index plus the match's position in that item's list. isTheBase gives (2, 0), sameBase gives
  // (4, 1), and both unrelated entries are skipped.
  channelInternal.AddChannelsFromPoolToPoolInfo(user, &pool);
  const Tvk_List& items = channelInternal.GetChannelPoolInfo(user)->items;
  ASSERT_EQ(items.GetItemCount(), 2);
  const auto* first = static_cast<ChannelPoolItemInfo*>(items.GetItem(0));
  const auto* second = static_cast<ChannelPoolItemInfo*>(items.GetItem(1));
  EXPECT_EQ(first->poolItemIndex, 2);
  EXPECT_EQ(first->channelIndex, 0);
  EXPECT_EQ(second->poolItemIndex, 4);
  EXPECT_EQ(second->channelIndex, 1);
  // Recalculation empties the items and looks the pool up again. With nothing registered under
  // "pool", the list stays empty.
  channelInternal.RecalculateChannelPoolInfo(user);
  EXPECT_EQ(items.GetItemCount(), 0) << "no registry: no pool to find again";
}

// Every operation that takes a channel first is safe with none.
TEST_F(ChannelBaseTest, ChannelInternalAnswersNothingForNoChannel) {
  // Each row calls one ChannelInternal method with a null channel, a null path, or a channel
  // lacking the needed record, and states what that call must return.
  ChannelInternal& ci = channelInternal;
  TestChannel* other = Make<TestChannel>("o");
  char path[] = "pool";
  Tvk_List dependencies;
  struct Case {
    const char* what;
    // Every call is wrapped to return long long, so counts, bools and -1 answers compare alike.
    // Void calls use the comma operator to yield 0LL, and pointer results become a non-null test.
    std::function<long long()> call;
    long long expected;
  };
  // The expected answers other than 0 are these: -1 from SetChildByType, GetChildLinkPosition and
  // GetPublicInterfaceItemNr; 1 as the default record's autoLoadGroup; and 4 from
  // TranslateGroupInterfaceNr, which hands back its number unchanged.
  const std::vector<Case> cases = {
      {"SetChildByType parent", [&] { return ci.SetChildByType(nullptr, other, -1); }, -1},
      {"SetChildByType child", [&] { return ci.SetChildByType(other, nullptr, -1); }, -1},
      {"RemoveChildPosition", [&] { return ci.RemoveChildPosition(nullptr, 0), 0LL; }, 0},
      {"RemoveChild", [&] { return ci.RemoveChild(nullptr, other), 0LL; }, 0},
      {"RecalculateNodeOffsets", [&] { return ci.RecalculateNodeOffsets(nullptr), 0LL; }, 0},
      {"SortChilderen", [&] { return ci.SortChilderen(nullptr), 0LL; }, 0},
      {"GetChildCreationCount", [&] { return ci.GetChildCreationCount(nullptr); }, 0},
      {"GetChildLinkPosition", [&] { return ci.GetChildLinkPosition(nullptr, 0); }, -1},
      {"CheckChannelRequest", [&] { return ci.CheckChannelRequest(nullptr, 0, 0, other, 0); }, 0},
      {"CheckChannelRequest without requests", [&] { return ci.CheckChannelRequest(other, 0, 0, other, 0); }, 0},
      {"SetChannelIDIndexNr", [&] { return ci.SetChannelIDIndexNr(nullptr, 3), 0LL; }, 0},
      {"SetChannelGroup", [&] { return ci.SetChannelGroup(nullptr, nullptr), 0LL; }, 0},
      {"GetIfExternalChild", [&] { return ci.GetIfExternalChild(nullptr, 0); }, 0},
      {"SetPublicCallInfo", [&] { return ci.SetPublicCallInfo(nullptr, PublicCallInfo()); }, 0},
      {"SetPublicCallInfo of a private channel", [&] { return ci.SetPublicCallInfo(other, PublicCallInfo()); }, 0},
      {"GetPublicCallInfo", [&] { return ci.GetPublicCallInfo(nullptr).autoLoadGroup; }, 1},
      {"SetAutoLoadGroup", [&] { return ci.SetAutoLoadGroup(nullptr, true), 0LL; }, 0},
      {"SetDynamicAutoLoadGroup", [&] { return ci.SetDynamicAutoLoadGroup(nullptr, true), 0LL; }, 0},
      {"GetAutoLoadGroup", [&] { return ci.GetAutoLoadGroup(nullptr); }, 0},
      {"GetDynamicAutoLoadGroup", [&] { return ci.GetDynamicAutoLoadGroup(nullptr); }, 0},
      {"CheckPublicChannelInstanceRemoval", [&] { return ci.CheckPublicChannelInstanceRemoval(nullptr, other, 0), 0LL; },
       0},
      {"CheckPublicChannelRequest", [&] { return ci.CheckPublicChannelRequest(nullptr, other, 0, "p"); }, 0},
      {"SetRequestedPublicChannelNr", [&] { return ci.SetRequestedPublicChannelNr(nullptr, 2), 0LL; }, 0},
      {"DoPublicChannelNameCheck", [&] { return ci.DoPublicChannelNameCheck(nullptr), 0LL; }, 0},
      {"GetParameterInfo", [&] { return ci.GetParameterInfo(nullptr) != nullptr; }, 0},
      {"SetParameterInfo number", [&] { return ci.SetParameterInfo(nullptr, 2), 0LL; }, 0},
      {"SetParameterInfo record", [&] { return ci.SetParameterInfo(nullptr, ParameterInfo{}), 0LL; }, 0},
      {"GetChannelGetChildTime", [&] { return ci.GetChannelGetChildTime(nullptr); }, 0},
      {"UpdateCallingTime", [&] { return ci.UpdateCallingTime(nullptr), 0LL; }, 0},
      {"GetIgnoreTreeCount", [&] { return ci.GetIgnoreTreeCount(nullptr); }, 0},
      {"SetIgnoreTreeCount", [&] { return ci.SetIgnoreTreeCount(nullptr, true), 0LL; }, 0},
      {"GetChannelDepenency", [&] { return ci.GetChannelDepenency(nullptr, &dependencies), 0LL; }, 0},
      {"ReleaseChilderen", [&] { return ci.ReleaseChilderen(nullptr), 0LL; }, 0},
      {"GetChildInfo", [&] { return ci.GetChildInfo(nullptr, 0) != nullptr; }, 0},
      {"GetInternalChild", [&] { return ci.GetInternalChild(nullptr, 0) != nullptr; }, 0},
      {"GetChildCreateType", [&] { return ci.GetChildCreateType(nullptr, 0) != nullptr; }, 0},
      {"GetPublicChannelForPublicCall", [&] { return ci.GetPublicChannelForPublicCall(nullptr, true) != nullptr; }, 0},
      {"ReCreateChildInterface", [&] { return ci.ReCreateChildInterface(nullptr), 0LL; }, 0},
      {"CreatePublicInterface", [&] { return ci.CreatePublicInterface(nullptr), 0LL; }, 0},
      {"AddInterfaceItem", [&] { return ci.AddInterfaceItem(nullptr, 1), 0LL; }, 0},
      {"RemoveInterfaceItem", [&] { return ci.RemoveInterfaceItem(nullptr, 0), 0LL; }, 0},
      {"SwapInterfaceItems", [&] { return ci.SwapInterfaceItems(nullptr, 0, 1), 0LL; }, 0},
      {"GetIfUsePublicInterface", [&] { return ci.GetIfUsePublicInterface(nullptr); }, 0},
      {"GetPublicInterfaceCount", [&] { return ci.GetPublicInterfaceCount(nullptr); }, 0},
      {"GetPublicInterfaceItemNr", [&] { return ci.GetPublicInterfaceItemNr(nullptr, 0); }, -1},
      {"TranslateGroupInterfaceNr", [&] { return ci.TranslateGroupInterfaceNr(nullptr, 4); }, 4},
      {"SetTreeCountMode", [&] { return ci.SetTreeCountMode(nullptr, 2), 0LL; }, 0},
      {"GetTreeCountMode", [&] { return ci.GetTreeCountMode(nullptr); }, 0},
      {"GetTreeRecalculateCount", [&] { return ci.GetTreeRecalculateCount(nullptr); }, 0},
      {"AddChannelToPool", [&] { return ci.AddChannelToPool(nullptr, path), 0LL; }, 0},
      {"RemoveChannelFromPool", [&] { return ci.RemoveChannelFromPool(nullptr, path), 0LL; }, 0},
      {"AddPoolToChannel", [&] { return ci.AddPoolToChannel(nullptr, path), 0LL; }, 0},
      {"AddPoolToChannel without path", [&] { return ci.AddPoolToChannel(other, nullptr), 0LL; }, 0},
      {"RemovePoolFromChannel", [&] { return ci.RemovePoolFromChannel(nullptr, path), 0LL; }, 0},
      {"GetChannelPoolInfo", [&] { return ci.GetChannelPoolInfo(nullptr) != nullptr; }, 0},
      {"AddChannelsFromPoolToPoolInfo", [&] { return ci.AddChannelsFromPoolToPoolInfo(nullptr, nullptr), 0LL; }, 0},
      {"RecalculateChannelPoolInfo", [&] { return ci.RecalculateChannelPoolInfo(nullptr), 0LL; }, 0},
  };
  // All rows share one EXPECT_EQ, so SCOPED_TRACE tags any failure with the row's name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), c.expected);
  }
  // GetChannelDepenency with no channel left the list untouched.
  EXPECT_EQ(dependencies.GetItemCount(), 0);
  // AddPoolToChannel without a path created no pool record on the channel.
  EXPECT_EQ(channelInternal.GetChannelPoolInfo(other), nullptr);
  // None of the calls in the table logged a message.
  EXPECT_TRUE(Sink().Messages().empty());
}

}  // namespace
}  // namespace channeltest
