// What the engine looks up in "rigidbody.dll".

#include <EngineCore/engine/PluginExports.h>

#include "Tvo_RigidBody.h"

VARNEL_EXPORT_CHANNEL_TYPE(Tvo_RigidBody, *Tvo_RigidBody::TypeRecord())
