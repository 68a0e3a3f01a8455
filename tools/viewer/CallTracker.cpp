/*
 * Counts reaches per channel by taking a snapshot of calling times in BeforeFrame and comparing
 * against it in AfterFrame, so the two calls must bracket each frame. PrintMostRecent reads the
 * current times together with the counts gathered so far.
 */
#include "CallTracker.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <EngineCore/channel/ChannelInternal.h>
#include <EngineCore/channel/Tvk_Channel.h>

namespace viewer {

void CallTracker::BeforeFrame(EngineInterface* engine) { before_.Take(engine); }

void CallTracker::AfterFrame(EngineInterface* engine) {
  for (const auto& registered : RegisteredChannels(engine))
    if (before_.Reached(registered)) ++reaches_[{registered.groupIndex, registered.channel->GetChannelIDIndexNr()}];
}

void CallTracker::PrintMostRecent(EngineInterface* engine, int count) const {
  struct Row {
    int time;
    RegisteredChannel tracked;
  };
  std::vector<Row> rows;
  for (const auto& tracked : RegisteredChannels(engine))
    rows.push_back({channelInternal.GetChannelGetChildTime(tracked.channel), tracked});
  // Sorts by calling time, newest first; stable_sort keeps registration order among equal times.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.time > b.time; });
  // A negative count converts to a huge size, so nothing is cut.
  if (rows.size() > static_cast<std::size_t>(count)) rows.resize(count);
  std::printf("most recently called channels (calling time, frames reached, group, index, name):\n");
  for (const Row& row : rows) {
    Tvk_Channel* channel = row.tracked.channel;
    // A channel that AfterFrame never counted shows 0 frames.
    const auto reached = reaches_.find({row.tracked.groupIndex, channel->GetChannelIDIndexNr()});
    const char* name = channel->GetChannelName();
    std::printf("  %10d  %6ld  group %d  #%d  %s\n", row.time, reached == reaches_.end() ? 0L : reached->second,
                row.tracked.groupIndex, channel->GetChannelIDIndexNr(), name && *name ? name : "(unnamed)");
  }
}

}  // namespace viewer
