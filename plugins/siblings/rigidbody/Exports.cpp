// What the engine looks up in "rigidbody.dll".

#include <new>

#include "EngineCoreExport.h"
#include "Tvo_RigidBody.h"

VARNEL_PLUGIN_C_API ChannelType* GetType() { return Tvo_RigidBody::TypeRecord(); }

VARNEL_PLUGIN_C_API DllInterface* InitDLL() {
  try {
    return new Tvo_RigidBody();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
