/*
 * Tests the bookkeeping a channel group keeps for each calculation pass: its tree count, the start
 * channel that opens a pass, the parent window it reports, the last channel type change it saved,
 * and the identity of a new group. Each test works on the fixture's engine and group and reads the
 * group's own count as the difference from the engine's count. Channel calls are read back from
 * the fixture's log.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <EngineCore/engine/EngineInterfaceExt.h>

#include "GroupFixture.h"

namespace grouptest {
namespace {

class GroupPassTest : public GroupTest {
 protected:
  // The group's own part of the count its channels compare.
  int GroupTreeCount() { return group->GetTreeCalculateCount() - engine->GetTreeCalculateCount(); }
};

// The group's own count starts at -1, so 30001 increments reach 30000, and one more wraps it to 0
// rather than back to -1.
TEST_F(GroupPassTest, TreeCountRunsFromMinusOneTo30000AndWraps) {
  EXPECT_EQ(GroupTreeCount(), -1);
  for (int i = 0; i < 30001; ++i) group->IncreaseTreeCount();
  EXPECT_EQ(GroupTreeCount(), 30000);
  group->IncreaseTreeCount();
  EXPECT_EQ(GroupTreeCount(), 0);
}

// The group's count is the engine's plus its own: two increments take the own part from -1 to 1,
// so 500 + 1 = 501.
TEST_F(GroupPassTest, TreeCalculateCountAddsTheEnginesCount) {
  engine->SetTreeCalculateCount(500);
  group->IncreaseTreeCount();
  group->IncreaseTreeCount();
  EXPECT_EQ(group->GetTreeCalculateCount(), 501);
}

// Each call starts a new pass, whether or not the start slot holds a channel.
TEST_F(GroupPassTest, CallStartChannelCallsTheStartChannelAndAdvancesTheCount) {
  // Slot 1 is emptied below, so start 1 finds no channel, and 7 and -2 lie outside the slots.
  // Start -1 reaches "First" just as 0 does.
  struct Case {
    int start;
    std::vector<std::string> called;
  };
  const Case cases[] = {
      {-1, {"First"}}, {0, {"First"}}, {2, {"Third"}}, {1, {}}, {7, {}}, {-2, {}},
  };
  Add("First");
  Add("Hole");
  Add("Third");
  // Removing slot 1 leaves a hole, and "Third" stays at slot 2, as the case for start 2 shows.
  group->RemoveChannel(1);

  // Matches the -1 the first test reads before any pass, and rises by one per call whatever was
  // called.
  int expectedCount = -1;
  for (const Case& c : cases) {
    log.called.clear();
    group->SetStartChannel(c.start);
    group->CallStartChannel();
    ++expectedCount;
    EXPECT_EQ(log.called, c.called) << "start " << c.start;
    EXPECT_EQ(GroupTreeCount(), expectedCount) << "start " << c.start;
    // The start slot reads back exactly as set, even when it is out of range.
    EXPECT_EQ(group->GetStartChannel(), c.start);
  }
}

// A null own window hands the engine's window back again.
TEST_F(GroupPassTest, ParentWindowFallsBackToTheEnginesWindow) {
  auto hostWindow = reinterpret_cast<HWND>(std::uintptr_t{0x1000});
  auto ownWindow = reinterpret_cast<HWND>(std::uintptr_t{0x2000});
  engine->engineInterfaceExt->SetWindowHandle(hostWindow);
  EXPECT_EQ(group->GetParentWindow(), hostWindow);
  group->SetParentWindow(ownWindow);
  EXPECT_EQ(group->GetParentWindow(), ownWindow);
  group->SetParentWindow(nullptr);
  EXPECT_EQ(group->GetParentWindow(), hostWindow);
}

TEST_F(GroupPassTest, TypeChangeSaveIsRecordedAndAnnouncedEveryTime) {
  // With nothing saved, the getter returns -1 and overwrites the wildcard with the zero GUID.
  GUID none = kWildcardGuid;
  EXPECT_EQ(group->GetChannelTypeChangeSave(&none), -1);
  EXPECT_EQ(none, kZeroGuid);

  const GUID first{0x12345678, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
  const GUID second{0x9ABCDEF0, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 11}};
  engine.sink.Clear();
  // Only the last save is kept, but each one is announced in its own message box text.
  group->SetChannelTypeChangeSave(3, first);
  group->SetChannelTypeChangeSave(12, second);

  GUID type = kZeroGuid;
  EXPECT_EQ(group->GetChannelTypeChangeSave(&type), 12);
  EXPECT_EQ(type, second);
  EXPECT_EQ(group->GetChannelTypeChangeSave(nullptr), 12);
  EXPECT_EQ(engine.sink.TextsOfType(kMessageBox),
            (std::vector<std::string>{"SetChannelTypeChangeSave 3", "SetChannelTypeChangeSave 12"}));
}

// The default constructor takes the same engine the fixture's group uses. A group made this way is
// not registered, so its index and pool number read -1 and it has no pool name.
TEST_F(GroupPassTest, NewGroupsAreUnregisteredWithTheirOwnGuid) {
  Tvk_ChannelGroup second(engine.Get());
  Tvk_ChannelGroup fromGlobal;
  EXPECT_NE(group->GetUniqueGroupGuid(), second.GetUniqueGroupGuid());
  EXPECT_FALSE(IsZeroGuid(group->GetUniqueGroupGuid()));
  EXPECT_EQ(fromGlobal.GetEngineInterface(), engine.Get());
  EXPECT_EQ(second.GetGroupIndex(), -1);
  EXPECT_EQ(second.GetPoolNr(), -1);
  EXPECT_EQ(second.GetPoolName(), nullptr);
}

}  // namespace
}  // namespace grouptest
