#pragma once

#include <EngineCore/plugins/PhysicsTypes.h>
#include <EngineCore/plugins/Tvo_PhysicsRecordChannel.h>

// The settings a project chooses for its world (gravity, time step, the
// stepping mode, ERP and CFM of the world and of contacts), applied to the
// world at link position 0 at every frame event, so that a project runs,
// for example, the deterministic fixed mode without a script.
class Tvo_WorldSettings final : public Tvo_PhysicsRecordChannel<physics::WorldRecord> {
 public:
  static ChannelType* TypeRecord();

  Tvo_WorldSettings();
  ~Tvo_WorldSettings() override;

 protected:
  bool Build(Tvo_ODE_World& world) override;
  void Teardown(Tvo_ODE_World*) override {}
  void EveryFrame() override;
};
