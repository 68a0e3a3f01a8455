/*
 * Implements the pool lookups over hash maps. byName_ keys a pool by parent and folded name,
 * members_ holds each live pool's member set, and memberships_ holds each channel's pools in join
 * order. freeSlots_ is a min-heap of emptied list slots.
 */
#include "PoolIndex.h"

#include <algorithm>

#include "channel/ChannelPools.h"

namespace pool_index {

PoolItem* PoolIndex::Find(const PoolItem* parent, const std::string& foldedName) const {
  const auto found = byName_.find(NameKey{parent, foldedName});
  return found == byName_.end() ? nullptr : found->second;
}

void PoolIndex::AddPool(PoolItem* pool, const std::string& foldedName) {
  byName_[NameKey{pool->parent, foldedName}] = pool;
  // Creates an empty member set, so IsLive and PoolCount count the pool before any channel joins.
  members_[pool];
}

// Only empty pools are removed, so no channel still names this one.
void PoolIndex::RemovePool(PoolItem* pool, const std::string& foldedName) {
  byName_.erase(NameKey{pool->parent, foldedName});
  members_.erase(pool);
}

bool PoolIndex::IsMember(const PoolItem* pool, const Tvk_Channel* channel) const {
  const auto found = members_.find(pool);
  return found != members_.end() && found->second.count(channel) != 0;
}

void PoolIndex::AddMember(PoolItem* pool, const Tvk_Channel* channel) {
  // insert reports false on a repeat join, so memberships_ gets no duplicate entry.
  if (members_[pool].insert(channel).second) memberships_[channel].push_back(pool);
}

void PoolIndex::RemoveMember(PoolItem* pool, const Tvk_Channel* channel) {
  const auto found = members_.find(pool);
  if (found == members_.end() || found->second.erase(channel) == 0) return;
  const auto pools = memberships_.find(channel);
  if (pools == memberships_.end()) return;
  auto& list = pools->second;
  list.erase(std::find(list.begin(), list.end(), pool));
  // An emptied list is dropped, so PoolsOf then returns an empty vector.
  if (list.empty()) memberships_.erase(pools);
}

std::vector<PoolItem*> PoolIndex::PoolsOf(const Tvk_Channel* channel) const {
  const auto found = memberships_.find(channel);
  return found == memberships_.end() ? std::vector<PoolItem*>() : found->second;
}

int PoolIndex::TakeLowestFreeSlot() {
  // Precondition: HasFreeSlot(), since top() on an empty queue is undefined. The min-heap yields
  // the lowest slot, so freeing 5, 2 and 9 gives 2 first.
  const int slot = freeSlots_.top();
  freeSlots_.pop();
  return slot;
}

}  // namespace pool_index
