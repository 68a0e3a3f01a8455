// What the engine looks up in "hingejoint.dll".

#include <EngineCore/engine/PluginExports.h>

#include "Tvo_HingeJoint.h"

VARNEL_EXPORT_CHANNEL_TYPE(Tvo_HingeJoint, *Tvo_HingeJoint::TypeRecord())
