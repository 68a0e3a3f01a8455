// The registry of loaded groups: indices, pool names and pool numbers.

#include "DynamicGroupLoader.h"
#include "EngineInterface.h"
#include "channel/ChannelInternal.h"
#include "channel/Tvk_Channel.h"
#include "foundation/BoundedText.h"
#include "group/Tvk_ChannelGroup.h"
#include "internal/Engine.h"

namespace {

bool HasText(const char* text) { return text && text[0] != '\0'; }

}  // namespace

// The pool-name scans of the registry count a group as a namesake only when the
// first characters are identical: "Cars" and "cars" are different pools there.
bool Engine::SamePoolName(Tvk_ChannelGroup* group, const char* poolName) const {
  // A null slot, a null name or a group without a pool name never matches, so callers can pass
  // empty registry slots straight in.
  return group && poolName && group->GetPoolName() && TextEqualsSameFirstChar(group->GetPoolName(), poolName);
}

int Engine::AddGroup(Tvk_ChannelGroup* group) {
  // The index the list answers is stored in the group, so DeleteChannelGroup can later find the
  // group's slot from the group alone.
  int index = groups_.AddItemOrNULL(group);
  group->SetGroupIndex(index);
  return index;
}

int Engine::GetChannelGroupCount() { return groups_.GetItemCount(); }

void Engine::DeleteChannelGroup(int index) {
  Tvk_ChannelGroup* group = GetChannelGroup(index);
  if (!group) return;
  // The slot is emptied first, so nothing reached while the group goes finds it.
  groups_.SetItem(nullptr, index);
  // While a channel run is in progress (depth above zero) the group is handed to RetireGroup
  // instead of being deleted at once.
  if (channelRunDepth_ > 0) {
    RetireGroup(group);
  } else {
    delete group;
  }
}

Tvk_ChannelGroup* Engine::GetChannelGroup(const char* fileName, int poolNr) {
  // Both the pool number and the file name must match, the name ignoring case; the first match in
  // index order wins, and a null name finds nothing.
  if (!fileName) return nullptr;
  for (int i = 0; i < groups_.GetItemCount(); ++i) {
    Tvk_ChannelGroup* group = GetChannelGroup(i);
    if (group && group->GetPoolNr() == poolNr && TextEqualsIgnoreCase(group->GetChannelGroupFileName(), fileName)) {
      return group;
    }
  }
  return nullptr;
}

Tvk_ChannelGroup* Engine::GetPoolGroup(const char* poolName, int poolNr) {
  if (!poolName) return nullptr;
  for (int i = 0; i < groups_.GetItemCount(); ++i) {
    Tvk_ChannelGroup* group = GetChannelGroup(i);
    // Unlike SamePoolName, this lookup ignores case, so "Cars" and "cars" name the same pool here.
    if (group && group->GetPoolNr() == poolNr && TextEqualsIgnoreCase(group->GetPoolName(), poolName)) return group;
  }
  return nullptr;
}

int Engine::GetHighInstance(const char* poolName) {
  if (!poolName) return 0;
  // With no group of the pool this answers -1, so a caller adding one gets pool number 0; a null
  // name answers 0 instead, which would give 1.
  int high = -1;
  for (int i = 0; i < groups_.GetItemCount(); ++i) {
    Tvk_ChannelGroup* group = GetChannelGroup(i);
    if (SamePoolName(group, poolName) && group->GetPoolNr() > high) high = group->GetPoolNr();
  }
  return high;
}

Tvk_ChannelGroup* Engine::CreateNewGroup(const char* poolName, bool array, int poolNr) {
  if (!HasText(poolName)) return nullptr;

  int n = poolNr;
  // -1 asks for the number after the pool's highest: with groups 0 and 1 of the pool, the new one
  // gets 2.
  if (poolNr == -1) {
    n = GetHighInstance(poolName) + 1;
  } else if (poolNr == -2) {
    n = -1;
    for (int i = 0; i < groups_.GetItemCount(); ++i) {
      if (!GetChannelGroup(i)) {
        n = i;
        break;
      }
    }
    if (n == -1) n = GetHighInstance(poolName) + 1;
  } else if (Tvk_ChannelGroup* replaced = GetPoolGroup(poolName, n)) {
    DeleteChannelGroup(replaced->GetGroupIndex());
  }

  // Only number 0 may hold a non-array group, so a second group of a plain pool is refused.
  if (!array && n > 0) {
    engineInterface_->showErrorMessage("Engine::CreateNewGroup non array group created with same name");
    return nullptr;
  }
  if (array && n > 0) {
    Tvk_ChannelGroup* first = GetChannelGroup(poolName, 0);
    if (first && !first->GetIfArrayGroup()) {
      engineInterface_->showErrorMessage("Engine::CreateNewGroup wanted to create an array of a non array group!");
      return nullptr;
    }
  }

  // The pool fields are set before AddGroup, so the group is complete when it gets its index.
  auto* group = new Tvk_ChannelGroup(engineInterface_);
  group->SetPoolNr(n);
  group->SetPoolName(poolName);
  group->SetIfArrayGroup(array);
  AddGroup(group);
  return group;
}

Tvk_ChannelGroup* Engine::LoadChannelGroup(const char* fileName, const char* poolName) {
  if (!initialized_) return nullptr;

  if (poolName) {
    // With a pool name, a file loads only under a pool no registered group uses.
    int next = 0;
    for (int i = 0; i < groups_.GetItemCount(); ++i) {
      Tvk_ChannelGroup* group = GetChannelGroup(i);
      if (!SamePoolName(group, poolName)) continue;
      // A namesake at pool number -1 refuses the load without any message.
      if (group->GetPoolNr() == -1) return nullptr;
      // next ends one above the highest namesake number: a single array namesake at 0 gives next
      // 1, and the check below refuses the load.
      if (group->GetPoolNr() >= next) {
        if (!group->GetIfArrayGroup()) {
          engineInterface_->showErrorMessage(
              "Engine::LoadChannelGroup wanted to load a channel group in a non array pool");
          return nullptr;
        }
        next = group->GetPoolNr() + 1;
      }
    }
    if (next > 0) {
      engineInterface_->showUserErrorMessage("Channel group name already exists can't create group called:", poolName);
      engineInterface_->showErrorMessage("Arrays can only be made trough CreateGroup (Array_LoadGroup)");
      return nullptr;
    }
  }

  auto* group = new Tvk_ChannelGroup(engineInterface_);
  // The group is registered before loading so that it has an index; a failed load deletes it
  // through that same index.
  int index = AddGroup(group);
  bool asPoolInstance = poolName == nullptr;
  if (poolName) group->SetPoolName(poolName);

  if (!group->LoadChannelGroupFromFile(fileName, asPoolInstance)) {
    DeleteChannelGroup(index);
    engineInterface_->showErrorMessage("Engine::LoadChannelGroup: Error loading channel group");
    return nullptr;
  }

  if (poolName) {
    // The given pool name is set again after loading, overriding any the file set, and the group
    // always becomes number 0.
    group->SetPoolName(poolName);
    group->SetPoolNr(0);
    group->CheckPublicChannels();
    return group;
  }
  // Without a pool name, only a file that leaves the group at pool number 0 is kept; any other
  // number is treated as a clash with an existing pool.
  if (group->GetPoolNr() == 0) {
    group->CheckPublicChannels();
    return group;
  }
  engineInterface_->showUserErrorMessage("Channel group name already exists can't create group called:",
                                         group->GetPoolName());
  DeleteChannelGroup(index);
  engineInterface_->showErrorMessage("Arrays can only be made trough CreateGroup (Array_LoadGroup)");
  return nullptr;
}

void Engine::CancelDynamicGroupLoads() {
  // GetUniqueChannel makes the loader channel if none exists yet and the engine is initialised, so
  // this call can create it only to cancel nothing.
  Tvk_Channel* loader = GetUniqueChannel(kDynamicGroupLoaderType, nullptr);
  if (loader) static_cast<Tvo_DynamicGroupLoader*>(loader)->CancelPendingLoads();
}

void Engine::DeleteAllRequests() {
  for (int i = 0; i < channelRequests_.GetItemCount(); ++i) {
    // The list owns its requests and they are deleted here; null slots left by earlier removals
    // pass through delete without effect.
    delete static_cast<PublicChannelRequest*>(channelRequests_.GetItem(i));
  }
  channelRequests_.ClearItems();
}

void Engine::ReleaseGroups() {
  // Dynamic loads and pending requests are dropped before any group goes; each slot then passes
  // through DeleteChannelGroup, so groups may be retired during a run, before the list is emptied.
  CancelDynamicGroupLoads();
  DeleteAllRequests();
  for (int i = 0; i < groups_.GetItemCount(); ++i) DeleteChannelGroup(i);
  groups_.ClearItems();
}

// ---- public channels across groups ------------------------------------------------

void Engine::CheckPublicChannelRemoval(Tvk_Channel* channel, int poolNr) {
  for (int i = 0; i < groups_.GetItemCount(); ++i) {
    if (Tvk_ChannelGroup* group = GetChannelGroup(i)) group->CheckPublicChannelRemoval(channel, poolNr);
  }
}

void Engine::CheckPublicCallChannelRemoval(Tvk_Channel* channel) {
  for (int i = 0; i < channelRequests_.GetItemCount(); ++i) {
    auto* request = static_cast<PublicChannelRequest*>(channelRequests_.GetItem(i));
    if (request && request->channel == channel) {
      delete request;
      // A deleted request leaves a null slot rather than being removed, so the indices of the
      // other requests stay fixed during the loop.
      channelRequests_.SetItem(nullptr, i);
    }
  }
}

void Engine::CheckInterfaceChange(const char* poolName, Tvk_Channel* publicChannel) {
  for (int i = 0; i < groups_.GetItemCount(); ++i) {
    if (Tvk_ChannelGroup* group = GetChannelGroup(i)) group->CheckInterfaceChange(poolName, publicChannel);
  }
}

Tvk_Channel* Engine::GetPublicChannel(PublicCallInfo* info) {
  if (!info) return nullptr;
  for (int i = 0; i < groups_.GetItemCount(); ++i) {
    Tvk_ChannelGroup* group = GetChannelGroup(i);
    // Only groups whose pool number equals the requested number are asked; the first channel one
    // of them answers wins.
    if (!group || group->GetPoolNr() != info->requestedPublicChannelNr) continue;
    if (Tvk_Channel* found = group->GetPublicChannel(info)) return found;
  }
  return nullptr;
}

bool Engine::AddChannelRequest(int poolNr, Tvk_Channel* channel) {
  // This always answers true; the request stays until a matching group accepts it in
  // CheckChannelRequest or its channel is removed.
  channelRequests_.AddItemOrNULL(new PublicChannelRequest{channel, poolNr});
  return true;
}

void Engine::CheckChannelRequest(Tvk_ChannelGroup* group, int poolNr, Tvk_Channel* channel) {
  if (!group || !channel) return;
  for (int i = 0; i < channelRequests_.GetItemCount(); ++i) {
    auto* request = static_cast<PublicChannelRequest*>(channelRequests_.GetItem(i));
    if (!request || request->key != poolNr) continue;
    // A request is dropped once channelInternal accepts pairing its channel with the new one under
    // this pool name; requests keyed to other pool numbers stay.
    if (channelInternal.CheckPublicChannelRequest(request->channel, channel, poolNr, group->GetPoolName())) {
      delete request;
      channelRequests_.SetItem(nullptr, i);
    }
  }
}
