#pragma once

// A physics record in a channel record: one block per field, in the order of
// VisitFields. A field that is missing, or whose block has another size,
// keeps its default.

#include <EngineCore/group/TvkFile.h>
#include <EngineCore/plugins/RecordBlocks.h>

#include "FieldBytes.h"

class EngineInterface;

namespace physics {

template <typename Record>
void SaveRecord(TvkFileSaver& saver, const Record& record) {
  VisitFields(record, [&](const char* tag, const char*, const auto& field) {
    unsigned char bytes[kLargestFieldBytes];
    EncodeField(field, bytes);
    saver.SaveBlock(tag, bytes, static_cast<std::uint32_t>(FieldSize(field)));
  });
}

// False when a block runs past the data: the record is broken and `record`
// keeps what it held.
template <typename Record>
bool LoadRecord(TvkFileLoader& loader, EngineInterface* engine, const char* owner, Record& record) {
  Record read{};
  bool broken = false;
  VisitFields(read, [&](const char* tag, const char*, auto& field) {
    unsigned char bytes[kLargestFieldBytes];
    if (broken) return;
    const BlockRead result =
        LoadFixedBlock(loader, engine, owner, tag, bytes, static_cast<std::uint32_t>(FieldSize(field)));
    if (result == BlockRead::kRead) DecodeField(bytes, field);
    broken = result == BlockRead::kBroken;
  });
  if (!broken) record = read;
  return !broken;
}

}  // namespace physics
