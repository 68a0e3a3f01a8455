// What the engine looks up in "staticplane.dll".

#include <EngineCore/engine/PluginExports.h>

#include "Tvo_StaticPlane.h"

VARNEL_EXPORT_CHANNEL_TYPE(Tvo_StaticPlane, *Tvo_StaticPlane::TypeRecord())
