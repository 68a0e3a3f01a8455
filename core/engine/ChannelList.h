#pragma once

#include "foundation/ChannelType.h"
#include "foundation/Guid.h"
#include "foundation/Tvk_List.h"
#include "platform/EngineCoreExport.h"
#include "platform/PlatformTypes.h"

class EngineInterface;
class Tvk_Channel;
class Tvo_FileSaverChannel;

// One plug-in file and the type record its GetType returned. The first two
// fields (392 bytes) are what "channels.lst" stores per entry.
struct ChannelListItem {
  ChannelType type;
  char fileName[260];
  bool loadFailed = false;
  HINSTANCE dllInstance = nullptr;
};

// Joins channel type GUIDs to plug-in files, cached between runs.
class ENGINECORE_API ChannelList {
 public:
  explicit ChannelList(EngineInterface* engine);
  virtual ~ChannelList();

  virtual bool CreateChannelList();
  virtual bool SaveChannelList();
  virtual bool LoadChannelList();
  virtual void SortChannelList();
  virtual void Release();
  virtual void AddDirectory(char* directory, int unused);
  virtual ChannelListItem* GetItem(GUID type);
  virtual ChannelListItem* GetItem(int index);
  virtual int GetItemCount();
  virtual ChannelType GetChannelType(GUID type);
  virtual void SetChannelDir(char* directory);
  virtual void CheckChannelUpdate(Tvk_Channel* channel);
  virtual void SetVersionInfo(GUID type, int versions[3]);

  // Drops an entry that proved false and scans the channels folder again, so
  // its file is probed for what it really offers.
  void RemoveItemAndScanAgain(ChannelListItem* item);

  ChannelList(const ChannelList&) = delete;
  ChannelList& operator=(const ChannelList&) = delete;

 private:
  // Whether an entry names this file already.
  bool Named(const char* fileName);
  void WriteEntries(Tvo_FileSaverChannel* saver);

  Tvk_List items_;
  char channelDir_[260];
  EngineInterface* engineInterface_;
};
