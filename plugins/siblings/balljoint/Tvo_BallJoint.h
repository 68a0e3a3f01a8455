#pragma once

#include "Tvo_JointChannel.h"

// A ball and socket at the record's anchor. The world makes ball joints in
// its own world, outside every joint group.
class Tvo_BallJoint final : public Tvo_JointChannel<physics::BallRecord> {
 public:
  static ChannelType* TypeRecord();

  Tvo_BallJoint();
  ~Tvo_BallJoint() override;

 protected:
  dJointID CreateJoint(Tvo_ODE_World& world, dBodyID first, dBodyID second) override;
};
