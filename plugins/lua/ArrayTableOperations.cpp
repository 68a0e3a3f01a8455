// The two operations of the Lua channel on array tables: sorting a table by
// one of its columns and swapping two of its rows. Both are reachable from
// outside the plug-in, so nothing leaves them as an exception. Every column
// is made ready before any of them changes: a table whose limits or memory
// refuse one column keeps its rows in step, unchanged, and the refusal is
// reported.

#include <new>
#include <vector>

#include "Tvo_Lua.h"
#include "internal/ArrayCells.h"
#include "internal/ArraySort.h"
#include "internal/UniqueChannels.h"

// The sort reads the cells and runs no script, so the table found first is
// the one reordered.
void Tvo_Lua::SortArrayTable(int order, int tableIndex, int columnIndex) {
  Tvo_Array_Unique* arrays = GetArrayUnique();
  ArrayTable* table = arrays ? arrays->GetTableAt(tableIndex) : nullptr;
  ArrayColumn* sorted = table ? table->GetColumnAt(columnIndex) : nullptr;
  if (!sorted || sorted->GetRowCount() <= 0) return;
  const int rows = sorted->GetRowCount();
  bool reordered = false;
  try {
    const std::vector<int> permutation = lua_channel::SortedRows(*sorted, order);
    reordered = table->ReorderRows(permutation.data(), static_cast<int>(permutation.size()));
  } catch (const std::bad_alloc&) {
  }
  if (!reordered && engine_) engine_->showErrorMessage("Lua Script: the array table could not be sorted, rows:", rows);
}

// Both cells are in one column, so channel cells hold channels of one type.
void Tvo_Lua::SwapRows(int tableIndex, int firstRow, int secondRow) {
  Tvo_Array_Unique* arrays = GetArrayUnique();
  if (firstRow == secondRow || !arrays) return;
  ArrayTable* table = arrays->GetTableAt(tableIndex);
  if (!table) return;
  for (int c = 0; c < table->GetColumnCount(); ++c) {
    ArrayColumn* column = table->GetColumnAt(c);
    if (!column) continue;
    column->CreateCell(firstRow);
    column->CreateCell(secondRow);
    if (!column->GetCell(firstRow) || !column->GetCell(secondRow)) {
      if (engine_) engine_->showErrorMessage("Lua Script: the array table could not make the rows to swap:", secondRow);
      return;
    }
  }
  try {
    for (int c = 0; c < table->GetColumnCount(); ++c) {
      ArrayColumn* column = table->GetColumnAt(c);
      ArrayCell* first = column ? column->GetCell(firstRow) : nullptr;
      ArrayCell* second = column ? column->GetCell(secondRow) : nullptr;
      if (first && second) lua_channel::SwapCells(engine_, column->GetKind(), *first, *second);
    }
  } catch (const std::bad_alloc&) {
    if (engine_) engine_->showErrorMessage("Lua Script: not enough memory to swap rows of an array table");
  }
}
