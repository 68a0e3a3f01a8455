/*
 * Saves a table as an ATNM name, an ATCO column count and one ATCL block per column, and loads
 * these into a scratch table. The scratch table replaces the target only once every block has been
 * accepted. Each column block is built in memory before it goes to the saver, and on loading it is
 * copied out and decoded whole before the column is added.
 */
#include "TableRecord.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/group/TvkFile.h>
#include <EngineCore/plugins/WordBytes.h>

#include "ArrayColumnBlock.h"
#include "ArrayTableModel.h"

namespace array_table {
namespace {

constexpr std::size_t kGuidBytes = sizeof(GUID);
// The fixed part of a column block is two GUIDs, the row count and the name length. With a 16-byte
// GUID, as the record layout has it, that is 40 bytes.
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

// Empty slots take a single 0 byte. A channel cell is written as size 4 followed by its index, so
// an index of -1 goes out as the word 0xFFFFFFFF.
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
      // A cell of size 0 writes only its size, so the reader gets an empty cell rather than an
      // empty slot.
      if (cell->GetSize() > 0) PutBytes(out, cell->GetData(), static_cast<std::size_t>(cell->GetSize()));
    }
  }
  return out;
}

// A decoded null entry stays an empty slot. Any refusal returns false and leaves a partly filled
// column, which only ever sits in LoadTable's scratch table.
bool ReadColumn(const std::vector<unsigned char>& block, Table& table) {
  const auto decoded = DecodeArrayColumnBlock(block.data(), block.size());
  if (!decoded) return false;
  Column* column = table.ColumnAt(table.AddColumn(decoded->name.c_str(), decoded->kind, decoded->channelType));
  const int rows = static_cast<int>(decoded->cells.size());
  if (!column || !column->GrowTo(rows)) return false;
  const bool channels = column->GetKind() == kChannelColumnKind;
  for (int row = 0; row < rows; ++row) {
    const auto& bytes = decoded->cells[static_cast<std::size_t>(row)];
    if (!bytes) continue;
    Cell* cell = column->MakeCell(row);
    if (!cell) return false;
    if (channels) {
      // A channel cell whose data is not exactly 4 bytes holds no channel (-1) rather than failing
      // the column.
      cell->SetChannelIndex(bytes->size == 4 ? static_cast<std::int32_t>(DecodeWord(bytes->data)) : -1);
    } else {
      const int size = static_cast<int>(bytes->size);
      cell->SetData(bytes->data, size);
      // SetData answers nothing, so a size that differs afterwards is how a cell stored short is
      // noticed.
      if (cell->GetSize() != size) return false;
    }
  }
  return true;
}

// The block at the read position, copied; false when it does not lie inside
// the data.
bool ReadBlock(TvkFileLoader& loader, std::vector<unsigned char>& block) {
  // The block is checked against the data before the vector is sized, so a size field larger than
  // the record cannot allocate.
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
    // A zero is appended even though the saver writes one, so a block without a zero still reads
    // as a terminated string.
    block.push_back(0);
    table.SetName(reinterpret_cast<const char*>(block.data()));
  }
  std::int32_t columns = 0;
  if (loader.GetInfoIfTag("ATCO")) {
    if (!ReadBlock(loader, block) || block.size() != 4) return Refuse(engine, "ATCO");
    columns = static_cast<std::int32_t>(DecodeWord(block.data()));
  }
  // A column takes at least its tag, its size and its header.
  const auto smallest = static_cast<std::int64_t>(8 + kColumnHeaderBytes);
  // Each column takes at least 8 + 40 = 48 bytes, so 1000 columns need 48000 bytes remaining. A
  // count that cannot fit is refused before any column is read.
  if (columns < 0 || columns > kMaxColumns || columns * smallest > loader.GetRemainingSize()) {
    return Refuse(engine, "ATCO");
  }
  for (std::int32_t i = 0; i < columns; ++i) {
    // Columns must follow as consecutive ATCL tags, and the first one that is missing or refused
    // ends the load.
    if (!loader.GetInfoIfTag("ATCL") || !ReadBlock(loader, block) || !ReadColumn(block, table)) {
      return Refuse(engine, "ATCL");
    }
  }
  return true;
}

}  // namespace

// A null name writes no ATNM block; a present name is saved with its terminating zero.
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

// The scratch table has no owner, and its content is handed over only after success, so a failed
// load leaves `into` untouched. A bad_alloc thrown while reading becomes a refusal.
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
