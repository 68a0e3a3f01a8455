// Public interfaces of public channels: which of its group's parameters a
// public channel offers its public calls, in which order. An interface
// belongs to the group it was made in; consulted in any other group it is
// reported and ignored. Changes tell the engine, so the public calls into the
// pool throw away the link positions built from the old interface.

#include "ChannelInternal.h"
#include "PublicCallInfo.h"
#include "Tvk_Channel.h"
#include "engine/EngineInterface.h"
#include "engine/EngineInterfaceExt.h"
#include "group/Tvk_ChannelGroup.h"
#include "internal/ChannelAccess.h"
#include "internal/ChannelMessages.h"
#include "internal/IntList.h"
#include "internal/PublicCallResolution.h"

namespace {

PublicInterfaceInfo* InterfaceOf(Tvk_Channel* channel) {
  return channel ? ChannelAccess::Interface(*channel) : nullptr;
}

void DeleteInterface(Tvk_Channel& channel) {
  PublicInterfaceInfo*& publicInterface = ChannelAccess::Interface(channel);
  if (!publicInterface) return;
  publicInterface->interfaceItems.ReleaseItems();
  delete publicInterface;
  publicInterface = nullptr;
}

void TellInterfaceChanged(Tvk_Channel& channel, Tvk_Channel* publicChannel) {
  EngineInterfaceExt* ext = channel_messages::Ext(channel.GetEngineInterface());
  Tvk_ChannelGroup* group = channel.GetChannelGroup();
  if (ext) ext->CheckInterfaceChange(group ? group->GetPoolName() : nullptr, publicChannel);
}

// An index an interface may grow to: as many items as a public call can keep
// a translation for.
bool InsideGrowthLimit(int index) { return index >= 0 && index < public_calls::kTrackedInstances; }

}  // namespace

void ChannelInternal::CreatePublicInterface(Tvk_Channel* channel) {
  if (!channel) return;
  Tvk_ChannelGroup* group = channel->GetChannelGroup();
  if (!group) {
    channel_messages::Error(channel->GetEngineInterface(),
                            "ChannelInternal::CreatePublicInterface error creating interface no channel group in channel");
    return;
  }
  DeleteInterface(*channel);
  auto* created = new PublicInterfaceInfo;
  created->groupGuid = group->GetUniqueGroupGuid();
  ChannelAccess::Interface(*channel) = created;
}

// A stale interface is replaced, items and all.
void ChannelInternal::AddInterfaceItem(Tvk_Channel* channel, int parameterNr) {
  if (!channel) return;
  if (!GetIfUsePublicInterface(channel)) CreatePublicInterface(channel);
  if (PublicInterfaceInfo* publicInterface = InterfaceOf(channel))
    int_list::Append(publicInterface->interfaceItems, parameterNr);
}

void ChannelInternal::RemoveInterfaceItem(Tvk_Channel* channel, int index) {
  PublicInterfaceInfo* publicInterface = InterfaceOf(channel);
  if (!publicInterface) return;
  TellInterfaceChanged(*channel, nullptr);
  if (index >= 0 && index < publicInterface->interfaceItems.GetItemCount())
    publicInterface->interfaceItems.RemoveItem(index);
}

// `second` -1 (or `first` itself) swaps nothing; -2 moves the item at `first`
// to the end.
void ChannelInternal::SwapInterfaceItems(Tvk_Channel* channel, int first, int second) {
  PublicInterfaceInfo* publicInterface = InterfaceOf(channel);
  if (!publicInterface || second == first || second == -1) return;
  Tvk_List& items = publicInterface->interfaceItems;
  if (second == -2) {
    if (first < 0 || first >= items.GetItemCount()) return;
    const std::int32_t moved = int_list::At(items, first);
    items.RemoveItem(first);
    int_list::Append(items, moved);
  } else {
    if (!InsideGrowthLimit(first) || !InsideGrowthLimit(second)) return;
    const std::int32_t atFirst = int_list::At(items, first);
    const std::int32_t atSecond = int_list::At(items, second);
    int_list::Set(items, atSecond, first);
    int_list::Set(items, atFirst, second);
  }
  TellInterfaceChanged(*channel, channel);
}

bool ChannelInternal::GetIfUsePublicInterface(Tvk_Channel* channel) {
  PublicInterfaceInfo* publicInterface = InterfaceOf(channel);
  if (!publicInterface) return false;
  Tvk_ChannelGroup* group = channel->GetChannelGroup();
  if (!group) return false;
  if (publicInterface->groupGuid == group->GetUniqueGroupGuid()) return true;
  channel_messages::Error(channel->GetEngineInterface(), "Error public channel has different channel group guid!");
  return false;
}

int ChannelInternal::GetPublicInterfaceCount(Tvk_Channel* channel) {
  PublicInterfaceInfo* publicInterface = InterfaceOf(channel);
  return publicInterface ? publicInterface->interfaceItems.GetItemCount() : 0;
}

int ChannelInternal::GetPublicInterfaceItemNr(Tvk_Channel* channel, int index) {
  PublicInterfaceInfo* publicInterface = InterfaceOf(channel);
  if (!publicInterface || index < 0 || index >= publicInterface->interfaceItems.GetItemCount()) return -1;
  return int_list::At(publicInterface->interfaceItems, index);
}

// A public call maps group parameter numbers to its own link positions; every
// other channel offers the parameters as they are numbered.
int ChannelInternal::TranslateGroupInterfaceNr(Tvk_Channel* channel, int parameterNr) {
  if (!channel || !channel->publicCallInfo_) return parameterNr;
  const Tvk_List* translation = channel->interfaceTranslation_;
  if (!translation || translation->GetItemCount() == 0) return parameterNr;
  if (parameterNr < 0 || parameterNr >= translation->GetItemCount()) return -1;
  return int_list::At(*translation, parameterNr);
}
