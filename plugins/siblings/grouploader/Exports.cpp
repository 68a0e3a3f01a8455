// What the engine looks up in "grouploader.dll".

#include <new>

#include "EngineCoreExport.h"
#include "Tvo_GroupLoader.h"

VARNEL_PLUGIN_C_API ChannelType* GetType() { return Tvo_GroupLoader::TypeRecord(); }

VARNEL_PLUGIN_C_API DllInterface* InitDLL() {
  try {
    return new Tvo_GroupLoader();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
