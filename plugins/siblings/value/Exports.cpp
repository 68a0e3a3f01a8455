// What the engine looks up in "value.dll".

#include <EngineCore/engine/PluginExports.h>

#include "Tvo_FloatChannel.h"

VARNEL_EXPORT_CHANNEL_TYPE(Tvo_FloatChannel, MakeChannelType("Value", kValueChannelType))
