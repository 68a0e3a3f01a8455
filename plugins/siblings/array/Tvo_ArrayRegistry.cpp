/*
 * Keeps the list of tables that channels registered, in a Tvk_List: AddTable answers the index a
 * table already has or appends it, and RemoveTable nulls the table's slot.
 */
#include "Tvo_ArrayRegistry.h"

#include <EngineCore/engine/PluginExports.h>

ChannelType* Tvo_ArrayRegistry::TypeRecord() {
  static ChannelType record = MakeChannelType("Array", kArrayUniqueType);
  return &record;
}

int Tvo_ArrayRegistry::GetTableCount() { return tables_.GetItemCount(); }

ArrayTable* Tvo_ArrayRegistry::GetTableAt(int index) { return static_cast<ArrayTable*>(tables_.GetItem(index)); }

int Tvo_ArrayRegistry::AddTable(ArrayTable* table) {
  if (!table) return -1;
  for (int i = 0; i < tables_.GetItemCount(); ++i) {
    if (tables_.GetItem(i) == table) return i;
  }
  const int index = tables_.AddItemOrNULL(table);
  // The slot is read back after the append, and -1 is answered unless it now holds the table.
  return tables_.GetItem(index) == table ? index : -1;
}

// The slot stays as a hole, so the other tables keep their indices.
void Tvo_ArrayRegistry::RemoveTable(ArrayTable* table) {
  for (int i = 0; i < tables_.GetItemCount(); ++i) {
    if (tables_.GetItem(i) == table) tables_.SetItem(nullptr, i);
  }
}
