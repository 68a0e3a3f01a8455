// What the engine looks up in "physicsdisplay.dll".

#include <EngineCore/engine/PluginExports.h>

#include "Tvo_PhysicsDisplay.h"

VARNEL_EXPORT_CHANNEL_TYPE(Tvo_PhysicsDisplay, *Tvo_PhysicsDisplay::TypeRecord())
