/*
 * Records each registered channel's calling time and later tells which ones changed, keyed by
 * group index and channel index number.
 */
#include "CallSnapshot.h"

#include <EngineCore/channel/ChannelInternal.h>
#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>

namespace viewer {

std::vector<RegisteredChannel> RegisteredChannels(EngineInterface* engine) {
  std::vector<RegisteredChannel> channels;
  const int groups = engine->GetChannelGroupCount();
  for (int g = 0; g < groups; ++g) {
    Tvk_ChannelGroup* group = engine->GetChannelGroup(g);
    if (!group) continue;
    const int count = group->GetChannelCount();
    for (int c = 0; c < count; ++c)
      if (Tvk_Channel* channel = group->GetChannel(c)) channels.push_back({group->GetGroupIndex(), channel});
  }
  return channels;
}

void CallSnapshot::Take(EngineInterface* engine) {
  // Clearing first drops channels that were deleted since the previous Take.
  times_.clear();
  for (const auto& [group, channel] : RegisteredChannels(engine))
    times_[{group, channel->GetChannelIDIndexNr()}] = channelInternal.GetChannelGetChildTime(channel);
}

bool CallSnapshot::Reached(const RegisteredChannel& registered) const {
  const auto before = times_.find({registered.groupIndex, registered.channel->GetChannelIDIndexNr()});
  return before != times_.end() && before->second != channelInternal.GetChannelGetChildTime(registered.channel);
}

}  // namespace viewer
