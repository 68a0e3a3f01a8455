#pragma once

#include <EngineCore/plugins/ChannelTypes.h>
#include <EngineCore/plugins/PhysicsTypes.h>
#include <EngineCore/plugins/Tvo_PhysicsRecordChannel.h>

#include "PhysicsLinks.h"
#include "Tvo_RigidBody.h"

// A joint between the rigid body at link position 1 and the one at link
// position 2, or the static environment when position 2 is empty. Position
// 0 is the world; both bodies must be in its simulation. When a body is
// built again (a new record, another world) the joint is made again.
template <typename Record>
class Tvo_JointChannel : public Tvo_PhysicsRecordChannel<Record> {
 protected:
  static constexpr int kFirstBody = 1;
  static constexpr int kSecondBody = 2;

  explicit Tvo_JointChannel(const char* kind) : Tvo_PhysicsRecordChannel<Record>(kind) {
    physics::DeclareLink(*this, kFirstBody, kRigidBodyType, "First body");
    physics::DeclareLink(*this, kSecondBody, kRigidBodyType, "Second body");
  }

  // Makes the joint between the two bodies; null when ODE refused it.
  virtual dJointID CreateJoint(Tvo_ODE_World& world, dBodyID first, dBodyID second) = 0;

  bool Build(Tvo_ODE_World& world) override {
    if (!this->RecordUsable()) return false;
    Tvo_RigidBody* first = BodyAt(kFirstBody);
    Tvo_RigidBody* second = BodyAt(kSecondBody);
    if (!first) return Refuse("no rigid body is linked at link position 1");
    if (first == second) return Refuse("the same rigid body is linked at link positions 1 and 2");
    dBodyID firstBody = first->GetBody();
    if (!firstBody || first->GetWorld() != &world)
      return Refuse("the rigid body at link position 1 is not in the simulation of this joint's world");
    dBodyID secondBody = second ? second->GetBody() : nullptr;
    if (second && (!secondBody || second->GetWorld() != &world))
      return Refuse("the rigid body at link position 2 is not in the simulation of this joint's world");
    joint_ = CreateJoint(world, firstBody, secondBody);
    if (!joint_) return Refuse("ODE refused the joint");
    bodies_[0] = {first, firstBody, first->GetBuildCount()};
    bodies_[1] = {second, secondBody, second ? second->GetBuildCount() : 0};
    return true;
  }

  void Teardown(Tvo_ODE_World* world) override {
    if (world && joint_) world->JointDestroy(joint_);
    joint_ = nullptr;
  }

  bool Outdated() override { return Changed(0, kFirstBody) || Changed(1, kSecondBody); }

  dJointID joint_ = nullptr;

 private:
  struct JoinedBody {
    Tvo_RigidBody* channel = nullptr;
    dBodyID body = nullptr;
    int buildCount = 0;
  };

  Tvo_RigidBody* BodyAt(int position) {
    Tvk_Channel* linked = physics::LinkedChannel(*this, position);
    return IsOfType(linked, kRigidBodyType) ? static_cast<Tvo_RigidBody*>(linked) : nullptr;
  }

  // The body linked now is another channel, or its body was built again.
  bool Changed(int side, int position) {
    Tvo_RigidBody* linked = BodyAt(position);
    if (linked != bodies_[side].channel) return true;
    if (!linked) return false;
    return linked->GetBody() != bodies_[side].body || linked->GetBuildCount() != bodies_[side].buildCount;
  }

  bool Refuse(const char* problem) {
    this->ReportProblem(problem);
    return false;
  }

  JoinedBody bodies_[2];
};
