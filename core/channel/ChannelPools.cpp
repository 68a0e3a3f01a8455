// The channel's side of channel pools: the pools it was added to and, for a
// pool user, the pool paths it forwards to with the pool channels found there.
// The engine-wide pool registry owns the pools themselves.

#include <vector>

#include "ChannelInternal.h"
#include "ChannelPoolManagement.h"
#include "ChannelPools.h"
#include "Tvk_Channel.h"
#include "foundation/BoundedText.h"
#include "foundation/Tvk_String.h"
#include "internal/ChannelMessages.h"
#include "internal/PoolRecords.h"

namespace {

Tvk_String* NameAt(const Tvk_List& names, int index) { return static_cast<Tvk_String*>(names.GetItem(index)); }

int FindName(const Tvk_List& names, const char* path) {
  for (int i = 0; i < names.GetItemCount(); ++i) {
    const Tvk_String* name = NameAt(names, i);
    if (name && TextEqualsIgnoreCase(name->GetString(), path)) return i;
  }
  return -1;
}

void AddName(Tvk_List& names, const char* path) {
  Tvk_String* name = new Tvk_String;
  name->SetString(path);
  if (names.AddItem(name) < 0) delete name;
}

bool RemoveName(Tvk_List& names, const char* path) {
  const int index = FindName(names, path);
  if (index < 0) return false;
  delete NameAt(names, index);
  names.RemoveItem(index);
  return true;
}

void DeleteNames(Tvk_List& names) {
  for (int i = 0; i < names.GetItemCount(); ++i) delete NameAt(names, i);
  names.ReleaseItems();
}

void DeleteItems(Tvk_List& items) {
  for (int i = 0; i < items.GetItemCount(); ++i) delete static_cast<ChannelPoolItemInfo*>(items.GetItem(i));
  items.ReleaseItems();
}

// Pool channels share the pool user's interface: their base type, or their own
// type, is the user's base type.
bool IsPoolChannelFor(Tvk_Channel* member, const GUID& userBase) {
  const ChannelType memberType = member->GetChannelType();
  return memberType.baseGuid == userBase || memberType.guid == userBase;
}

// The pool channels of a pool user are looked up again whenever the pools
// changed since they were last looked up, or its own paths did. Answers the
// registry, null without one.
ChannelPoolManagement* RefreshItems(Tvk_Channel* user, ChannelPoolInfo& info) {
  ChannelPoolManagement* pools = pool_records::PoolsOf(user->GetEngineInterface());
  const std::uint32_t current = pools ? pools->GetTimeStamp() : 0;
  if (info.timeStamp == current && current != 0) return pools;
  channelInternal.RecalculateChannelPoolInfo(user);
  info.timeStamp = current;
  return pools;
}

}  // namespace

namespace pool_records {

ChannelPoolManagement* PoolsOf(EngineInterface* engine) {
  EngineInterfaceExt* ext = channel_messages::Ext(engine);
  return ext ? ext->GetChannelPoolManagement() : nullptr;
}

// `poolNames` is already detached from the channel, so nothing that keeps the
// channel's own record can pull names out from under this walk. Without a
// list the channel never joined a pool, and the engine is not asked at all.
void ReleaseMemberships(EngineInterface* engine, Tvk_Channel* channel, Tvk_List* poolNames) {
  if (!poolNames) return;
  if (ChannelPoolManagement* pools = PoolsOf(engine)) pools->ReleaseChannel(channel);
  DeleteNames(*poolNames);
  delete poolNames;
}

void DeletePoolInfo(ChannelPoolInfo* info) {
  if (!info) return;
  DeleteNames(info->poolNames);
  DeleteItems(info->items);
  delete info;
}

}  // namespace pool_records

// A pool user whose pools hold no pool channel stands for itself: one.
int Tvk_Channel::GetPoolChannelCount() {
  if (!channelPoolInfo_) return 0;
  RefreshItems(this, *channelPoolInfo_);
  const int count = channelPoolInfo_->items.GetItemCount();
  return count > 0 ? count : 1;
}

Tvk_Channel* Tvk_Channel::GetPoolChannel(int index) {
  if (!channelPoolInfo_) return nullptr;
  ChannelPoolManagement* pools = RefreshItems(this, *channelPoolInfo_);
  const auto* item = static_cast<const ChannelPoolItemInfo*>(channelPoolInfo_->items.GetItem(index));
  if (!item) return this;
  return pools ? pools->GetChannelFromPoolItemInfo(item) : nullptr;
}

void ChannelInternal::AddChannelToPool(Tvk_Channel* channel, const char* path) {
  if (!channel || !path) return;
  if (!channel->poolNames_) channel->poolNames_ = new Tvk_List;
  if (FindName(*channel->poolNames_, path) < 0) AddName(*channel->poolNames_, path);
}

void ChannelInternal::RemoveChannelFromPool(Tvk_Channel* channel, const char* path) {
  if (channel && path && channel->poolNames_) RemoveName(*channel->poolNames_, path);
}

// Any change of the paths makes the pool channels be looked up again.
void ChannelInternal::AddPoolToChannel(Tvk_Channel* channel, const char* path) {
  if (!channel || !path) return;
  if (!channel->channelPoolInfo_) channel->channelPoolInfo_ = new ChannelPoolInfo;
  ChannelPoolInfo& info = *channel->channelPoolInfo_;
  if (FindName(info.poolNames, path) < 0) AddName(info.poolNames, path);
  info.timeStamp = 0;
}

void ChannelInternal::RemovePoolFromChannel(Tvk_Channel* channel, const char* path) {
  if (!channel || !path || !channel->channelPoolInfo_) return;
  RemoveName(channel->channelPoolInfo_->poolNames, path);
  channel->channelPoolInfo_->timeStamp = 0;
}

ChannelPoolInfo* ChannelInternal::GetChannelPoolInfo(Tvk_Channel* channel) {
  return channel ? channel->channelPoolInfo_ : nullptr;
}

// Members of the pool first, in the order they joined, then those of each
// inner pool in turn, depth first. The walk keeps its own stack, so the depth
// of the tree costs no call depth.
void ChannelInternal::AddChannelsFromPoolToPoolInfo(Tvk_Channel* channel, PoolItem* pool) {
  if (!channel || !pool || !channel->channelPoolInfo_) return;
  Tvk_List& items = channel->channelPoolInfo_->items;
  const GUID userBase = channel->GetChannelType().baseGuid;
  std::vector<PoolItem*> pending{pool};
  while (!pending.empty() && items.GetItemCount() < kMaxPoolChannels) {
    PoolItem* current = pending.back();
    pending.pop_back();
    for (int j = 0; j < current->channels.GetItemCount() && items.GetItemCount() < kMaxPoolChannels; ++j) {
      auto* member = static_cast<Tvk_Channel*>(current->channels.GetItem(j));
      if (!member || !IsPoolChannelFor(member, userBase)) continue;
      auto* item = new ChannelPoolItemInfo{current->index, j};
      if (items.AddItem(item) < 0) delete item;
    }
    for (int k = current->subPoolItems.GetItemCount() - 1; k >= 0; --k)
      if (auto* inner = static_cast<PoolItem*>(current->subPoolItems.GetItem(k))) pending.push_back(inner);
  }
}

// Nothing without a registry: no pool can be found.
void ChannelInternal::RecalculateChannelPoolInfo(Tvk_Channel* channel) {
  if (!channel || !channel->channelPoolInfo_) return;
  ChannelPoolInfo& info = *channel->channelPoolInfo_;
  DeleteItems(info.items);
  ChannelPoolManagement* pools = pool_records::PoolsOf(channel->engine_);
  if (!pools) return;
  for (int i = 0; i < info.poolNames.GetItemCount(); ++i) {
    const Tvk_String* path = NameAt(info.poolNames, i);
    if (PoolItem* pool = path ? pools->GetPoolItem(path->GetString()) : nullptr)
      AddChannelsFromPoolToPoolInfo(channel, pool);
  }
}
