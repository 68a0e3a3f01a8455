// Sorting array tables through the Lua channel: SortAscending puts the
// largest value (the alphabetically last text) first and empty slots before
// all others, SortDescending the other way round; every column of the table
// moves with the sorted one.

#include "ArrayWorld.h"

namespace luatest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class ArraySort : public ArrayWorld {};

TEST_F(ArraySort, SortingAValueColumnMovesEveryColumnAlike) {
  ASSERT_EQ(Run("local t = vlib.GetTable('Scores') t:SortAscending(t:GetColumn('Score'))"), "");
  EXPECT_THAT(Contents("Scores", "Score"), ElementsAre("3", "2", "1"));
  EXPECT_THAT(Contents("Scores", "Name"), ElementsAre("b\\0", "c\\0", "A\\0"));
  EXPECT_THAT(Contents("Scores", "Rank"), ElementsAre("30", "20", "10"));
  EXPECT_THAT(Contents("Scores", "Token"), ElementsAre("Token b", "Token c", "Token A"));

  ASSERT_EQ(Run("local t = vlib.GetTable('Scores') t:SortDescending(t:GetColumn('Score'))"), "");
  EXPECT_THAT(Contents("Scores", "Score"), ElementsAre("1", "2", "3"));
  EXPECT_THAT(Contents("Scores", "Name"), ElementsAre("A\\0", "c\\0", "b\\0"));
  EXPECT_THAT(Contents("Scores", "Rank"), ElementsAre("10", "20", "30"));
  EXPECT_THAT(Contents("Scores", "Token"), ElementsAre("Token A", "Token c", "Token b"));
}

TEST_F(ArraySort, OrdersByColumnKindAndPutsEmptySlotsFirstOrLast) {
  const struct {
    const char* table;
    const char* column;
    const char* method;
    std::vector<std::string> sorted;
    const char* other;
    std::vector<std::string> otherAfter;
  } cases[] = {
      {"Scores", "Name", "SortAscending", {"c\\0", "b\\0", "A\\0"}, "Score", {"2", "3", "1"}},
      {"Scores", "Name", "SortDescending", {"A\\0", "b\\0", "c\\0"}, "Score", {"1", "3", "2"}},
      {"Gaps", "Score", "SortAscending", {"-", "5", "3", "2", "1"}, "Tag", {"none\\0", "five\\0", "three\\0", "two\\0", "one\\0"}},
      {"Gaps", "Score", "SortDescending", {"1", "2", "3", "5", "-"}, "Tag", {"one\\0", "two\\0", "three\\0", "five\\0", "none\\0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.column + " " + c.method);
    ASSERT_EQ(Run(std::string("local t = vlib.GetTable('") + c.table + "') t:" + c.method + "(t:GetColumn('" + c.column +
                  "'))"),
              "");
    EXPECT_THAT(Contents(c.table, c.column), ElementsAreArray(c.sorted));
    EXPECT_THAT(Contents(c.table, c.other), ElementsAreArray(c.otherAfter));
  }
}

// A table holds so many row slots: with column A a million rows long, the
// others cannot all reach its length. Sorting or swapping makes every column
// ready first, so a refusal leaves the columns in step.
TEST_F(ArraySort, ATableThatCannotTakeTheRowsKeepsItsColumnsInStep) {
  const char* const calls[] = {"t:SortAscending(t:GetColumn('A'))", "t:GetRow(0):SwapContent(t:GetRow(1048575))"};
  for (const char* call : calls) {
    SCOPED_TRACE(call);
    engine_.sink.Clear();
    ASSERT_EQ(Run(std::string("local t = vlib.GetTable('Five') t:GetColumn('A'):SetContent(1048575, 7) ") + call), "");
    EXPECT_THAT(Errors(), ::testing::Contains(::testing::HasSubstr("Lua Script: the array table could not")));
    for (const char* name : {"A", "B", "C", "D", "E"}) {
      ArrayCell* first = Column("Five", name)->GetCell(0);
      ASSERT_NE(first, nullptr) << name;
      EXPECT_EQ(first->GetSize(), 4) << name;
    }
    ArrayCell* last = Column("Five", "A")->GetCell(1048575);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetSize(), 4);
  }
}

// A column of another table, an unknown order or a word column change
// nothing but what their comparators allow.
TEST_F(ArraySort, AColumnOfAnotherTableSortsNothing) {
  ASSERT_EQ(Run("vlib.GetTable('Scores'):SortAscending(vlib.GetTable('Other'):GetColumn('Points'))"), "");
  EXPECT_THAT(Contents("Scores", "Score"), ElementsAre("3", "1", "2"));
  EXPECT_THAT(Contents("Other", "Points"), ElementsAre("10", "20"));
  Tvo_Lua* lua = NewLua("function GetValue() return 0 end", tables_);
  lua->SortArrayTable(7, 0, 0);
  EXPECT_THAT(Contents("Scores", "Score"), ElementsAre("3", "1", "2"));
}

}  // namespace
}  // namespace luatest
