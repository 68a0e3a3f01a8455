// The channel record: the state every channel has (name, interface type,
// public call or parameter data, public interface, links, pool names), written
// as a fixed series of tags. Plug-ins append their own tags after it. Links
// are stored as the child's index in the group and re-made only after the
// whole group is read, through the group's requests.

#include <cstdint>
#include <cstring>
#include <string>

#include "ChannelInternal.h"
#include "ChannelPools.h"
#include "PublicCallInfo.h"
#include "Tvk_Channel.h"
#include "engine/EngineInterface.h"
#include "foundation/BoundedText.h"
#include "foundation/Tvk_String.h"
#include "group/FilePathFind.h"
#include "group/TvkFile.h"
#include "group/Tvk_ChannelGroup.h"
#include "internal/ChannelAccess.h"
#include "internal/ChannelMessages.h"
#include "internal/IntList.h"
#include "internal/LittleEndian.h"
#include "internal/NodeLayout.h"
#include "internal/PoolRecordTags.h"
#include "internal/PublicCallCodec.h"
#include "internal/PublicCallResolution.h"
#include "internal/RecordReader.h"

using channel_record::BlockRead;
using channel_record::ReadPools;
using channel_record::RecordReader;

namespace {

constexpr int kPublicCallFileMaxChars = 258;
constexpr const char* kTargetBeyondLinks = "Tvk_Channel::LoadChannel: link target beyond the record's links refused:";
// What a reader stores in place of a missing public call mode.
constexpr std::uint8_t kDefaultTreeCountMode = 1;

bool IsPublicType(int type) { return type == TVO_PUBLIC || type == TVO_PUBLICCUSTOMCHANNELGET; }
bool IsKnownType(std::int32_t type) { return type >= TVO_PRIVATE && type <= TVO_PUBLICCUSTOMCHANNELGET; }

// ---- writing ------------------------------------------------------------------------------

void SaveInt32(TvkFileSaver& saver, const char* tag, std::int32_t value) {
  unsigned char bytes[4];
  little_endian::PutI32(bytes, value);
  saver.SaveBlock(tag, bytes, sizeof bytes);
}

void SaveByte(TvkFileSaver& saver, const char* tag, std::uint8_t value) { saver.SaveBlock(tag, &value, 1); }

void SaveGuid(TvkFileSaver& saver, const char* tag, const GUID& guid) {
  unsigned char bytes[little_endian::kGuidSize];
  little_endian::PutGuid(bytes, guid);
  saver.SaveBlock(tag, bytes, sizeof bytes);
}

void SaveText(TvkFileSaver& saver, const char* tag, const char* text) {
  saver.SaveBlock(tag, text, static_cast<std::uint32_t>(std::strlen(text) + 1));
}

// An entry without text is kept as a lone tag, so the entry count still holds;
// a reader drops it.
void SaveNames(TvkFileSaver& saver, const Tvk_List& names, const char* countTag, const char* textTag,
               const char* emptyTag) {
  SaveInt32(saver, countTag, names.GetItemCount());
  for (int i = 0; i < names.GetItemCount(); ++i) {
    const Tvk_String* name = static_cast<const Tvk_String*>(names.GetItem(i));
    const char* text = name ? name->GetString() : nullptr;
    if (text && text[0] != '\0') {
      SaveText(saver, textTag, text);
    } else {
      saver.SaveTag(emptyTag);
    }
  }
}

// While a public call's links sit in the placeholder run, a link's place in the
// run is the link position it is meant for, and the run's own position node
// (the last node) is not written.
void SaveLinks(TvkFileSaver& saver, const Tvk_List& children, bool placeholderLinks) {
  int count = children.GetItemCount() - (placeholderLinks ? 1 : 0);
  if (count < 0) count = 0;
  SaveInt32(saver, "CHLC", count);
  for (int i = 0; i < count; ++i) {
    const ChildInfo* node = node_layout::NodeAt(children, i);
    if (!node) {
      SaveInt32(saver, "CHLI", -1);
    } else if (!node->channel) {
      SaveInt32(saver, "CHLI", -1);
      SaveInt32(saver, "CHUL", node->linkPosition);
    } else {
      SaveInt32(saver, "CHLI", node->channel->GetChannelIDIndexNr());
      SaveInt32(saver, "CHUL", placeholderLinks ? i : node->linkPosition);
      SaveInt32(saver, "CHRP", placeholderLinks ? 0 : node->targetIndex);
    }
  }
}

void SavePublicCall(TvkFileSaver& saver, const PublicCallInfo* info, std::uint8_t treeCountMode) {
  unsigned char bytes[public_call_codec::kEncodedSize];
  public_call_codec::Encode(info ? *info : PublicCallInfo(), bytes);
  saver.SaveBlock("CHES", bytes, sizeof bytes);
  SaveByte(saver, "CHTM", treeCountMode);
}

void SavePublicInterface(TvkFileSaver& saver, const PublicInterfaceInfo& interfaceInfo) {
  SaveGuid(saver, "CEPG", interfaceInfo.groupGuid);
  const Tvk_List& items = interfaceInfo.interfaceItems;
  SaveInt32(saver, "CHPC", items.GetItemCount());
  for (int j = 0; j < items.GetItemCount(); ++j)
    SaveInt32(saver, "CHPT", int_list::At(items, j));
}

// The stored file name of an auto-loading public call follows the file of the
// group it resolves to, relative to the caller's own group file, so that a
// project folder can be moved as a whole. Without an own file there is nothing
// to be relative to: the complete name is kept.
void RelativiseFileName(PublicCallInfo& info, Tvk_Channel* target, Tvk_ChannelGroup* ownGroup,
                        EngineInterface* engine, HINSTANCE instance) {
  if (!info.autoLoadGroup && !info.dynamicAutoLoadGroup) return;
  Tvk_ChannelGroup* targetGroup = target ? target->GetChannelGroup() : nullptr;
  const char* targetFile = targetGroup ? targetGroup->GetChannelGroupFileName() : nullptr;
  if (!targetFile || targetFile[0] == '\0') return;
  const char* ownFile = ownGroup ? ownGroup->GetChannelGroupFileName() : nullptr;
  if (!ownFile || ownFile[0] == '\0') {
    CopyText(info.fileName, targetFile, kPublicCallFileMaxChars);
    return;
  }
  FilePathFind paths;
  paths.SetDllInterface(instance, engine);
  paths.SetSourcePath(ownFile);
  CopyText(info.fileName, paths.GetValidRelativeDir(targetFile), kPublicCallFileMaxChars);
}

// ---- reading ------------------------------------------------------------------------------

// A record without "CHRP" came from a writer that stored only the link
// position: the target is counted back from the node's index. Wrapping keeps
// hostile values defined; a target outside the run is refused by SetChild.
std::int32_t TargetFromNodeIndex(std::int32_t index, std::int32_t linkPosition) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(index) - static_cast<std::uint32_t>(linkPosition));
}

// ---- the steps of LoadChannel -----------------------------------------------------------

// Name and interface type. The type is set directly: a record restores it,
// it does not change it.
bool ReadBaseRecord(RecordReader& reader, Tvk_Channel& channel) {
  EngineInterface* engine = channel.GetEngineInterface();
  std::uint8_t flag = 0;
  if (reader.Byte("CHIC", flag) == BlockRead::kRead) ChannelAccess::IgnoreTreeCount(channel) = flag != 0;

  std::string name;
  bool hasName = false;
  if (reader.Text("CHNA", name, hasName, kChannelNameMaxChars) != BlockRead::kRead) {
    channel_messages::Error(engine, "Couldn't find channel name header");
    return false;
  }
  if (hasName) channel.SetChannelName(name.c_str());

  std::int32_t type = 0;
  if (reader.Int32("CHIT", type) == BlockRead::kRead) {
    if (IsKnownType(type)) {
      ChannelAccess::InterfaceType(channel) = type;
    } else if (engine) {
      engine->showErrorMessage("Tvk_Channel::LoadChannel: unknown interface type ignored:", type);
    }
  }
  return true;
}

// A public call starts without links or positions; its record and mode
// follow.
void ReadPublicCall(RecordReader& reader, Tvk_Channel& channel) {
  if (channel.GetChannelInterfaceType() != TVO_PUBLICCALL) return;
  channelInternal.ReleaseChilderen(&channel);
  ChannelAccess::PlaceholderLinks(channel) = false;
  ChannelAccess::CallInfo(channel) = new PublicCallInfo;
  Tvk_List*& translation = ChannelAccess::Translation(channel);
  delete translation;  // made with the first position an interface maps
  translation = nullptr;
  unsigned char bytes[public_call_codec::kEncodedSize];
  if (reader.Fixed("CHES", bytes, sizeof bytes) == BlockRead::kRead)
    *ChannelAccess::CallInfo(channel) = public_call_codec::Decode(bytes);
  std::uint8_t mode = kDefaultTreeCountMode;
  ChannelAccess::TreeCountMode(channel) =
      reader.Byte("CHTM", mode) == BlockRead::kRead ? mode : kDefaultTreeCountMode;
}

void ReadParameter(RecordReader& reader, Tvk_Channel& channel) {
  if (channel.GetChannelInterfaceType() != TVO_PARAMETER) return;
  channelInternal.ReleaseChilderen(&channel);
  ChannelAccess::PlaceholderLinks(channel) = false;
  ParameterInfo* parameter = new ParameterInfo;
  ChannelAccess::Parameter(channel) = parameter;
  std::int32_t parameterNr = 0;
  if (reader.Int32("CEXI", parameterNr) == BlockRead::kRead) parameter->parameterNr = parameterNr;
}

// An interface is valid only in the group it was made in; one read into
// another group is read past and dropped. The record's items replace any the
// channel had.
void ReadPublicInterface(RecordReader& reader, Tvk_Channel& channel, Tvk_ChannelGroup& group) {
  GUID interfaceGuid = kZeroGuid;
  if (!IsPublicType(channel.GetChannelInterfaceType()) || reader.Guid("CEPG", interfaceGuid) != BlockRead::kRead)
    return;
  const bool otherGroup = interfaceGuid != group.GetUniqueGroupGuid();
  EngineInterface* engine = channel.GetEngineInterface();
  if (otherGroup && engine)
    engine->showUserErrorMessage(
        "Public channel with interface loaded in different group. Discarding interface information.");
  PublicInterfaceInfo*& publicInterface = ChannelAccess::Interface(channel);
  if (!publicInterface) publicInterface = new PublicInterfaceInfo;
  publicInterface->groupGuid = interfaceGuid;
  publicInterface->interfaceItems.ReleaseItems();
  std::int32_t itemCount = 0;
  reader.Int32("CHPC", itemCount);
  for (std::int32_t j = 0; j < itemCount; ++j) {
    std::int32_t item = 0;
    const BlockRead read = reader.Int32("CHPT", item);
    if (read == BlockRead::kMissing || read == BlockRead::kTruncated) break;
    if (read == BlockRead::kRead) int_list::Set(publicInterface->interfaceItems, item, j);
  }
  if (otherGroup) {
    publicInterface->interfaceItems.ReleaseItems();
    delete publicInterface;
    publicInterface = nullptr;
  }
}

// Links are requests to the group: the child may come later in the file.
bool ReadLinks(RecordReader& reader, Tvk_Channel& channel, Tvk_ChannelGroup& group) {
  EngineInterface* engine = channel.GetEngineInterface();
  std::int32_t linkCount = 0;
  if (reader.Int32("CHLC", linkCount) != BlockRead::kRead) {
    channel_messages::Error(engine, "Couldn't find channel linkcount header");
    return false;
  }
  // Every node holds at least a "CHLI" block, so the loop ends with the data.
  for (std::int32_t i = 0; i < linkCount; ++i) {
    std::int32_t childIndexNr = -1;
    if (reader.Int32("CHLI", childIndexNr) != BlockRead::kRead) {
      channel_messages::Error(engine, "Couldn't find channel links header");
      if (engine) engine->showErrorMessage(static_cast<int>(linkCount));
      channel_messages::Error(engine, channel.GetChannelName() ? channel.GetChannelName() : "");
      return false;
    }
    std::int32_t linkPosition = -1;
    std::int32_t target = -1;
    reader.Int32("CHUL", linkPosition);
    const bool hasTarget = reader.Int32("CHRP", target) == BlockRead::kRead;
    // A negative index names no channel, so it asks for nothing.
    if (childIndexNr < 0) continue;
    if (!hasTarget) target = TargetFromNodeIndex(i, linkPosition);
    // A saved run has a link entry for every node up to its last target, so a
    // target beyond the record's link count was never saved: linking it would
    // make the loader pad a run the file does not describe. A public call
    // whose public channel is not found yet keeps each link at the place its
    // link position names, and a saved call names only places it has nodes
    // for.
    const bool placeBeyondLinks =
        channel.GetChannelInterfaceType() == TVO_PUBLICCALL && linkPosition >= linkCount;
    if (target > linkCount || placeBeyondLinks) {
      if (engine) engine->showErrorMessage(kTargetBeyondLinks, placeBeyondLinks ? linkPosition : target);
      continue;
    }
    group.AddChannelRequest(ChannelRequestInfo{childIndexNr, target, &channel, linkPosition});
    Tvk_List*& requests = ChannelAccess::LinkRequests(channel);
    if (!requests) requests = new Tvk_List;
    LinkRequest* request = new LinkRequest{childIndexNr, target};
    if (requests->AddItem(request) < 0) delete request;
  }
  return true;
}

}  // namespace

bool Tvk_Channel::SaveChannel(TvkFileSaver& saver) {
  if (interfaceType_ == TVO_PUBLICCALL && publicCallInfo_)
    RelativiseFileName(*publicCallInfo_, public_calls::CurrentPublicChannel(this), channelGroup_, engine_,
                       dllInstance_);

  SaveByte(saver, "CHIC", ignoreTreeCount_ ? 1 : 0);
  SaveText(saver, "CHNA", channelName_ ? channelName_ : " ");
  SaveInt32(saver, "CHIT", interfaceType_);

  if (interfaceType_ == TVO_PUBLICCALL) {
    SavePublicCall(saver, publicCallInfo_, treeCountMode_);
  } else if (interfaceType_ == TVO_PARAMETER) {
    SaveInt32(saver, "CEXI", parameterInfo_ ? parameterInfo_->parameterNr : 0);
  } else if (IsPublicType(interfaceType_) && publicInterface_) {
    SavePublicInterface(saver, *publicInterface_);
  }

  SaveLinks(saver, children_, placeholderLinks_);
  SaveByte(saver, "CHUP", usePoolChannel_ ? 1 : 0);

  // A pool user may be a pool member as well: both lists are kept.
  if (channelPoolInfo_) SaveNames(saver, channelPoolInfo_->poolNames, "CHNC", "CHPN", "CHEN");
  if (poolNames_) SaveNames(saver, *poolNames_, "CPNC", "CPNP", "CPEN");
  return true;
}

bool Tvk_Channel::LoadChannel(TvkFileLoader& loader, Tvk_ChannelGroup* group) {
  delete publicCallInfo_;
  publicCallInfo_ = nullptr;
  delete parameterInfo_;
  parameterInfo_ = nullptr;
  if (!group) {
    channel_messages::Error(engine_, "Group is NULL");
    return false;
  }
  RecordReader reader(loader, engine_);
  if (!ReadBaseRecord(reader, *this)) return false;
  ReadPublicCall(reader, *this);
  ReadParameter(reader, *this);
  ReadPublicInterface(reader, *this, *group);
  if (!ReadLinks(reader, *this, *group)) return false;
  ReadPools(reader, *this);
  return !reader.Truncated();
}
