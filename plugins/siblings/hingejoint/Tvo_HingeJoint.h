#pragma once

#include "Tvo_JointChannel.h"

// A hinge about the record's axis through its anchor. Link position 3 takes
// a value channel that receives the hinge angle (radians) every frame.
class Tvo_HingeJoint final : public Tvo_JointChannel<physics::HingeRecord> {
 public:
  static ChannelType* TypeRecord();

  Tvo_HingeJoint();
  ~Tvo_HingeJoint() override;

 protected:
  dJointID CreateJoint(Tvo_ODE_World& world, dBodyID first, dBodyID second) override;
  void EveryFrame() override;
};
