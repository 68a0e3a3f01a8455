// What the engine looks up in "array.dll".

#include <EngineCore/engine/PluginExports.h>

#include "Tvo_ArrayRegistry.h"

VARNEL_EXPORT_CHANNEL_TYPE(Tvo_ArrayRegistry, *Tvo_ArrayRegistry::TypeRecord())
