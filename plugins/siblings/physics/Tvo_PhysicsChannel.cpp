#include "Tvo_PhysicsChannel.h"

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/WindowMessage.h>
#include <EngineCore/foundation/BoundedText.h>
#include <EngineCore/plugins/ChannelTypes.h>

#include "PhysicsLinks.h"

namespace {

constexpr int kWorldPosition = 0;

}  // namespace

Tvo_PhysicsChannel::Tvo_PhysicsChannel(const char* kind) : kind_(kind), worldHandle_(engine_) {
  SetChannelName(kind);
  SetChildCreationCount(0);
  physics::DeclareLink(*this, kWorldPosition, kOdeWorldType, "World");
}

// Derived channels have left the world in their own destructors already.
Tvo_PhysicsChannel::~Tvo_PhysicsChannel() {
  if (registered_ && engine_) engine_->RemoveChannelFromEvent(this, kEventFrame);
}

void Tvo_PhysicsChannel::OneTimeInitialize() {
  if (registered_ || !engine_) return;
  engine_->AddChannelToEvent(this, kEventFrame);
  registered_ = true;
}

void Tvo_PhysicsChannel::DoEvent(int event, unsigned long) {
  if (event == kEventFrame) Update();
}

void Tvo_PhysicsChannel::CallChannel() {
  if (CheckRenderCount()) Update();
}

// The frame event and a parent's call come in the same frame: the work of the
// frame is done once, so what it reports covers a whole frame (the contact
// depth between the last two frame events) however often the tree calls.
void Tvo_PhysicsChannel::Update() {
  if (!EnsureBuilt()) return;
  if (engine_) {
    const int frame = engine_->GetTreeCalculateCount();
    if (frame == lastFrame_) return;
    lastFrame_ = frame;
  }
  EveryFrame();
}

// The world in use was checked when it was taken.
Tvo_ODE_World* Tvo_PhysicsChannel::LinkedWorld() {
  Tvk_Channel* linked = physics::LinkedChannel(*this, kWorldPosition);
  if (linked && linked == world_) return world_;
  return IsOfType(linked, kOdeWorldType) ? static_cast<Tvo_ODE_World*>(linked) : nullptr;
}

// The handle finds the world again by its group and index, so a world that
// was deleted is noticed; a world in no group cannot be checked and counts
// as existing.
bool Tvo_PhysicsChannel::WorldExists() { return world_ && worldHandle_.GetInternalChannel() == world_; }

Tvo_ODE_World* Tvo_PhysicsChannel::GetWorld() { return WorldExists() ? world_ : nullptr; }

bool Tvo_PhysicsChannel::EnsureBuilt() {
  if (world_ && !WorldExists()) {
    if (built_) Teardown(nullptr);
    built_ = false;
    world_ = nullptr;
  }
  Tvo_ODE_World* linked = LinkedWorld();
  if (linked != world_) {
    LeaveWorld();
    if (linked) {
      world_ = linked;
      worldHandle_.SetChannel(linked);
      world_->IncreaseReference();
    }
  }
  if (!world_) {
    ReportProblem("no ODE World is linked at link position 0");
    return false;
  }
  if (built_ && (rebuildRequested_ || Outdated())) {
    Teardown(world_);
    built_ = false;
  }
  rebuildRequested_ = false;
  if (!built_ && Build(*world_)) {
    built_ = true;
    ++buildCount_;
    lastProblem_.clear();
  }
  return built_;
}

void Tvo_PhysicsChannel::LeaveWorld() {
  Tvo_ODE_World* world = GetWorld();
  if (built_) Teardown(world);
  built_ = false;
  if (world) world->DecreaseReference();
  world_ = nullptr;
  worldHandle_.SetChannel(nullptr);
}

void Tvo_PhysicsChannel::ReportProblem(const char* problem) {
  if (lastProblem_ == problem) return;
  lastProblem_ = problem;
  if (!engine_) return;
  char text[300];
  CopyText(text, kind_, 40);
  AppendText(text, ": ", sizeof text - 1);
  AppendText(text, problem, sizeof text - 1);
  AppendText(text, "; it is left out of the simulation:", sizeof text - 1);
  engine_->showUserErrorMessage(text, GetChannelName());
}
