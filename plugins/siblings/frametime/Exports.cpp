// What the engine looks up in "frametime.dll".

#include <EngineCore/engine/PluginExports.h>

#include "Tvo_FrameTime.h"

VARNEL_EXPORT_CHANNEL_TYPE(Tvo_FrameTime, *Tvo_FrameTime::TypeRecord())
