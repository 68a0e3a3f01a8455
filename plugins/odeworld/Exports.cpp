// What the engine looks up in the world channel's library.

#include <new>

#include "BoundedText.h"
#include "EngineCoreExport.h"
#include "Tvo_ODE_World.h"

VARNEL_PLUGIN_C_API ChannelType* GetType() {
  static ChannelType record;
  CopyText(record.name, "ODE World", sizeof(record.name) - 1);
  record.guid = kOdeWorldType;
  record.baseGuid = kOdeWorldType;
  record.versionInfo[2] = 0;
  record.userValue1 = 1;
  return &record;
}

VARNEL_PLUGIN_C_API DllInterface* InitDLL() {
  try {
    return new Tvo_ODE_World();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
