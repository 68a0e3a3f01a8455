/*
 * Registers the ball joint channel type and, when asked, makes a ball joint attached to both
 * bodies and anchored at the record's anchor.
 */
#include "Tvo_BallJoint.h"

#include <EngineCore/engine/PluginExports.h>

ChannelType* Tvo_BallJoint::TypeRecord() {
  static ChannelType record = MakeChannelType("Ball Joint", kBallJointType);
  return &record;
}

Tvo_BallJoint::Tvo_BallJoint() : Tvo_JointChannel("Ball Joint") {}

Tvo_BallJoint::~Tvo_BallJoint() { LeaveWorld(); }

dJointID Tvo_BallJoint::CreateJoint(Tvo_ODE_World& world, dBodyID first, dBodyID second) {
  dJointID joint = world.JointCreateBall(world.GetWorldID(), nullptr);
  // When creation fails, null is answered and nothing is attached.
  if (!joint) return nullptr;
  world.JointAttach(joint, first, second);
  world.JointSetBallAnchor(joint, record_.anchor.x, record_.anchor.y, record_.anchor.z);
  return joint;
}
