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

namespace {

// The pool user linked once more for each of the pool channels first..count-1
// at the end of the run of a multi-link position; one layout update at the end.
void AppendToRun(Tvk_Channel* parent, Tvk_List& children, Tvk_Channel* user, const ChildInfo& positionNode,
                 int first, int count) {
  const int at = positionNode.nodeOffset;
  for (int k = first; k < count; ++k) {
    ChildInfo* node = node_layout::NewLinkNode(user, positionNode.linkPosition);
    node->poolChannelCount = count;
    node->poolChannelIndex = k;
    if (!children.InsertItem(node, at + (k - first))) {
      delete node;
      break;
    }
  }
  channelInternal.RecalculateNodeOffsets(parent);
}

}  // namespace

// The first link to each pool user stays and stands for pool channel 0; later
// links to it, and the nodes an earlier layout added, are dropped and the runs
// closed up. The user is then linked again once for each further pool channel,
// where SetChild(user, -1, -1) links it.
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
      // Once a link lands in a run, every further one would be appended to the
      // same run: the positions before it either refuse the user or are
      // occupied single links, and no run has an empty node left.
      if (!node->isPositionNode && k + 1 < count) {
        const ChildCreation* creation = channelInternal.GetChildCreateType(this, node->linkPosition);
        if (creation && creation->childInfo && creation->childInfo->isMultiLink) {
          AppendToRun(this, children_, user, *creation->childInfo, k + 1, count);
          break;
        }
      }
    }
  }
}
