// A public call offers the parameters of the group it calls: its parent links
// the arguments at one single-link position per parameter (or per item of the
// public channel's interface, in interface order). While the public channel
// is unresolved there are no parameters to offer, and the links wait in one
// multi-link placeholder position, each at the target channel that is the
// link position it is meant for.

#include <vector>

#include "ChannelInternal.h"
#include "PublicCallInfo.h"
#include "Tvk_Channel.h"
#include "foundation/BoundedText.h"
#include "group/Tvk_ChannelGroup.h"
#include "internal/ChannelAccess.h"
#include "internal/IntList.h"
#include "internal/NodeLayout.h"
#include "internal/PublicCallPositions.h"
#include "internal/PublicCallResolution.h"

namespace {

using node_layout::CreationAt;
using node_layout::NewPositionNode;
using node_layout::NodeAt;

constexpr int kParameterNameChars = 78;

// The placeholder's position node is made at index 0 when there is none; a
// node already there belongs to parameter positions built while the call was
// resolved, and the placeholder then has no node of its own.
ChildCreation* Placeholder(Tvk_Channel& call) {
  ChildCreation& placeholder = ChannelAccess::CallInfo(call)->childCreation;
  Tvk_List& children = ChannelAccess::Children(call);
  bool& placeholderLinks = ChannelAccess::PlaceholderLinks(call);
  if (!NodeAt(children, 0)) {
    ChildInfo* node = NewPositionNode(0, true);
    children.SetItem(node, 0);
    if (NodeAt(children, 0) != node) {
      delete node;
    } else {
      placeholderLinks = true;
      placeholder.childInfo = node;
    }
  }
  if (!placeholderLinks) placeholder.childInfo = nullptr;
  return &placeholder;
}

struct WaitingLink {
  Tvk_Channel* channel;
  std::int32_t linkData;
};

// The public channel is there now: each link of the placeholder run goes to
// the link position it was meant for, keeping what the host stored with it.
void MoveLinksOutOfPlaceholder(Tvk_Channel& call) {
  ChannelAccess::PlaceholderLinks(call) = false;
  Tvk_List& children = ChannelAccess::Children(call);
  const ChildInfo* placeholderNode = ChannelAccess::CallInfo(call)->childCreation.childInfo;
  const int runLength = placeholderNode ? placeholderNode->nodeOffset : children.GetItemCount() - 1;
  ChannelAccess::CallInfo(call)->childCreation.childInfo = nullptr;
  std::vector<WaitingLink> waiting;
  for (int i = 0; i < runLength; ++i) {
    const ChildInfo* node = NodeAt(children, i);
    waiting.push_back(node ? WaitingLink{node->channel, node->linkData} : WaitingLink{nullptr, 0});
  }
  channelInternal.ReleaseChilderen(&call);
  for (int i = 0; i < static_cast<int>(waiting.size()); ++i) {
    if (!waiting[i].channel) continue;
    const int at = call.SetChild(waiting[i].channel, i, i);
    if (ChildInfo* node = call.GetChildInfo(at)) node->linkData = waiting[i].linkData;
  }
}

// The parameter number a position offers: the position itself, or the
// interface's item at the position; -1 when the position offers none.
int OfferedParameter(Tvk_Channel& target, int linkPosition) {
  if (!channelInternal.GetIfUsePublicInterface(&target)) return linkPosition;
  if (linkPosition >= channelInternal.GetPublicInterfaceCount(&target)) return -1;
  return channelInternal.GetPublicInterfaceItemNr(&target, linkPosition);
}

// Parameter numbers beyond the position's own are marked -1 until their
// positions are built.
void RecordTranslation(Tvk_Channel& call, int parameterNr, int linkPosition) {
  Tvk_List*& translation = ChannelAccess::Translation(call);
  if (!translation) translation = new Tvk_List;
  for (int b = translation->GetItemCount(); b < parameterNr; ++b) int_list::Set(*translation, -1, b);
  int_list::Set(*translation, linkPosition, parameterNr);
}

// A position accepts exactly the channel type of its parameter. An empty
// parameter slot, or an interface item that names one, offers nothing.
ChildCreation* BuildPosition(Tvk_Channel& call, Tvk_Channel& target, int linkPosition) {
  Tvk_ChannelGroup* group = target.GetChannelGroup();
  const int parameterNr = OfferedParameter(target, linkPosition);
  if (!group || parameterNr < 0) return nullptr;
  const ParameterInterfaceInfo parameter = group->GetParameterInfo(parameterNr);
  if (IsZeroGuid(parameter.typeGuid)) return nullptr;
  if (channelInternal.GetIfUsePublicInterface(&target)) RecordTranslation(call, parameterNr, linkPosition);

  auto* record = new ChildCreation;
  record->channelType.guid = parameter.typeGuid;
  record->channelType.baseGuid = parameter.typeGuid;
  CopyText(record->channelType.name, parameter.name, kParameterNameChars);
  CopyText(record->childName, parameter.name, kParameterNameChars);
  record->createChild = 0;
  record->requestLink = linkPosition;

  Tvk_List& children = ChannelAccess::Children(call);
  if (!NodeAt(children, linkPosition)) {
    ChildInfo* node = NewPositionNode(linkPosition, false);
    children.SetItem(node, linkPosition);
    if (NodeAt(children, linkPosition) != node) delete node;
  }
  record->childInfo = NodeAt(children, linkPosition);
  Tvk_List& creations = ChannelAccess::Creations(call);
  creations.SetItem(record, linkPosition);
  if (CreationAt(creations, linkPosition) != record) {
    delete record;
    return nullptr;
  }
  return record;
}

}  // namespace

namespace public_calls {

int PositionCount(Tvk_Channel* call) {
  Tvk_Channel* target = ResolvePublicChannel(call, false);
  if (!target) return 1;
  if (channelInternal.GetIfUsePublicInterface(target)) return channelInternal.GetPublicInterfaceCount(target);
  Tvk_ChannelGroup* group = target->GetChannelGroup();
  return group ? group->GetParameterCount() : 0;
}

ChildCreation* Position(Tvk_Channel* call, int linkPosition) {
  Tvk_Channel* target = ResolvePublicChannel(call, false);
  if (!target) return Placeholder(*call);
  if (ChannelAccess::PlaceholderLinks(*call)) MoveLinksOutOfPlaceholder(*call);
  if (linkPosition < 0) return nullptr;
  if (ChildCreation* built = CreationAt(ChannelAccess::Creations(*call), linkPosition)) return built;
  return BuildPosition(*call, *target, linkPosition);
}

}  // namespace public_calls

void ChannelInternal::ReCreateChildInterface(Tvk_Channel* channel) {
  if (!channel) return;
  channel->SetChildCreationCount(0);
  channel->RemoveChildren();
  GetChildCreateType(channel, 0);
  for (int i = 0; i < GetChildCreationCount(channel); ++i) GetChildCreateType(channel, i);
}
