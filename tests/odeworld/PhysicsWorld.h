#pragma once

// The ODE world and the physics channels inside a real engine started over
// the build's engine directory, with the real plug-ins.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include <ode/ode.h>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/foundation/Diagnostics.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>
#include <EngineCore/plugins/PhysicsRecords.h>
#include <EngineCore/plugins/PhysicsTypes.h>
#include <EngineCore/plugins/Tvo_FloatChannel.h>
#include <EngineCore/plugins/Tvo_ODE_World.h>
#include <EngineCore/plugins/Tvo_PhysicsRecordChannel.h>

#include "TestSupport.h"
#include "Tvo_RigidBody.h"

namespace odetest {

// A world channel that shows its settings and pins its frame time: made the
// way the engine makes a plug-in channel, but by the test.
class ProbeWorld : public Tvo_ODE_World {
 public:
  void SetFrameTime(float time) { static_cast<Tvo_FloatChannel*>(frameTimeChannel)->SetFloat(time); }
  float TimeFrameStep() const { return timeFrameStep; }
  int FrameFrequency() const { return frameFrequency; }
  int FixedFrameFrequency() const { return fixedFrameFrequency; }
  float AccumulatedTime() const { return accumulatedTime; }
  int ReferenceCount() const { return referenceCount; }
  void DropFrameTimeChannel() {
    delete frameTimeChannel;
    frameTimeChannel = nullptr;
  }
  Tvk_Channel* AuxiliaryChannel() const { return auxiliaryChannel; }
};

// The position of a body, as ODE holds it.
std::array<dReal, 3> PositionOf(dBodyID body);

class PhysicsWorld : public ::testing::Test {
 protected:
  PhysicsWorld();

  Tvk_Channel* NewChannel(const GUID& type);
  Tvo_ODE_World* NewWorld();
  ProbeWorld* NewProbeWorld();
  Tvo_RigidBody* NewBody(const physics::BodyRecord& record, Tvk_Channel* world);
  Tvo_FloatChannel* NewValue(const char* name);
  template <typename Record>
  Tvo_PhysicsRecordChannel<Record>* NewRecordChannel(const GUID& type, const Record& record, Tvk_Channel* world) {
    auto* channel = static_cast<Tvo_PhysicsRecordChannel<Record>*>(NewChannel(type));
    if (!channel) return nullptr;
    channel->SetRecord(record);
    Link(channel, world, 0);
    return channel;
  }
  // A settings channel that makes contacts firm: the world's default soft
  // contacts are soft enough for bodies to sink in.
  void FirmContacts(Tvk_Channel* world);
  void Link(Tvk_Channel* parent, Tvk_Channel* child, int position);
  // Engine frames: the frame event, which steps every world and updates
  // every physics channel.
  void Frames(int count);

  std::vector<std::string> UserErrors() const { return engine_.sink.TextsOfType(kMessageUserError); }
  bool ToldUser(const std::string& part) const;

  testsupport::StartedEngine engine_;
  Tvk_ChannelGroup* group_;
  std::vector<Tvk_Channel*> ownChannels_;  // made without a group; deleted by the fixture

  ~PhysicsWorld() override;
};

}  // namespace odetest
