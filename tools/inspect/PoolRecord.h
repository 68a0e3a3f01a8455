#pragma once

// The pool part of a channel record, after its links: "CHUP" (the use-pool
// flag), "CHNC" with one "CHPN" (or a lone "CHEN") per pool path a pool user
// stands for, and "CPNC" with one "CPNP" (or a lone "CPEN") per pool the
// channel is in. Entries without text are dropped, as the loader drops them.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TagStream.h"

namespace inspect {

struct ChannelPoolsRecord {
  std::optional<bool> usePool;
  std::optional<std::vector<std::string>> paths;     // "CHNC"
  std::optional<std::vector<std::string>> memberOf;  // "CPNC"
  bool done = false;  // a later tag belongs to the plug-in
};

// Takes the item when it belongs to the pool part; false for the first item
// after it, and for every item from then on.
bool ReadPoolItem(const TagStream& stream, const TagItem& item, ChannelPoolsRecord& pools);

// The pool keys in the form varnel-build reads.
void AddPoolJson(nlohmann::json& channel, const ChannelPoolsRecord& pools);
// One line per list the channel has.
void WritePoolSummary(std::ostream& out, int channelIndex, const ChannelPoolsRecord& pools);

}  // namespace inspect
