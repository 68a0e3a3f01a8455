/*
 * Builds an ODE hinge from the channel's hinge record when the joint base asks for one. After
 * that, on each frame update, it copies the hinge angle into the value channel linked at position
 * 3.
 */
#include "Tvo_HingeJoint.h"

#include <EngineCore/engine/PluginExports.h>
#include <EngineCore/plugins/Tvo_FloatChannel.h>

namespace {

// Comes after positions 0 to 2, which the bases declare for the world and the two bodies.
constexpr int kAngleLink = 3;

}  // namespace

ChannelType* Tvo_HingeJoint::TypeRecord() {
  static ChannelType record = MakeChannelType("Hinge Joint", kHingeJointType);
  return &record;
}

Tvo_HingeJoint::Tvo_HingeJoint() : Tvo_JointChannel("Hinge Joint") {
  physics::DeclareLink(*this, kAngleLink, kValueChannelType, "Angle");
}

Tvo_HingeJoint::~Tvo_HingeJoint() { LeaveWorld(); }

dJointID Tvo_HingeJoint::CreateJoint(Tvo_ODE_World& world, dBodyID first, dBodyID second) {
  dJointID joint = world.JointCreateHinge(world.GetWorldID(), nullptr);
  if (!joint) return nullptr;
  const physics::HingeRecord& r = record_;
  // Attach comes before anchor and axis, because ODE stores those relative to the attached bodies.
  world.JointAttach(joint, first, second);
  world.JointSetHingeAnchor(joint, r.anchor.x, r.anchor.y, r.anchor.z);
  world.JointSetHingeAxis(joint, r.axis.x, r.axis.y, r.axis.z);
  return joint;
}

void Tvo_HingeJoint::EveryFrame() {
  Tvo_FloatChannel* angle = physics::LinkedValue(*this, kAngleLink);
  if (!angle) return;
  dReal radians = 0;
  // The angle is written only when the guarded ODE call succeeds; otherwise the value channel
  // keeps its last angle.
  if (OdeGuarded([&] { radians = dJointGetHingeAngle(joint_); })) angle->SetFloat(static_cast<float>(radians));
}
