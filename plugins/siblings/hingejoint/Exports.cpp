// What the engine looks up in "hingejoint.dll".

#include <new>

#include "EngineCoreExport.h"
#include "Tvo_HingeJoint.h"

VARNEL_PLUGIN_C_API ChannelType* GetType() { return Tvo_HingeJoint::TypeRecord(); }

VARNEL_PLUGIN_C_API DllInterface* InitDLL() {
  try {
    return new Tvo_HingeJoint();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
