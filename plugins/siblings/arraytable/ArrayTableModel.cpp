/*
 * Holds the contents of an array table: a table owns its columns, and a column owns one cell per
 * row slot, where an empty slot is null. Each table keeps two budgets, row slots and bytes.
 * Columns take slots before they grow and give them back when they shrink, and cells take bytes
 * for their object and their data, which the cell destructor returns. Reordering goes through
 * ReorderColumns: every check and allocation comes first, then moves that cannot fail. A channel
 * cell stores only an index into the owner's channel group, which is looked up again on every
 * read.
 */
#include "ArrayTableModel.h"

#include <cstring>
#include <new>
#include <span>
#include <utility>

#include <EngineCore/group/Tvk_ChannelGroup.h>
#include <EngineCore/plugins/ChannelTypes.h>

namespace array_table {
namespace {

// Taken by MakeCell before a cell exists; the cell destructor gives back this plus its data
// length.
constexpr std::size_t kCellBytes = sizeof(Cell);

// Whether `order` names each of the rows 0 to count - 1 once. May throw
// std::bad_alloc.
bool NamesEachRowOnce(const int* order, int count) {
  std::vector<bool> named(static_cast<std::size_t>(count), false);
  for (int i = 0; i < count; ++i) {
    // Any entry that is out of range or repeated rejects the order. For count 3, {2,0,1} passes,
    // and {0,0,2} fails at its second entry.
    if (order[i] < 0 || order[i] >= count || named[static_cast<std::size_t>(order[i])]) return false;
    named[static_cast<std::size_t>(order[i])] = true;
  }
  return true;
}

// Reorders the rows of every column or of none. Every column first gets its
// `count` slots and the scratch space is taken, so that nothing which can
// fail comes after the first move; a column refused its slots gives back
// those the others took.
template <class Columns>
bool ReorderColumns(const Columns& columns, const int* order, int count) {
  if (!order || count <= 0 || count > kMaxRows) return false;
  std::vector<std::unique_ptr<Cell>> scratch;
  std::vector<int> rowsBefore;
  try {
    // The check and the allocation of scratch and rowsBefore sit inside the try, so running out of
    // memory answers false before any column has changed.
    if (!NamesEachRowOnce(order, count)) return false;
    scratch.resize(static_cast<std::size_t>(count));
    // Reserved so that the push_back below cannot throw partway through the columns.
    rowsBefore.reserve(columns.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (const auto& column : columns) {
    rowsBefore.push_back(column->GetRowCount());
    if (column->GrowTo(count)) continue;
    // rowsBefore already holds the failing column's count, so the loop stops one entry short.
    // ShrinkTo leaves alone any column that did not grow.
    for (std::size_t grown = 0; grown + 1 < rowsBefore.size(); ++grown) columns[grown]->ShrinkTo(rowsBefore[grown]);
    return false;
  }
  // MoveRows is noexcept and uses the scratch taken above, so no column can be left half moved.
  for (const auto& column : columns) column->MoveRows(order, count, scratch);
  return true;
}

}  // namespace

// ---- cells ---------------------------------------------------------------------------

Cell::~Cell() { column_->OwnerTable().GiveBytes(kCellBytes + data_.size()); }

const void* Cell::GetData() { return data_.empty() ? nullptr : data_.data(); }

int Cell::GetSize() { return static_cast<int>(data_.size()); }

// The data may lie inside this cell's own bytes (a cell copied onto itself);
// assign copies such overlapping text correctly.
void Cell::SetData(const void* data, int size) {
  // A null pointer with size 0 empties the cell; a negative size, or null with a positive size,
  // changes nothing.
  if (size < 0 || (!data && size > 0)) return;
  Table& table = column_->OwnerTable();
  const auto newSize = static_cast<std::size_t>(size);
  const std::size_t oldSize = data_.size();
  // Only growth is charged, and it is charged before the copy, so a refused budget leaves the cell
  // as it was.
  if (newSize > oldSize && !table.TakeBytes(newSize - oldSize)) return;
  try {
    data_.assign(static_cast<const char*>(data), newSize);
  } catch (const std::bad_alloc&) {
    if (newSize > oldSize) table.GiveBytes(newSize - oldSize);
    return;
  }
  // Shrinking returns the difference to the table and releases the spare capacity.
  if (newSize < oldSize) {
    table.GiveBytes(oldSize - newSize);
    data_.shrink_to_fit();
  }
}

int Cell::GetValue() {
  // A text cell of two bytes, for example, answers 0.
  if (data_.size() < sizeof(std::int32_t)) return 0;
  std::int32_t value;
  // Copied because the string's bytes carry no alignment for a 32-bit integer.
  std::memcpy(&value, data_.data(), sizeof value);
  return value;
}

void Cell::SetValue(int value) {
  const auto stored = static_cast<std::int32_t>(value);
  SetData(&stored, sizeof stored);
}

// A slot that now holds a channel of another type answers null.
Tvk_Channel* Cell::GetChannel() { return column_->OwnerTable().ChannelAt(channelIndex_, column_->GetChannelType()); }

void Cell::SetChannel(Tvk_Channel* channel) {
  // IndexOf answers -1 for a channel that does not fit, and ChannelAt reads -1 as no channel.
  channelIndex_ = column_->OwnerTable().IndexOf(channel, column_->GetChannelType());
}

// ---- columns ---------------------------------------------------------------------------

Column::Column(Table& table, std::string name, const GUID& kind, const GUID& channelType)
    : table_(&table), name_(std::move(name)), kind_(kind), channelType_(channelType) {}

// Clearing the rows destroys the cells while the column still exists, so they return their bytes
// to its table.
Column::~Column() { RemoveAllRows(); }

const char* Column::GetName() { return name_.c_str(); }
GUID Column::GetKind() { return kind_; }
GUID Column::GetChannelType() { return channelType_; }
int Column::GetRowCount() { return static_cast<int>(rows_.size()); }

Cell* Column::CellAt(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return nullptr;
  return rows_[static_cast<std::size_t>(row)].get();
}

ArrayCell* Column::GetCell(int row) { return CellAt(row); }

bool Column::GrowTo(int rows) {
  if (rows > kMaxRows) return false;
  // Never shrinks; new slots are null, that is, empty.
  if (rows <= GetRowCount()) return true;
  const auto added = static_cast<std::size_t>(rows) - rows_.size();
  if (!table_->TakeSlots(added)) return false;
  try {
    rows_.resize(static_cast<std::size_t>(rows));
  } catch (const std::bad_alloc&) {
    table_->GiveSlots(added);
    return false;
  }
  return true;
}

Cell* Column::MakeCell(int row) {
  // Grows the column as needed. MakeCell(5) on a column of two rows adds four slots and then fills
  // row 5.
  if (row < 0 || row >= kMaxRows || !GrowTo(row + 1)) return nullptr;
  std::unique_ptr<Cell>& slot = rows_[static_cast<std::size_t>(row)];
  if (slot) return slot.get();
  // If the allocation fails, the charged bytes are given back and null is answered.
  if (!table_->TakeBytes(kCellBytes)) return nullptr;
  slot.reset(new (std::nothrow) Cell(*this));
  if (!slot) table_->GiveBytes(kCellBytes);
  return slot.get();
}

void Column::CreateCell(int row) { MakeCell(row); }

// Only shortens; a count at or above the current one does nothing.
void Column::ShrinkTo(int rows) {
  if (rows < 0 || static_cast<std::size_t>(rows) >= rows_.size()) return;
  const std::size_t removed = rows_.size() - static_cast<std::size_t>(rows);
  // The discarded slots destroy their cells.
  rows_.resize(static_cast<std::size_t>(rows));
  table_->GiveSlots(removed);
}

void Column::MoveRows(const int* order, int count, std::vector<std::unique_ptr<Cell>>& scratch) noexcept {
  const auto rows = static_cast<std::size_t>(count);
  // For {2,0,1}, scratch becomes {old 2, old 0, old 1}. Slots from count onward are untouched, and
  // scratch is left null for the next column.
  for (std::size_t i = 0; i < rows; ++i) scratch[i] = std::move(rows_[static_cast<std::size_t>(order[i])]);
  std::move(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(rows), rows_.begin());
}

void Column::ReorderRows(const int* order, int count) {
  Column* self = this;
  // A one-element span sends the single column through the same all-or-nothing path; the result is
  // dropped.
  ReorderColumns(std::span<Column* const>(&self, 1), order, count);
}

void Column::EraseRow(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) return;
  // The later rows move up by one.
  rows_.erase(rows_.begin() + row);
  table_->GiveSlots(1);
}

void Column::RemoveAllRows() {
  const std::size_t slots = rows_.size();
  rows_.clear();
  rows_.shrink_to_fit();
  table_->GiveSlots(slots);
}

// ---- tables ----------------------------------------------------------------------------

Table::~Table() { columns_.clear(); }

// Null until SetName receives a non-null name; SetName(nullptr) makes it null again.
const char* Table::GetName() { return hasName_ ? name_.c_str() : nullptr; }

int Table::GetColumnCount() { return static_cast<int>(columns_.size()); }

Column* Table::ColumnAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= columns_.size()) return nullptr;
  return columns_[static_cast<std::size_t>(index)].get();
}

ArrayColumn* Table::GetColumnAt(int index) { return ColumnAt(index); }

// Each column ignores a row it does not reach.
void Table::DeleteRow(int row) {
  for (const auto& column : columns_) column->EraseRow(row);
}

void Table::Clear() {
  for (const auto& column : columns_) column->RemoveAllRows();
}

void Table::SetName(const char* name) {
  try {
    name_ = name ? name : "";
    hasName_ = name != nullptr;
  } catch (const std::bad_alloc&) {
    // On failure the table is left nameless.
    name_.clear();
    hasName_ = false;
  }
}

int Table::AddColumn(const char* name, GUID kind, GUID channelType) {
  if (columns_.size() >= static_cast<std::size_t>(kMaxColumns)) return -1;
  try {
    columns_.push_back(std::make_unique<Column>(*this, name ? name : "", kind, channelType));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return static_cast<int>(columns_.size()) - 1;
}

bool Table::ReorderRows(const int* order, int count) { return ReorderColumns(columns_, order, count); }

// This table's own columns are destroyed first, so they return their usage to this table's
// budgets. The columns are repointed before the counters are swapped, so the cells reach the
// budgets of the table that now holds them. The other table receives this table's counters as they
// were after its columns were cleared.
void Table::TakeContentOf(Table& other) {
  columns_.clear();
  name_.swap(other.name_);
  hasName_ = other.hasName_;
  columns_.swap(other.columns_);
  for (const auto& column : columns_) column->MoveToTable(*this);
  std::swap(slots_, other.slots_);
  std::swap(bytes_, other.bytes_);
}

Tvk_Channel* Table::ChannelAt(std::int32_t index, const GUID& type) const {
  Tvk_ChannelGroup* group = owner_ ? owner_->GetChannelGroup() : nullptr;
  // Without an owner or a group, or with the index -1 that stands for no channel, the answer is
  // null.
  if (!group || index < 0) return nullptr;
  Tvk_Channel* channel = group->GetChannel(index);
  return channel && IsOfType(channel, type) ? channel : nullptr;
}

std::int32_t Table::IndexOf(Tvk_Channel* channel, const GUID& type) const {
  if (!channel || !owner_ || !owner_->GetChannelGroup()) return -1;
  // Only a channel in the owner's group and of the column's type is stored, as its index in that
  // group.
  if (channel->GetChannelGroup() != owner_->GetChannelGroup() || !IsOfType(channel, type)) return -1;
  return channel->GetChannelIDIndexNr();
}

bool Table::TakeSlots(std::size_t count) {
  // Compared against the remaining room rather than summed, so the addition cannot overflow while
  // usage stays within the limit.
  if (count > kMaxSlots - slots_) return false;
  slots_ += count;
  return true;
}

bool Table::TakeBytes(std::size_t count) {
  if (count > kMaxBytes - bytes_) return false;
  bytes_ += count;
  return true;
}

}  // namespace array_table
