// The array table library: references to tables, columns and rows of the
// engine's unique array channel, and what a script does with them. A
// reference holds indices only and is resolved again at every use, so one
// kept after its table went resolves to nothing. Cell contents are copied and
// exchanged by column kind (ArrayCells); sorting and row swaps are operations
// of the Lua channel itself.

#include <bit>
#include <cstdint>
#include <cstring>

#include <lua.hpp>

#include <EngineCore/foundation/BoundedText.h>

#include "Tvo_Lua.h"
#include "internal/ArrayCells.h"
#include "internal/ArraySort.h"
#include "internal/ChannelLibraries.h"
#include "internal/LibrarySupport.h"
#include "internal/ScriptBudget.h"
#include "internal/UniqueChannels.h"

namespace lua_channel {
namespace {

constexpr char kTableTypeName[] = "Varnel.table";
constexpr char kColumnTypeName[] = "Varnel.column";
constexpr char kRowTypeName[] = "Varnel.row";

struct TableReference {
  std::int32_t tableIndex;
};

struct ColumnReference {
  std::int32_t tableIndex;
  std::int32_t columnIndex;
};

struct RowReference {
  std::int32_t tableIndex;
  std::int32_t rowIndex;
};

const TableReference& CheckTable(lua_State* L, int arg) {
  return *static_cast<const TableReference*>(
      CheckUserdata(L, arg, kTableTypeName, sizeof(TableReference), "`table' expected"));
}

const ColumnReference& CheckColumn(lua_State* L, int arg) {
  return *static_cast<const ColumnReference*>(CheckUserdata(L, arg, kColumnTypeName, sizeof(ColumnReference),
                                                            "'column' expected the column might be NIL"));
}

const RowReference& CheckRow(lua_State* L, int arg) {
  return *static_cast<const RowReference*>(
      CheckUserdata(L, arg, kRowTypeName, sizeof(RowReference), "'row' expected the row might be NIL"));
}

template <class Reference>
void PushReference(lua_State* L, const Reference& reference, const char* typeName) {
  *static_cast<Reference*>(lua_newuserdata(L, sizeof(Reference))) = reference;
  luaL_getmetatable(L, typeName);
  lua_setmetatable(L, -2);
}

// An optional row number, 0 when absent.
int RowArgument(lua_State* L, int arg) { return TruncatedInt(luaL_optnumber(L, arg, 0)); }

// What the references stand for now; null when it is gone. Call these only
// inside Guarded work.
ArrayTable* TableAt(Tvo_Lua* own, int tableIndex) {
  Tvo_Array_Unique* arrays = own->GetArrayUnique();
  return arrays ? arrays->GetTableAt(tableIndex) : nullptr;
}

ArrayColumn* ColumnAt(Tvo_Lua* own, const ColumnReference& reference) {
  ArrayTable* table = TableAt(own, reference.tableIndex);
  return table ? table->GetColumnAt(reference.columnIndex) : nullptr;
}

// ---- the budget of bulk work ----------------------------------------------------------

// Work on whole columns and tables runs in C between two counts of the hook.
// It is charged to the run's budget before it starts, one step per cell it
// walks, so that a limit is met before the work and not long after it.
// `measure` answers the steps; both run guarded.
template <class Measure, class Work>
void ChargedWork(lua_State* L, Measure measure, Work work) {
  std::uint64_t steps = 0;
  GuardedOrRaise(L, [&] { steps = measure(); });
  if (!SpendSteps(L, steps)) RaiseText(L, BudgetText().c_str());
  GuardedOrRaise(L, work);
}

std::uint64_t RowsOf(ArrayColumn* column) {
  return column ? static_cast<std::uint64_t>(column->GetRowCount()) : 0;
}

std::uint64_t ColumnsOf(ArrayTable* table) {
  return table ? static_cast<std::uint64_t>(table->GetColumnCount()) : 0;
}

// Every row slot of every column.
std::uint64_t SlotsOf(ArrayTable* table) {
  std::uint64_t slots = 0;
  for (int c = 0; table && c < table->GetColumnCount(); ++c) slots += RowsOf(table->GetColumnAt(c));
  return slots;
}

// Reading the keys, comparing them and moving the rows of every column.
std::uint64_t SortSteps(ArrayTable* table, ArrayColumn* sorted) {
  const std::uint64_t rows = RowsOf(sorted);
  return rows * (static_cast<std::uint64_t>(std::bit_width(rows)) + ColumnsOf(table));
}

// ---- cell contents ------------------------------------------------------------------

// What GetContent answers: a number, the bytes of a text, or nothing.
struct Content {
  enum { kNothing, kNumber, kText } kind = kNothing;
  float number = 0.0f;
  const char* text = nullptr;
  int length = 0;
};

// A value cell that is missing or holds no four bytes reads as 0; a missing
// text cell gives nothing. The text stays valid only until the interpreter
// allocates: a finaliser may run then and change the cell.
Content ReadContent(ArrayColumn& column, int row) {
  Content content;
  const GUID kind = column.GetKind();
  ArrayCell* cell = column.GetCell(row);
  if (kind == kValueColumnKind) {
    content.kind = Content::kNumber;
    if (cell && cell->GetData() && cell->GetSize() >= static_cast<int>(sizeof(float))) {
      std::memcpy(&content.number, cell->GetData(), sizeof(float));
    }
  } else if (kind == kTextColumnKind && cell) {
    content.kind = Content::kText;
    content.text = static_cast<const char*>(cell->GetData());
    content.length = content.text ? cell->GetSize() : 0;
  }
  return content;
}

int PushContent(lua_State* L, const Content& content) {
  switch (content.kind) {
    case Content::kNumber:
      lua_pushnumber(L, content.number);
      return 1;
    case Content::kText:
      PushEngineBytes(L, content.text ? content.text : "", static_cast<std::size_t>(content.length));
      return 1;
    case Content::kNothing:
      break;
  }
  return 0;
}

// The value argument as the column's kinds take it: a number (or numeric
// text) for a value column, a text (or a number as text) for a text column.
struct NewContent {
  bool isNumber = false;
  float number = 0.0f;
  const char* text = nullptr;
  std::size_t length = 0;
};

NewContent ReadNewContent(lua_State* L, int arg) {
  NewContent value;
  if (lua_isnumber(L, arg)) {
    value.isNumber = true;
    value.number = NarrowToFloat(lua_tonumber(L, arg));
  }
  if (lua_isstring(L, arg)) value.text = lua_tolstring(L, arg, &value.length);
  return value;
}

// The cell is made first, so a value of the wrong kind still leaves one.
// Texts keep their terminating zero.
void StoreContent(ArrayColumn& column, int row, const NewContent& value) {
  column.CreateCell(row);
  ArrayCell* cell = column.GetCell(row);
  if (!cell) return;
  const GUID kind = column.GetKind();
  if (kind == kValueColumnKind && value.isNumber) {
    cell->SetData(&value.number, sizeof value.number);
  } else if (kind == kTextColumnKind && value.text) {
    cell->SetData(value.text, static_cast<int>(value.length + 1));
  }
}

// ---- copies and exchanges --------------------------------------------------------------

bool SameKind(ArrayColumn* a, ArrayColumn* b) { return a && b && a->GetKind() == b->GetKind(); }

// Runs `eachRow(a, b, row)` for every row of the first column while both
// columns exist and are of one kind. The columns are looked up again for
// every row: copying a channel's contents may replace those of a table.
template <class EachRow>
void PairRows(Tvo_Lua* own, const ColumnReference& first, const ColumnReference& second, EachRow eachRow) {
  for (int row = 0;; ++row) {
    ArrayColumn* a = ColumnAt(own, first);
    ArrayColumn* b = ColumnAt(own, second);
    if (!SameKind(a, b) || row >= a->GetRowCount()) return;
    eachRow(*a, *b, row);
  }
}

// Channel cells of columns of other channel types are made but not filled.
bool SameChannelTypes(ArrayColumn& a, ArrayColumn& b) {
  return a.GetKind() != kChannelColumnKind || a.GetChannelType() == b.GetChannelType();
}

void CopyColumn(Tvo_Lua* own, const ColumnReference& from, const ColumnReference& to) {
  PairRows(own, from, to, [own](ArrayColumn& source, ArrayColumn& target, int row) {
    target.CreateCell(row);
    ArrayCell* sourceCell = source.GetCell(row);
    ArrayCell* targetCell = target.GetCell(row);
    if (SameChannelTypes(source, target) && sourceCell && targetCell) {
      CopyCell(own->GetEngineInterface(), source.GetKind(), *sourceCell, *targetCell);
    }
  });
}

void SwapColumns(Tvo_Lua* own, const ColumnReference& first, const ColumnReference& second) {
  PairRows(own, first, second, [own](ArrayColumn& a, ArrayColumn& b, int row) {
    a.CreateCell(row);
    b.CreateCell(row);
    ArrayCell* cellA = a.GetCell(row);
    ArrayCell* cellB = b.GetCell(row);
    if (SameChannelTypes(a, b) && cellA && cellB) SwapCells(own->GetEngineInterface(), a.GetKind(), *cellA, *cellB);
  });
}

// Same-column channels are of one type, so no type check is made.
void CopyRow(Tvo_Lua* own, const RowReference& from, const RowReference& to) {
  if (from.rowIndex == to.rowIndex) return;
  for (int c = 0;; ++c) {
    ArrayTable* table = TableAt(own, from.tableIndex);
    if (!table || c >= table->GetColumnCount()) return;
    ArrayColumn* column = table->GetColumnAt(c);
    if (!column) continue;
    column->CreateCell(to.rowIndex);
    ArrayCell* source = column->GetCell(from.rowIndex);
    ArrayCell* target = column->GetCell(to.rowIndex);
    if (source && target) CopyCell(own->GetEngineInterface(), column->GetKind(), *source, *target);
  }
}

// ---- Varnel.table ------------------------------------------------------------------------

int TableGetColumn(lua_State* L) {
  const TableReference table = CheckTable(L, 1);
  const char* name = lua_tostring(L, 2);
  if (!name) return 0;
  Tvo_Lua* own = OwnChannel(L);
  int found = -1;
  GuardedOrRaise(L, [&] {
    ArrayTable* resolved = TableAt(own, table.tableIndex);
    const int count = resolved ? resolved->GetColumnCount() : 0;
    for (int j = 0; j < count && found == -1; ++j) {
      ArrayColumn* column = resolved->GetColumnAt(j);
      if (column && column->GetName() && TextEqualsIgnoreCase(column->GetName(), name)) found = j;
    }
  });
  if (found == -1) return 0;
  PushReference(L, ColumnReference{table.tableIndex, found}, kColumnTypeName);
  return 1;
}

// The row number is not compared with any row count: a row reference may
// name a row no column has yet.
int TableGetRow(lua_State* L) {
  const TableReference table = CheckTable(L, 1);
  const int row = RowArgument(L, 2);
  Tvo_Lua* own = OwnChannel(L);
  bool exists = false;
  GuardedOrRaise(L, [&] { exists = TableAt(own, table.tableIndex) != nullptr; });
  if (!exists) return 0;
  PushReference(L, RowReference{table.tableIndex, row}, kRowTypeName);
  return 1;
}

int TableClear(lua_State* L) {
  const TableReference table = CheckTable(L, 1);
  Tvo_Lua* own = OwnChannel(L);
  ChargedWork(
      L, [&] { return SlotsOf(TableAt(own, table.tableIndex)); },
      [&] {
        if (ArrayTable* resolved = TableAt(own, table.tableIndex)) resolved->Clear();
      });
  return 0;
}

int SortTable(lua_State* L, int order) {
  const TableReference table = CheckTable(L, 1);
  const ColumnReference column = CheckColumn(L, 2);
  Tvo_Lua* own = OwnChannel(L);
  if (column.tableIndex != table.tableIndex) return 0;
  ChargedWork(
      L, [&] { return SortSteps(TableAt(own, table.tableIndex), ColumnAt(own, column)); },
      [&] {
        if (ColumnAt(own, column)) own->SortArrayTable(order, table.tableIndex, column.columnIndex);
      });
  return 0;
}

int TableSortAscending(lua_State* L) { return SortTable(L, kLargerFirst); }
int TableSortDescending(lua_State* L) { return SortTable(L, kSmallerFirst); }

// ---- Varnel.column -----------------------------------------------------------------------

int ColumnErase(lua_State* L) {
  const ColumnReference column = CheckColumn(L, 1);
  Tvo_Lua* own = OwnChannel(L);
  ChargedWork(
      L, [&] { return RowsOf(ColumnAt(own, column)); },
      [&] {
        ArrayColumn* resolved = ColumnAt(own, column);
        for (int row = 0; resolved && row < resolved->GetRowCount(); ++row) {
          if (ArrayCell* cell = resolved->GetCell(row)) cell->SetData(nullptr, 0);
        }
      });
  return 0;
}

int ColumnGetContent(lua_State* L) {
  const ColumnReference column = CheckColumn(L, 1);
  const int row = RowArgument(L, 2);
  Tvo_Lua* own = OwnChannel(L);
  Content content;
  GuardedOrRaise(L, [&] {
    if (ArrayColumn* resolved = ColumnAt(own, column)) content = ReadContent(*resolved, row);
  });
  return PushContent(L, content);
}

int ColumnSetContent(lua_State* L) {
  const ColumnReference column = CheckColumn(L, 1);
  const int row = RowArgument(L, 2);
  const NewContent value = ReadNewContent(L, 3);
  Tvo_Lua* own = OwnChannel(L);
  GuardedOrRaise(L, [&] {
    if (ArrayColumn* resolved = ColumnAt(own, column)) StoreContent(*resolved, row, value);
  });
  return 0;
}

int ColumnCopy(lua_State* L) {
  const ColumnReference from = CheckColumn(L, 1);
  const ColumnReference to = CheckColumn(L, 2);
  Tvo_Lua* own = OwnChannel(L);
  ChargedWork(L, [&] { return RowsOf(ColumnAt(own, from)); }, [&] { CopyColumn(own, from, to); });
  return 0;
}

int ColumnSwapContent(lua_State* L) {
  const ColumnReference first = CheckColumn(L, 1);
  const ColumnReference second = CheckColumn(L, 2);
  Tvo_Lua* own = OwnChannel(L);
  ChargedWork(L, [&] { return RowsOf(ColumnAt(own, first)); }, [&] { SwapColumns(own, first, second); });
  return 0;
}

// ---- Varnel.row --------------------------------------------------------------------------

int RowErase(lua_State* L) {
  const RowReference row = CheckRow(L, 1);
  Tvo_Lua* own = OwnChannel(L);
  ChargedWork(
      L, [&] { return ColumnsOf(TableAt(own, row.tableIndex)); },
      [&] {
        ArrayTable* table = TableAt(own, row.tableIndex);
        for (int c = 0; table && c < table->GetColumnCount(); ++c) {
          ArrayColumn* column = table->GetColumnAt(c);
          ArrayCell* cell = column ? column->GetCell(row.rowIndex) : nullptr;
          if (cell) cell->SetData(nullptr, 0);
        }
      });
  return 0;
}

int RowDelete(lua_State* L) {
  const RowReference row = CheckRow(L, 1);
  Tvo_Lua* own = OwnChannel(L);
  ChargedWork(
      L, [&] { return SlotsOf(TableAt(own, row.tableIndex)); },
      [&] {
        if (ArrayTable* table = TableAt(own, row.tableIndex)) table->DeleteRow(row.rowIndex);
      });
  return 0;
}

int RowGetContent(lua_State* L) {
  const RowReference row = CheckRow(L, 1);
  const ColumnReference column = CheckColumn(L, 2);
  if (column.tableIndex != row.tableIndex) {
    RaiseText(L, "Get content of the row error the column does not belong to this row");
  }
  Tvo_Lua* own = OwnChannel(L);
  Content content;
  GuardedOrRaise(L, [&] {
    if (ArrayColumn* resolved = ColumnAt(own, column)) content = ReadContent(*resolved, row.rowIndex);
  });
  return PushContent(L, content);
}

int RowSetContent(lua_State* L) {
  const RowReference row = CheckRow(L, 1);
  const ColumnReference column = CheckColumn(L, 2);
  const NewContent value = ReadNewContent(L, 3);
  if (column.tableIndex != row.tableIndex) {
    RaiseText(L, "Set content of the row error the column does not belong to this row");
  }
  Tvo_Lua* own = OwnChannel(L);
  GuardedOrRaise(L, [&] {
    if (ArrayColumn* resolved = ColumnAt(own, column)) StoreContent(*resolved, row.rowIndex, value);
  });
  return 0;
}

int RowCopy(lua_State* L) {
  const RowReference from = CheckRow(L, 1);
  const RowReference to = CheckRow(L, 2);
  if (from.tableIndex != to.tableIndex) {
    RaiseText(L, "CopyRow Row error the target row table does not belong to source row table");
  }
  Tvo_Lua* own = OwnChannel(L);
  ChargedWork(L, [&] { return ColumnsOf(TableAt(own, from.tableIndex)); }, [&] { CopyRow(own, from, to); });
  return 0;
}

int RowSwapContent(lua_State* L) {
  const RowReference first = CheckRow(L, 1);
  const RowReference second = CheckRow(L, 2);
  if (first.tableIndex != second.tableIndex) {
    RaiseText(L, "SwapRow error the target row table does not belong to source row table");
  }
  Tvo_Lua* own = OwnChannel(L);
  ChargedWork(
      L, [&] { return ColumnsOf(TableAt(own, first.tableIndex)); },
      [&] { own->SwapRows(first.tableIndex, first.rowIndex, second.rowIndex); });
  return 0;
}

const luaL_Reg kTableMethods[] = {{"GetColumn", TableGetColumn},
                                  {"GetRow", TableGetRow},
                                  {"Clear", TableClear},
                                  {"SortAscending", TableSortAscending},
                                  {"SortDescending", TableSortDescending},
                                  {nullptr, nullptr}};

const luaL_Reg kColumnMethods[] = {{"Erase", ColumnErase},
                                   {"GetContent", ColumnGetContent},
                                   {"SetContent", ColumnSetContent},
                                   {"Copy", ColumnCopy},
                                   {"SwapContent", ColumnSwapContent},
                                   {nullptr, nullptr}};

const luaL_Reg kRowMethods[] = {{"Erase", RowErase},         {"Delete", RowDelete}, {"GetContent", RowGetContent},
                                {"SetContent", RowSetContent}, {"Copy", RowCopy},     {"SwapContent", RowSwapContent},
                                {nullptr, nullptr}};

}  // namespace

// vlib.GetTable: the first table whose name matches ignoring case.
int GetTable(lua_State* L) {
  const char* name = lua_tostring(L, 1);
  if (!name) return 0;
  Tvo_Lua* own = OwnChannel(L);
  int found = -1;
  GuardedOrRaise(L, [&] {
    Tvo_Array_Unique* arrays = own->GetArrayUnique();
    const int count = arrays ? arrays->GetTableCount() : 0;
    for (int i = 0; i < count && found == -1; ++i) {
      ArrayTable* table = arrays->GetTableAt(i);
      if (table && table->GetName() && TextEqualsIgnoreCase(table->GetName(), name)) found = i;
    }
  });
  if (found == -1) return 0;
  PushReference(L, TableReference{found}, kTableTypeName);
  return 1;
}

void RegisterArrayLibrary(lua_State* L) {
  RegisterUserdataLibrary(L, kTableTypeName, kTableMethods, nullptr, nullptr);
  RegisterUserdataLibrary(L, kColumnTypeName, kColumnMethods, nullptr, nullptr);
  RegisterUserdataLibrary(L, kRowTypeName, kRowMethods, nullptr, nullptr);
}

}  // namespace lua_channel
