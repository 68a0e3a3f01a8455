#pragma once

#include <cstdint>

#include "foundation/Tvk_List.h"

// Records of channel pools; the pool registry itself is ChannelPoolManagement.

// One pool channel of a pool user: the member at `channelIndex` of the pool
// whose index in the registry is `poolItemIndex`.
struct ChannelPoolItemInfo {
  std::int32_t poolItemIndex;
  std::int32_t channelIndex;
};

// What a pool user forwards to: its pool paths and, built from them, its pool
// channels. A timeStamp other than the registry's asks for a rebuild.
struct ChannelPoolInfo {
  Tvk_List poolNames;  // owned Tvk_String*: pool paths the channel uses
  std::uint32_t timeStamp = 0;
  Tvk_List items;  // owned ChannelPoolItemInfo*
};

// One pool of the registry, made and deleted by ChannelPoolManagement only.
struct PoolItem {
  Tvk_List subPoolItems;  // owned PoolItem*: the pools inside this one
  Tvk_List channels;      // Tvk_Channel*, not owned: the members in the order they joined
  char name[20];          // this pool's own name, at most 19 characters
  PoolItem* parent;       // null for an outermost pool
  std::int32_t index;     // the pool's slot in the registry
};
