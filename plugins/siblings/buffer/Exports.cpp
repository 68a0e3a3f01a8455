// What the engine looks up in "buffer.dll".

#include <EngineCore/engine/PluginExports.h>

#include "Tvo_Buffer.h"

VARNEL_EXPORT_CHANNEL_TYPE(Tvo_Buffer, *Tvo_Buffer::TypeRecord())
