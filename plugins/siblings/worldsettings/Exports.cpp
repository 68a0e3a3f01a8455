// What the engine looks up in "worldsettings.dll".

#include <new>

#include "EngineCoreExport.h"
#include "Tvo_WorldSettings.h"

VARNEL_PLUGIN_C_API ChannelType* GetType() { return Tvo_WorldSettings::TypeRecord(); }

VARNEL_PLUGIN_C_API DllInterface* InitDLL() {
  try {
    return new Tvo_WorldSettings();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
