// What the engine looks up in "arraytable.dll".

#include <EngineCore/engine/PluginExports.h>

#include "Tvo_ArrayTable.h"

VARNEL_EXPORT_CHANNEL_TYPE(Tvo_ArrayTable, *Tvo_ArrayTable::TypeRecord())
