/*
 * Tests how a Tvk_ChannelGroup keeps its channels in index slots. Removal deletes the channel and
 * leaves a hole, which the next add fills lowest first, while later channels keep their indices,
 * and every channel is told so it can drop its links to that index. Destruction, Release and
 * TransferChannel are checked for what they delete, notify and keep, and lookups by index, pointer
 * and name for their edge cases. The fixture's ChannelLog records deletions and removal notices,
 * which the tests read back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GroupFixture.h"

namespace grouptest {
namespace {

using Removals = std::vector<std::pair<std::string, int>>;

// Reduces each removal notice to the notified channel's name and the removed index, so a whole
// sequence compares in one expectation.
Removals RemovalsOf(const ChannelLog& log) {
  Removals result;
  for (const auto& r : log.removals) result.emplace_back(r.channel, r.indexNr);
  return result;
}

// Removing B deletes it, yet the count stays 3 because slot 1 remains as a hole; D then takes
// index 1, not 3, and C stays at 2.
TEST_F(GroupTest, IndicesStayStableAndTheLowestHoleIsReused) {
  LinkingChannel* a = Add("A");
  LinkingChannel* b = Add("B");
  LinkingChannel* c = Add("C");
  EXPECT_EQ(a->GetChannelIDIndexNr(), 0);
  EXPECT_EQ(b->GetChannelIDIndexNr(), 1);
  EXPECT_EQ(c->GetChannelIDIndexNr(), 2);
  EXPECT_EQ(b->GetChannelGroup(), group.get());

  EXPECT_TRUE(group->RemoveChannel(b));
  EXPECT_EQ(group->GetChannelCount(), 3);
  EXPECT_EQ(group->GetChannel(1), nullptr);
  EXPECT_EQ(log.deleted, std::vector<std::string>{"B"});

  LinkingChannel* d = Add("D");
  EXPECT_EQ(d->GetChannelIDIndexNr(), 1);
  EXPECT_EQ(group->GetChannel(1), d);
  EXPECT_EQ(c->GetChannelIDIndexNr(), 2);
  EXPECT_EQ(group->GetChannel(2), c);
}

// Adding a channel already in the group answers its existing index, and a null channel answers -1;
// neither changes the count.
TEST_F(GroupTest, AddingAChannelTwiceReturnsItsIndexAndAddsNothing) {
  Add("A");
  LinkingChannel* b = Add("B");
  EXPECT_EQ(group->AddChannel(b), 1);
  EXPECT_EQ(group->GetChannelCount(), 2);
  EXPECT_EQ(group->AddChannel(nullptr), -1);
  EXPECT_EQ(group->GetChannelCount(), 2);
}

TEST_F(GroupTest, RemovalOfWhatIsNotThereChangesNothing) {
  Add("A");
  Add("B");
  group->RemoveChannel(1);  // leaves a hole at 1
  LinkingChannel outsider("Outsider");

  // A negative index, the hole at 1, an index past the end, null and a channel never added are all
  // refused, and nothing more is deleted than the earlier B.
  EXPECT_FALSE(group->RemoveChannel(-1));
  EXPECT_FALSE(group->RemoveChannel(1));
  EXPECT_FALSE(group->RemoveChannel(2));
  EXPECT_FALSE(group->RemoveChannel(static_cast<Tvk_Channel*>(nullptr)));
  EXPECT_FALSE(group->RemoveChannel(&outsider));
  EXPECT_EQ(group->GetChannelCount(), 2);
  EXPECT_NE(group->GetChannel(0), nullptr);
  EXPECT_EQ(log.deleted, std::vector<std::string>{"B"});
}

// Every channel, the removed one included, is told in index order, and each
// drops exactly its links to that index; the other links keep their target
// channel indices.
TEST_F(GroupTest, RemovalMakesEveryChannelDropItsLinksToTheIndex) {
  LinkingChannel* a = Add("A");
  LinkingChannel* b = Add("B");
  // The hole makes C sit at index 3, so removing index 3 is checked by slot rather than by
  // position; the log is cleared so only this removal's notices count.
  LinkingChannel* hole = Add("Hole");
  LinkingChannel* c = Add("C");
  group->RemoveChannel(hole);
  log.removals.clear();

  a->Link(c);
  a->Link(b);
  a->Link(c);
  b->Link(c);
  c->Link(a);

  EXPECT_TRUE(group->RemoveChannel(3));
  EXPECT_EQ(RemovalsOf(log), (Removals{{"A", 3}, {"B", 3}, {"C", 3}}));
  // A's two links to C become null while its link to B stays, so link lists keep their length; C
  // itself was notified but then deleted, so its links are not read.
  EXPECT_EQ(a->Links(), (std::vector<Tvk_Channel*>{nullptr, b, nullptr}));
  EXPECT_EQ(b->Links(), (std::vector<Tvk_Channel*>{nullptr}));
}

TEST_F(GroupTest, DestructionDeletesEveryChannelWithoutNotifyingTheOthers) {
  LinkingChannel* a = Add("A");
  LinkingChannel* b = Add("B");
  Add("C");
  a->Link(b);
  // Every channel is deleted in slot order, but no removal notice goes out, although A still links
  // to B.
  group.reset();
  EXPECT_TRUE(log.removals.empty());
  EXPECT_EQ(log.deleted, (std::vector<std::string>{"A", "B", "C"}));
}

// Channels go in slot order; one deleted later that follows its links finds
// them empty instead of reaching channels already deleted.
TEST_F(GroupTest, DestructionEmptiesLinksBeforeAnyChannelIsDeleted) {
  std::vector<std::string> farewells;
  LinkingChannel* first = Add("First");
  // Added directly because Add makes only LinkingChannels; it sits between First and Last, so one
  // link points to a channel deleted before it and one to a channel deleted after it.
  auto* farewell = new FarewellChannel("Farewell", &log, &farewells);
  group->AddChannel(farewell);
  LinkingChannel* last = Add("Last");
  farewell->Link(first);
  farewell->Link(last);
  group.reset();
  EXPECT_EQ(farewells, (std::vector<std::string>{"(none)", "(none)"}));
  EXPECT_EQ(log.deleted, (std::vector<std::string>{"First", "Farewell", "Last"}));
}

// Release empties the group but keeps its slots and its identity.
TEST_F(GroupTest, ReleaseLeavesOnlyHolesAndKeepsTheGroupsIdentity) {
  for (const char* name : {"A", "B", "C", "D", "E"}) Add(name);
  group->SetChannelGroupFileName("C:\\work\\cars.cgr");
  group->SetPoolName("Cars");
  group->SetPoolNr(2);
  group->SetStartChannel(3);
  ParameterInterfaceInfo parameter{};
  group->AddParameterInfo(parameter);
  GUID guid = group->GetUniqueGroupGuid();

  // All five slots remain as holes and every channel is deleted; the parameters and the start
  // channel are cleared, but the file name, pool name, pool number and GUID stay, and the next add
  // takes index 0 again.
  group->Release();

  EXPECT_EQ(group->GetChannelCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(group->GetChannel(i), nullptr) << i;
  EXPECT_EQ(log.deleted.size(), 5u);
  EXPECT_EQ(group->GetParameterCount(), 0);
  EXPECT_EQ(group->GetStartChannel(), 0);
  EXPECT_STREQ(group->GetChannelGroupFileName(), "C:\\work\\cars.cgr");
  EXPECT_STREQ(group->GetPoolName(), "Cars");
  EXPECT_EQ(group->GetPoolNr(), 2);
  EXPECT_EQ(group->GetUniqueGroupGuid(), guid);

  EXPECT_EQ(Add("F")->GetChannelIDIndexNr(), 0);
}

TEST_F(GroupTest, TransferMovesAChannelToTheLowestHoleOrTheEndOfTheOtherGroup) {
  Tvk_ChannelGroup other(engine.Get());
  Add("A");
  LinkingChannel* b = Add("B");
  LinkingChannel* c = Add("C");
  Add("X", &other);
  Add("Y", &other);
  // Removing X leaves a hole at index 0 of the other group; the logs are cleared so the transfers'
  // own deletions and notices would show.
  other.RemoveChannel(0);
  log.deleted.clear();
  log.removals.clear();

  // B fills the other group's hole at 0 and takes that index, its old slot becomes a hole and the
  // source count stays 3; C then goes to the end of the other group, index 2, after Y.
  EXPECT_TRUE(group->TransferChannel(1, &other));
  EXPECT_EQ(other.GetChannel(0), b);
  EXPECT_EQ(b->GetChannelIDIndexNr(), 0);
  EXPECT_EQ(b->GetChannelGroup(), &other);
  EXPECT_EQ(group->GetChannel(1), nullptr);
  EXPECT_EQ(group->GetChannelCount(), 3);

  EXPECT_TRUE(group->TransferChannel(2, &other));
  EXPECT_EQ(c->GetChannelIDIndexNr(), 2);
  EXPECT_EQ(other.GetChannel(2), c);

  EXPECT_TRUE(log.deleted.empty());
  EXPECT_TRUE(log.removals.empty());
}

TEST_F(GroupTest, TransferRefusesHolesIndicesOutsideAndNoTarget) {
  Tvk_ChannelGroup other(engine.Get());
  LinkingChannel* a = Add("A");
  Add("B");
  group->RemoveChannel(1);

  // A hole, indices outside the list and a null target are refused; the target stays empty and the
  // remaining channel stays in its slot.
  EXPECT_FALSE(group->TransferChannel(1, &other));
  EXPECT_FALSE(group->TransferChannel(-1, &other));
  EXPECT_FALSE(group->TransferChannel(2, &other));
  EXPECT_FALSE(group->TransferChannel(0, nullptr));
  EXPECT_EQ(other.GetChannelCount(), 0);
  EXPECT_EQ(group->GetChannel(0), a);
}

// Transferring a channel to its own group must not turn its slot into a hole:
// the group would lose it.
TEST_F(GroupTest, TransferToTheSameGroupKeepsTheChannel) {
  LinkingChannel* a = Add("A");
  // The transfer still reports success, and the channel keeps slot and index 0.
  EXPECT_TRUE(group->TransferChannel(0, group.get()));
  EXPECT_EQ(group->GetChannel(0), a);
  EXPECT_EQ(a->GetChannelIDIndexNr(), 0);
}

TEST_F(GroupTest, ChannelsAreFoundByNameIgnoringCase) {
  // An unnamed channel at index 0 must be skipped by the search; "Speed" and "SPEED" both match
  // ignoring case and the lower index is answered, while a prefix, empty text and null find
  // nothing.
  Add(nullptr);
  LinkingChannel* speed = Add("Speed");
  Add("SPEED");
  LinkingChannel* wheel = Add("wheel");

  struct Case {
    const char* asked;
    Tvk_Channel* expected;
  };
  const Case cases[] = {
      {"Speed", speed}, {"sPEED", speed}, {"WHEEL", wheel}, {"Spee", nullptr}, {"", nullptr}, {nullptr, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(group->GetChannel(c.asked), c.expected) << (c.asked ? c.asked : "null");
}

TEST_F(GroupTest, SetChannelStoresThePointerOnly) {
  Add("A");
  auto* loaded = new LinkingChannel("Loaded", &log);
  // Slot 4 grows the count to 5 with holes at 1 to 3, but the channel's group is not set;
  // GetIfChannelInGroup still finds it by pointer.
  group->SetChannel(loaded, 4);
  EXPECT_EQ(group->GetChannelCount(), 5);
  EXPECT_EQ(group->GetChannel(4), loaded);
  EXPECT_EQ(group->GetChannel(2), nullptr);
  EXPECT_EQ(loaded->GetChannelGroup(), nullptr);
  EXPECT_TRUE(group->GetIfChannelInGroup(loaded));
  EXPECT_FALSE(group->GetIfChannelInGroup(nullptr));
  EXPECT_EQ(group->GetChannel(-1), nullptr);
  EXPECT_EQ(group->GetChannel(5), nullptr);
}

}  // namespace
}  // namespace grouptest
