#include "PhysicsWorld.h"

namespace odetest {

std::array<dReal, 3> PositionOf(dBodyID body) {
  const dReal* p = dBodyGetPosition(body);
  return {p[0], p[1], p[2]};
}

PhysicsWorld::PhysicsWorld()
    : engine_(testsupport::BuildEngineDir()), group_(engine_->CreateNewGroup("Physics", false, -1)) {}

// A world outside every group cannot be checked by the channels that use
// it, so they go first; the engine's plug-ins last.
PhysicsWorld::~PhysicsWorld() {
  engine_->DeleteChannelGroup(group_->GetGroupIndex());
  for (auto it = ownChannels_.rbegin(); it != ownChannels_.rend(); ++it) delete *it;
}

Tvk_Channel* PhysicsWorld::NewChannel(const GUID& type) {
  Tvk_Channel* channel = engine_->InitChannelFromType(type, group_, true);
  EXPECT_NE(channel, nullptr) << "type " << GuidText(type) << " is not installed";
  return channel;
}

Tvo_ODE_World* PhysicsWorld::NewWorld() { return static_cast<Tvo_ODE_World*>(NewChannel(kOdeWorldType)); }

// Built as the engine builds plug-in channels: the globals name the engine
// and the world's library while the constructor runs. It stays out of the
// frame event, so only the test steps it.
ProbeWorld* PhysicsWorld::NewProbeWorld() {
  HINSTANCE module = NewWorld()->GetDllInstance();
  globalEngine = engine_.Get();
  globalDllInstance = module;
  auto* probe = new ProbeWorld();
  probe->SetDllInterface(module, engine_.Get());
  ownChannels_.push_back(probe);
  return probe;
}

Tvo_RigidBody* PhysicsWorld::NewBody(const physics::BodyRecord& record, Tvk_Channel* world) {
  return static_cast<Tvo_RigidBody*>(NewRecordChannel(kRigidBodyType, record, world));
}

Tvo_FloatChannel* PhysicsWorld::NewValue(const char* name) {
  auto* value = static_cast<Tvo_FloatChannel*>(NewChannel(kValueChannelType));
  if (value) value->SetChannelName(name);
  return value;
}

void PhysicsWorld::FirmContacts(Tvk_Channel* world) {
  physics::WorldRecord firm;
  firm.softErp = 0.5f;
  firm.softCfm = 0.00001f;
  NewRecordChannel(kWorldSettingsType, firm, world);
}

void PhysicsWorld::Link(Tvk_Channel* parent, Tvk_Channel* child, int position) {
  if (!parent || !child) return;
  ASSERT_NE(parent->SetChild(child, 0, position), -1);
}

void PhysicsWorld::Frames(int count) {
  for (int i = 0; i < count; ++i) engine_->engineInterfaceExt->IncreaseTreeCount();
}

bool PhysicsWorld::ToldUser(const std::string& part) const {
  for (const std::string& text : UserErrors())
    if (text.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace odetest
