#pragma once

#include <EngineCore/plugins/PhysicsTypes.h>
#include <EngineCore/plugins/Tvo_ODE_BodyCollision.h>
#include <EngineCore/plugins/Tvo_PhysicsRecordChannel.h>

// A plane that does not move: normal·p = offset, with the surface of its
// record. Link position 0 is the world.
class Tvo_StaticPlane final : public Tvo_PhysicsRecordChannel<physics::PlaneRecord> {
 public:
  static ChannelType* TypeRecord();

  Tvo_StaticPlane();
  ~Tvo_StaticPlane() override;

 protected:
  bool Build(Tvo_ODE_World& world) override;
  void Teardown(Tvo_ODE_World* world) override;

 private:
  dGeomID geometry_ = nullptr;
  Tvo_ODE_BodyCollision collision_;
};
