// What the engine looks up in "arraytable.dll".

#include <new>

#include "EngineCoreExport.h"
#include "Tvo_ArrayTable.h"

VARNEL_PLUGIN_C_API ChannelType* GetType() { return Tvo_ArrayTable::TypeRecord(); }

VARNEL_PLUGIN_C_API DllInterface* InitDLL() {
  try {
    return new Tvo_ArrayTable();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
