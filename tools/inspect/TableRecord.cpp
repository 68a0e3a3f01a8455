/*
 * Reads the items of an array table channel into a TableRecord and renders the record as JSON rows
 * or as a one-line summary. "ATNM" sets the name, and each "ATCL" block is decoded with
 * DecodeArrayColumnBlock. A column that fails to decode is recorded as a problem instead of being
 * stored. TableJson takes the row count from the longest column and fills the missing cells of
 * shorter ones with null.
 */
#include "TableRecord.h"

#include <algorithm>
#include <cstring>

#include <EngineCore/plugins/ArrayColumnBlock.h>
#include <EngineCore/plugins/ArrayTables.h>

namespace inspect {
namespace {

// The column as the channel would read it; false when it would refuse it.
bool ReadColumn(const unsigned char* data, std::size_t size, TableColumnRecord& column) {
  const auto decoded = DecodeArrayColumnBlock(data, size);
  if (!decoded) return false;
  column.name = decoded->name;
  column.kind = decoded->kind;
  column.channelType = decoded->channelType;
  // An empty slot in the decoded column stays an empty optional, so row positions are kept rather
  // than compacted.
  for (const auto& cell : decoded->cells) {
    if (cell) column.cells.emplace_back(std::vector<unsigned char>(cell->data, cell->data + cell->size));
    else column.cells.emplace_back();
  }
  return true;
}

// Returning nullptr for an unknown kind lets each caller choose its fallback: the GUID text in
// JSON, "?" in the summary.
const char* KindName(const GUID& kind) {
  if (kind == kValueColumnKind) return "value";
  if (kind == kTextColumnKind) return "text";
  if (kind == kWordColumnKind) return "word";
  if (kind == kChannelColumnKind) return "channel";
  return nullptr;
}

nlohmann::json CellJson(const GUID& kind, const std::vector<unsigned char>& bytes) {
  if (kind == kTextColumnKind) {
    const char* text = reinterpret_cast<const char*>(bytes.data());
    // A text cell ends at its first NUL or at the end of its bytes, whichever comes first.
    return std::string(text, strnlen(text, bytes.size()));
  }
  // Every non-text kind needs exactly four bytes; a cell of any other size becomes null.
  if (bytes.size() != 4) return nullptr;
  const std::uint32_t bits = LittleEndian32(bytes.data());
  if (kind == kValueColumnKind) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    // A value cell reinterprets the little-endian bits as a float, so bytes 00 00 80 3F give 1.0.
    return static_cast<double>(value);
  }
  const auto number = static_cast<std::int32_t>(bits);
  // A negative index in a channel column becomes null, while a word cell keeps its negative
  // number.
  if (kind == kChannelColumnKind && number < 0) return nullptr;
  return number;
}

std::size_t RowCount(const TableRecord& table) {
  std::size_t rows = 0;
  // Columns can differ in length, and the longest decides the row count: columns of 3 and 5 cells
  // give 5 rows.
  for (const TableColumnRecord& column : table.columns) rows = std::max(rows, column.cells.size());
  return rows;
}

}  // namespace

bool IsTableTag(const std::string& tag) { return tag == "ATNM" || tag == "ATCO" || tag == "ATCL"; }

void ReadTableItem(const TagStream& stream, const TagItem& item, TableRecord& table) {
  // Lone items carry no block to read. "ATCO" passes IsTableTag but is stored by neither branch.
  if (item.Lone()) return;
  if (item.tag == "ATNM") {
    table.name = stream.Text(item);
  } else if (item.tag == "ATCL") {
    TableColumnRecord column;
    const Block& block = item.blocks[0];
    if (ReadColumn(stream.Data(block), block.size, column)) {
      table.columns.push_back(std::move(column));
    } else {
      // The problem is numbered by the count of columns accepted so far, which is the position the
      // refused column would have taken.
      table.problems.push_back("column " + std::to_string(table.columns.size()) +
                               ": its block does not read as a column: the channel refuses the record");
    }
  }
}

nlohmann::json TableJson(const TableRecord& table) {
  nlohmann::json columns = nlohmann::json::array();
  for (const TableColumnRecord& column : table.columns) {
    const char* kind = KindName(column.kind);
    nlohmann::json entry{{"name", column.name}, {"kind", kind ? kind : GuidText(column.kind)}};
    if (column.kind == kChannelColumnKind) entry["channelType"] = GuidText(column.channelType);
    columns.push_back(entry);
  }
  nlohmann::json rows = nlohmann::json::array();
  // Cells past the end of a short column come out as null, the same as empty slots.
  for (std::size_t r = 0; r < RowCount(table); ++r) {
    nlohmann::json row = nlohmann::json::array();
    for (const TableColumnRecord& column : table.columns) {
      const bool filled = r < column.cells.size() && column.cells[r];
      row.push_back(filled ? CellJson(column.kind, *column.cells[r]) : nlohmann::json());
    }
    rows.push_back(row);
  }
  nlohmann::json json{{"columns", columns}, {"rows", rows}};
  if (table.name) json["name"] = *table.name;
  return json;
}

void WriteTableSummary(std::ostream& out, int channelIndex, const TableRecord& table) {
  out << "table of channel " << channelIndex << ": \"" << table.name.value_or("") << "\", " << table.columns.size()
      << " columns, " << RowCount(table) << " rows";
  for (const TableColumnRecord& column : table.columns) {
    const char* kind = KindName(column.kind);
    // The first column is introduced by ": " and later ones by ", ". Which is which is decided by
    // comparing each element's address with the first one's.
    out << (&column == &table.columns.front() ? ": " : ", ") << column.name << " (" << (kind ? kind : "?") << ")";
  }
  out << "\n";
  for (const std::string& problem : table.problems) out << "problem: channel " << channelIndex << ": " << problem << "\n";
}

}  // namespace inspect
