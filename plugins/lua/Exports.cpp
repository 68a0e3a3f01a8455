// What the engine looks up in the Lua channel's library.

#include <EngineCore/engine/PluginExports.h>

#include "Tvo_Lua.h"

// The Lua channel is read like any value channel; its build number is 0.
VARNEL_EXPORT_CHANNEL_TYPE(Tvo_Lua,
                           MakeChannelType("Lua Script", kLuaScriptType, kValueChannelType, {.major = 1, .build = 0}))
