// What the engine looks up in "text.dll".

#include <EngineCore/engine/PluginExports.h>

#include "Tvo_Text.h"

VARNEL_EXPORT_CHANNEL_TYPE(Tvo_Text, *Tvo_Text::TypeRecord())
