// What the engine looks up in "balljoint.dll".

#include <new>

#include "EngineCoreExport.h"
#include "Tvo_BallJoint.h"

VARNEL_PLUGIN_C_API ChannelType* GetType() { return Tvo_BallJoint::TypeRecord(); }

VARNEL_PLUGIN_C_API DllInterface* InitDLL() {
  try {
    return new Tvo_BallJoint();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
