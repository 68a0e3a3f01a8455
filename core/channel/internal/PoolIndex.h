#pragma once

// The pool registry's lookups, kept beside the lists the registry hands out
// so that no operation has to walk them: a pool by its parent and name,
// whether a channel is a member of a pool, the pools a channel is in, and the
// lowest free slot of the registry's pool list. Without them every pool and
// every member read from a file would cost a walk over all that came before.

#include <cstddef>
#include <functional>
#include <queue>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Tvk_Channel;
struct PoolItem;

namespace pool_index {

class PoolIndex {
 public:
  // Pools.
  PoolItem* Find(const PoolItem* parent, const std::string& foldedName) const;
  bool IsLive(const PoolItem* pool) const { return members_.count(pool) != 0; }
  void AddPool(PoolItem* pool, const std::string& foldedName);
  void RemovePool(PoolItem* pool, const std::string& foldedName);
  std::size_t PoolCount() const { return members_.size(); }

  // Members.
  bool IsMember(const PoolItem* pool, const Tvk_Channel* channel) const;
  void AddMember(PoolItem* pool, const Tvk_Channel* channel);
  void RemoveMember(PoolItem* pool, const Tvk_Channel* channel);
  // The pools the channel is a member of, in the order it joined them.
  std::vector<PoolItem*> PoolsOf(const Tvk_Channel* channel) const;

  // Slots of the registry's pool list that a removed pool left empty.
  bool HasFreeSlot() const { return !freeSlots_.empty(); }
  int TakeLowestFreeSlot();
  void FreeSlot(int slot) { freeSlots_.push(slot); }

 private:
  struct NameKey {
    const PoolItem* parent;
    std::string foldedName;
    bool operator==(const NameKey& other) const {
      return parent == other.parent && foldedName == other.foldedName;
    }
  };
  struct NameKeyHash {
    std::size_t operator()(const NameKey& key) const {
      return std::hash<const void*>()(key.parent) * 31 + std::hash<std::string>()(key.foldedName);
    }
  };

  std::unordered_map<NameKey, PoolItem*, NameKeyHash> byName_;
  std::unordered_map<const PoolItem*, std::unordered_set<const Tvk_Channel*>> members_;
  std::unordered_map<const Tvk_Channel*, std::vector<PoolItem*>> memberships_;
  std::priority_queue<int, std::vector<int>, std::greater<int>> freeSlots_;
};

}  // namespace pool_index
