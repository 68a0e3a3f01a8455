// What the engine looks up in "physicsdisplay.dll".

#include <new>

#include "EngineCoreExport.h"
#include "Tvo_PhysicsDisplay.h"

VARNEL_PLUGIN_C_API ChannelType* GetType() { return Tvo_PhysicsDisplay::TypeRecord(); }

VARNEL_PLUGIN_C_API DllInterface* InitDLL() {
  try {
    return new Tvo_PhysicsDisplay();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
