// The array table library: finding tables, columns and rows, reading and
// writing cells, erasing, deleting, copying and swapping, the Lua errors of
// the row methods, and what untrusted scripts may throw at it.

#include <cstring>
#include <string>

#include <EngineCore/plugins/Tvo_ArrayTableChannel.h>

#include "ArrayWorld.h"

namespace luatest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ArrayLibrary : public ArrayWorld {};

// Prefix for scripts that work on the Scores table through the local t.
constexpr char kScores[] = "local t = vlib.GetTable('Scores') ";

TEST_F(ArrayLibrary, FindsTablesColumnsAndRowsByNameAndNumber) {
  // Table and column names match without regard to case. A missing row argument reads row 0, whose
  // Score is 3, and row -1 yields a row that reads 0 from Score and nil from Name.
  EXPECT_EQ(Run("local t = vlib.GetTable('sCoReS') assert(t) "
                "assert(t:GetColumn('NAME') and t:GetColumn('missing') == nil and t:GetColumn() == nil) "
                "assert(vlib.GetTable('Nothing') == nil) "
                "local col = t:GetColumn('Score') "
                "assert(col:GetContent(1) == 1 and col:GetContent() == 3) "
                "assert(t:GetColumn('Name'):GetContent(2) == 'c\\0') "
                "local row = t:GetRow(-1) assert(row) assert(row:GetContent(col) == 0) "
                "assert(row:GetContent(t:GetColumn('Name')) == nil) "
                "assert(t:GetColumn('Rank'):GetContent(0) == nil)"),
            "");
}

TEST_F(ArrayLibrary, SetContentStoresNumbersAndTextsWithTheirZero) {
  // 'abc' is stored with its zero, so the text is 4 bytes long. The number 12 in a text column
  // becomes "12\0". '2.5' is converted to a number, 'no number' leaves 2 in place, and writing row
  // 5 creates the rows between as "-", which means no cell.
  ASSERT_EQ(Run(std::string(kScores) +
                "local name, score = t:GetColumn('Name'), t:GetColumn('Score') "
                "name:SetContent(0, 'abc') name:SetContent(4, 12) score:SetContent(1, '2.5') "
                "score:SetContent(2, 'no number') t:GetRow(5):SetContent(score, 9) "
                "local text = name:GetContent(0) assert(#text == 4 and text:byte(4) == 0, #text)"),
            "");
  EXPECT_THAT(Contents("Scores", "Name"), ElementsAre("abc\\0", "A\\0", "c\\0", "-", "12\\0"));
  EXPECT_THAT(Contents("Scores", "Score"), ElementsAre("3", "2.5", "2", "-", "-", "9"));
}

// A finaliser may run while GetContent makes its string and store another
// text in the very cell being read (every allocation collects here).
TEST_F(ArrayLibrary, AFinaliserChangingACellWhileItIsReadLeavesTheReadWhole) {
  // whole accepts the original 'b\0' or one letter repeated and then a single zero; 'zzz\0'
  // passes, while a mixed 'zzy\0' or a read of a cell being rewritten fails.
  ASSERT_EQ(Run(std::string(kScores) + kFinaliseAtNextAllocation +
                "local name = t:GetColumn('Name') local row = t:GetRow(0) "
                "local function whole(s) return s == 'b\\0' or s == string.rep(s:sub(1, 1), #s - 1) .. '\\0' end "
                "for i = 1, 20 do "
                "  drop(function() name:SetContent(0, string.rep('z', 50 + i)) end) wipe() "
                "  local a = name:GetContent(0) "
                "  drop(function() name:SetContent(0, string.rep('y', 50 + i)) end) wipe() "
                "  local b = row:GetContent(name) "
                "  assert(whole(a), 'torn column read') "
                "  assert(whole(b), 'torn row read') "
                "end"),
            "");
}

// Work on whole columns runs in C between two counts of the hook; it is
// charged before it starts, so a million rows meet the limit at once and
// nothing of them is done.
TEST_F(ArrayLibrary, BulkWorkIsChargedToTheBudgetBeforeItStarts) {
  // A limit of 200000 instructions is far below one step per row of a column with 1048576 rows.
  engine_->engineInterfaceExt->SetRegData("LuaInstructionLimit", "200000");
  const char* const calls[] = {"score:Erase()", "score:Copy(points)", "score:SwapContent(points)",
                               "t:SortAscending(score)", "t:Clear()", "t:GetRow(0):Delete()"};
  for (const char* call : calls) {
    SCOPED_TRACE(call);
    EXPECT_THAT(Run(std::string(kScores) +
                    "local score, points = t:GetColumn('Score'), vlib.GetTable('Other'):GetColumn('Points') "
                    "score:SetContent(1048575, 7) " + call),
                HasSubstr("went past its limit of 200000 instructions"));
    // None of the calls may have started its work: Points keeps its two values, Score keeps its
    // length, and row 0 keeps its 4-byte cell.
    EXPECT_THAT(Contents("Other", "Points"), ElementsAre("10", "20"));
    ArrayColumn* score = Column("Scores", "Score");
    EXPECT_EQ(score->GetRowCount(), 1 << 20);
    ArrayCell* first = score->GetCell(0);
    ASSERT_NE(first, nullptr) << "a sort puts an empty slot first";
    EXPECT_EQ(first->GetSize(), 4);
  }
}

TEST_F(ArrayLibrary, ANonNumberOnAValueColumnMakesTheCellAndLeavesIt) {
  // A Lua table is not a number, so the cell at row 1 is created and left as "empty".
  ASSERT_EQ(Run("vlib.GetTable('Gaps'):GetColumn('Score'):SetContent(1, {})"), "");
  EXPECT_THAT(Contents("Gaps", "Score"), ElementsAre("3", "empty", "1", "2", "5"));
}

TEST_F(ArrayLibrary, ErasesDeletesAndClears) {
  // Erasing a row empties its cells but keeps the row, which shows as "empty" for Score and "" for
  // Name. Erasing the Rank column sets every cell to 0.
  ASSERT_EQ(Run(std::string(kScores) + "t:GetRow(1):Erase() t:GetColumn('Rank'):Erase()"), "");
  EXPECT_THAT(Contents("Scores", "Score"), ElementsAre("3", "empty", "2"));
  EXPECT_THAT(Contents("Scores", "Name"), ElementsAre("b\\0", "", "c\\0"));
  EXPECT_THAT(Contents("Scores", "Rank"), ElementsAre("0", "0", "0"));
  // Deleting row 0 shifts the rows below it up, and deleting row 40, which lies past the end,
  // changes nothing.
  ASSERT_EQ(Run(std::string(kScores) + "t:GetRow(0):Delete() t:GetRow(40):Delete()"), "");
  EXPECT_THAT(Contents("Scores", "Score"), ElementsAre("empty", "2"));
  EXPECT_THAT(Contents("Scores", "Token"), ElementsAre("Token A", "Token c"));
  ASSERT_EQ(Run("vlib.GetTable('Other'):Clear()"), "");
  EXPECT_TRUE(Contents("Other", "Points").empty());
}

TEST_F(ArrayLibrary, RowMethodsRefuseColumnsAndRowsOfAnotherTable) {
  const struct {
    const char* call;
    const char* error;
  } cases[] = {
      {"row:GetContent(other:GetColumn('Points'))", "Get content of the row error the column does not belong to this row"},
      {"row:SetContent(other:GetColumn('Points'), 1)",
       "Set content of the row error the column does not belong to this row"},
      {"row:Copy(other:GetRow(0))", "CopyRow Row error the target row table does not belong to source row table"},
      {"row:SwapContent(other:GetRow(0))", "SwapRow error the target row table does not belong to source row table"},
      {"row:GetContent(5)", "'column' expected the column might be NIL"},
      {"t:GetColumn('Score'):Copy(row)", "'column' expected the column might be NIL"},
      {"row:Copy(nil)", "'row' expected the row might be NIL"},
      {"t.GetRow(row, 1)", "`table' expected"},
      {"t:SortAscending(t)", "'column' expected the column might be NIL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    // Each call runs in a fresh script with the same prefix. The Score check after the loop shows
    // that no refused call changed Scores.
    EXPECT_THAT(Run(std::string(kScores) + "local other = vlib.GetTable('Other') local row = t:GetRow(0) " + c.call),
                HasSubstr(c.error));
  }
  EXPECT_THAT(Contents("Scores", "Score"), ElementsAre("3", "1", "2"));
}

TEST_F(ArrayLibrary, CopiesColumnsOfOtherLengthsAndTablesButNotOfOtherKinds) {
  // Copy writes the receiver into the argument, so Score's 3,1,2 ends up in Other's Points. A copy
  // of Score into Label, a column of another kind, leaves Label unchanged.
  ASSERT_EQ(Run("local o = vlib.GetTable('Other') local s = vlib.GetTable('Scores') "
                "s:GetColumn('Score'):Copy(o:GetColumn('Points')) s:GetColumn('Rank'):Copy(o:GetColumn('Count')) "
                "s:GetColumn('Score'):Copy(o:GetColumn('Label')) s:GetColumn('Name'):Copy(s:GetColumn('Name'))"),
            "");
  EXPECT_THAT(Contents("Other", "Points"), ElementsAre("3", "1", "2"));
  EXPECT_THAT(Contents("Other", "Count"), ElementsAre("30", "10", "20"));
  EXPECT_THAT(Contents("Other", "Label"), ElementsAre("x\\0", "y\\0"));
  EXPECT_THAT(Contents("Scores", "Name"), ElementsAre("b\\0", "A\\0", "c\\0"));

  // Before this copy Points holds 3,1,2. The empty row 1 of Gaps keeps its 1, and rows 2 to 4
  // become 1,2,5.
  ASSERT_EQ(Run("vlib.GetTable('Gaps'):GetColumn('Score'):Copy(vlib.GetTable('Other'):GetColumn('Points'))"), "");
  EXPECT_THAT(Contents("Other", "Points"), ElementsAre("3", "1", "1", "2", "5"))
      << "an empty source slot leaves the target cell as it was";
}

TEST_F(ArrayLibrary, SwapsColumnsAcrossTables) {
  // Columns of different lengths swap whole: Name gets Label's two texts plus an empty third cell.
  ASSERT_EQ(Run("vlib.GetTable('Scores'):GetColumn('Name'):SwapContent(vlib.GetTable('Other'):GetColumn('Label'))"),
            "");
  EXPECT_THAT(Contents("Scores", "Name"), ElementsAre("x\\0", "y\\0", ""));
  EXPECT_THAT(Contents("Other", "Label"), ElementsAre("b\\0", "A\\0", "c\\0"));
}

TEST_F(ArrayLibrary, CopiesAndSwapsRows) {
  // Copying row 0 into row 4 creates row 4, leaves row 3 without cells, and makes a Token cell
  // there with no channel. Copying or swapping a row with itself changes nothing.
  ASSERT_EQ(Run(std::string(kScores) + "t:GetRow(0):Copy(t:GetRow(4)) t:GetRow(1):Copy(t:GetRow(1)) "
                                      "t:GetRow(2):SwapContent(t:GetRow(2))"),
            "");
  EXPECT_THAT(Contents("Scores", "Score"), ElementsAre("3", "1", "2", "-", "3"));
  EXPECT_THAT(Contents("Scores", "Name"), ElementsAre("b\\0", "A\\0", "c\\0", "-", "b\\0"));
  EXPECT_THAT(Contents("Scores", "Token"), ElementsAre("Token b", "Token A", "Token c", "-", "no channel"));
}

// A table holds 256 MiB of cells: the swap writes the cell that shrinks
// first, so the other one's growth fits, and no content is lost on the way.
TEST_F(ArrayLibrary, SwappingALargeCellWithinTheTablesBytesLosesNothing) {
  // Holding 150 MiB twice would take 300 MiB, more than the table's 256 MiB, so the swap succeeds
  // only if the small content is written into the large cell first.
  const std::string large(150 << 20, 'x');
  ArrayColumn* names = Column("Scores", "Name");
  names->GetCell(0)->SetData(large.data(), static_cast<int>(large.size()));
  ASSERT_EQ(names->GetCell(0)->GetSize(), static_cast<int>(large.size()));
  ASSERT_EQ(Run(std::string(kScores) + "t:GetRow(0):SwapContent(t:GetRow(1))"), "");
  EXPECT_STREQ(static_cast<const char*>(names->GetCell(0)->GetData()), "A");
  ASSERT_EQ(names->GetCell(1)->GetSize(), static_cast<int>(large.size()));
  EXPECT_EQ(std::memcmp(names->GetCell(1)->GetData(), large.data(), large.size()), 0);
}

// The channels stay where they are; their saved contents (name and value)
// change places.
TEST_F(ArrayLibrary, SwappingChannelCellsKeepsBothChannelObjects) {
  ArrayColumn* tokens = Column("Scores", "Token");
  Tvk_Channel* first = tokens->GetCell(0)->GetChannel();
  Tvk_Channel* second = tokens->GetCell(1)->GetChannel();
  // The check compares channel pointers before and after the swap. The names and the Score values
  // show that the contents moved: Score goes from 3,1,2 to 1,3,2.
  ASSERT_EQ(Run(std::string(kScores) + "t:GetRow(0):SwapContent(t:GetRow(1))"), "");
  EXPECT_EQ(tokens->GetCell(0)->GetChannel(), first);
  EXPECT_EQ(tokens->GetCell(1)->GetChannel(), second);
  EXPECT_FLOAT_EQ(static_cast<Tvo_FloatChannel*>(first)->GetFloat(), 100.0f);
  EXPECT_FLOAT_EQ(static_cast<Tvo_FloatChannel*>(second)->GetFloat(), 300.0f);
  EXPECT_STREQ(first->GetChannelName(), "Token A");
  EXPECT_THAT(Contents("Scores", "Score"), ElementsAre("1", "3", "2"));
}

// A script whose own channel sits in a channel column cannot be reloaded
// under itself: the copy into it is refused, the other channel gets its
// contents, and the run goes on.
TEST_F(ArrayLibrary, ARunningScriptIsNotReloadedByACopy) {
  auto* tableChannel = static_cast<Tvo_ArrayTableChannel*>(NewChannel(kArrayTableType, tables_));
  ArrayTable* table = tableChannel->GetTable();
  table->SetName("Scripts");
  table->AddColumn("Script", kChannelColumnKind, kLuaScriptType);
  Tvo_Lua* running = NewLua(nullptr, tables_);
  Tvo_Lua* other = NewLua("function GetValue() return 2 end", tables_);
  ArrayColumn* column = table->GetColumnAt(0);
  column->CreateCell(0);
  column->CreateCell(1);
  column->GetCell(0)->SetChannel(running);
  column->GetCell(1)->SetChannel(other);
  // The swap tries to load Other's script into the running channel's cell and the running script
  // into Other. Only the second happens, so Running finishes and returns done = 1, while Other has
  // the swapping script but has not run it and returns 0.
  ASSERT_TRUE(running->SetScript("function CallChannel() local t = vlib.GetTable('Scripts') "
                                 "t:GetRow(0):SwapContent(t:GetRow(1)) done = 1 end "
                                 "function GetValue() return done or 0 end"));
  EXPECT_TRUE(running->RunScriptCall()) << running->GetError();
  EXPECT_FLOAT_EQ(running->GetFloat(), 1.0f) << running->GetError();
  EXPECT_FLOAT_EQ(other->GetFloat(), 0.0f) << "the other channel now runs the swapping script";
}

// Untrusted scripts: rows far out and negative rows give nothing.
TEST_F(ArrayLibrary, FarRowsGiveNothing) {
  // Rows 1e12, -4, 2^31 and 1e300 lie beyond the row range or are negative, so every read returns
  // 0 and every write, copy or swap is dropped, leaving Score as 3,1,2.
  EXPECT_EQ(Run(std::string(kScores) + "local score = t:GetColumn('Score') "
                                      "score:SetContent(1e12, 5) score:SetContent(-4, 5) score:SetContent(2^31, 1) "
                                      "assert(score:GetContent(1e12) == 0 and score:GetContent(-9) == 0) "
                                      "t:GetRow(1e300):Copy(t:GetRow(0)) t:GetRow(0):Copy(t:GetRow(-1e300)) "
                                      "t:GetRow(0):SwapContent(t:GetRow(1e9))"),
            "");
  EXPECT_THAT(Contents("Scores", "Score"), ElementsAre("3", "1", "2"));

}

// A reference kept after its table went resolves to nothing.
TEST_F(ArrayLibrary, StaleReferencesInOneInterpreterGiveNothing) {
  // The first call only stores the references. The second call runs after the group holding the
  // tables is deleted, and it must get nil or no effect from each of them before it sets done.
  Tvo_Lua* lua = NewLua(R"(
function CallChannel()
  if not column then
    column = vlib.GetTable('Other'):GetColumn('Points')
    row = vlib.GetTable('Other'):GetRow(0)
    tbl = vlib.GetTable('Other')
    return
  end
  assert(column:GetContent(0) == nil and row:GetContent(column) == nil)
  column:SetContent(0, 1) column:Erase() column:Copy(column) column:SwapContent(column)
  row:Erase() row:Delete() row:Copy(row) row:SwapContent(row)
  assert(tbl:GetRow(0) == nil and tbl:GetColumn('Points') == nil)
  tbl:Clear() tbl:SortAscending(column)
  done = true
end
function GetValue() return done and 1 or 0 end
)");
  ASSERT_TRUE(lua->RunScriptCall()) << lua->GetError();
  // Deleting the group removes every table the stored references point into.
  engine_->DeleteChannelGroup(tables_->GetGroupIndex());
  EXPECT_TRUE(lua->RunScriptCall()) << lua->GetError();
  EXPECT_FLOAT_EQ(lua->GetFloat(), 1.0f);
}

// A table of thousands of columns: a row copied far down would take a slot
// in every column; the table's limits refuse what exceeds them.
TEST_F(ArrayLibrary, AWideTableStaysWithinItsLimits) {
  auto* tableChannel = static_cast<Tvo_ArrayTableChannel*>(NewChannel(kArrayTableType, tables_));
  ArrayTable* table = tableChannel->GetTable();
  table->SetName("Wide");
  // Five thousand word columns, each with no cells yet.
  for (int c = 0; c < 5000; ++c) table->AddColumn(("c" + std::to_string(c)).c_str(), kWordColumnKind, kZeroGuid);
  EXPECT_EQ(Run("local t = vlib.GetTable('Wide') t:GetColumn('c0'):SetContent(0, 1) "
                "t:GetRow(0):Copy(t:GetRow(1000000)) t:GetRow(0):SwapContent(t:GetRow(999999))"),
            "");
  int made = 0;
  // Counts the columns that got a cell at row 1000000. At least one column grew, but the table's
  // limits stopped it before all 5000 did.
  for (int c = 0; c < table->GetColumnCount(); ++c) made += table->GetColumnAt(c)->GetCell(1000000) ? 1 : 0;
  EXPECT_GT(made, 0);
  EXPECT_LT(made, 5000) << "every column grew to a million rows";
}

}  // namespace
}  // namespace luatest
