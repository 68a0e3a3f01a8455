// What the engine looks up in "worldsettings.dll".

#include <EngineCore/engine/PluginExports.h>

#include "Tvo_WorldSettings.h"

VARNEL_EXPORT_CHANNEL_TYPE(Tvo_WorldSettings, *Tvo_WorldSettings::TypeRecord())
