/*
 * Parses the "table" object of an array table channel into a TableDescription, checking every
 * column and cell against its kind. ParseTable reads the name, the columns through
 * TableReader::Column, and then each row, giving every row one slot per column. TableReader::Cell
 * converts a non-null JSON cell according to its column's kind. Channel numbers are resolved
 * through the caller's placeOf callback, which throws when a number names no channel. Every fault
 * becomes a DescriptionError with the file name and a place ending like .rows[2][1].
 */
#include "TableDescription.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "DescriptionReader.h"
#include "JsonNumbers.h"

namespace buildtools {
namespace {

using nlohmann::json;

// The table's limits, as the array table channel keeps them.
constexpr std::size_t kMaxColumns = 1 << 16;
// Both caps are checked on the JSON array sizes before any entry is read, so an oversized table
// fails with a single message.
constexpr std::size_t kMaxRows = 1 << 20;

class TableReader {
 public:
  TableReader(const std::string& fileName, const ChannelPlaceOf& placeOf) : fileName_(fileName), placeOf_(placeOf) {}

  [[noreturn]] void Fail(const std::string& place, const std::string& what) const {
    throw DescriptionError(fileName_ + ": " + place + ": " + what);
  }

  TableColumnDescription Column(const json& value, const std::string& place) const {
    const Reader r(value, place, fileName_);
    TableColumnDescription column;
    column.name = r.Text("name", true);
    column.kind = r.Text("kind", true);
    // A kind outside the four is refused rather than mapped to a default.
    if (column.kind != "value" && column.kind != "text" && column.kind != "word" && column.kind != "channel")
      Fail(place + ".kind", "is \"" + column.kind + "\", expected \"value\", \"text\", \"word\" or \"channel\"");
    // channelType is required only for channel columns, and giving it on any other column is an
    // error.
    column.channelType = r.Text("channelType", column.kind == "channel");
    if (!column.channelType.empty() && column.kind != "channel")
      Fail(place + ".channelType", "belongs to channel columns only");
    return column;
  }

  TableCellDescription Cell(const json& value, const TableColumnDescription& column, const std::string& place) const {
    TableCellDescription cell;
    if (column.kind == "text") {
      if (!value.is_string()) Fail(place, "a cell of text column \"" + column.name + "\" must be a text or null");
      cell.text = value.get<std::string>();
      return cell;
    }
    // Value, word and channel cells all start as JSON numbers; each kind then adds its own check.
    if (!value.is_number()) Fail(place, "a cell of " + column.kind + " column \"" + column.name + "\" must be a number or null");
    // A false answer from ToFloat is taken to mean the number does not fit a 32-bit float.
    if (column.kind == "value" && !toolsupport::ToFloat(value, cell.value))
      Fail(place, "a value cell must be a number a 32-bit float holds");
    // The double is kept for every numeric kind. Word cells are range-checked on it: 2147483648
    // and 3.5 fail, while -2147483648 passes.
    cell.number = value.get<double>();
    if (column.kind == "word" && (!value.is_number_integer() || cell.number < std::numeric_limits<std::int32_t>::min() ||
                                  cell.number > std::numeric_limits<std::int32_t>::max()))
      Fail(place, "a word cell must be a whole number of 32 bits");
    if (column.kind == "channel") {
      // The number is bounded by the row limit before the narrowing cast to int, so a huge value
      // cannot wrap into a plausible one. placeOf then decides whether it names a channel.
      constexpr long long kLimit = static_cast<long long>(kMaxRows);
      if (!value.is_number_integer() || value.get<long long>() < -kLimit || value.get<long long>() > kLimit)
        Fail(place, "a channel cell must name a channel by its number");
      cell.channel = placeOf_(static_cast<int>(value.get<long long>()), place);
    }
    return cell;
  }

 private:
  const std::string& fileName_;
  const ChannelPlaceOf& placeOf_;
};

}  // namespace

TableDescription ParseTable(const json& table, const std::string& place, const std::string& fileName,
                            const ChannelPlaceOf& placeOf) {
  const TableReader reader(fileName, placeOf);
  const Reader object(table, place, fileName);
  TableDescription description;
  description.name = object.Text("name", false);
  const json& columns = object.Array("columns");
  if (columns.size() > kMaxColumns) reader.Fail(place + ".columns", "holds more columns than a table can");
  for (std::size_t c = 0; c < columns.size(); ++c)
    description.columns.push_back(reader.Column(columns[c], place + ".columns[" + std::to_string(c) + "]"));
  const json& rows = object.Array("rows");
  if (rows.size() > kMaxRows) reader.Fail(place + ".rows", "holds more rows than a table can");
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string rowPlace = place + ".rows[" + std::to_string(r) + "]";
    if (!rows[r].is_array()) reader.Fail(rowPlace, "must be an array of cells");
    // Shorter rows are allowed, and their missing cells stay empty like nulls. A longer row would
    // have cells with no column.
    if (rows[r].size() > description.columns.size())
      reader.Fail(rowPlace, "holds " + std::to_string(rows[r].size()) + " cells for " +
                                std::to_string(description.columns.size()) + " columns");
    // The row starts with one empty cell per column, so every index c below columns.size() is in
    // range later.
    auto& row = description.rows.emplace_back(description.columns.size());
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      if (rows[r][c].is_null()) continue;
      row[c] = reader.Cell(rows[r][c], description.columns[c], rowPlace + "[" + std::to_string(c) + "]");
    }
  }
  return description;
}

}  // namespace buildtools
