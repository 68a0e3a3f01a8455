// A pool user stands for the compatible members of its pools: how many, which,
// how a parent's links to it are laid out, and how a parent follows changes
// of the pools from one frame to the next.

#include <string>

#include "PoolTestSupport.h"

namespace channeltest {
namespace {

using PoolUserTest = PoolTest;

// Members of the pool first, then those of the inner pools; a member whose
// base type and own type both differ from the user's base type is left out.
TEST_F(PoolUserTest, PoolChannelsAreTheCompatibleMembersInPoolOrder) {
  struct Member {
    const char* name;
    const char* path;
    ChannelType type;
  };
  const Member members[] = {
      {"sameBase", "Scores", MakeType(kTypeB, kBaseOfA)},
      {"otherType", "Scores", MakeType(kTypeB, kOtherBase)},
      {"typeIsTheBase", "Scores@Away", MakeType(kBaseOfA, kOtherBase)},
      {"alsoSameBase", "Scores", MakeType(kTypeA, kBaseOfA)},
  };
  for (const Member& m : members) Pools()->CreatePoolItem(m.path, InGroup(away, m.name, m.type));
  TestChannel* user = User(home, "user", {"Scores"});

  ASSERT_EQ(user->GetPoolChannelCount(), 3);
  EXPECT_STREQ(user->GetPoolChannel(0)->GetChannelName(), "sameBase");
  EXPECT_STREQ(user->GetPoolChannel(1)->GetChannelName(), "alsoSameBase");
  EXPECT_STREQ(user->GetPoolChannel(2)->GetChannelName(), "typeIsTheBase");
  EXPECT_EQ(user->GetPoolChannel(3), user) << "past the pool channels the user stands for itself";
}

TEST_F(PoolUserTest, WithoutPoolChannelsTheUserStandsForItself) {
  Pools()->CreatePoolItem("Others", InGroup(away, "other", MakeType(kTypeB, kOtherBase)));
  TestChannel* user = User(home, "user", {"Others", "Missing"});
  EXPECT_EQ(user->GetPoolChannelCount(), 1);
  EXPECT_EQ(user->GetPoolChannel(0), user);

  TestChannel* plain = InGroup(home, "plain");
  EXPECT_EQ(plain->GetPoolChannelCount(), 0);
  EXPECT_EQ(plain->GetPoolChannel(0), nullptr);
}

// A member found through two of the user's paths counts twice; a change of
// the pools or of the user's paths is seen at the next question.
TEST_F(PoolUserTest, ThePoolChannelsFollowThePoolsAndThePaths) {
  TestChannel* red = InGroup(away, "red");
  TestChannel* blue = InGroup(away, "blue");
  Pools()->CreatePoolItem("Teams@Red", red);
  TestChannel* user = User(home, "user", {"Teams"});
  EXPECT_EQ(user->GetPoolChannelCount(), 1);
  EXPECT_EQ(user->GetPoolChannel(0), red);

  Pools()->CreatePoolItem("Teams@Blue", blue);
  EXPECT_EQ(user->GetPoolChannelCount(), 2);
  EXPECT_EQ(user->GetPoolChannel(1), blue);

  channelInternal.AddPoolToChannel(user, "teams@blue");
  EXPECT_EQ(user->GetPoolChannelCount(), 3);
  EXPECT_EQ(user->GetPoolChannel(2), blue);

  Pools()->ReleasePoolItem("Teams@Red", red);
  channelInternal.RemovePoolFromChannel(user, "TEAMS@BLUE");
  EXPECT_EQ(user->GetPoolChannelCount(), 1);
  EXPECT_EQ(user->GetPoolChannel(0), blue);
}

// Only the first link to a pool user stays; it and the links the layout adds
// stand for pool channels 0, 1, 2 in turn.
TEST_F(PoolUserTest, AParentGetsOneLinkPerPoolChannel) {
  for (const char* name : {"a", "b", "c"}) Pools()->CreatePoolItem("Pool", InGroup(away, name));
  TestChannel* user = User(home, "user", {"Pool"});
  TestChannel* other = InGroup(home, "other");
  TestChannel* parent = Parent(home, "parent");
  parent->SetChild(user, -1, 0);
  parent->SetChild(other, -1, 0);
  parent->SetChild(user, -1, 0);

  parent->LinkPoolToChannel();
  EXPECT_EQ(LayoutOf(*parent), "user other user user M0");
  EXPECT_TRUE(HasValidNodeLayout(*parent));
  const int expectedIndex[] = {0, -1, 1, 2};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const ChildInfo* node = parent->GetChildInfo(i);
    EXPECT_EQ(node->poolChannelIndex, expectedIndex[i]);
    if (node->channel == user) {
      EXPECT_EQ(node->poolChannelCount, 3);
    }
  }
  EXPECT_EQ(Resolved(*parent), "a other b c _");

  parent->LinkPoolToChannel();
  EXPECT_EQ(LayoutOf(*parent), "user other user user M0") << "laying out again changes nothing";
}

// The further links go where SetChild(user, -1, -1) puts them: an empty
// single-link position first, then the end of the run.
TEST_F(PoolUserTest, FurtherLinksFillAnEmptySingleLinkPositionFirst) {
  for (const char* name : {"a", "b", "c"}) Pools()->CreatePoolItem("Pool", InGroup(away, name));
  TestChannel* user = User(home, "user", {"Pool"});
  TestChannel* parent = InGroup(home, "parent");
  parent->SetChildCreateType(Position(kWildcardGuid, 0), 0);
  parent->SetChildCreateType(Position(kWildcardGuid, -1), 1);
  parent->SetChild(user, -1, 1);

  parent->LinkPoolToChannel();
  EXPECT_EQ(LayoutOf(*parent), "S0=user user user M1");
  EXPECT_TRUE(HasValidNodeLayout(*parent));
  EXPECT_EQ(Resolved(*parent), "b a c _");
}

// A parent whose layout no longer fits the pools reaches nothing through the
// stale links and is laid out again at the start of the next frame.
TEST_F(PoolUserTest, AParentFollowsAChangeOfThePoolsFromTheNextFrame) {
  TestChannel* red = InGroup(away, "red");
  Pools()->CreatePoolItem("Teams@Red", red);
  TestChannel* user = User(home, "user", {"Teams"});
  TestChannel* parent = Parent(home, "parent");
  parent->SetChild(user, -1, 0);
  EXPECT_EQ(Resolved(*parent), "_ _") << "not laid out yet";
  NextFrame();
  EXPECT_EQ(Resolved(*parent), "red _");

  Tvk_ChannelGroup* late = engine->CreateNewGroup("Late", false, 0);
  Pools()->CreatePoolItem("Teams@Blue", InGroup(late, "blue"));
  Pools()->CreatePoolItem("teams", InGroup(late, "green"));
  EXPECT_EQ(Resolved(*parent), "_ _");
  NextFrame();
  EXPECT_EQ(Resolved(*parent), "green red blue _");

  // A frame without a change lays nothing out again and looks nothing up again.
  const ChildInfo* first = parent->GetChildInfo(0);
  const void* firstPoolChannel = channelInternal.GetChannelPoolInfo(user)->items.GetItem(0);
  NextFrame();
  EXPECT_EQ(parent->GetChildInfo(0), first);
  EXPECT_EQ(channelInternal.GetChannelPoolInfo(user)->items.GetItem(0), firstPoolChannel);
  EXPECT_EQ(Resolved(*parent), "green red blue _");

  engine->DeleteChannelGroup(late->GetGroupIndex());
  EXPECT_EQ(Resolved(*parent), "_ _ _ _");
  NextFrame();
  EXPECT_EQ(Resolved(*parent), "red _");
}

// Members and waiting parents that go with their groups leave nothing behind
// for the next frame to touch.
TEST_F(PoolUserTest, GroupsThatGoTakeTheirMembersAndWaitingParentsAlong) {
  for (const char* name : {"a", "b"}) Pools()->CreatePoolItem("Pool", InGroup(away, name));
  TestChannel* user = User(home, "user", {"Pool"});
  Tvk_ChannelGroup* parents = engine->CreateNewGroup("Parents", false, 0);
  TestChannel* parent = Parent(parents, "parent");
  parent->SetChild(user, -1, 0);
  EXPECT_EQ(parent->GetChild(0), nullptr);  // queues the parent

  engine->DeleteChannelGroup(parents->GetGroupIndex());
  engine->DeleteChannelGroup(away->GetGroupIndex());
  NextFrame();
  EXPECT_EQ(Pools()->GetMainGroupPoolItemCount(), 0);
  EXPECT_EQ(user->GetPoolChannelCount(), 1);
  EXPECT_EQ(user->GetPoolChannel(0), user);
}

// A waiting parent without a group is deleted by whoever made it; the next
// frame must not lay it out.
TEST_F(PoolUserTest, AWaitingParentWithoutAGroupLeavesTheQueueWhenDeleted) {
  Pools()->CreatePoolItem("Pool", InGroup(away, "a"));
  TestChannel* user = User(home, "user", {"Pool"});
  auto* parent = new TestChannel("parent");
  parent->SetChildCreateType(ChildCreation(), 0);
  parent->SetChild(user, -1, 0);
  EXPECT_EQ(parent->GetChild(0), nullptr);  // queues the parent
  delete parent;
  NextFrame();
  EXPECT_EQ(user->GetPoolChannel(0)->GetChannelName(), std::string("a"));
}

}  // namespace
}  // namespace channeltest
