#include "TableRecord.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/group/TvkFile.h>
#include <EngineCore/plugins/WordBytes.h>

#include "ArrayTableModel.h"

namespace array_table {
namespace {

constexpr std::size_t kGuidBytes = sizeof(GUID);
constexpr std::size_t kColumnHeaderBytes = 2 * kGuidBytes + 4 + 4;

void PutBytes(std::vector<unsigned char>& out, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

void PutInt32(std::vector<unsigned char>& out, std::uint32_t value) {
  unsigned char bytes[4];
  EncodeWord(value, bytes);
  PutBytes(out, bytes, sizeof bytes);
}

std::vector<unsigned char> ColumnBlock(Column& column) {
  std::vector<unsigned char> out;
  const GUID kind = column.GetKind();
  const GUID channelType = column.GetChannelType();
  PutBytes(out, &kind, kGuidBytes);
  PutBytes(out, &channelType, kGuidBytes);
  PutInt32(out, static_cast<std::uint32_t>(column.GetRowCount()));
  const std::size_t nameLength = std::strlen(column.GetName());
  PutInt32(out, static_cast<std::uint32_t>(nameLength));
  PutBytes(out, column.GetName(), nameLength);
  const bool channels = kind == kChannelColumnKind;
  for (int row = 0; row < column.GetRowCount(); ++row) {
    Cell* cell = column.CellAt(row);
    out.push_back(cell ? 1 : 0);
    if (!cell) continue;
    if (channels) {
      PutInt32(out, 4);
      PutInt32(out, static_cast<std::uint32_t>(cell->ChannelIndex()));
    } else {
      PutInt32(out, static_cast<std::uint32_t>(cell->GetSize()));
      if (cell->GetSize() > 0) PutBytes(out, cell->GetData(), static_cast<std::size_t>(cell->GetSize()));
    }
  }
  return out;
}

// Reads a column block front to back; every read checks what is left.
class BlockReader {
 public:
  BlockReader(const unsigned char* data, std::size_t size) : data_(data), left_(size) {}
  bool Bytes(void* out, std::size_t size) {
    if (size > left_) return false;
    if (size > 0) std::memcpy(out, data_, size);
    data_ += size;
    left_ -= size;
    return true;
  }
  bool Int32(std::int32_t& value) {
    unsigned char bytes[4];
    if (!Bytes(bytes, sizeof bytes)) return false;
    value = static_cast<std::int32_t>(DecodeWord(bytes));
    return true;
  }
  const unsigned char* Take(std::size_t size) {
    if (size > left_) return nullptr;
    const unsigned char* at = data_;
    data_ += size;
    left_ -= size;
    return at;
  }
  std::size_t Left() const { return left_; }

 private:
  const unsigned char* data_;
  std::size_t left_;
};

bool ReadCells(BlockReader& reader, Column& column, int rows) {
  const bool channels = column.GetKind() == kChannelColumnKind;
  if (!column.GrowTo(rows)) return false;
  for (int row = 0; row < rows; ++row) {
    unsigned char present = 0;
    if (!reader.Bytes(&present, 1)) return false;
    if (present == 0) continue;
    std::int32_t size = 0;
    if (!reader.Int32(size) || size < 0) return false;
    const unsigned char* data = reader.Take(static_cast<std::size_t>(size));
    Cell* cell = data ? column.MakeCell(row) : nullptr;
    if (!cell) return false;
    if (channels) {
      cell->SetChannelIndex(size == 4 ? static_cast<std::int32_t>(DecodeWord(data)) : -1);
    } else {
      cell->SetData(data, size);
      if (cell->GetSize() != size) return false;
    }
  }
  return reader.Left() == 0;
}

bool ReadColumn(const std::vector<unsigned char>& block, Table& table) {
  BlockReader reader(block.data(), block.size());
  GUID kind;
  GUID channelType;
  std::int32_t rows = 0;
  std::int32_t nameLength = 0;
  if (!reader.Bytes(&kind, kGuidBytes) || !reader.Bytes(&channelType, kGuidBytes) || !reader.Int32(rows) ||
      !reader.Int32(nameLength) || rows < 0 || rows > kMaxRows || nameLength < 0) {
    return false;
  }
  // Each row takes at least its one flag byte.
  if (static_cast<std::size_t>(rows) > reader.Left()) return false;
  const unsigned char* name = reader.Take(static_cast<std::size_t>(nameLength));
  if (!name) return false;
  const std::string nameText(reinterpret_cast<const char*>(name), strnlen(reinterpret_cast<const char*>(name), nameLength));
  const int index = table.AddColumn(nameText.c_str(), kind, channelType);
  Column* column = table.ColumnAt(index);
  return column && ReadCells(reader, *column, rows);
}

// The block at the read position, copied; false when it does not lie inside
// the data.
bool ReadBlock(TvkFileLoader& loader, std::vector<unsigned char>& block) {
  if (!loader.GetIfBlockInsideData()) return false;
  block.assign(loader.GetSizeDataBlock(false), 0);
  return loader.CopyTagDataToPointer(block.data(), static_cast<std::uint32_t>(block.size()));
}

bool Refuse(EngineInterface* engine, const char* what) {
  if (engine) engine->showErrorMessage("Array table: the record was refused:", what);
  return false;
}

bool ReadTable(TvkFileLoader& loader, EngineInterface* engine, Table& table) {
  std::vector<unsigned char> block;
  if (loader.GetInfoIfTag("ATNM")) {
    if (!ReadBlock(loader, block)) return Refuse(engine, "ATNM");
    block.push_back(0);
    table.SetName(reinterpret_cast<const char*>(block.data()));
  }
  std::int32_t columns = 0;
  if (loader.GetInfoIfTag("ATCO")) {
    if (!ReadBlock(loader, block) || block.size() != 4) return Refuse(engine, "ATCO");
    BlockReader(block.data(), block.size()).Int32(columns);
  }
  // A column takes at least its tag, its size and its header.
  const auto smallest = static_cast<std::int64_t>(8 + kColumnHeaderBytes);
  if (columns < 0 || columns > kMaxColumns || columns * smallest > loader.GetRemainingSize()) {
    return Refuse(engine, "ATCO");
  }
  for (std::int32_t i = 0; i < columns; ++i) {
    if (!loader.GetInfoIfTag("ATCL") || !ReadBlock(loader, block) || !ReadColumn(block, table)) {
      return Refuse(engine, "ATCL");
    }
  }
  return true;
}

}  // namespace

void SaveTable(TvkFileSaver& saver, Table& table) {
  if (const char* name = table.GetName()) saver.SaveBlock("ATNM", name, static_cast<std::uint32_t>(std::strlen(name) + 1));
  std::vector<unsigned char> count;
  PutInt32(count, static_cast<std::uint32_t>(table.GetColumnCount()));
  saver.SaveBlock("ATCO", count.data(), static_cast<std::uint32_t>(count.size()));
  for (int i = 0; i < table.GetColumnCount(); ++i) {
    const std::vector<unsigned char> block = ColumnBlock(*table.ColumnAt(i));
    saver.SaveBlock("ATCL", block.data(), static_cast<std::uint32_t>(block.size()));
  }
}

bool LoadTable(TvkFileLoader& loader, EngineInterface* engine, Table& into) {
  try {
    Table loaded(nullptr);
    if (!ReadTable(loader, engine, loaded)) return false;
    into.TakeContentOf(loaded);
    return true;
  } catch (const std::bad_alloc&) {
    return Refuse(engine, "not enough memory");
  }
}

}  // namespace array_table
