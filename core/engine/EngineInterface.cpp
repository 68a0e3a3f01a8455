// The channels' API: almost every operation forwards to the Engine.

#include "EngineInterface.h"

#include "EngineInterfaceExt.h"
#include "EngineListener.h"
#include "internal/Engine.h"

// The Engine is created and given this interface first. The extended interface follows, because it
// reaches the Engine through engineImpl_.
EngineInterface::EngineInterface() : engineInterfaceExt(nullptr), engineImpl_(new Engine()) {
  engineImpl_->SetEngineInterface(this);
  engineInterfaceExt = new EngineInterfaceExt();
  engineInterfaceExt->SetEngineInterface(this);
}

// The Engine must have been released before (EngineInterfaceExt::Release).
EngineInterface::~EngineInterface() {
  // The extended interface goes before the Engine. Its destructor touches only its own loader, its
  // pool management and the process-wide tracking counter.
  delete engineInterfaceExt;
  engineInterfaceExt = nullptr;
  delete engineImpl_;
  engineImpl_ = nullptr;
  // Listeners are not deleted; only their list is released.
  listeners_.ReleaseItems();
}

const char* EngineInterface::GetInstallDir() { return engineImpl_->GetInstallDir(); }
const char* EngineInterface::GetEngineClassName() { return engineImpl_->GetEngineClassName(); }
HINSTANCE EngineInterface::GetEngineInstance() { return engineImpl_->GetEngineInstance(); }
HWND EngineInterface::GetWindowHandle() { return engineImpl_->GetWindowHandle(); }
int EngineInterface::GetTreeCalculateCount() { return engineImpl_->GetTreeCalculateCount(); }
// The pointer leads into this interface's Engine and is valid only while that Engine lives.
const std::int32_t* EngineInterface::TreeCountAddress() const { return engineImpl_->TreeCountAddress(); }
void EngineInterface::SetTreeCalculateCount(int count) { engineImpl_->SetTreeCalculateCount(count); }

Tvk_ChannelGroup* EngineInterface::CreateNewGroup(const char* poolName, bool array, int poolNr) {
  return engineImpl_->CreateNewGroup(poolName, array, poolNr);
}
Tvk_ChannelGroup* EngineInterface::GetChannelGroup(const char* fileName, int poolNr) {
  return engineImpl_->GetChannelGroup(fileName, poolNr);
}
Tvk_ChannelGroup* EngineInterface::GetChannelGroup(int index) { return engineImpl_->GetChannelGroup(index); }
Tvk_ChannelGroup* EngineInterface::GetPoolGroup(const char* poolName, int poolNr) {
  return engineImpl_->GetPoolGroup(poolName, poolNr);
}
Tvk_ChannelGroup* EngineInterface::LoadChannelGroup(const char* fileName, const char* poolName) {
  return engineImpl_->LoadChannelGroup(fileName, poolName);
}
int EngineInterface::GetHighInstance(const char* poolName) { return engineImpl_->GetHighInstance(poolName); }
void EngineInterface::DeleteChannelGroup(int index) { engineImpl_->DeleteChannelGroup(index); }
int EngineInterface::GetChannelGroupCount() { return engineImpl_->GetChannelGroupCount(); }

Tvk_Channel* EngineInterface::InitChannelFromType(GUID type, Tvk_ChannelGroup* group, bool createChildren) {
  return engineImpl_->InitChannelFromType(type, group, createChildren);
}
Tvk_Channel* EngineInterface::InitChannelFromType(ChannelType type, Tvk_ChannelGroup* group, bool createChildren) {
  return engineImpl_->InitChannelFromType(type, group, createChildren);
}
// Only the guid of the record is set; every other field keeps ChannelType's default.
Tvk_Channel* EngineInterface::GetUniqueChannel(GUID type, const char* name) {
  ChannelType record;
  record.guid = type;
  return engineImpl_->GetUniqueChannel(record, name);
}
Tvk_Channel* EngineInterface::GetUniqueChannel(ChannelType type, const char* name) {
  return engineImpl_->GetUniqueChannel(type, name);
}

void EngineInterface::AddChannelToEvent(Tvk_Channel* channel, int code) { engineImpl_->AddChannelToEvent(channel, code); }
void EngineInterface::RemoveChannelFromEvent(Tvk_Channel* channel, int code) {
  engineImpl_->RemoveChannelFromEvent(channel, code);
}
// Unlike the other forwards, this one asks the extended interface, and it answers false once that
// interface is gone.
bool EngineInterface::GetGraphRunning() { return engineInterfaceExt ? engineInterfaceExt->GetGraphRunning() : false; }

// ---- listeners ----------------------------------------------------------------------

void EngineInterface::AddListener(EngineListener* listener) { listeners_.AddItemOrNULL(listener); }

// Removal leaves a null slot instead of shrinking the list, so a listener that removes itself
// during AboutToReleaseChannel does not shift that loop's indices. Every matching slot is cleared,
// not just the first.
void EngineInterface::RemoveListener(EngineListener* listener) {
  for (int i = 0; i < listeners_.GetItemCount(); ++i) {
    if (listeners_.GetItem(i) == listener) listeners_.SetItem(nullptr, i);
  }
}

// Every non-null slot is told, in slot order; slots emptied by RemoveListener are skipped.
void EngineInterface::AboutToReleaseChannel(Tvk_Channel* channel) {
  for (int i = 0; i < listeners_.GetItemCount(); ++i) {
    if (auto* listener = static_cast<EngineListener*>(listeners_.GetItem(i))) listener->OnAboutToReleaseChannel(channel);
  }
}
