// What every start-up plug-in makes: a plain channel. Compiled once and linked
// into all of them.

#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/engine/PluginExports.h>

VARNEL_PLUGIN_C_API DllInterface* InitDLL() { return NewPluginObject<Tvk_Channel>(); }
