#pragma once

// The channel model's own files (records, public calls and their link
// positions) keep their state in a channel's private fields; this is their one
// way in. Plug-ins see only the channel's operations.

#include <cstdint>

#include "channel/Tvk_Channel.h"

struct ChannelAccess {
  static Tvk_List& Children(Tvk_Channel& c) { return c.children_; }
  static Tvk_List& Creations(Tvk_Channel& c) { return c.childCreations_; }
  static Tvk_List*& LinkRequests(Tvk_Channel& c) { return c.linkRequests_; }
  static PublicCallInfo*& CallInfo(Tvk_Channel& c) { return c.publicCallInfo_; }
  static ParameterInfo*& Parameter(Tvk_Channel& c) { return c.parameterInfo_; }
  static Tvk_List*& Targets(Tvk_Channel& c) { return c.publicCallTargets_; }
  static Tvk_List*& Pending(Tvk_Channel& c) { return c.publicCallPending_; }
  static Tvk_List*& Translation(Tvk_Channel& c) { return c.interfaceTranslation_; }
  static PublicInterfaceInfo*& Interface(Tvk_Channel& c) { return c.publicInterface_; }
  static bool& PlaceholderLinks(Tvk_Channel& c) { return c.placeholderLinks_; }
  static bool& DynamicLoadRequested(Tvk_Channel& c) { return c.dynamicLoadRequested_; }
  static std::uint8_t& TreeCountMode(Tvk_Channel& c) { return c.treeCountMode_; }
  static bool& IgnoreTreeCount(Tvk_Channel& c) { return c.ignoreTreeCount_; }
  static std::int32_t& InterfaceType(Tvk_Channel& c) { return c.interfaceType_; }
  static bool& UsePoolChannel(Tvk_Channel& c) { return c.usePoolChannel_; }
  static ChannelPoolInfo*& PoolInfo(Tvk_Channel& c) { return c.channelPoolInfo_; }
  static Tvk_List*& PoolNames(Tvk_Channel& c) { return c.poolNames_; }
};
