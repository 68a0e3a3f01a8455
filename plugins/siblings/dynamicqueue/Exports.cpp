// What the engine looks up in "dynamicqueue.dll".

#include <new>

#include "EngineCoreExport.h"
#include "Tvo_DynamicQueue.h"

VARNEL_PLUGIN_C_API ChannelType* GetType() { return Tvo_DynamicQueue::TypeRecord(); }

VARNEL_PLUGIN_C_API DllInterface* InitDLL() {
  try {
    return new Tvo_DynamicQueue();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
