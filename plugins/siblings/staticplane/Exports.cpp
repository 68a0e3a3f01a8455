// What the engine looks up in "staticplane.dll".

#include <new>

#include "EngineCoreExport.h"
#include "Tvo_StaticPlane.h"

VARNEL_PLUGIN_C_API ChannelType* GetType() { return Tvo_StaticPlane::TypeRecord(); }

VARNEL_PLUGIN_C_API DllInterface* InitDLL() {
  try {
    return new Tvo_StaticPlane();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
