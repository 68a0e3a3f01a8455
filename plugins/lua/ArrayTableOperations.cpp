// The two operations of the Lua channel on array tables: sorting a table by
// one of its columns and swapping two of its rows. Both are reachable from
// outside the plug-in, so nothing leaves them as an exception: running out of
// memory leaves the table as it was.

#include <new>
#include <vector>

#include "Tvo_Lua.h"
#include "internal/ArrayCells.h"
#include "internal/ArraySort.h"
#include "internal/UniqueChannels.h"

void Tvo_Lua::SortArrayTable(int order, int tableIndex, int columnIndex) {
  ArrayTable* table = arrayUnique ? arrayUnique->GetTableAt(tableIndex) : nullptr;
  ArrayColumn* sorted = table ? table->GetColumnAt(columnIndex) : nullptr;
  if (!sorted || sorted->GetRowCount() <= 0) return;
  try {
    const std::vector<int> permutation = lua_channel::SortedRows(*sorted, order);
    Tvo_Array_Unique* arrays = GetArrayUnique();
    table = arrays ? arrays->GetTableAt(tableIndex) : nullptr;
    if (!table) return;
    const int count = static_cast<int>(permutation.size());
    for (int c = 0; c < table->GetColumnCount(); ++c) {
      if (ArrayColumn* column = table->GetColumnAt(c)) column->ReorderRows(permutation.data(), count);
    }
  } catch (const std::bad_alloc&) {
    if (engine_) engine_->showErrorMessage("Lua Script: not enough memory to sort an array table of rows:", sorted->GetRowCount());
  }
}

// Both cells are in one column, so channel cells hold channels of one type.
void Tvo_Lua::SwapRows(int tableIndex, int firstRow, int secondRow) {
  Tvo_Array_Unique* arrays = GetArrayUnique();
  if (firstRow == secondRow || !arrays) return;
  ArrayTable* table = arrays->GetTableAt(tableIndex);
  if (!table) return;
  try {
    for (int c = 0; c < table->GetColumnCount(); ++c) {
      ArrayColumn* column = table->GetColumnAt(c);
      if (!column) continue;
      column->CreateCell(firstRow);
      column->CreateCell(secondRow);
      ArrayCell* first = column->GetCell(firstRow);
      ArrayCell* second = column->GetCell(secondRow);
      if (first && second) lua_channel::SwapCells(engine_, column->GetKind(), *first, *second);
    }
  } catch (const std::bad_alloc&) {
    if (engine_) engine_->showErrorMessage("Lua Script: not enough memory to swap rows of an array table");
  }
}
