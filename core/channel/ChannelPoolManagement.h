#pragma once

// The engine's registry of channel pools (EngineInterfaceExt::
// GetChannelPoolManagement). A pool is named by a path of names joined with
// "@", outermost first ("Scores@Home"); names compare ignoring letter case and
// only their first 19 characters count. Any channel of a group registered with
// the engine can join pools; a channel that uses pool channels
// (Tvk_Channel::SetIfUsePoolChannel, ChannelInternal::AddPoolToChannel) then
// stands for every compatible member of its pools and of the pools inside
// them. Every change of membership advances the time stamp, which tells those
// channels to look their members up again.
//
// The PoolItem records it hands out are the registry's own: read them, but
// change pools only through these operations.

#include <cstdint>

#include "ChannelPools.h"
#include "foundation/Tvk_List.h"
#include "platform/EngineCoreExport.h"

class EngineInterface;
class Tvk_Channel;

namespace pool_index {
class PoolIndex;
}

class ENGINECORE_API ChannelPoolManagement {
 public:
  ChannelPoolManagement();
  virtual ~ChannelPoolManagement();

  ChannelPoolManagement(const ChannelPoolManagement&) = delete;
  ChannelPoolManagement& operator=(const ChannelPoolManagement&) = delete;

  // The engine whose emitters report refusals.
  void SetEngineInterface(EngineInterface* engine);

  // Adds the channel to the pool of `path`, creating the pools the path names
  // where they are missing; the pool, or null when the channel is refused
  // (no channel, no registered group, no valid path, too many pools).
  // Adding a member again changes nothing.
  PoolItem* CreatePoolItem(const char* path, Tvk_Channel* channel);
  // Takes the channel out of the pool of `path`; a pool left without members
  // and inner pools goes, and with it every enclosing pool it leaves empty.
  void ReleasePoolItem(const char* path, Tvk_Channel* channel);
  // Takes the channel out of every pool it is in, whatever its group: what a
  // channel does when it is destroyed.
  void ReleaseChannel(Tvk_Channel* channel);

  PoolItem* GetPoolItem(const char* path);
  // The pool of that name inside `parent`, or among the outermost pools for a
  // null parent; null when there is none.
  PoolItem* GetSubPoolItem(const char* name, PoolItem* parent);
  // GetSubPoolItem, or a new empty pool of that name (cut to 19 characters)
  // inside `parent`. Null for an empty name, a name holding "@", a parent
  // that is not a pool of this registry, or when the registry is full.
  PoolItem* CreateSubPoolItem(const char* name, PoolItem* parent);
  // Removes a pool that has neither members nor inner pools, then every
  // enclosing pool that this leaves empty. Other pools are left alone.
  void CleanUpItem(PoolItem* pool);

  // The member an item of a pool user's ChannelPoolInfo names; null for a
  // null item, a removed pool or a position outside the pool's members.
  Tvk_Channel* GetChannelFromPoolItemInfo(const ChannelPoolItemInfo* info);

  PoolItem* GetMainGroupPoolItem(int index);
  int GetMainGroupPoolItemCount();

  // Read on every lookup of a pool channel, hence inline. Never 0, so a
  // ChannelPoolInfo whose timeStamp is 0 is always rebuilt.
  std::uint32_t GetTimeStamp() const { return timeStamp_; }
  // Advances the time stamp: every pool user looks its members up again.
  void SetTimeStamp();

 private:
  bool Refuses(Tvk_Channel* channel);
  void RemoveMember(PoolItem* pool, Tvk_Channel* channel);
  void DeletePool(PoolItem* pool);

  EngineInterface* engine_;
  Tvk_List mainGroupPoolItems_;  // PoolItem*, owned: the outermost pools
  std::uint32_t timeStamp_;
  Tvk_List poolItems_;  // PoolItem* at its index; holes where pools went
  pool_index::PoolIndex* index_;
};

// At most this many pools exist at once; further pools are refused.
inline constexpr int kMaxPoolCount = 16384;
// A pool user stands for at most this many pool channels; members beyond
// them are not reached.
inline constexpr int kMaxPoolChannels = 65536;
