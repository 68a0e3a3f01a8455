// What the engine looks up in "array.dll".

#include <new>

#include "EngineCoreExport.h"
#include "Tvo_ArrayRegistry.h"

VARNEL_PLUGIN_C_API ChannelType* GetType() { return Tvo_ArrayRegistry::TypeRecord(); }

VARNEL_PLUGIN_C_API DllInterface* InitDLL() {
  try {
    return new Tvo_ArrayRegistry();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
