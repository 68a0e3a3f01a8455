#pragma once

#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/foundation/Guid.h>

// Array tables: named tables of named, typed columns whose row slots hold
// cells. The engine's unique array channel keeps a list of them; channels that
// own a table register it there while they live, and scripts reach the
// tables through that list. Every operation below is virtual so that other
// plug-ins use the tables without linking the plug-ins that hold them; the
// order of the operations is part of that interface.

inline constexpr GUID kArrayUniqueType{0xA82E5C17, 0xD34B, 0x4691, {0x8F, 0x0E, 0x2C, 0x7B, 0x95, 0xD1, 0xA3, 0x46}};

// Column kinds: what one cell of the column holds.
// One 32-bit float, 4 bytes of data.
inline constexpr GUID kValueColumnKind{0x61B4F0D9, 0x7E25, 0x4C83, {0x9A, 0x1F, 0xD5, 0x08, 0x3E, 0x7B, 0x2C, 0x94}};
// A text with its terminating zero.
inline constexpr GUID kTextColumnKind{0xE07C3A45, 0x1B98, 0x4D2F, {0x86, 0xC4, 0x3F, 0x9A, 0x12, 0xD5, 0xE0, 0xB7}};
// One signed 32-bit value, read and written with GetValue and SetValue.
inline constexpr GUID kWordColumnKind{0x2C95E7A0, 0x48D1, 0x4B36, {0xBE, 0x72, 0x0A, 0x6F, 0x31, 0xC8, 0x9D, 0x45}};
// One channel of the column's channel type, from the group of the table's
// owner.
inline constexpr GUID kChannelColumnKind{0x9D1F06C3, 0xA572, 0x4E8B, {0x93, 0xD0, 0xB6, 0x4E, 0x28, 0xF1, 0xA5, 0x7C}};

class ArrayCell {
 public:
  // The cell's bytes (null when it holds none) and their number.
  virtual const void* GetData() = 0;
  virtual int GetSize() = 0;
  // The bytes become a copy of the given ones; null and 0 empty the cell.
  // Refused, leaving the cell as it was, when the table's memory budget
  // would be exceeded or the arguments make no sense.
  virtual void SetData(const void* data, int size) = 0;
  // The 32-bit value of a word cell: its first four bytes, 0 when it has
  // fewer.
  virtual int GetValue() = 0;
  virtual void SetValue(int value) = 0;
  // The channel of a channel cell, looked up again at every call; null when
  // the cell holds none or the channel is gone.
  virtual Tvk_Channel* GetChannel() = 0;
  // Holds a channel of the owner's group and of the column's channel type;
  // null, or any other channel, leaves the cell without one.
  virtual void SetChannel(Tvk_Channel* channel) = 0;

 protected:
  ~ArrayCell() = default;
};

class ArrayColumn {
 public:
  virtual const char* GetName() = 0;
  virtual GUID GetKind() = 0;
  // For a channel column, the type of its channels.
  virtual GUID GetChannelType() = 0;
  virtual int GetRowCount() = 0;
  // The cell at the row, null when the slot is empty or outside the column.
  virtual ArrayCell* GetCell(int row) = 0;
  // Afterwards GetCell(row) answers a cell, unless the row is negative or
  // beyond the table's limits.
  virtual void CreateCell(int row) = 0;
  // Afterwards row i holds what row order[i] held, for i below count; order
  // must name each of the rows 0 to count - 1 once, otherwise nothing moves.
  // Rows the column did not reach count as empty slots.
  virtual void ReorderRows(const int* order, int count) = 0;

 protected:
  ~ArrayColumn() = default;
};

class ArrayTable {
 public:
  virtual const char* GetName() = 0;
  virtual int GetColumnCount() = 0;
  virtual ArrayColumn* GetColumnAt(int index) = 0;
  // Removes the row from every column; the rows below move up by one.
  virtual void DeleteRow(int row) = 0;
  // Removes every row of every column.
  virtual void Clear() = 0;
  // How tables are made: a name, then the columns one by one. AddColumn
  // answers the new column's index, or -1 when the table holds as many
  // columns as it may.
  virtual void SetName(const char* name) = 0;
  virtual int AddColumn(const char* name, GUID kind, GUID channelType) = 0;
  // ArrayColumn::ReorderRows for every column of the table, all of them or
  // none: false, with nothing moved, when the order is no such list or the
  // table's limits or memory refuse a column the rows it must reach.
  virtual bool ReorderRows(const int* order, int count) = 0;

 protected:
  ~ArrayTable() = default;
};

// The engine's unique array channel: the list of tables scripts can reach.
// A table keeps its index for as long as it is registered; a removed table
// leaves a hole that a later one may take.
class Tvo_Array_Unique : public Tvk_Channel {
 public:
  virtual int GetTableCount() = 0;
  // The table at the index, or null.
  virtual ArrayTable* GetTableAt(int index) = 0;
  // Registers the table (once) and answers its index, or -1.
  virtual int AddTable(ArrayTable* table) = 0;
  virtual void RemoveTable(ArrayTable* table) = 0;
};
