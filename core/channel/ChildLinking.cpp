// Linking a channel as a child: which link position and target channel a
// link goes to (a public call that has not found its public channel keeps its
// links in its placeholder run), whether the position takes the channel's
// type, and how a multi-link position's run grows.

#include "ChannelInternal.h"
#include "Tvk_Channel.h"
#include "engine/EngineInterface.h"
#include "internal/ChannelAccess.h"
#include "internal/ChannelMessages.h"
#include "internal/NodeLayout.h"
#include "internal/PublicCallResolution.h"

using node_layout::NodeAt;

namespace {

// A channel never links itself, and a public channel switch forwards to
// ordinary channels only.
bool MayLink(Tvk_Channel& parent, Tvk_Channel* channel) {
  if (!channel) return false;
  EngineInterface* engine = parent.GetEngineInterface();
  if (channel == &parent) {
    channel_messages::Error(engine, "SetChild channel==this");
    return false;
  }
  const int childType = channel->GetChannelInterfaceType();
  if (parent.GetChannelInterfaceType() == TVO_PUBLICCUSTOMCHANNELGET && childType != TVO_PRIVATE &&
      childType != TVO_PUBLIC) {
    channel_messages::UserInfo(engine, "Parameter channels are not allowed to be linked to public ChannelSwitches");
    return false;
  }
  return true;
}

// Where a link goes: a target channel inside a link position, or the first
// position that takes the child's type.
struct LinkPlace {
  int target;
  int position;
  bool byType;
};

// A public call whose public channel is not there yet keeps its links in its
// placeholder run, each at the target channel that names the link position
// it is meant for.
bool GoesToPlaceholder(Tvk_Channel& parent) {
  if (parent.GetChannelInterfaceType() != TVO_PUBLICCALL || public_calls::ResolvePublicChannel(&parent, false))
    return false;
  channelInternal.GetChildCreateType(&parent, 0);
  return ChannelAccess::PlaceholderLinks(parent);
}

LinkPlace ChooseLinkPlace(Tvk_Channel& parent, int targetChannel, int linkPosition) {
  if (GoesToPlaceholder(parent)) return {linkPosition < -1 ? -1 : linkPosition, 0, false};
  if (linkPosition < -1 || linkPosition >= channelInternal.GetChildCreationCount(&parent)) return {-1, -1, true};
  if (linkPosition == -1) return {targetChannel, -1, true};
  return {targetChannel, linkPosition, false};
}

// The position node of a link position that takes the channel's type.
ChildInfo* AcceptingPositionNode(Tvk_Channel& parent, Tvk_Channel& channel, int linkPosition) {
  EngineInterface* engine = parent.GetEngineInterface();
  ChildCreation* creation = channelInternal.GetChildCreateType(&parent, linkPosition);
  if (!creation) {
    channel_messages::UserInfo(engine, "Tvk_Channel::SetChild childCreation==NULL for this target type");
    return nullptr;
  }
  if (!node_layout::Accepts(*creation, &channel)) {
    channel_messages::UserInfo(engine,
                               "This channel was unable to be linked. The type of the channel was not accepted at "
                               "this link position");
    return nullptr;
  }
  if (!creation->childInfo) {
    channel_messages::UserInfo(engine, "Tvk_Channel::SetChild childCreation->childInfo==NULL group not found?");
    return nullptr;
  }
  return creation->childInfo;
}

void ReportInvalidTarget(Tvk_Channel& parent, Tvk_Channel& channel, const LinkPlace& place) {
  EngineInterface* engine = parent.GetEngineInterface();
  channel_messages::UserInfo(engine, "Tvk_Channel::SetChild invalid targetChannel");
  channel_messages::UserInfo(engine, channel.GetChannelName() ? channel.GetChannelName() : "");
  channel_messages::UserInfo(engine, place.target);
  channel_messages::UserInfo(engine, place.position);
  channel_messages::UserInfo(engine, parent.GetChildCount());
  channel_messages::UserInfo(engine, parent.GetChannelName() ? parent.GetChannelName() : "");
}

constexpr int kMaxRunLength = 1 << 20;

// A target inside the run replaces that link; -1 or one beyond the run
// appends, padding the run with empty nodes up to the target.
int LinkIntoRun(Tvk_Channel& parent, Tvk_Channel& channel, const ChildInfo& positionNode, const LinkPlace& place) {
  Tvk_List& children = ChannelAccess::Children(parent);
  if (place.target >= 0 && place.target < positionNode.targetIndex) {
    const int index = node_layout::RunStart(positionNode) + place.target;
    ChildInfo* node = NodeAt(children, index);
    if (!node) {
      ReportInvalidTarget(parent, channel, place);
      return -1;
    }
    node->channel = &channel;
    return index;
  }
  // A target far beyond any real run (a damaged file) must not exhaust memory.
  if (place.target >= kMaxRunLength) {
    channel_messages::UserInfo(parent.GetEngineInterface(), "Tvk_Channel::SetChild targetChannel is out of range");
    return -1;
  }
  if (!node_layout::PadRun(children, positionNode, place.target)) return -1;
  return node_layout::InsertNode(children, node_layout::NewLinkNode(&channel, place.position), positionNode.nodeOffset);
}

}  // namespace

int Tvk_Channel::SetChild(Tvk_Channel* channel, int targetChannel, int linkPosition) {
  if (!MayLink(*this, channel)) return -1;
  if (targetChannel < -1) {
    channel_messages::UserInfo(engine_, "Tvk_Channel::SetChild targetChannel<-1 is out of range");
    targetChannel = -1;  // append, so no node outside the run is touched
  }
  const LinkPlace place = ChooseLinkPlace(*this, targetChannel, linkPosition);
  if (place.byType) return channelInternal.SetChildByType(this, channel, place.target);
  ChildInfo* positionNode = AcceptingPositionNode(*this, *channel, place.position);
  if (!positionNode) return -1;
  if (!positionNode->isMultiLink) {
    positionNode->channel = channel;  // the target channel plays no part
    return positionNode->nodeOffset;
  }
  return LinkIntoRun(*this, *channel, *positionNode, place);
}
