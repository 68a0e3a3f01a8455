/*
 * Declares the API object channels hold. Its virtual operations forward to a private Engine that
 * the object creates itself, and next to them sit the message callbacks, the extended interface
 * pointer and a list of listeners. ChannelRunScope and EngineInterfaceExt are friends, so they can
 * reach that Engine directly.
 */
#pragma once

#include <cstdint>

#include "foundation/ChannelType.h"
#include "foundation/Diagnostics.h"
#include "foundation/Guid.h"
#include "foundation/Tvk_List.h"
#include "platform/EngineCoreExport.h"
#include "platform/PlatformTypes.h"

class Engine;
class EngineInterfaceExt;
class EngineListener;
class Tvk_Channel;
class Tvk_ChannelGroup;

// The API every channel holds in its engine_ field. Plug-ins call these
// operations through their virtual slots, so their order is fixed.
class ENGINECORE_API EngineInterface {
 public:
  // Creates and owns its Engine and its EngineInterfaceExt, so copying is deleted.
  EngineInterface();
  virtual ~EngineInterface();

  virtual const char* GetInstallDir();
  virtual const char* GetEngineClassName();
  virtual HINSTANCE GetEngineInstance();
  virtual HWND GetWindowHandle();
  virtual int GetTreeCalculateCount();
  virtual void SetTreeCalculateCount(int count);
  virtual Tvk_ChannelGroup* CreateNewGroup(const char* poolName, bool array, int poolNr);
  virtual Tvk_ChannelGroup* GetChannelGroup(const char* fileName, int poolNr);
  virtual Tvk_ChannelGroup* GetChannelGroup(int index);
  virtual Tvk_ChannelGroup* GetPoolGroup(const char* poolName, int poolNr);
  virtual Tvk_ChannelGroup* LoadChannelGroup(const char* fileName, const char* poolName);
  virtual int GetHighInstance(const char* poolName);
  virtual void DeleteChannelGroup(int index);
  virtual int GetChannelGroupCount();
  virtual Tvk_Channel* InitChannelFromType(GUID type, Tvk_ChannelGroup* group, bool createChildren);
  virtual Tvk_Channel* InitChannelFromType(ChannelType type, Tvk_ChannelGroup* group, bool createChildren);
  virtual Tvk_Channel* GetUniqueChannel(GUID type, const char* name);
  virtual Tvk_Channel* GetUniqueChannel(ChannelType type, const char* name);
  virtual void AddChannelToEvent(Tvk_Channel* channel, int code);
  virtual void RemoveChannelFromEvent(Tvk_Channel* channel, int code);
  // Any new virtual operation must come after this one; inserting it earlier would shift the slots
  // that plug-ins call.
  virtual bool GetGraphRunning();

  // Where the engine keeps its tree count: groups read it in one load on
  // every visit of the walk instead of calling GetTreeCalculateCount.
  const std::int32_t* TreeCountAddress() const;

  void AddListener(EngineListener* listener);
  void RemoveListener(EngineListener* listener);
  // Passes the channel to every listener still registered before the channel goes.
  void AboutToReleaseChannel(Tvk_Channel* channel);

  EngineInterface(const EngineInterface&) = delete;
  EngineInterface& operator=(const EngineInterface&) = delete;

  // Message callbacks that the engine's code calls with a text, sometimes followed by a number or
  // a second text.
  ShowDebugMessage showDebugMessage;
  ShowErrorMessage showErrorMessage;
  ShowInfoMessage showInfoMessage;
  ShowMessageBox showMessageBox;
  ShowUserInfoMessage showUserInfoMessage;
  ShowUserWarningMessage showUserWarningMessage;
  ShowUserErrorMessage showUserErrorMessage;
  // Owned: created in the constructor, deleted and nulled in the destructor.
  EngineInterfaceExt* engineInterfaceExt;

 private:
  friend class EngineInterfaceExt;
  friend class ChannelRunScope;
  // Created in the constructor and deleted in the destructor, so it is set for the whole life of
  // the interface.
  Engine* engineImpl_;
  Tvk_List listeners_;
};
