#pragma once

#include <string>

#include <EngineCore/channel/ChannelHandles.h>
#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/plugins/Tvo_ODE_World.h>

// What every physics channel shares: the ODE world at link position 0, the
// registration with that world (IncreaseReference while it is used), and the
// work of the frame event. At each frame event, and when a parent calls it,
// the channel follows its link to the world, builds its part of the
// simulation there when it has none yet, and then does its per-frame work,
// which runs once per frame however often the channel is reached.
//
// Channels act on the frame event in the order they were created, and so
// does the world: a channel created before its world is in place before the
// world's first step and reports what the step before did; one created after
// the world joins one step later. A world channel that goes takes the bodies,
// joints and geometries of its world with it; its users notice that through
// a channel handle and build again when a world is linked.
class Tvo_PhysicsChannel : public Tvk_Channel {
 public:
  ~Tvo_PhysicsChannel() override;

  void OneTimeInitialize() override;
  void DoEvent(int event, unsigned long data) override;
  void CallChannel() override;

  // The world used now, when it still exists; null otherwise.
  Tvo_ODE_World* GetWorld();
  // Builds now when the channel has a world and is not built yet; true when
  // it is built.
  bool EnsureBuilt();
  // Counts the builds, so that a user of what was built notices a new one.
  int GetBuildCount() const { return buildCount_; }

 protected:
  // `kind` names the channel type in messages ("Rigid Body").
  explicit Tvo_PhysicsChannel(const char* kind);

  // Builds the channel's part in `world`; false, after ReportProblem, when
  // it cannot be built now.
  virtual bool Build(Tvo_ODE_World& world) = 0;
  // Removes what Build made; `world` is null when the world went and took
  // it along, so that nothing of it may be touched.
  virtual void Teardown(Tvo_ODE_World* world) = 0;
  // The work of every frame once built.
  virtual void EveryFrame() {}
  // Whether what was built no longer matches what it was built from.
  virtual bool Outdated() { return false; }

  // Builds again at the next update.
  void RequestRebuild() { rebuildRequested_ = true; }
  // Tears down and stops using the world. The destructors of derived
  // channels call it while their part of the channel still exists.
  void LeaveWorld();
  // Tells the user once why the channel is not in the simulation; the same
  // problem is not told again until the channel was built in between.
  void ReportProblem(const char* problem);

  const char* kind_;

 private:
  void Update();
  Tvo_ODE_World* LinkedWorld();
  bool WorldExists();

  Tvo_ODE_World* world_ = nullptr;
  SmartChannel worldHandle_;
  bool built_ = false;
  bool rebuildRequested_ = false;
  bool registered_ = false;
  int buildCount_ = 0;
  // The tree count of the frame whose work was done last.
  int lastFrame_ = -1;
  std::string lastProblem_;
};
