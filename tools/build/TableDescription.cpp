#include "TableDescription.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "JsonNumbers.h"

namespace buildtools {
namespace {

using nlohmann::json;

// The table's limits, as the array table channel keeps them.
constexpr std::size_t kMaxColumns = 1 << 16;
constexpr std::size_t kMaxRows = 1 << 20;

class TableReader {
 public:
  TableReader(const std::string& fileName, const ChannelPlaceOf& placeOf) : fileName_(fileName), placeOf_(placeOf) {}

  [[noreturn]] void Fail(const std::string& place, const std::string& what) const {
    throw DescriptionError(fileName_ + ": " + place + ": " + what);
  }

  const json& Object(const json& value, const std::string& place) const {
    if (!value.is_object()) Fail(place, "expected an object");
    return value;
  }

  const json& ArrayMember(const json& object, const char* key, const std::string& place) const {
    static const json empty = json::array();
    const auto it = object.find(key);
    if (it == object.end()) return empty;
    if (!it->is_array()) Fail(place + "." + key, "must be an array");
    return *it;
  }

  std::string TextMember(const json& object, const char* key, const std::string& place, bool required) const {
    const auto it = object.find(key);
    if (it == object.end()) {
      if (required) Fail(place, std::string("\"") + key + "\" is missing (expected a text)");
      return std::string();
    }
    if (!it->is_string()) Fail(place + "." + key, "must be a text");
    return it->get<std::string>();
  }

  TableColumnDescription Column(const json& value, const std::string& place) const {
    const json& object = Object(value, place);
    TableColumnDescription column;
    column.name = TextMember(object, "name", place, true);
    column.kind = TextMember(object, "kind", place, true);
    if (column.kind != "value" && column.kind != "text" && column.kind != "word" && column.kind != "channel")
      Fail(place + ".kind", "is \"" + column.kind + "\", expected \"value\", \"text\", \"word\" or \"channel\"");
    column.channelType = TextMember(object, "channelType", place, column.kind == "channel");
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
    if (!value.is_number()) Fail(place, "a cell of " + column.kind + " column \"" + column.name + "\" must be a number or null");
    if (column.kind == "value" && !toolsupport::ToFloat(value, cell.value))
      Fail(place, "a value cell must be a number a 32-bit float holds");
    cell.number = value.get<double>();
    if (column.kind == "word" && (!value.is_number_integer() || cell.number < std::numeric_limits<std::int32_t>::min() ||
                                  cell.number > std::numeric_limits<std::int32_t>::max()))
      Fail(place, "a word cell must be a whole number of 32 bits");
    if (column.kind == "channel") {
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
  const json& object = reader.Object(table, place);
  TableDescription description;
  description.name = reader.TextMember(object, "name", place, false);
  const json& columns = reader.ArrayMember(object, "columns", place);
  if (columns.size() > kMaxColumns) reader.Fail(place + ".columns", "holds more columns than a table can");
  for (std::size_t c = 0; c < columns.size(); ++c)
    description.columns.push_back(reader.Column(columns[c], place + ".columns[" + std::to_string(c) + "]"));
  const json& rows = reader.ArrayMember(object, "rows", place);
  if (rows.size() > kMaxRows) reader.Fail(place + ".rows", "holds more rows than a table can");
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string rowPlace = place + ".rows[" + std::to_string(r) + "]";
    if (!rows[r].is_array()) reader.Fail(rowPlace, "must be an array of cells");
    if (rows[r].size() > description.columns.size())
      reader.Fail(rowPlace, "holds " + std::to_string(rows[r].size()) + " cells for " +
                                std::to_string(description.columns.size()) + " columns");
    auto& row = description.rows.emplace_back(description.columns.size());
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      if (rows[r][c].is_null()) continue;
      row[c] = reader.Cell(rows[r][c], description.columns[c], rowPlace + "[" + std::to_string(c) + "]");
    }
  }
  return description;
}

}  // namespace buildtools
