// The engine's tree of pools: paths, members, the time stamp, removal and the
// reuse of pool slots, and the channels it refuses.

#include <string>

#include "PoolTestSupport.h"

namespace channeltest {
namespace {

using PoolRegistryTest = PoolTest;

TEST_F(PoolRegistryTest, APathMakesEveryPoolItNamesAndAMemberJoinsOnce) {
  TestChannel* car = InGroup(home, "car");
  // The stamp is read before the first join so that the join can be seen to move it; only
  // inequality is checked, never a particular value.
  const std::uint32_t before = Pools()->GetTimeStamp();

  // The two levels of the path are split at '@'. Creating the inner pool also creates "Outer",
  // which gets no member of its own.
  PoolItem* inner = Pools()->CreatePoolItem("Outer@Inner", car);
  ASSERT_NE(inner, nullptr);
  ASSERT_EQ(Pools()->GetMainGroupPoolItemCount(), 1);
  PoolItem* outer = Pools()->GetMainGroupPoolItem(0);
  EXPECT_STREQ(outer->name, "Outer");
  EXPECT_EQ(outer->channels.GetItemCount(), 0);
  EXPECT_EQ(outer->subPoolItems.GetItem(0), inner);
  EXPECT_EQ(inner->parent, outer);
  EXPECT_EQ(inner->channels.GetItem(0), car);
  EXPECT_EQ(Pools()->GetPoolItem("Outer@Inner"), inner);
  const std::uint32_t afterJoin = Pools()->GetTimeStamp();
  EXPECT_NE(afterJoin, before);

  // The same path with the same channel returns the existing pool. It adds no second membership
  // and leaves the stamp unchanged.
  EXPECT_EQ(Pools()->CreatePoolItem("Outer@Inner", car), inner);
  EXPECT_EQ(inner->channels.GetItemCount(), 1);
  EXPECT_EQ(Pools()->GetTimeStamp(), afterJoin) << "a second join changes nothing";
  EXPECT_TRUE(Sink().Messages().empty());
}

TEST_F(PoolRegistryTest, TheLastMemberTakesItsEmptiedPoolsAlongAndTheirSlotsAreReused) {
  TestChannel* car = InGroup(home, "car");
  TestChannel* bus = InGroup(home, "bus");
  PoolItem* inner = Pools()->CreatePoolItem("Outer@Inner", car);
  PoolItem* kept = Pools()->CreatePoolItem("Kept", bus);
  // The slots are recorded before the release so that the reuse checked later can be compared
  // against them.
  const int outerSlot = Pools()->GetMainGroupPoolItem(0)->index;
  const int innerSlot = inner->index;
  const int keptSlot = kept->index;
  const std::uint32_t before = Pools()->GetTimeStamp();

  // Inner loses its only member, and Outer, now holding neither members nor inner pools, is
  // removed with it.
  Pools()->ReleasePoolItem("Outer@Inner", car);
  EXPECT_EQ(Pools()->GetPoolItem("Outer@Inner"), nullptr);
  EXPECT_EQ(Pools()->GetPoolItem("Outer"), nullptr);
  ASSERT_EQ(Pools()->GetMainGroupPoolItemCount(), 1);
  EXPECT_EQ(Pools()->GetMainGroupPoolItem(0), kept);
  EXPECT_EQ(kept->index, keptSlot) << "other pools keep their slots";
  EXPECT_NE(Pools()->GetTimeStamp(), before);
  // Once the channel is in no pool, its own pool record is gone too.
  EXPECT_EQ(channelInternal.GetChannelPoolInfo(car), nullptr);

  // The two freed slots are reused lowest first. "New" takes the lower of the two slots, and
  // "Deeper", created under the existing "New", takes the higher.
  PoolItem* first = Pools()->CreatePoolItem("New", car);
  PoolItem* second = Pools()->CreatePoolItem("New@Deeper", bus);
  EXPECT_EQ(first->index, std::min(outerSlot, innerSlot));
  EXPECT_EQ(second->index, std::max(outerSlot, innerSlot));
}

// An enclosing pool that still has members, or other inner pools, stays.
TEST_F(PoolRegistryTest, AnEnclosingPoolStaysWhileItHoldsSomething) {
  TestChannel* car = InGroup(home, "car");
  TestChannel* bus = InGroup(home, "bus");
  Pools()->CreatePoolItem("World@Cars", car);
  Pools()->CreatePoolItem("World@Buses", bus);
  // car also joins World directly, so World has a member of its own besides its two inner pools.
  Pools()->CreatePoolItem("World", car);

  Pools()->ReleasePoolItem("World@Cars", car);
  PoolItem* world = Pools()->GetPoolItem("World");
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->subPoolItems.GetItemCount(), 1);
  Pools()->ReleasePoolItem("World@Buses", bus);
  ASSERT_EQ(Pools()->GetPoolItem("World"), world) << "it still has a member";

  // CleanUpItem on a pool that still has a member leaves the pool in place.
  Pools()->CleanUpItem(world);
  EXPECT_EQ(Pools()->GetPoolItem("World"), world) << "a pool with members is not cleaned up";
  // With no inner pools left, releasing World's last member removes it, and the main group is
  // empty.
  Pools()->ReleasePoolItem("World", car);
  EXPECT_EQ(Pools()->GetMainGroupPoolItemCount(), 0);
}

TEST_F(PoolRegistryTest, NamesMatchIgnoringCaseAndOnlyTheirFirstNineteenCharactersCount) {
  TestChannel* car = InGroup(home, "car");
  TestChannel* bus = InGroup(home, "bus");
  PoolItem* pool = Pools()->CreatePoolItem("Scores@Home", car);
  EXPECT_EQ(Pools()->GetPoolItem("SCORES@home"), pool);
  EXPECT_EQ(Pools()->CreatePoolItem("scores@HOME", bus), pool);
  EXPECT_EQ(pool->channels.GetItemCount(), 2);

  // Only 19 characters are stored, so the 22-character name is cut to "ABCDEFGHIJKLMNOPQRS".
  // Lookups compare just those 19 characters, so a different tail still finds the pool.
  PoolItem* longName = Pools()->CreatePoolItem("ABCDEFGHIJKLMNOPQRSxyz", car);
  EXPECT_STREQ(longName->name, "ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(Pools()->GetPoolItem("abcdefghijklmnopqrs_other_tail"), longName);
}

TEST_F(PoolRegistryTest, OnlyChannelsOfRegisteredGroupsJoinOrLeave) {
  // "loose" belongs to no group, and "outside" belongs to a group the engine never registered.
  // Both must be refused.
  TestChannel* loose = Make<TestChannel>("loose");
  Tvk_ChannelGroup unregistered(engine.Get());
  TestChannel* outside = new TestChannel("outside");
  unregistered.AddChannel(outside);
  const std::uint32_t before = Pools()->GetTimeStamp();

  for (Tvk_Channel* channel : {static_cast<Tvk_Channel*>(loose), static_cast<Tvk_Channel*>(outside)}) {
    Sink().Clear();
    EXPECT_EQ(Pools()->CreatePoolItem("Pool", channel), nullptr);
    Pools()->ReleasePoolItem("Pool", channel);
    // The create and the release each log the same error once, which gives two identical texts.
    EXPECT_EQ(Sink().Texts(), std::vector<std::string>(2, "Error non channel group channel is not allowed to be a "
                                                          "pool channel!"));
  }
  EXPECT_EQ(Pools()->GetMainGroupPoolItemCount(), 0);
  EXPECT_EQ(Pools()->GetTimeStamp(), before);
  // A null channel or a null path yields null. No message is checked for these two cases.
  EXPECT_EQ(Pools()->CreatePoolItem("Pool", nullptr), nullptr);
  EXPECT_EQ(Pools()->CreatePoolItem(nullptr, InGroup(home, "member")), nullptr);
}

TEST_F(PoolRegistryTest, MalformedPathsAreRefused) {
  TestChannel* car = InGroup(home, "car");
  // deepest has 32 levels, "p" followed by 31 "@p". tooDeep adds a 33rd level, which is refused,
  // while deepest itself is accepted at the end of the test.
  std::string deepest = "p";
  for (int i = 1; i < 32; ++i) deepest += "@p";
  const std::string tooDeep = deepest + "@p";

  // The refused paths are the empty path, a lone separator, an empty segment at either end, and an
  // empty segment between two separators.
  for (const std::string& path : {std::string(), std::string("@"), std::string("a@"), std::string("@a"),
                                  std::string("a@@b"), tooDeep}) {
    SCOPED_TRACE(path);
    Sink().Clear();
    EXPECT_EQ(Pools()->CreatePoolItem(path.c_str(), car), nullptr);
    // The logged path is cut to 100 characters. tooDeep has 65 characters, so it appears whole.
    EXPECT_TRUE(Sink().Contains("ChannelPoolManagement::CreatePoolItem invalid pool path: " + path.substr(0, 100)))
        << ::testing::PrintToString(Sink().Texts());
    EXPECT_EQ(Pools()->GetPoolItem(path.c_str()), nullptr);
  }
  EXPECT_EQ(Pools()->GetMainGroupPoolItemCount(), 0);
  EXPECT_NE(Pools()->CreatePoolItem(deepest.c_str(), car), nullptr);
}

TEST_F(PoolRegistryTest, PoolItemInfosThatLeadNowhereGiveNull) {
  TestChannel* car = InGroup(home, "car");
  PoolItem* pool = Pools()->CreatePoolItem("Cars", car);
  // Each info names a pool slot and a member position in that pool. The other cases go one
  // position past the only member, one slot past the pool, and to a negative slot.
  ChannelPoolItemInfo member{pool->index, 0}, pastTheMembers{pool->index, 1}, noPool{pool->index + 1, 0},
      negative{-1, 0};
  EXPECT_EQ(Pools()->GetChannelFromPoolItemInfo(&member), car);
  EXPECT_EQ(Pools()->GetChannelFromPoolItemInfo(&pastTheMembers), nullptr);
  EXPECT_EQ(Pools()->GetChannelFromPoolItemInfo(&noPool), nullptr);
  EXPECT_EQ(Pools()->GetChannelFromPoolItemInfo(&negative), nullptr);
  EXPECT_EQ(Pools()->GetChannelFromPoolItemInfo(nullptr), nullptr);
  Pools()->ReleasePoolItem("Cars", car);
  // After the release the slot is still addressable but holds no pool, so the same info now yields
  // null.
  EXPECT_EQ(Pools()->GetChannelFromPoolItemInfo(&member), nullptr) << "the slot is a hole now";
}

// A member that goes leaves every pool it is in, even one whose name was taken
// out of its own record, and its group being registered or not.
TEST_F(PoolRegistryTest, AChannelThatGoesLeavesItsPools) {
  TestChannel* car = InGroup(home, "car");
  TestChannel* bus = InGroup(home, "bus");
  Pools()->CreatePoolItem("Cars", car);
  Pools()->CreatePoolItem("Vehicles@Fast", car);
  Pools()->CreatePoolItem("Vehicles", bus);
  // The channel's own record no longer names "Vehicles@Fast", yet the channel remains a member
  // there. Removing the channel must still take it out of that pool.
  channelInternal.RemoveChannelFromPool(car, "Vehicles@Fast");
  const std::uint32_t before = Pools()->GetTimeStamp();

  // Removing car empties Cars and Vehicles@Fast. Vehicles stays because bus is still a member.
  home->RemoveChannel(car);
  EXPECT_EQ(Pools()->GetPoolItem("Cars"), nullptr);
  EXPECT_EQ(Pools()->GetPoolItem("Vehicles@Fast"), nullptr);
  ASSERT_NE(Pools()->GetPoolItem("Vehicles"), nullptr);
  EXPECT_NE(Pools()->GetTimeStamp(), before);

  Tvk_ChannelGroup unregistered(engine.Get());
  // bus first moves to an unregistered group. Removing it there still takes it out of Vehicles,
  // which empties the registry.
  home->TransferChannel(bus->GetChannelIDIndexNr(), &unregistered);
  unregistered.RemoveChannel(bus);
  EXPECT_EQ(Pools()->GetMainGroupPoolItemCount(), 0);
}

}  // namespace
}  // namespace channeltest
