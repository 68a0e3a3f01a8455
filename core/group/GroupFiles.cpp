// Saving and loading a group as a tagged channel group file: "TVKG", the group
// GUID, the slot count, one slot per channel index (a hole is a lone index of
// -1), then the start channel, the parameter interface and the pool name.
// Links inside the records are channel indices; they are made only after the
// last slot, when every channel exists.
//
// Files are untrusted: every block is checked against the data that remains
// before it is used, fixed fields are filled only from blocks of their size,
// and no count or index read from a file allocates more than the file itself
// could describe.

#include <cstdint>
#include <cstring>
#include <vector>

#include "TvkFile.h"
#include "Tvk_ChannelGroup.h"
#include "channel/ChannelInternal.h"
#include "channel/Tvk_Channel.h"
#include "engine/EngineInterface.h"
#include "engine/EngineInterfaceExt.h"
#include "foundation/BoundedText.h"
#include "foundation/Progress.h"
#include "internal/GroupRecords.h"
#include "internal/RequestLinking.h"

namespace {

// ---- the texts of the group file --------------------------------------------------------

constexpr const char* kReadOnlyWarning =
    "This channel group was loaded as a read-only file. The program will try to save it, but this might fail: ";
constexpr const char* kCouldNotCreate = "Couldn't create channel group file: ";
constexpr const char* kCouldNotLoadFile = "The following channel group file could not be loaded: ";
constexpr const char* kNotAGroup =
    "The selected file is not a channel group. Most channel group files have the \".cgr\" extension. It could also "
    "be that the file is corrupt.";
constexpr const char* kFailedBufferSize = "Failed loading channel group, buffersize: ";
constexpr const char* kNoItemCount = "Tvk_ChannelGroup::LoadChannelGroup: No itemcount";
constexpr const char* kNoIndexHeader = "Tvk_ChannelGroup::LoadChannelGroup: Couldn't find channel index header";
constexpr const char* kLoaderFile = "Loader file : ";
constexpr const char* kNoChannelDll = "Tvk_ChannelGroup::LoadChannelGroup: Couldn't find channel DLL!";
constexpr const char* kCouldNotLoadChannel = "Tvk_ChannelGroup::LoadChannelGroup: Couldn't load channel";
constexpr const char* kBackwardCompatible =
    "Varnel is backward compatible, this means that it can't load files that have been created with newer versions "
    "of Varnel.";
constexpr const char* kChannelNotInstalled =
    "A channel (component) is used in this channel group that is not installed in your version. It could be "
    "created in a newer version of Varnel or with a different set of components installed. Please contact the "
    "creator of the channel group and ask him about his Varnel version.";
constexpr const char* kChangeChannelFailed = "Error change channel can't be initialized";
constexpr const char* kNoPoolName = "No Name Instance";
constexpr const char* kParameterHoleName = "NoInterface";

constexpr std::uint32_t kInt32Bytes = 4;
constexpr std::uint32_t kGuidBytes = sizeof(GUID);
constexpr std::uint32_t kParameterEntryBytes = sizeof(ParameterInterfaceInfo);
// The smallest slot a file can hold: "CHIX", its size and the index.
constexpr int kSmallestSlotBytes = 4 + 4 + 4;

// ---- writing ----------------------------------------------------------------------------

void SaveInt32(TvkFileSaver& saver, const char* tag, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  const unsigned char bytes[kInt32Bytes] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                            static_cast<unsigned char>(bits >> 16),
                                            static_cast<unsigned char>(bits >> 24)};
  saver.SaveBlock(tag, bytes, kInt32Bytes);
}

// GUIDs are stored in their platform layout, which is little-endian here.
void SaveGuid(TvkFileSaver& saver, const char* tag, const GUID& guid) { saver.SaveBlock(tag, &guid, kGuidBytes); }

void SaveText(TvkFileSaver& saver, const char* tag, const char* text) {
  saver.SaveBlock(tag, text, static_cast<std::uint32_t>(std::strlen(text) + 1));
}

// A public call or parameter channel is written as the base record alone,
// behind the "CHES" marker: its plug-in's own data means nothing while it
// stands for another channel.
void SaveSlotRecord(TvkFileSaver& saver, Tvk_Channel* channel) {
  const int type = channel->GetChannelInterfaceType();
  if (type == TVO_PUBLICCALL || type == TVO_PARAMETER) {
    saver.SaveTag("CHES");
    channel->Tvk_Channel::SaveChannel(saver);
  } else {
    channel->SaveChannel(saver);
  }
}

// The bytes after a name's terminator are whatever an earlier, longer name
// left; the file gets a clean copy.
ParameterInterfaceInfo FileParameterEntry(const ParameterInterfaceInfo* entry) {
  ParameterInterfaceInfo out{};
  out.typeGuid = entry != nullptr ? entry->typeGuid : kZeroGuid;
  CopyText(out.name, entry != nullptr ? entry->name : kParameterHoleName, kParameterNameMaxChars);
  return out;
}

// ---- reading ----------------------------------------------------------------------------

// A 32-bit block of exactly four bytes. A block of another size is stepped
// over when it lies inside the data, so the stream stays in step; the value
// is then left as it was.
bool ReadInt32Block(TvkFileLoader& loader, std::int32_t& value) {
  unsigned char bytes[kInt32Bytes];
  if (loader.GetSizeDataBlock(false) == kInt32Bytes && loader.CopyTagDataToPointer(bytes, kInt32Bytes)) {
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                      static_cast<std::uint32_t>(bytes[2]) << 16 |
                                      static_cast<std::uint32_t>(bytes[3]) << 24);
    return true;
  }
  loader.SkipDataBlock();
  return false;
}

bool ReadGuidBlock(TvkFileLoader& loader, GUID& value) {
  GUID read;
  if (loader.GetSizeDataBlock(false) == kGuidBytes && loader.CopyTagDataToPointer(&read, kGuidBytes)) {
    value = read;
    return true;
  }
  loader.SkipDataBlock();
  return false;
}

// Whether the tag is next and its 32-bit block was read.
bool ReadInt32Tag(TvkFileLoader& loader, const char* tag, std::int32_t& value) {
  return loader.GetInfoIfTag(tag) && ReadInt32Block(loader, value);
}

void ReadOptionalGuid(TvkFileLoader& loader, const char* tag, GUID& value) {
  if (loader.GetInfoIfTag(tag)) ReadGuidBlock(loader, value);
}

// Content of other writers that this system does not use.
void SkipOptionalBlock(TvkFileLoader& loader, const char* tag) {
  if (loader.GetInfoIfTag(tag)) loader.SkipDataBlock();
}

// A text block, terminated here whether or not the file terminated it; false
// when the block does not lie inside the data.
bool ReadTextBlock(TvkFileLoader& loader, std::vector<char>& text) {
  if (!loader.GetIfBlockInsideData()) return false;
  const std::uint32_t size = loader.GetSizeDataBlock(false);
  text.assign(static_cast<std::size_t>(size) + 1, '\0');
  return loader.CopyTagDataToPointer(text.data(), size);
}

// Where a stored index may put a channel: an existing slot, or one the file
// could plausibly have described, a slot taking at least kSmallestSlotBytes.
// An index beyond that would only make the slot list allocate without need.
int SlotIndexLimit(TvkFileLoader& loader, int currentSlots) {
  const int fileSlots = loader.GetBufferSize() / kSmallestSlotBytes + 1;
  return currentSlots > fileSlots ? currentSlots : fileSlots;
}

}  // namespace

// ---- saving -------------------------------------------------------------------------------

// The saver replaces the file only when the stream is complete, so a save that
// fails at any point leaves the previous file as it was; the group then keeps
// the file name it had.
bool Tvk_ChannelGroup::SaveChannelGroup(const char* fileName) {
  TvkFileSaver saver(engine_);
  if (readOnly_ && engine_ != nullptr) engine_->showUserWarningMessage(kReadOnlyWarning, fileName);
  if (!saver.OpenSaveFile(fileName, false)) {
    if (engine_ != nullptr) engine_->showErrorMessage(kCouldNotCreate, fileName);
    return false;
  }
  // Records compute relative paths against the group's file, so the new name
  // is in place while they are written.
  Tvk_String previousName;
  previousName.SetString(fileName_.GetString());
  fileName_.SetString(fileName);
  const bool written = SaveChannelGroup(saver);
  if (!saver.CloseSaveFile()) {
    fileName_.SetString(previousName.GetString());
    if (engine_ != nullptr) engine_->showErrorMessage(kCouldNotCreate, fileName);
    return false;
  }
  return written;
}

bool Tvk_ChannelGroup::SaveChannelGroup(TvkFileSaver& saver) {
  saver.SaveTag("TVKG");
  SaveGuid(saver, "CGGG", uniqueGroupGuid_);
  const int slotCount = channels_.GetItemCount();
  SaveInt32(saver, "CHCO", slotCount);

  for (int i = 0; i < slotCount; ++i) {
    Tvk_Channel* channel = GetChannel(i);
    if (channel == nullptr) {
      SaveInt32(saver, "CHIX", -1);
      continue;
    }
    SaveInt32(saver, "CHIX", channel->GetChannelIDIndexNr());
    ChannelType type = channel->GetChannelType();

    // The slot may be written as a default channel of another type; the
    // group's own channel stays as it is.
    Tvk_Channel* replacement = nullptr;
    if (i == typeChangeSaveIndex_ && engine_ != nullptr) {
      replacement = engine_->InitChannelFromType(typeChangeSaveGuid_, nullptr, false);
      if (replacement != nullptr) {
        channel = replacement;
        type = replacement->GetChannelType();
      } else {
        engine_->showMessageBox(kChangeChannelFailed);
      }
    }
    SaveGuid(saver, "CHID", type.guid);
    SaveSlotRecord(saver, channel);
    delete replacement;
  }

  SaveInt32(saver, "CHSC", startChannel_);
  const int parameterCount = parameterInfos_.GetItemCount();
  SaveInt32(saver, "CGIC", parameterCount);
  saver.SaveTag("CGII");
  saver.SaveBlockSize(static_cast<std::uint32_t>(parameterCount) * kParameterEntryBytes);
  for (int j = 0; j < parameterCount; ++j) {
    const ParameterInterfaceInfo entry =
        FileParameterEntry(static_cast<const ParameterInterfaceInfo*>(parameterInfos_.GetItem(j)));
    saver.SaveDataToFile(&entry, kParameterEntryBytes);
  }
  const char* poolName = poolName_.GetString();
  SaveText(saver, "CINA", poolName != nullptr ? poolName : kNoPoolName);
  return true;
}

// ---- loading ------------------------------------------------------------------------------

bool Tvk_ChannelGroup::LoadChannelGroupFromFile(const char* fileName, bool asPoolInstance) {
  if (fileName == nullptr) return false;
  TvkFileLoader loader(engine_);
  if (!loader.LoadFile(fileName)) {
    if (engine_ != nullptr) engine_->showUserErrorMessage(kCouldNotLoadFile, fileName);
    return false;
  }
  fileName_.SetString(fileName);
  return LoadChannelGroup(loader, asPoolInstance);
}

// The caller's memory is read in place; it stays valid for the whole load.
bool Tvk_ChannelGroup::LoadChannelGroupFromBuffer(const char* fileName, int size, char* data, bool asPoolInstance) {
  if (fileName == nullptr) return false;
  TvkFileLoader loader(engine_);
  loader.SetBuffer(data, size, false);
  fileName_.SetString(fileName);
  return LoadChannelGroup(loader, asPoolInstance);
}

namespace {

// What a load reports; every text goes through the group's engine, and a
// group without one stays silent.
class LoadReport {
 public:
  explicit LoadReport(EngineInterface* engine) : engine_(engine) {}

  bool NotAGroup(int bufferSize) {
    if (engine_ == nullptr) return false;
    engine_->showUserErrorMessage(kNotAGroup);
    engine_->showErrorMessage(kFailedBufferSize, bufferSize);
    return false;
  }
  bool NoItemCount() {
    if (engine_ != nullptr) engine_->showErrorMessage(kNoItemCount);
    return false;
  }
  bool NoIndexHeader(const GUID& lastType, const char* fileName) {
    if (engine_ == nullptr) return false;
    engine_->showUserErrorMessage(kNotAGroup);
    engine_->showErrorMessage(kNoIndexHeader);
    engine_->showErrorMessage(lastType);
    engine_->showErrorMessage(kLoaderFile, fileName);
    return false;
  }
  // A channel that could not be made or read: most likely a file of a newer
  // installation.
  bool ChannelFailed(const char* text, const GUID& type) {
    if (engine_ == nullptr) return false;
    engine_->showUserInfoMessage(kBackwardCompatible);
    engine_->showUserErrorMessage(kChannelNotInstalled);
    engine_->showErrorMessage(text);
    engine_->showErrorMessage(type);
    return false;
  }

 private:
  EngineInterface* engine_;
};

// A group of many channels takes a while to load: its slots are reported in
// steps as they are read (a host's handler may draw on each report), and the
// end (loaded or not) once the object goes.
class SlotProgress {
 public:
  static constexpr std::int32_t kSlotsWorthReporting = 1000;
  static constexpr std::int32_t kSlotsPerReport = 256;

  SlotProgress(const char* fileName, std::int32_t slots) : reporting_(slots >= kSlotsWorthReporting) {
    report_.what = fileName && *fileName ? fileName : "channel group";
    report_.unit = "channels";
    report_.total = slots > 0 ? static_cast<std::uint64_t>(slots) : 0;
  }
  ~SlotProgress() {
    if (!reporting_) return;
    report_.finished = true;
    ReportProgress(report_);
  }
  SlotProgress(const SlotProgress&) = delete;
  SlotProgress& operator=(const SlotProgress&) = delete;

  void Read(std::int32_t slot) {
    if (!reporting_) return;
    report_.done = static_cast<std::uint64_t>(slot) + 1;
    if (report_.done % kSlotsPerReport == 0) ReportProgress(report_);
  }

 private:
  const bool reporting_;
  ProgressReport report_;
};

}  // namespace

// One load of a group stream into a group, step by step. Every failure
// leaves what was loaded so far in the group, for the caller to release.
class GroupStreamLoad {
 public:
  GroupStreamLoad(Tvk_ChannelGroup& group, TvkFileLoader& loader)
      : group_(group), loader_(loader), report_(group.engine_) {}

  bool Run(bool asPoolInstance) {
    Begin();
    if (!loader_.GetInfoIfTag("TVKG")) return report_.NotAGroup(loader_.GetBufferSize());
    ReadOptionalGuid(loader_, "CGGG", group_.uniqueGroupGuid_);
    SkipOptionalBlock(loader_, "ENVR");
    std::int32_t slotCount = 0;
    if (!ReadInt32Tag(loader_, "CHCO", slotCount) || slotCount < 0) return report_.NoItemCount();
    SlotProgress progress(group_.fileName_.GetString(), slotCount);
    for (std::int32_t i = 0; i < slotCount; ++i) {
      progress.Read(i);
      if (!ReadSlot(i)) return false;
    }
    group_internal::LinkRequestsOfPresentChannels(group_, group_.requests_, group_.engine_);
    ReadInt32Tag(loader_, "CHSC", group_.startChannel_);
    ReadParameters();
    ReadPoolName(asPoolInstance);
    ReadOptionalGuid(loader_, "CGGG", group_.uniqueGroupGuid_);
    loader_.GetInfoIfTag("CBTD");
    group_internal::DeleteRequests(group_.requests_);
    return true;
  }

 private:
  // The group starts empty; a stream of another installation is translated
  // first.
  void Begin() {
    group_.readOnly_ = (loader_.GetAttributes() & 1u) != 0;
    group_.Release();
    EngineInterface* engine = group_.engine_;
    EngineInterfaceExt* ext = engine != nullptr ? engine->engineInterfaceExt : nullptr;
    if (loader_.CheckHeader("TRNF", false) && ext != nullptr) ext->TranslateFile(&loader_);
  }

  // One slot: a hole, or a channel created by its type and read from its
  // record. The stored index, not the loop counter, decides where it goes.
  bool ReadSlot(std::int32_t slot) {
    std::int32_t index = 0;
    if (!loader_.GotoTag("CHIX", 0) || !ReadInt32Block(loader_, index)) return IndexHeaderMissing();
    if (index == -1) {
      // An earlier slot may have stored its channel at this index; a hole
      // must not drop it.
      if (group_.channels_.GetItem(slot) == nullptr) group_.channels_.SetItem(nullptr, slot);
      return true;
    }
    // A negative index, one beyond anything the file could describe, or one
    // that already holds a channel would lose or overrun a channel.
    if (index < 0 || index >= SlotIndexLimit(loader_, group_.channels_.GetItemCount()) ||
        group_.channels_.GetItem(index) != nullptr)
      return IndexHeaderMissing();

    ReadSlotType();
    Tvk_Channel* channel = CreateSlotChannel(index);
    if (channel == nullptr) return report_.ChannelFailed(kNoChannelDll, type_);
    // A public call or parameter channel is stored as the base record alone.
    const bool baseRecordOnly = loader_.GetInfoIfTag("CHES");
    const bool read =
        baseRecordOnly ? channel->Tvk_Channel::LoadChannel(loader_, &group_) : channel->LoadChannel(loader_, &group_);
    return read || report_.ChannelFailed(kCouldNotLoadChannel, type_);
  }

  bool IndexHeaderMissing() { return report_.NoIndexHeader(type_, group_.fileName_.GetString()); }

  // A slot without "CHID" has the type of the slot before it.
  void ReadSlotType() {
    if (!loader_.GetInfoIfTag("CHID")) return;
    if (!ReadGuidBlock(loader_, type_)) type_ = kZeroGuid;
    SkipOptionalBlock(loader_, "CHNM");
    SkipOptionalBlock(loader_, "CHVE");
    SkipOptionalBlock(loader_, "CHBG");
  }

  Tvk_Channel* CreateSlotChannel(std::int32_t index) {
    EngineInterface* engine = group_.engine_;
    ChannelType record;
    record.guid = type_;
    Tvk_Channel* channel =
        IsZeroGuid(type_) || engine == nullptr ? nullptr : engine->InitChannelFromType(record, nullptr, false);
    if (channel == nullptr) return nullptr;
    channelInternal.SetChannelIDIndexNr(channel, index);
    group_.channels_.SetItem(channel, index);
    if (group_.GetChannel(index) != channel) {
      // The slot list could not grow: the channel has no place in the group.
      delete channel;
      return nullptr;
    }
    channelInternal.SetChannelGroup(channel, &group_);
    return channel;
  }

  // The count is the file's word; the block decides how many entries exist.
  void ReadParameters() {
    std::int32_t parameterCount = 0;
    ReadInt32Tag(loader_, "CGIC", parameterCount);
    if (!loader_.GetInfoIfTag("CGII") || !loader_.GetIfBlockInsideData()) return;
    const std::uint32_t size = loader_.GetSizeDataBlock(true);
    std::uint32_t entries = size / kParameterEntryBytes;
    if (parameterCount < 0) entries = 0;
    if (parameterCount >= 0 && static_cast<std::uint32_t>(parameterCount) < entries) entries = parameterCount;
    const char* data = loader_.GetBuffer();
    for (std::uint32_t j = 0; j < entries; ++j) {
      ParameterInterfaceInfo entry;
      std::memcpy(&entry, data + static_cast<std::size_t>(j) * kParameterEntryBytes, kParameterEntryBytes);
      group_.SetParameterInfo(entry, static_cast<int>(j));
    }
    loader_.AddBufferPos(static_cast<int>(size));
  }

  // As a pool instance the group takes the file's pool name and the next
  // instance number of that pool, counting the other groups only: the group
  // is registered already, and may carry the name from an earlier load.
  void ReadPoolName(bool asPoolInstance) {
    std::vector<char> poolName;
    if (!loader_.GetInfoIfTag("CINA") || !ReadTextBlock(loader_, poolName) || !asPoolInstance) return;
    EngineInterface* engine = group_.engine_;
    group_.poolNr_ = -1;
    group_.SetPoolName(poolName.data());
    group_.poolNr_ = engine != nullptr ? engine->GetHighInstance(poolName.data()) + 1 : 0;
  }

  Tvk_ChannelGroup& group_;
  TvkFileLoader& loader_;
  LoadReport report_;
  GUID type_ = kZeroGuid;  // kept from slot to slot: a slot may omit "CHID"
};

bool Tvk_ChannelGroup::LoadChannelGroup(TvkFileLoader& loader, bool asPoolInstance) {
  return GroupStreamLoad(*this, loader).Run(asPoolInstance);
}
