#pragma once

#include <map>
#include <utility>
#include <vector>

class EngineInterface;
class Tvk_Channel;

namespace viewer {

// A channel of a registered group, with that group's index.
struct RegisteredChannel {
  int groupIndex;
  Tvk_Channel* channel;
};

// Every channel of the groups registered at this moment.
std::vector<RegisteredChannel> RegisteredChannels(EngineInterface* engine);

// The calling time of every channel of the registered groups at one moment;
// a channel whose time differs later was reached in between (the engine
// keeps the times while call tracking is on).
class CallSnapshot {
 public:
  void Take(EngineInterface* engine);
  // Whether the channel's calling time moved since Take; false for a channel
  // that appeared since: its time is the moment it was made, which says
  // nothing about a call.
  bool Reached(const RegisteredChannel& registered) const;

 private:
  // A channel is known by its group's index and its own index number: a
  // deleted channel's address may be reused by another.
  std::map<std::pair<int, int>, int> times_;
};

}  // namespace viewer
