#include "internal/NodeLayout.h"

#include <climits>

#include "Tvk_Channel.h"

namespace node_layout {

namespace {

// The run counter a recalculation starting at `from` begins with: nodes in
// front of it are in place, so the node just before tells where its run stands.
int RunCounterBefore(const Tvk_List& children, int from) {
  for (int i = from - 1; i >= 0; --i) {
    const ChildInfo* node = NodeAt(children, i);
    if (!node) continue;
    return node->isPositionNode ? 0 : node->targetIndex + 1;
  }
  return 0;
}

}  // namespace

void RecalculateOffsets(Tvk_List& children, int from) {
  if (from < 0) from = 0;
  int runCounter = RunCounterBefore(children, from);
  const int count = children.GetItemCount();
  for (int i = from; i < count; ++i) {
    ChildInfo* node = NodeAt(children, i);
    if (!node) continue;
    node->nodeOffset = i;
    node->targetIndex = runCounter;
    runCounter = node->isMultiLink ? 0 : runCounter + 1;
    if (node->isPositionNode && !node->isMultiLink) {
      node->targetIndex = 0;
      runCounter = 0;
    }
  }
}

int InsertNode(Tvk_List& children, ChildInfo* node, int index) {
  if (index > children.GetItemCount()) index = children.GetItemCount();
  if (index < 0 || !children.InsertItem(node, index)) {
    delete node;
    return -1;
  }
  RecalculateOffsets(children, index);
  return index;
}

// The empty nodes go in all at once: the list grows once, the nodes from the
// position node on move once, so padding costs what the run grows by plus what
// lies behind it, however far the target is.
bool PadRun(Tvk_List& children, const ChildInfo& positionNode, int length) {
  const int missing = length - positionNode.targetIndex;
  if (missing <= 0) return true;
  const int at = positionNode.nodeOffset;
  const int count = children.GetItemCount();
  if (at < 0 || at > count || count > INT_MAX - missing || !children.Allocate(count + missing)) return false;
  for (int i = count - 1; i >= at; --i) children.SetItem(children.GetItem(i), i + missing);
  for (int i = at; i < at + missing; ++i) children.SetItem(NewLinkNode(nullptr, positionNode.linkPosition), i);
  RecalculateOffsets(children, at);
  return true;
}

void DeleteNodes(Tvk_List& children) {
  for (int i = 0; i < children.GetItemCount(); ++i) {
    delete NodeAt(children, i);
    children.SetItem(nullptr, i);
  }
  children.ClearItems();
}

void DeleteCreations(Tvk_List& creations) {
  for (int i = 0; i < creations.GetItemCount(); ++i) {
    delete CreationAt(creations, i);
    creations.SetItem(nullptr, i);
  }
  creations.ClearItems();
}

ChildInfo* NewPositionNode(int linkPosition, bool multiLink) {
  ChildInfo* node = new ChildInfo;
  node->linkPosition = linkPosition;
  node->isPositionNode = true;
  node->isMultiLink = multiLink;
  node->nodeOffset = linkPosition;
  return node;
}

ChildInfo* NewLinkNode(Tvk_Channel* channel, int linkPosition) {
  ChildInfo* node = new ChildInfo;
  node->channel = channel;
  node->linkPosition = linkPosition;
  return node;
}

bool Accepts(const ChildCreation& creation, Tvk_Channel* channel) {
  const GUID& wanted = creation.channelType.guid;
  if (wanted == kWildcardGuid) return true;
  const ChannelType type = channel->GetChannelType();
  return wanted == type.guid || wanted == type.baseGuid;
}

}  // namespace node_layout
