// One frame of 500 boxes falling into stacks on a plane: stepped by the ODE
// world channel in a running engine (the frame event reaches the physics
// channels and the world), beside its baseline, the same scene built and
// stepped with ODE's own calls. Both run the same frames from the same start,
// and the baseline checks that they end with the same bodies at the same
// places, so both did the same simulation work.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include <ode/ode.h>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/foundation/Diagnostics.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>
#include <EngineCore/plugins/PhysicsRecords.h>
#include <EngineCore/plugins/PhysicsTypes.h>
#include <EngineCore/plugins/Tvo_ODE_World.h>
#include <EngineCore/plugins/Tvo_PhysicsRecordChannel.h>

#include "BenchEngine.h"

namespace {


constexpr int kColumns = 10, kRows = 10, kLayers = 5;  // 500 boxes
constexpr float kSide = 0.5f;
constexpr int kFrames = 100;
constexpr float kFrameStep = 0.05f;  // the world's frame mode

physics::BodyRecord Box(int column, int row, int layer) {
  physics::BodyRecord r;
  r.shape = physics::BodyShape::kBox;
  r.size = {kSide, kSide, kSide};
  r.mass = 0.5f;
  r.position = {column * 0.8f, 1.0f + layer * 0.7f, row * 0.8f};
  return r;
}

using Positions = std::vector<std::array<dReal, 3>>;

// Where the bodies of a space are, in an order of their own: the space may
// hold its geometries in another order than a second space.
Positions BodyPositions(dSpaceID space) {
  Positions positions;
  for (int i = 0; i < dSpaceGetNumGeoms(space); ++i) {
    dBodyID body = dGeomGetBody(dSpaceGetGeom(space, i));
    if (!body) continue;
    const dReal* p = dBodyGetPosition(body);
    positions.push_back({p[0], p[1], p[2]});
  }
  std::sort(positions.begin(), positions.end());
  return positions;
}

// Where the world's run left its bodies, for the baseline to compare with.
Positions& WorldRunPositions() {
  static Positions positions;
  return positions;
}

physics::WorldRecord FirmContacts() {
  physics::WorldRecord r;
  r.softErp = 0.5f;
  r.softCfm = 0.00001f;
  return r;
}

// ---- through the world channel ---------------------------------------------------------

class EngineScene {
 public:
  EngineScene() : bench_(VARNEL_ENGINE_DIR), engine_(bench_.Get()) {
    group_ = engine_->CreateNewGroup("Boxes", false, -1);
    // The channels that use the world come first, so all of it is in place
    // for the world's first step.
    auto* settings = Add<physics::WorldRecord>(kWorldSettingsType, FirmContacts());
    auto* ground = Add<physics::PlaneRecord>(kStaticPlaneType, physics::PlaneRecord{});
    std::vector<Tvk_Channel*> users{settings, ground};
    for (int layer = 0; layer < kLayers; ++layer)
      for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
          users.push_back(Add<physics::BodyRecord>(kRigidBodyType, Box(column, row, layer)));
    Tvk_Channel* world = engine_->InitChannelFromType(kOdeWorldType, group_, false);
    world_ = static_cast<Tvo_ODE_World*>(world);
    ready_ = world != nullptr;
    for (Tvk_Channel* user : users) ready_ = ready_ && user && user->SetChild(world, 0, 0) != -1;
  }

  bool Ready() const { return ready_; }
  void Frame() { engine_->engineInterfaceExt->IncreaseTreeCount(); }
  Positions Bodies() const { return BodyPositions(world_->GetSpaceID()); }

 private:
  template <typename Record>
  Tvk_Channel* Add(const GUID& type, const Record& record) {
    Tvk_Channel* channel = engine_->InitChannelFromType(type, group_, false);
    if (channel) static_cast<Tvo_PhysicsRecordChannel<Record>*>(channel)->SetRecord(record);
    return channel;
  }

  BenchEngine bench_;
  EngineInterface* engine_;
  Tvk_ChannelGroup* group_ = nullptr;
  Tvo_ODE_World* world_ = nullptr;
  bool ready_ = false;
};

// ---- with ODE's own calls -------------------------------------------------------------

class RawScene {
 public:
  RawScene() {
    const physics::WorldRecord settings = FirmContacts();
    dWorldSetGravity(world_, settings.gravity.x, settings.gravity.y, settings.gravity.z);
    dWorldSetERP(world_, settings.erp);
    dWorldSetCFM(world_, settings.cfm);
    softErp_ = settings.softErp;
    softCfm_ = settings.softCfm;
    dCreatePlane(space_, 0, 1, 0, 0);
    for (int layer = 0; layer < kLayers; ++layer)
      for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) AddBox(Box(column, row, layer));
  }

  ~RawScene() {
    dJointGroupDestroy(contacts_);
    dSpaceDestroy(space_);
    dWorldDestroy(world_);
  }

  Positions Bodies() const { return BodyPositions(space_); }

  void Frame() {
    dSpaceCollide(space_, this, &Contacts);
    dWorldStep(world_, kFrameStep);
    dJointGroupEmpty(contacts_);
  }

 private:
  void AddBox(const physics::BodyRecord& r) {
    dBodyID body = dBodyCreate(world_);
    dMass mass;
    dMassSetBoxTotal(&mass, r.mass, r.size.x, r.size.y, r.size.z);
    dBodySetMass(body, &mass);
    dBodySetPosition(body, r.position.x, r.position.y, r.position.z);
    dGeomSetBody(dCreateBox(space_, r.size.x, r.size.y, r.size.z), body);
  }

  // Every surface has the defaults of the records: friction 0.5, no bounce,
  // no slip, so every contact is soft.
  static void Contacts(void* data, dGeomID o1, dGeomID o2) {
    auto& scene = *static_cast<RawScene*>(data);
    dBodyID b1 = dGeomGetBody(o1), b2 = dGeomGetBody(o2);
    if (b1 && b2 && dAreConnected(b1, b2)) return;
    dContact contact[6];
    const int n = dCollide(o1, o2, 6, &contact[0].geom, sizeof(dContact));
    for (int i = 0; i < n; ++i) {
      contact[i].surface = dSurfaceParameters{};
      contact[i].surface.mode = dContactApprox1 | dContactSoftERP | dContactSoftCFM;
      contact[i].surface.mu = 0.5f;
      contact[i].surface.soft_erp = scene.softErp_;
      contact[i].surface.soft_cfm = scene.softCfm_;
      dJointAttach(dJointCreateContact(scene.world_, scene.contacts_, &contact[i]), b1, b2);
    }
  }

  dWorldID world_ = dWorldCreate();
  dSpaceID space_ = dHashSpaceCreate(nullptr);
  dJointGroupID contacts_ = dJointGroupCreate(0);
  float softErp_ = 0.1f;
  float softCfm_ = 0.1f;
};

// The scenes are built and their first frame (which builds the channels'
// bodies) is made before the clock runs.
void FrameThroughTheWorldChannel(benchmark::State& state) {
  EngineScene scene;
  if (!scene.Ready()) {
    state.SkipWithError("the physics plug-ins are not installed");
    return;
  }
  scene.Frame();
  for (auto _ : state) scene.Frame();
  WorldRunPositions() = scene.Bodies();
}
BENCHMARK(FrameThroughTheWorldChannel)->Iterations(kFrames)->Repetitions(10)->Unit(benchmark::kMillisecond);

void FrameWithRawOde(benchmark::State& state) {
  dInitODE2(0);  // as a program of its own sets ODE up; the calls are counted
  {
    RawScene scene;
    scene.Frame();
    for (auto _ : state) scene.Frame();
    if (scene.Bodies() != WorldRunPositions()) state.SkipWithError("the world's run simulated something else");
  }
  dCloseODE();
}
BENCHMARK(FrameWithRawOde)->Iterations(kFrames)->Repetitions(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
