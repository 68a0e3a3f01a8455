#pragma once

#include <EngineCore/platform/EngineCoreExport.h>
#include <EngineCore/plugins/PhysicsTypes.h>
#include <EngineCore/plugins/Tvo_ODE_BodyCollision.h>
#include <EngineCore/plugins/Tvo_PhysicsRecordChannel.h>

// A rigid body of one sphere or box: its mass, its position and velocity at
// the start, and its surface (friction, bounce, slip) in its record. Link
// position 0 is the world; positions 1, 2 and 3 take value channels that
// receive the body's x, y and z every frame. Joints reach its ODE body
// through GetBody.
class VARNEL_PLUGIN_CLASS Tvo_RigidBody : public Tvo_PhysicsRecordChannel<physics::BodyRecord>,
                                          public Tvo_ODE_CollisionOwner {
 public:
  static ChannelType* TypeRecord();

  Tvo_RigidBody();
  ~Tvo_RigidBody() override;

  // The body in the simulation, built when needed; null when the body has no
  // world or its record is refused.
  virtual dBodyID GetBody();
  // The deepest contact the world reported between the last two frame
  // events, 0 without contact.
  virtual float GetContactDepth();

  void ReportContactDepth(float depth) override;

 protected:
  bool Build(Tvo_ODE_World& world) override;
  void Teardown(Tvo_ODE_World* world) override;
  void EveryFrame() override;

 private:
  dBodyID body_ = nullptr;
  dGeomID geometry_ = nullptr;
  Tvo_ODE_BodyCollision collision_;
  float contactDepth_ = 0;
  float depthSinceFrame_ = 0;
};
