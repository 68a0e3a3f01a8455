// The world channel's life: construction, the frame event, its settings and
// its users.

#include "Tvo_ODE_World.h"

#include <climits>
#include <cmath>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/WindowMessage.h>
#include <EngineCore/plugins/ChannelTypes.h>
#include <EngineCore/plugins/Tvo_FloatChannel.h>
#include <EngineCore/plugins/Tvo_FrameTime.h>
#include <EngineCore/plugins/Tvo_PhysicsDisplayChannel.h>

#include "internal/OdeProcess.h"

namespace {

// Given to ODE as they stand, not through the 32-bit settings.
constexpr dReal kDefaultGravity[3] = {0.0, -9.81, 0.0};
constexpr dReal kDefaultWorldCFM = 0.00001;
constexpr float kDefaultTimeFrameStep = 0.05f;
constexpr float kDefaultSoft = 0.1f;
constexpr int kMostFrameFrequency = 200;

// The frame time is read as a value; a channel of that type that is no value
// channel is of no use.
Tvk_Channel* NewFrameTimeChannel(EngineInterface* engine) {
  Tvk_Channel* channel = engine->InitChannelFromType(kFrameTimeType, nullptr, false);
  if (channel && !IsOfType(channel, kValueChannelType)) {
    delete channel;
    return nullptr;
  }
  return channel;
}

}  // namespace

Tvo_ODE_World::Tvo_ODE_World()
    : frameTimeChannel(nullptr),
      worldId(nullptr),
      spaceId(nullptr),
      contactGroupId(nullptr),
      collisionClass(ode_world::StartOdeForProcess()),
      timeFrameStep(kDefaultTimeFrameStep),
      frameFrequency(0),
      fixedFrameFrequency(0),
      accumulatedTime(0),
      softERP(kDefaultSoft),
      softCFM(kDefaultSoft),
      frameResolution(0),
      frameCalculateCount(0),
      auxiliaryChannel(nullptr),
      referenceCount(0),
      colliding(false) {
  worldId = dWorldCreate();
  spaceId = dHashSpaceCreate(nullptr);
  contactGroupId = dJointGroupCreate(0);
  SetDefaultGravityAndCFM();
  SetChannelName("ODE World");
  if (engine_) {
    frameTimeChannel = NewFrameTimeChannel(engine_);
    auxiliaryChannel = engine_->InitChannelFromType(kPhysicsDisplayType, nullptr, false);
    if (auto* display = static_cast<Tvo_PhysicsDisplayChannel*>(auxiliaryChannel)) {
      display->SetShowContacts(0);
      display->SetShowBodies(0);
    }
  }
}

// ODE destroys the bodies and joints of the world and, since the space
// cleans up after itself, the geometries in the space.
Tvo_ODE_World::~Tvo_ODE_World() {
  dJointGroupDestroy(contactGroupId);
  dSpaceDestroy(spaceId);
  dWorldDestroy(worldId);
  if (engine_) engine_->RemoveChannelFromEvent(this, kEventFrame);
  delete frameTimeChannel;
  delete auxiliaryChannel;
}

void Tvo_ODE_World::OneTimeInitialize() {
  if (engine_) engine_->AddChannelToEvent(this, kEventFrame);
}

void Tvo_ODE_World::DoEvent(int event, unsigned long) {
  if (event == kEventFrame) CallChannel();
}

// ---- handles and bodies -----------------------------------------------------------

dWorldID Tvo_ODE_World::GetWorldID() { return worldId; }
dSpaceID Tvo_ODE_World::GetSpaceID() { return spaceId; }
dJointGroupID Tvo_ODE_World::GetContactGroupID() { return contactGroupId; }
dBodyID Tvo_ODE_World::GetNewBody() { return dBodyCreate(worldId); }

// ---- settings -----------------------------------------------------------------------

void Tvo_ODE_World::SetTimeFrameStep(float step) { timeFrameStep = step; }

void Tvo_ODE_World::SetGravityVector(D3DXVECTOR3 gravity) {
  dWorldSetGravity(worldId, gravity.x, gravity.y, gravity.z);
}

void Tvo_ODE_World::SetFrameFrequency(int frequency) {
  frameFrequency = frequency < 0 ? 0 : frequency > kMostFrameFrequency ? kMostFrameFrequency : frequency;
}

// Truncated toward zero; a value beyond the range of int is held at its end
// and one that is not a number switches the fixed mode off.
void Tvo_ODE_World::SetFixedFrameFrequency(float frequency) {
  if (std::isnan(frequency)) frequency = 0;
  if (frequency >= static_cast<float>(INT_MAX)) fixedFrameFrequency = INT_MAX;
  else if (frequency <= static_cast<float>(INT_MIN)) fixedFrameFrequency = INT_MIN;
  else fixedFrameFrequency = static_cast<int>(frequency);
}

void Tvo_ODE_World::SetSoftERP(float erp) { softERP = erp; }
float Tvo_ODE_World::GetSoftERP() { return softERP; }
void Tvo_ODE_World::SetSoftCFM(float cfm) { softCFM = cfm; }
float Tvo_ODE_World::GetSoftCFM() { return softCFM; }
void Tvo_ODE_World::SetWorldERP(float erp) { dWorldSetERP(worldId, erp); }
void Tvo_ODE_World::SetWorldCFM(float cfm) { dWorldSetCFM(worldId, cfm); }

int Tvo_ODE_World::GetFrameCalculateCount() { return frameCalculateCount; }
float Tvo_ODE_World::GetFrameResolution() { return frameResolution; }
bool Tvo_ODE_World::GetIfColliding() { return colliding; }
void Tvo_ODE_World::SetIfColliding(bool value) { colliding = value; }

void Tvo_ODE_World::SetDefaultGravityAndCFM() {
  dWorldSetGravity(worldId, kDefaultGravity[0], kDefaultGravity[1], kDefaultGravity[2]);
  dWorldSetCFM(worldId, kDefaultWorldCFM);
}

// ---- users --------------------------------------------------------------------------

void Tvo_ODE_World::IncreaseReference() { ++referenceCount; }

void Tvo_ODE_World::DecreaseReference() {
  if (--referenceCount == 0) ReturnToDefaults();
}

// The fixed frame frequency, the world's ERP and everything the users built
// stay as they are.
void Tvo_ODE_World::ReturnToDefaults() {
  SetDefaultGravityAndCFM();
  timeFrameStep = kDefaultTimeFrameStep;
  frameFrequency = 0;
  accumulatedTime = 0;
  frameCalculateCount = 0;
  softERP = softCFM = kDefaultSoft;
  frameResolution = 0;
}
