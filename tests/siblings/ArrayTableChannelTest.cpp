// The array table channel: its table lives in its record, and the engine's
// unique array channel lists it while the channel lives in a group. A record
// is untrusted: one that runs past its data or breaks the table's limits is
// refused and leaves the table as it was.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/group/TvkFile.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>
#include <EngineCore/plugins/Tvo_ArrayTableChannel.h>

#include "TestSupport.h"

namespace {

// Each test runs on a freshly started engine from the build directory and one group named Tables,
// and makes its array table channels in that group through the engine's type lookup. A record is
// made by saving a channel into a memory saver and copying the bytes out as a string. It is then
// fed through a loader into another channel. The unique array channel acts as the registry whose
// table list the tests read. engine_ is declared before group_ because members are built in
// declaration order, and the group is created from the engine.
class ArrayTableChannel : public ::testing::Test {
 protected:
  ArrayTableChannel() : engine_(testsupport::BuildEngineDir()), group_(engine_->CreateNewGroup("Tables", false, 0)) {}

  // Tables made here join group_, so the registry lists them in order of creation. The name goes
  // onto the table, and the table's name is what a record carries.
  Tvo_ArrayTableChannel* NewTable(const char* name) {
    auto* channel = static_cast<Tvo_ArrayTableChannel*>(engine_->InitChannelFromType(kArrayTableType, group_, true));
    // The check is EXPECT rather than ASSERT because gtest's fatal assertions only compile in
    // functions that return void.
    EXPECT_NE(channel, nullptr);
    if (channel) channel->GetTable()->SetName(name);
    return channel;
  }
  Tvo_Array_Unique* Registry() {
    return static_cast<Tvo_Array_Unique*>(engine_->GetUniqueChannel(kArrayUniqueType, nullptr));
  }
  // The channel's record as the group file holds it.
  std::string Record(Tvk_Channel* channel) {
    // The saved bytes are copied into the returned string before the saver goes out of scope.
    TvkFileSaver saver(engine_.Get());
    saver.OpenMemory();
    channel->SaveChannel(saver);
    return std::string(saver.GetBuffer(), saver.GetBufferSize());
  }
  // The record is taken by value so its bytes stay alive for the whole load. The result is
  // LoadChannel's verdict, which the damage test expects to be false.
  bool Load(Tvk_Channel* channel, std::string record) {
    TvkFileLoader loader(engine_.Get());
    loader.SetBuffer(record.data(), static_cast<int>(record.size()), true);
    return channel->LoadChannel(loader, group_);
  }

  testsupport::StartedEngine engine_;
  Tvk_ChannelGroup* group_;
};

TEST_F(ArrayTableChannel, ATableIsListedWhileItsChannelLives) {
  Tvo_ArrayTableChannel* first = NewTable("First");
  Tvo_ArrayTableChannel* second = NewTable("Second");
  ASSERT_EQ(Registry()->GetTableCount(), 2);
  EXPECT_EQ(Registry()->GetTableAt(0), first->GetTable());
  // Removing the first channel leaves index 0 empty rather than moving Second down to it.
  group_->RemoveChannel(first);
  EXPECT_EQ(Registry()->GetTableAt(0), nullptr) << "a hole keeps the other indices";
  EXPECT_EQ(Registry()->GetTableAt(1), second->GetTable());
  // This channel is made with no group, so the registry does not list it, and the test deletes it
  // itself below.
  auto* loose = static_cast<Tvo_ArrayTableChannel*>(engine_->InitChannelFromType(kArrayTableType, nullptr, false));
  EXPECT_EQ(Registry()->GetTableCount(), 2) << "a channel without a group offers no table";
  delete loose;
}

TEST_F(ArrayTableChannel, TheTableTravelsInTheRecord) {
  Tvo_ArrayTableChannel* source = NewTable("Scores");
  ArrayTable* table = source->GetTable();
  table->AddColumn("Score", kValueColumnKind, kZeroGuid);
  table->AddColumn("Name", kTextColumnKind, kZeroGuid);
  const float score = 4.5f;
  // A cell at row 2 makes the column three rows long with rows 0 and 1 empty, and the loaded copy
  // must reproduce that.
  table->GetColumnAt(0)->CreateCell(2);
  table->GetColumnAt(0)->GetCell(2)->SetData(&score, sizeof score);
  table->GetColumnAt(1)->CreateCell(0);
  // The size is three bytes so the terminating zero travels too, which lets the loaded cell be
  // compared as a C string.
  table->GetColumnAt(1)->GetCell(0)->SetData("ab", 3);

  // The copy starts under another name to show that the record's name replaces it.
  Tvo_ArrayTableChannel* copy = NewTable("Before");
  ASSERT_TRUE(Load(copy, Record(source)));
  ArrayTable* loaded = copy->GetTable();
  EXPECT_STREQ(loaded->GetName(), "Scores");
  ASSERT_EQ(loaded->GetColumnCount(), 2);
  EXPECT_EQ(loaded->GetColumnAt(0)->GetRowCount(), 3);
  EXPECT_EQ(loaded->GetColumnAt(0)->GetCell(0), nullptr);
  float read = 0;
  std::memcpy(&read, loaded->GetColumnAt(0)->GetCell(2)->GetData(), sizeof read);
  EXPECT_EQ(read, 4.5f);
  EXPECT_STREQ(static_cast<const char*>(loaded->GetColumnAt(1)->GetCell(0)->GetData()), "ab");
  // source holds index 0 and copy index 1. Loading fills copy's existing table rather than
  // registering a new one.
  EXPECT_EQ(Registry()->GetTableAt(1), loaded) << "still the same table object";
}

// After the base record: the name, the column count and each column's block;
// counts, sizes and channel indices are little-endian words, GUIDs and cell
// bytes as they lie in memory. A channel cell's index reads back.
TEST_F(ArrayTableChannel, TheRecordsNumbersAreLittleEndianWords) {
  Tvo_ArrayTableChannel* channel = NewTable("T");
  ArrayTable* table = channel->GetTable();
  // This is a channel column that points at the channel itself, with its only cell at row 1.
  table->AddColumn("C", kChannelColumnKind, kArrayTableType);
  table->GetColumnAt(0)->CreateCell(1);
  table->GetColumnAt(0)->GetCell(1)->SetChannel(channel);
  // word gives the four little-endian bytes of a value: 1 becomes 01 00 00 00.
  const auto word = [](std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    return bytes;
  };
  std::string column(reinterpret_cast<const char*>(&kChannelColumnKind), sizeof(GUID));
  column.append(reinterpret_cast<const char*>(&kArrayTableType), sizeof(GUID));
  // The column block is the two GUIDs, then row count 2 (rows 0 and 1), name length 1 and the name
  // C. Next come one byte per row, 0 for the empty row 0 and 1 for row 1, then the cell's size 4
  // and the channel's index.
  column += word(2) + word(1) + "C" + std::string(1, '\0') + std::string(1, '\1') + word(4) +
            word(static_cast<std::uint32_t>(channel->GetChannelIDIndexNr()));
  // Each part is a tag, a size word and its data. The name block holds T and its zero (2 bytes),
  // the count block holds 4 bytes giving 1 column, and the column block is as built above.
  const std::string expected = "ATNM" + word(2) + std::string("T\0", 2) + "ATCO" + word(4) + word(1) + "ATCL" +
                               word(static_cast<std::uint32_t>(column.size())) + column;
  const std::string record = Record(channel);
  ASSERT_GE(record.size(), expected.size());
  // Only the tail is compared, because the base record saved before it lies outside this layout.
  EXPECT_EQ(record.substr(record.size() - expected.size()), expected);

  Tvo_ArrayTableChannel* copy = NewTable("U");
  ASSERT_TRUE(Load(copy, record));
  EXPECT_EQ(copy->GetTable()->GetColumnAt(0)->GetCell(1)->GetChannel(), channel) << "the index read back";
}

// Each damage is applied to a good record; the loaded table stays as it was.
TEST_F(ArrayTableChannel, ADamagedRecordIsRefused) {
  Tvo_ArrayTableChannel* source = NewTable("Scores");
  source->GetTable()->AddColumn("Score", kWordColumnKind, kZeroGuid);
  source->GetTable()->GetColumnAt(0)->CreateCell(1);
  const std::string good = Record(source);
  const std::size_t column = good.find("ATCL");
  ASSERT_NE(column, std::string::npos);
  const auto setInt = [](std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
  };
  // The 8 is the 4-byte tag plus the 4-byte size word, and the 32 is two 16-byte GUIDs. rowsAt + 4
  // is then the name length.
  const std::size_t rowsAt = column + 8 + 32;  // after the tag, the size and the two GUIDs
  // The cases drop the last 3 bytes, or set the row count to 1000000 or to 0x80000000 (negative as
  // a signed word). Others set the name length at rowsAt + 4 to 0x7fffffff, or set the column
  // count, 8 bytes past ATCO, to 5000000.
  const struct {
    const char* what;
    std::string record;
  } cases[] = {
      {"cut inside a column", good.substr(0, good.size() - 3)},
      {"more rows than the block holds", [&] { std::string r = good; setInt(r, rowsAt, 1000000); return r; }()},
      {"a negative row count", [&] { std::string r = good; setInt(r, rowsAt, 0x80000000u); return r; }()},
      {"a name longer than the block", [&] { std::string r = good; setInt(r, rowsAt + 4, 0x7fffffffu); return r; }()},
      {"more columns than the data holds",
       [&] { std::string r = good; setInt(r, good.find("ATCO") + 8, 5000000); return r; }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh channel, so a partly applied earlier load cannot leak into the next
    // check.
    Tvo_ArrayTableChannel* target = NewTable("Untouched");
    EXPECT_FALSE(Load(target, c.record));
    EXPECT_STREQ(target->GetTable()->GetName(), "Untouched");
    EXPECT_EQ(target->GetTable()->GetColumnCount(), 0);
  }
}

}  // namespace
