// What the engine looks up in "grouploader.dll".

#include <EngineCore/engine/PluginExports.h>

#include "Tvo_GroupLoader.h"

VARNEL_EXPORT_CHANNEL_TYPE(Tvo_GroupLoader, *Tvo_GroupLoader::TypeRecord())
