#pragma once

// The table an array table channel keeps after its base record ("ATNM",
// "ATCO", one "ATCL" per column), read the way the channel reads it.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <EngineCore/foundation/Guid.h>

#include "TagStream.h"

namespace inspect {

struct TableColumnRecord {
  std::string name;
  GUID kind = kZeroGuid;
  GUID channelType = kZeroGuid;
  // One entry per row slot: the cell's bytes, or nothing for an empty slot.
  std::vector<std::optional<std::vector<unsigned char>>> cells;
};

struct TableRecord {
  std::optional<std::string> name;
  std::vector<TableColumnRecord> columns;
  std::vector<std::string> problems;  // column blocks the channel would refuse
};

// Whether the tag belongs to a table record.
bool IsTableTag(const std::string& tag);
void ReadTableItem(const TagStream& stream, const TagItem& item, TableRecord& table);

// The table in the form varnel-build reads: channel cells hold the index
// numbers of their channels.
nlohmann::json TableJson(const TableRecord& table);
// One line: name, columns and rows.
void WriteTableSummary(std::ostream& out, int channelIndex, const TableRecord& table);

}  // namespace inspect
