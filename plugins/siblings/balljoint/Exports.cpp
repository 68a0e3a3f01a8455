// What the engine looks up in "balljoint.dll".

#include <EngineCore/engine/PluginExports.h>

#include "Tvo_BallJoint.h"

VARNEL_EXPORT_CHANNEL_TYPE(Tvo_BallJoint, *Tvo_BallJoint::TypeRecord())
