#pragma once

// The array table an array table channel owns: columns of row slots holding
// cells. A table is bounded: rows per column, row slots and bytes over the
// whole table, so no script and no file can make it grow without end.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <EngineCore/plugins/ArrayTables.h>

#include "ArrayColumnBlock.h"

namespace array_table {

inline constexpr int kMaxRows = kArrayColumnMaxRows;
inline constexpr int kMaxColumns = 1 << 16;
inline constexpr std::size_t kMaxSlots = std::size_t{1} << 22;
// Cell objects and their data together.
inline constexpr std::size_t kMaxBytes = std::size_t{256} << 20;

class Column;
class Table;

class Cell final : public ArrayCell {
 public:
  explicit Cell(Column& column) : column_(&column) {}
  ~Cell();
  Cell(const Cell&) = delete;
  Cell& operator=(const Cell&) = delete;

  const void* GetData() override;
  int GetSize() override;
  void SetData(const void* data, int size) override;
  int GetValue() override;
  void SetValue(int value) override;
  Tvk_Channel* GetChannel() override;
  void SetChannel(Tvk_Channel* channel) override;

  // The index number of the channel a channel cell holds, -1 for none.
  std::int32_t ChannelIndex() const { return channelIndex_; }
  void SetChannelIndex(std::int32_t index) { channelIndex_ = index; }

 private:
  Column* column_;
  std::string data_;
  std::int32_t channelIndex_ = -1;
};

class Column final : public ArrayColumn {
 public:
  Column(Table& table, std::string name, const GUID& kind, const GUID& channelType);
  ~Column();
  Column(const Column&) = delete;
  Column& operator=(const Column&) = delete;

  const char* GetName() override;
  GUID GetKind() override;
  GUID GetChannelType() override;
  int GetRowCount() override;
  ArrayCell* GetCell(int row) override;
  void CreateCell(int row) override;
  void ReorderRows(const int* order, int count) override;

  Table& OwnerTable() const { return *table_; }
  void MoveToTable(Table& table) { table_ = &table; }
  Cell* CellAt(int row) const;
  // CreateCell, answering the cell (null when refused).
  Cell* MakeCell(int row);
  // Gives the column `rows` slots, adding empty ones; false when refused.
  bool GrowTo(int rows);
  // Drops the slots beyond `rows`, which must be empty.
  void ShrinkTo(int rows);
  // Row i takes what row order[i] held, for the `count` rows the column
  // already has; `scratch` holds `count` empty entries and is left so.
  void MoveRows(const int* order, int count, std::vector<std::unique_ptr<Cell>>& scratch) noexcept;
  void EraseRow(int row);
  void RemoveAllRows();

 private:
  Table* table_;
  std::string name_;
  GUID kind_;
  GUID channelType_;
  std::vector<std::unique_ptr<Cell>> rows_;
};

class Table final : public ArrayTable {
 public:
  // `owner` is the channel whose group channel cells look their channels up
  // in; it may be null.
  explicit Table(Tvk_Channel* owner) : owner_(owner) {}
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  const char* GetName() override;
  int GetColumnCount() override;
  ArrayColumn* GetColumnAt(int index) override;
  void DeleteRow(int row) override;
  void Clear() override;
  void SetName(const char* name) override;
  int AddColumn(const char* name, GUID kind, GUID channelType) override;
  bool ReorderRows(const int* order, int count) override;

  Column* ColumnAt(int index) const;
  // Takes over the name and columns of `other` (whose columns are then
  // empty), dropping its own.
  void TakeContentOf(Table& other);

  // The channel of the owner's group at `index` when it is of `type` (its
  // own or its base type); null otherwise.
  Tvk_Channel* ChannelAt(std::int32_t index, const GUID& type) const;
  // The index of `channel` when ChannelAt would answer it there; -1 otherwise.
  std::int32_t IndexOf(Tvk_Channel* channel, const GUID& type) const;

  // The budget of row slots and bytes.
  bool TakeSlots(std::size_t count);
  void GiveSlots(std::size_t count) { slots_ -= count; }
  bool TakeBytes(std::size_t count);
  void GiveBytes(std::size_t count) { bytes_ -= count; }

 private:
  Tvk_Channel* owner_;
  std::string name_;
  bool hasName_ = false;
  std::vector<std::unique_ptr<Column>> columns_;
  std::size_t slots_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace array_table
