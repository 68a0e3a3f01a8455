// What the engine looks up in "buffer.dll".

#include <new>

#include "EngineCoreExport.h"
#include "Tvo_Buffer.h"

VARNEL_PLUGIN_C_API ChannelType* GetType() { return Tvo_Buffer::TypeRecord(); }

VARNEL_PLUGIN_C_API DllInterface* InitDLL() {
  try {
    return new Tvo_Buffer();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
