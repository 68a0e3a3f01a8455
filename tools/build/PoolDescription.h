#pragma once

// The pool keys of a channel in a group description:
//   "pools":     ["Scores@Home", ...]  the pools the channel joins
//   "poolPaths": ["Scores", ...]       the pools a pool user stands for
//   "usePool":   true | false          whether it forwards to its pool
//                                      channels (default: true when
//                                      "poolPaths" is given)
// A path is names joined with "@", outermost first: 1 to 32 names of 1 to 19
// characters each.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class Tvk_Channel;
class EngineInterface;

namespace buildtools {

struct ChannelPoolsDescription {
  std::vector<std::string> memberOf;
  std::vector<std::string> paths;
  bool usePool = false;
};

// Reads the pool keys of the channel object; throws DescriptionError naming
// `place` for what is not a valid pool path.
ChannelPoolsDescription ParsePools(const nlohmann::json& channel, const std::string& place,
                                   const std::string& fileName);

// Makes the channel a pool user and a pool member as described. The group must
// be registered with the engine; throws DescriptionError naming `place` when
// the engine refuses a membership.
void ApplyPools(EngineInterface* engine, Tvk_Channel* channel, const ChannelPoolsDescription& pools,
                const std::string& descriptionName, const std::string& place);

}  // namespace buildtools
