/*
 * Declares the channel group: an owner of channels kept in an indexed list, with pending link
 * requests, a list of parameter interface entries, a pool number and name, and a counter that
 * marks calculation passes. The constructors go through Initialise. Release empties the group but
 * keeps its identity. The destructor sets releasing_, empties every channel's links, then runs
 * this class's own Release before it deletes the parameter channel. CallStartChannel raises the
 * group's tree count before it calls the start channel, so the channels see a new
 * GetTreeCalculateCount on each pass.
 */
#pragma once

#include <cstdint>

#include "engine/EngineInterface.h"
#include "foundation/Guid.h"
#include "foundation/Tvk_List.h"
#include "foundation/Tvk_String.h"
#include "platform/EngineCoreExport.h"
#include "platform/PlatformTypes.h"

class EngineInterface;
class SmartChannel;
class Tvk_Channel;
class TvkFileLoader;
class TvkFileSaver;
struct PublicCallInfo;

// A pending link: the channel at childIndexNr becomes a child of `channel`.
struct ChannelRequestInfo {
  std::int32_t childIndexNr;
  std::int32_t targetChannel;
  Tvk_Channel* channel;
  std::int32_t linkPosition;  // -1: the first position that accepts the child
};

// One entry of a group's parameter interface; the same 56 bytes are written to
// group files.
struct ParameterInterfaceInfo {
  char name[40];
  GUID typeGuid;
};
// 40 name bytes plus the 16-byte GUID give 56; any change to the layout changes the bytes written
// to group files, so files already saved would no longer be read the same way.
static_assert(sizeof(ParameterInterfaceInfo) == 56, "ParameterInterfaceInfo is stored raw in group files");
// 38 characters leave room for at least a terminator inside the 40-byte name field.
inline constexpr int kParameterNameMaxChars = 38;

// The parameter a TVO_PARAMETER channel stands for.
struct ParameterInfo {
  std::int32_t parameterNr = 0;
};

// IncreaseTreeCount wraps at this value: a fresh group holds -1, the first pass gives 0, and after
// 30000 the next pass gives 0 again.
inline constexpr int kGroupTreeCountWrap = 30000;

// An indexed set of channels saved and loaded together. The group owns its
// channels; removing one leaves a hole so the others keep their indices.
class ENGINECORE_API Tvk_ChannelGroup {
 public:
  Tvk_ChannelGroup();
  explicit Tvk_ChannelGroup(EngineInterface* engine);
  virtual ~Tvk_ChannelGroup();

  // The destructor calls this class's version by qualified name, so an override is not run when
  // the group is destroyed.
  virtual void Release();
  virtual bool SaveChannelGroup(TvkFileSaver& saver);
  virtual bool SaveChannelGroup(const char* fileName);
  virtual bool LoadChannelGroupFromFile(const char* fileName, bool asPoolInstance);
  virtual bool LoadChannelGroupFromBuffer(const char* fileName, int size, char* data, bool asPoolInstance);
  virtual bool LoadChannelGroup(TvkFileLoader& loader, bool asPoolInstance);
  virtual int GetGroupIndex();
  virtual void SetGroupIndex(int index);
  virtual void AddChannelRequest(ChannelRequestInfo info);
  virtual void CheckPublicChannels();
  virtual void CheckRequestListForIndex(int index);
  virtual int AddChannel(Tvk_Channel* channel);
  virtual bool RemoveChannel(Tvk_Channel* channel);
  virtual bool RemoveChannel(int index);
  virtual bool TransferChannel(int index, Tvk_ChannelGroup* target);
  virtual int GetChannelCount();
  virtual Tvk_Channel* GetChannel(const char* name);
  virtual Tvk_Channel* GetChannel(int index);
  virtual void SetChannel(Tvk_Channel* channel, int index);
  virtual const char* GetChannelGroupFileName();
  virtual bool GetIfChannelInGroup(Tvk_Channel* channel);
  virtual Tvk_Channel* GetPublicChannel(PublicCallInfo* info);
  virtual void CheckPublicChannelRemoval(Tvk_Channel* removed, int nr);
  // A start index of -1 is read as 0. The tree count rises even when the start slot is empty.
  virtual void CallStartChannel();
  virtual void SetStartChannel(int index);
  virtual int GetStartChannel();
  virtual int GetPoolNr();
  virtual void SetPoolNr(int nr);
  virtual const char* GetPoolName();
  virtual void SetPoolName(const char* name);
  virtual Tvk_Channel* GetParameterChannel(int parameterNr);
  virtual void SetParameterChannel(Tvk_Channel* channel);
  virtual int GetParameterCount();
  virtual ParameterInterfaceInfo GetParameterInfo(int index);
  virtual void SetParameterInfo(ParameterInterfaceInfo info, int index);
  virtual int AddParameterInfo(ParameterInterfaceInfo info);
  virtual void RemoveParameterInfo(int index);
  virtual bool CheckDuplicatePublicChannelName(Tvk_Channel* channel);
  virtual void CheckInterfaceChange(const char* poolName, Tvk_Channel* publicChannel);
  virtual GUID GetUniqueGroupGuid();
  virtual void SetChannelGroupFileName(const char* fileName);
  virtual bool GetIfArrayGroup();
  virtual void SetIfArrayGroup(bool array);
  // When no window has been set, this answers the engine's window handle, or null when there is no
  // engine.
  virtual HWND GetParentWindow();
  virtual void SetParentWindow(HWND window);
  virtual bool GetReadOnly();
  virtual void SetReadOnly(bool readOnly);
  // Besides storing the index and type, this shows a message box through the engine when there is
  // one.
  virtual void SetChannelTypeChangeSave(int index, GUID type);
  // The type may be null, and then only the index is answered. The index is -1 until
  // SetChannelTypeChangeSave runs.
  virtual int GetChannelTypeChangeSave(GUID* type);

  // The engine's count plus the group's own: what CheckRenderCount compares.
  int GetTreeCalculateCount() const { return (engineTreeCount_ ? *engineTreeCount_ : 0) + treeCount_; }
  void IncreaseTreeCount();
  EngineInterface* GetEngineInterface() const { return engine_; }

  Tvk_ChannelGroup(const Tvk_ChannelGroup&) = delete;
  Tvk_ChannelGroup& operator=(const Tvk_ChannelGroup&) = delete;

 private:
  friend class GroupStreamLoad;
  void Initialise(EngineInterface* engine);

  bool readOnly_;
  Tvk_List channels_;
  Tvk_List requests_;
  Tvk_String fileName_;
  Tvk_String poolName_;
  std::int32_t groupIndex_;
  // Release sets this back to 0.
  std::int32_t startChannel_;
  std::int32_t poolNr_;
  // Created in Initialise and deleted only by the destructor; Release detaches its channel but
  // keeps the object.
  SmartChannel* parameterChannel_;
  Tvk_List parameterInfos_;
  std::int32_t treeCount_;
  // Created once per object in Initialise; Release keeps it.
  GUID uniqueGroupGuid_;
  bool arrayGroup_;
  // Set only by the destructor.
  bool releasing_;
  EngineInterface* engine_;
  // Null when the group has no engine; GetTreeCalculateCount then adds 0.
  const std::int32_t* engineTreeCount_;  // the engine's own counter, read on the walk
  HWND parentWindow_;
  // -1 means no channel is marked to be saved under another type.
  std::int32_t typeChangeSaveIndex_;
  GUID typeChangeSaveGuid_;
};
