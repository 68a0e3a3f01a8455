// What the engine looks up in "dynamicqueue.dll".

#include <EngineCore/engine/PluginExports.h>

#include "Tvo_DynamicQueue.h"

VARNEL_EXPORT_CHANNEL_TYPE(Tvo_DynamicQueue, *Tvo_DynamicQueue::TypeRecord())
