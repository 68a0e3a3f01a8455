// The tree of pools. Every pool sits in the list of its parent (or among the
// outermost pools) and, at its index, in poolItems_, whose slots stay where
// they are: a removed pool leaves a hole that the next new pool takes.

#include "ChannelPoolManagement.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ChannelInternal.h"
#include "Tvk_Channel.h"
#include "engine/EngineInterface.h"
#include "foundation/BoundedText.h"
#include "group/Tvk_ChannelGroup.h"
#include "internal/PoolIndex.h"
#include "internal/PoolPaths.h"
#include "platform/Platform.h"

namespace {

constexpr const char* kNotInRegisteredGroup = "Error non channel group channel is not allowed to be a pool channel!";
constexpr const char* kInvalidPath = "ChannelPoolManagement::CreatePoolItem invalid pool path:";
constexpr const char* kTooManyPools = "ChannelPoolManagement::CreatePoolItem too many pools, refused:";

Tvk_List& SiblingsOf(PoolItem* pool, Tvk_List& outermost) { return pool->parent ? pool->parent->subPoolItems : outermost; }

bool IsEmpty(const PoolItem* pool) {
  return pool->channels.GetItemCount() == 0 && pool->subPoolItems.GetItemCount() == 0;
}

void RemoveFromList(Tvk_List& list, const void* item) {
  for (int i = 0; i < list.GetItemCount(); ++i) {
    if (list.GetItem(i) == item) {
      list.RemoveItem(i);
      return;
    }
  }
}

std::string FoldedNameOf(const PoolItem* pool) { return pool_paths::FoldedName(pool->name); }

// Never 0 and never the value it had: a pool user whose stamp is 0, or the
// old value, must see the change.
std::uint32_t Advanced(std::uint32_t stamp) {
  std::uint32_t next = stamp + platform::GetTickCount() + 1u;
  while (next == 0 || next == stamp) ++next;
  return next;
}

}  // namespace

ChannelPoolManagement::ChannelPoolManagement()
    : engine_(nullptr),
      timeStamp_(static_cast<std::uint32_t>(std::rand()) | 1u),
      index_(new pool_index::PoolIndex) {}

// Members are not owned; the pools are, and every pool is in poolItems_.
ChannelPoolManagement::~ChannelPoolManagement() {
  for (int i = 0; i < poolItems_.GetItemCount(); ++i) delete static_cast<PoolItem*>(poolItems_.GetItem(i));
  poolItems_.ReleaseItems();
  mainGroupPoolItems_.ReleaseItems();
  delete index_;
}

void ChannelPoolManagement::SetEngineInterface(EngineInterface* engine) { engine_ = engine; }

void ChannelPoolManagement::SetTimeStamp() { timeStamp_ = Advanced(timeStamp_); }

// Only channels of groups the engine knows may be pool channels.
bool ChannelPoolManagement::Refuses(Tvk_Channel* channel) {
  Tvk_ChannelGroup* group = channel->GetChannelGroup();
  if (group && group->GetGroupIndex() != -1) return false;
  if (engine_) engine_->showErrorMessage(kNotInRegisteredGroup);
  return true;
}

PoolItem* ChannelPoolManagement::CreatePoolItem(const char* path, Tvk_Channel* channel) {
  if (!channel || Refuses(channel) || !path) return nullptr;
  std::vector<pool_paths::PoolName> names;
  if (!pool_paths::Split(path, names)) {
    if (engine_) engine_->showErrorMessage(kInvalidPath, path);
    return nullptr;
  }
  PoolItem* pool = nullptr;
  for (const pool_paths::PoolName& name : names) {
    PoolItem* inner = CreateSubPoolItem(name.text, pool);
    if (!inner) {
      // Pools this call made on the way stay empty: they go again.
      if (pool) CleanUpItem(pool);
      if (engine_) engine_->showErrorMessage(kTooManyPools, path);
      return nullptr;
    }
    pool = inner;
  }
  if (index_->IsMember(pool, channel)) return pool;
  if (pool->channels.AddItem(channel) < 0) {
    CleanUpItem(pool);
    return nullptr;
  }
  index_->AddMember(pool, channel);
  channelInternal.AddChannelToPool(channel, path);
  SetTimeStamp();
  return pool;
}

void ChannelPoolManagement::ReleasePoolItem(const char* path, Tvk_Channel* channel) {
  if (!channel || Refuses(channel) || !path) return;
  if (PoolItem* pool = GetPoolItem(path)) RemoveMember(pool, channel);
  channelInternal.RemoveChannelFromPool(channel, path);
  SetTimeStamp();
}

// Found through the index, not through the channel's names: a name removed
// from the channel's own record must not leave the channel in a pool after
// it is gone.
void ChannelPoolManagement::ReleaseChannel(Tvk_Channel* channel) {
  const std::vector<PoolItem*> pools = index_->PoolsOf(channel);
  if (pools.empty()) return;
  // A pool the channel is still in keeps a member, so none of these goes
  // before its turn.
  for (PoolItem* pool : pools) RemoveMember(pool, channel);
  SetTimeStamp();
}

void ChannelPoolManagement::RemoveMember(PoolItem* pool, Tvk_Channel* channel) {
  if (!index_->IsMember(pool, channel)) return;
  RemoveFromList(pool->channels, channel);
  index_->RemoveMember(pool, channel);
  if (IsEmpty(pool)) CleanUpItem(pool);
}

PoolItem* ChannelPoolManagement::GetPoolItem(const char* path) {
  std::vector<pool_paths::PoolName> names;
  if (!pool_paths::Split(path, names)) return nullptr;
  PoolItem* pool = nullptr;
  for (const pool_paths::PoolName& name : names) {
    pool = GetSubPoolItem(name.text, pool);
    if (!pool) return nullptr;
  }
  return pool;
}

PoolItem* ChannelPoolManagement::GetSubPoolItem(const char* name, PoolItem* parent) {
  if (!name || (parent && !index_->IsLive(parent))) return nullptr;
  return index_->Find(parent, pool_paths::FoldedName(name));
}

PoolItem* ChannelPoolManagement::CreateSubPoolItem(const char* name, PoolItem* parent) {
  if (PoolItem* existing = GetSubPoolItem(name, parent)) return existing;
  if (!name || name[0] == '\0' || std::strchr(name, '@') || (parent && !index_->IsLive(parent))) return nullptr;
  if (index_->PoolCount() >= static_cast<std::size_t>(kMaxPoolCount)) return nullptr;

  auto* pool = new PoolItem;
  CopyText(pool->name, name, pool_paths::kNameMaxChars);
  pool->parent = parent;
  // The lowest hole first, as AddItemOrNULL would, without walking the list.
  pool->index = index_->HasFreeSlot() ? index_->TakeLowestFreeSlot() : poolItems_.AddItem(nullptr);
  Tvk_List& siblings = parent ? parent->subPoolItems : mainGroupPoolItems_;
  if (pool->index < 0 || siblings.AddItem(pool) < 0) {
    if (pool->index >= 0) index_->FreeSlot(pool->index);
    delete pool;
    return nullptr;
  }
  poolItems_.SetItem(pool, pool->index);
  index_->AddPool(pool, FoldedNameOf(pool));
  return pool;
}

void ChannelPoolManagement::CleanUpItem(PoolItem* pool) {
  while (pool && index_->IsLive(pool) && IsEmpty(pool)) {
    PoolItem* parent = pool->parent;
    DeletePool(pool);
    pool = parent;
  }
}

void ChannelPoolManagement::DeletePool(PoolItem* pool) {
  RemoveFromList(SiblingsOf(pool, mainGroupPoolItems_), pool);
  poolItems_.SetItem(nullptr, pool->index);
  index_->FreeSlot(pool->index);
  index_->RemovePool(pool, FoldedNameOf(pool));
  delete pool;
}

Tvk_Channel* ChannelPoolManagement::GetChannelFromPoolItemInfo(const ChannelPoolItemInfo* info) {
  if (!info) return nullptr;
  const auto* pool = static_cast<const PoolItem*>(poolItems_.GetItem(info->poolItemIndex));
  return pool ? static_cast<Tvk_Channel*>(pool->channels.GetItem(info->channelIndex)) : nullptr;
}

PoolItem* ChannelPoolManagement::GetMainGroupPoolItem(int index) {
  return static_cast<PoolItem*>(mainGroupPoolItems_.GetItem(index));
}

int ChannelPoolManagement::GetMainGroupPoolItemCount() { return mainGroupPoolItems_.GetItemCount(); }
