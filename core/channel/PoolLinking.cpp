// Laying out a parent's links to pool users: one node per pool channel, so
// that the parent reaches every member of the user's pools as a child of its
// own. The engine runs it at the start of a frame for the parents whose
// layout no longer fits the pools (Tvk_Channel::GetChannelFromChannel).

#include <unordered_set>
#include <utility>
#include <vector>

#include "ChannelInternal.h"
#include "Tvk_Channel.h"
#include "internal/NodeLayout.h"

// The first link to each pool user stays and stands for pool channel 0; later
// links to it, and the nodes an earlier layout added, are dropped and the runs
// closed up. The user is then linked again once for each further pool channel.
void Tvk_Channel::LinkPoolToChannel() {
  std::vector<std::pair<Tvk_Channel*, int>> users;  // each pool user once, with its pool channel count
  std::unordered_set<const Tvk_Channel*> met;
  const int existing = children_.GetItemCount();
  for (int i = 0; i < existing; ++i) {
    ChildInfo* node = node_layout::NodeAt(children_, i);
    if (!node || !node->channel || !node->channel->usePoolChannel_) continue;
    Tvk_Channel* user = node->channel;
    if (!met.insert(user).second) {
      node->channel = nullptr;
      continue;
    }
    const int count = user->GetPoolChannelCount();
    node->poolChannelCount = count;
    node->poolChannelIndex = 0;
    users.emplace_back(user, count);
  }

  channelInternal.SortChilderen(this);
  channelInternal.RecalculateNodeOffsets(this);

  for (const auto& [user, count] : users) {
    for (int k = 1; k < count; ++k) {
      ChildInfo* node = GetChildInfo(SetChild(user, -1, -1));
      if (!node) break;  // no link position takes it, or the list is full
      node->poolChannelCount = count;
      node->poolChannelIndex = k;
    }
  }
}
