// Deferred deletion of groups that go while channel code runs.

#include "ChannelRunScope.h"

#include "EngineInterface.h"
#include "group/Tvk_ChannelGroup.h"
#include "internal/Engine.h"

ChannelRunScope::ChannelRunScope(EngineInterface* engine) : engine_(engine ? engine->engineImpl_ : nullptr) {
  if (engine_) engine_->EnterChannelRun();
}

ChannelRunScope::~ChannelRunScope() {
  if (engine_) engine_->LeaveChannelRun();
}

void Engine::EnterChannelRun() { ++channelRunDepth_; }

void Engine::LeaveChannelRun() {
  if (channelRunDepth_ > 0) --channelRunDepth_;
  if (channelRunDepth_ == 0) DeleteRetiredGroups();
}

void Engine::RetireGroup(Tvk_ChannelGroup* group) {
  // Without room in the list the group stays alive until the engine goes:
  // leaking it is better than freeing a running channel.
  retiredGroups_.AddItem(group);
}

// A group's channels may delete further groups while they go; those are
// deleted at once or land in the list behind the position.
void Engine::DeleteRetiredGroups() {
  for (int i = 0; i < retiredGroups_.GetItemCount(); ++i) {
    auto* group = static_cast<Tvk_ChannelGroup*>(retiredGroups_.GetItem(i));
    retiredGroups_.SetItem(nullptr, i);
    delete group;
  }
  retiredGroups_.ClearItems();
}
