/*
 * A physics channel that builds nothing in the world; once its record is usable, it copies the
 * record's gravity, step, frequencies and ERP and CFM values onto the linked world each frame.
 */
#include "Tvo_WorldSettings.h"

#include <EngineCore/engine/PluginExports.h>

ChannelType* Tvo_WorldSettings::TypeRecord() {
  static ChannelType record = MakeChannelType("World Settings", kWorldSettingsType);
  return &record;
}

Tvo_WorldSettings::Tvo_WorldSettings() : Tvo_PhysicsRecordChannel("World Settings") {}

Tvo_WorldSettings::~Tvo_WorldSettings() { LeaveWorld(); }

// Nothing is built: a usable record is all the settings need.
bool Tvo_WorldSettings::Build(Tvo_ODE_World&) { return RecordUsable(); }

void Tvo_WorldSettings::EveryFrame() {
  // The world is asked for again each frame, since it may have gone after the build.
  Tvo_ODE_World* world = GetWorld();
  if (!world) return;
  const physics::WorldRecord& r = record_;
  world->SetGravityVector({r.gravity.x, r.gravity.y, r.gravity.z});
  world->SetTimeFrameStep(r.timeFrameStep);
  world->SetFrameFrequency(r.frameFrequency);
  world->SetFixedFrameFrequency(static_cast<float>(r.fixedFrameFrequency));
  world->SetWorldERP(r.erp);
  world->SetWorldCFM(r.cfm);
  world->SetSoftERP(r.softErp);
  world->SetSoftCFM(r.softCfm);
}
