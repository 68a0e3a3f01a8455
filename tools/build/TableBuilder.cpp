/*
 * Copies a parsed table description into the array table of an engine channel, turning each
 * refusal by the table into a DescriptionError. FillTable checks the channel's base type before
 * the cast. TableFiller::Fill then adds the columns in order, creates and stores each non-null
 * cell, and reorders every column over all row numbers so each column reaches the full row count.
 * Store chooses how a cell's data is written from the column's kind GUID. Channel cells index into
 * the group's channel list.
 */
#include "TableBuilder.h"

#include <cstdint>
#include <vector>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/plugins/ArrayTables.h>
#include <EngineCore/plugins/Tvo_ArrayTableChannel.h>

#include "ToolSupport.h"

namespace buildtools {
namespace {

// Any kind other than the three named ones maps to the channel kind. ParseTable admits only four
// kinds, so this branch stands for "channel".
GUID KindGuid(const std::string& kind) {
  if (kind == "value") return kValueColumnKind;
  if (kind == "text") return kTextColumnKind;
  if (kind == "word") return kWordColumnKind;
  return kChannelColumnKind;
}

class TableFiller {
 public:
  TableFiller(EngineInterface* engine, const std::string& descriptionName, const std::string& place)
      : engine_(engine), descriptionName_(descriptionName), place_(place) {}

  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw DescriptionError(descriptionName_ + ": " + place_ + where + ": " + what);
  }

  // Only channel columns resolve a type. An unknown type ends in Fail, which never returns, so
  // that path needs no value.
  GUID ChannelType(const std::string& type, const std::string& where) const {
    if (auto guid = toolsupport::ResolveChannelType(engine_, type)) return *guid;
    Fail(where, "unknown channel type \"" + type + "\"");
  }

  void Fill(ArrayTable& table, const TableDescription& description, const std::vector<Tvk_Channel*>& channels) const {
    table.SetName(description.name.c_str());
    for (std::size_t c = 0; c < description.columns.size(); ++c) {
      const TableColumnDescription& column = description.columns[c];
      const std::string where = ".columns[" + std::to_string(c) + "]";
      const GUID type = column.kind == "channel" ? ChannelType(column.channelType, where) : kZeroGuid;
      // AddColumn answers the new column's index. Any other answer is taken as a refusal, which
      // keeps column c at index c for the cell loops below.
      if (table.AddColumn(column.name.c_str(), KindGuid(column.kind), type) != static_cast<int>(c))
        Fail(where, "the table took no further column");
    }
    for (std::size_t r = 0; r < description.rows.size(); ++r) {
      for (std::size_t c = 0; c < description.columns.size(); ++c) {
        const auto& cell = description.rows[r][c];
        // Null cells make no cell here; the reorder below still gives them a slot.
        if (!cell) continue;
        const std::string where = ".rows[" + std::to_string(r) + "][" + std::to_string(c) + "]";
        ArrayColumn* column = table.GetColumnAt(static_cast<int>(c));
        // CreateCell's result is not used, so the cell is looked up afterwards and a null answer
        // counts as the refusal.
        column->CreateCell(static_cast<int>(r));
        ArrayCell* made = column->GetCell(static_cast<int>(r));
        if (!made) Fail(where, "the table refused the cell (too many rows or too much data)");
        Store(*column, *made, *cell, channels, where);
      }
    }
    // Every column gets a slot for every row, empty where the row has null,
    // so a table read back from its file describes itself the same way. The
    // unchanged order makes a column reach the given count.
    std::vector<int> rows(description.rows.size());
    // The identity order: for three rows it is {0, 1, 2}.
    for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = static_cast<int>(r);
    // With no rows, no column is reordered.
    for (std::size_t c = 0; c < description.columns.size() && !rows.empty(); ++c) {
      ArrayColumn* column = table.GetColumnAt(static_cast<int>(c));
      column->ReorderRows(rows.data(), static_cast<int>(rows.size()));
      if (column->GetRowCount() != static_cast<int>(rows.size()))
        Fail(".columns[" + std::to_string(c) + "]", "the table refused the rows (too many rows)");
    }
  }

 private:
  void Store(ArrayColumn& column, ArrayCell& cell, const TableCellDescription& description,
             const std::vector<Tvk_Channel*>& channels, const std::string& where) const {
    const GUID kind = column.GetKind();
    if (kind == kTextColumnKind) {
      // Text is stored with its terminating zero, so "abc" takes 4 bytes. Any other stored size
      // counts as a refusal.
      cell.SetData(description.text.c_str(), static_cast<int>(description.text.size() + 1));
      if (cell.GetSize() != static_cast<int>(description.text.size() + 1)) Fail(where, "the table refused the text");
    } else if (kind == kValueColumnKind) {
      // Value cells hold the raw bytes of the float that the reader already checked.
      cell.SetData(&description.value, sizeof description.value);
    } else if (kind == kWordColumnKind) {
      // The reader kept word numbers within 32 bits, so this cast keeps the value.
      cell.SetValue(static_cast<std::int32_t>(description.number));
    } else {
      // description.channel is the channel's place in the group, as resolved by the reader, and is
      // used directly as an index. A stored channel that differs from the one given shows that the
      // table declined it.
      Tvk_Channel* channel = channels[static_cast<std::size_t>(description.channel)];
      cell.SetChannel(channel);
      if (cell.GetChannel() != channel)
        Fail(where, "channel " + std::to_string(description.channel) + " is not of the column's channel type");
    }
  }

  EngineInterface* engine_;
  // The name and place are held by reference, so a filler must not outlive those strings.
  // FillTable keeps its filler on its own stack frame.
  const std::string& descriptionName_;
  const std::string& place_;
};

}  // namespace

void FillTable(EngineInterface* engine, Tvk_Channel* channel, const TableDescription& table,
               const std::vector<Tvk_Channel*>& channels, const std::string& descriptionName,
               const std::string& place) {
  const TableFiller filler(engine, descriptionName, place);
  // The check comes before the cast below, which needs the channel to be an array table channel.
  if (channel->GetChannelType().baseGuid != kArrayTableType) filler.Fail("", "\"table\" belongs to array table channels only");
  filler.Fill(*static_cast<Tvo_ArrayTableChannel*>(channel)->GetTable(), table, channels);
}

}  // namespace buildtools
