/*
 * Builds and tears down the Engine. The constructor leaves every owned pointer null until
 * SetEngineInterface creates the unique-channel group and the channel list. IncreaseTreeCount
 * advances one frame: it lays out the channels queued through DoLinkPoolToChannel, then dispatches
 * the frame event. Release takes everything down in a fixed order, from workers and groups to
 * libraries. The pool-link queue does not own its channels: a channel is queued only when
 * relink_queue::Enter accepts it, and each exit from the queue calls Leave.
 */
#include "internal/Engine.h"

#include "ChannelList.h"
#include "ChannelRunScope.h"
#include "EngineInterface.h"
#include "Tvk_Tread.h"
#include "channel/Tvk_Channel.h"
#include "channel/internal/RelinkQueue.h"
#include "foundation/BoundedText.h"
#include "group/Tvk_ChannelGroup.h"
#include "platform/Platform.h"

Engine::Engine()
    : uniqueChannels_(nullptr),
      treeCount_(0),
      channelList_(nullptr),
      windowHandle_(nullptr),
      className_{},
      engineInstance_(nullptr),
      installDir_{},
      registryKey_{},
      engineInterface_(nullptr),
      initialized_(false),
      currentEvent_(-1),
      windowMessage_{},
      startGroup_(0) {}

// Release has normally emptied everything and only the list arrays remain; an
// engine deleted without it still frees what it owns.
Engine::~Engine() {
  for (int i = 0; i < groups_.GetItemCount(); ++i) DeleteChannelGroup(i);
  DeleteAllRequests();
  delete channelList_;
  delete uniqueChannels_;
  for (int i = 0; i < eventTargets_.GetItemCount(); ++i) delete static_cast<EventTarget*>(eventTargets_.GetItem(i));
  groups_.ReleaseItems();
  channelRequests_.ReleaseItems();
  threads_.ReleaseItems();
  libraries_.ReleaseItems();
  eventTargets_.ReleaseItems();
  // Leave is called for each queued channel before the list's storage goes, so no channel keeps a
  // waiting mark that points at this engine.
  ClearPoolLinkQueue();
  poolLinkQueue_.ReleaseItems();
}

const char* Engine::GetInstallDir() { return installDir_; }

void Engine::SetInstallDir(const char* dir) {
  // A null dir leaves the stored directory as it was.
  if (dir) CopyText(installDir_, dir, sizeof(installDir_) - 1);
}

void Engine::SetVarnelRegKey(const char* key) {
  if (key) CopyText(registryKey_, key, sizeof(registryKey_) - 1);
}

HWND Engine::GetWindowHandle() { return windowHandle_; }

void Engine::SetWindowHandle(HWND window) {
  if (window) windowHandle_ = window;
}

void Engine::SetEngineInterface(EngineInterface* engine) {
  engineInterface_ = engine;
  // Both objects need the interface, so they are made here and not in the constructor. Until this
  // call they are null, which IncreaseTreeCount checks for and which Release's deletes accept.
  uniqueChannels_ = new Tvk_ChannelGroup(engine);
  channelList_ = new ChannelList(engine);
}

void Engine::SetStartGroup(int index) { startGroup_ = index; }

int Engine::GetStartGroup() { return startGroup_; }

void Engine::IncreaseTreeCount() {
  // The count restarts at 0 after reaching kTreeCountWrap. With a wrap of N, the count after N is
  // 0 and never N + 1.
  treeCount_ = treeCount_ >= kTreeCountWrap ? 0 : treeCount_ + 1;
  if (uniqueChannels_) uniqueChannels_->IncreaseTreeCount();
  if (poolLinkQueue_.GetItemCount() > 0) {
    // A channel re-laid here may queue further channels; they are reached too.
    // One that went since it was queued is no longer waiting.
    for (int i = 0; i < poolLinkQueue_.GetItemCount(); ++i) {
      auto* channel = static_cast<Tvk_Channel*>(poolLinkQueue_.GetItem(i));
      if (channel && relink_queue::IsWaiting(channel, this)) channel->LinkPoolToChannel();
    }
    // Clearing after the loop, not per item, keeps the indices stable while re-laid channels
    // append. It also removes every waiting mark, including those of channels queued during the
    // loop.
    ClearPoolLinkQueue();
  }
  // The frame event goes out only after the queue is drained, so its handlers see channels that
  // are already re-laid.
  DoEvent(kEventFrame, 0);
}

void Engine::UpdateChannelTree() {
  // Groups that the start channel deletes during the walk stay alive until it returns.
  const ChannelRunScope running(engineInterface_);
  Tvk_ChannelGroup* group = GetChannelGroup(startGroup_);
  if (group) group->CallStartChannel();
}

void Engine::DoLinkPoolToChannel(Tvk_Channel* channel) {
  if (!relink_queue::Enter(channel, this)) return;
  // When the list cannot take the channel, its waiting mark is taken back, so it is not counted as
  // queued.
  if (poolLinkQueue_.AddItem(channel) < 0) relink_queue::Leave(channel, this);
}

void Engine::ClearPoolLinkQueue() {
  for (int i = 0; i < poolLinkQueue_.GetItemCount(); ++i)
    relink_queue::Leave(static_cast<Tvk_Channel*>(poolLinkQueue_.GetItem(i)), this);
  poolLinkQueue_.ClearItems();
}

// The queue does not own its channels: one deleted before the next frame
// must not be laid out then.
void Engine::CancelLinkPoolToChannel(Tvk_Channel* channel) {
  if (!relink_queue::IsWaiting(channel, this)) return;
  relink_queue::Leave(channel, this);
  // The scan runs from the end so that RemoveItem's shifting never skips a second entry.
  for (int i = poolLinkQueue_.GetItemCount() - 1; i >= 0; --i) {
    if (poolLinkQueue_.GetItem(i) == channel) poolLinkQueue_.RemoveItem(i);
  }
}

void Engine::Release() {
  engineInterface_->showErrorMessage("Libraries loaded : ", libraries_.GetItemCount());
  // currentEvent_ becomes kEventReleased before any thread or group is touched, so DoEvent ignores
  // every event raised during the teardown.
  CancelDynamicGroupLoads();
  initialized_ = false;
  currentEvent_ = kEventReleased;

  for (int i = 0; i < threads_.GetItemCount(); ++i) {
    auto* thread = static_cast<Tvk_Tread*>(threads_.GetItem(i));
    if (thread) thread->ExitThread();
  }

  for (int i = 0; i < groups_.GetItemCount(); ++i) DeleteChannelGroup(i);
  groups_.ClearItems();
  // Groups retired during earlier channel runs are deleted after the live ones.
  DeleteRetiredGroups();
  ClearPoolLinkQueue();

  DeleteAllRequests();

  delete channelList_;  // writes the channel list file
  channelList_ = nullptr;

  // Closing a finished worker removes its handle from the list through KillTread,
  // so each slot is read again after the close.
  for (int i = 0; i < threads_.GetItemCount(); ++i) {
    auto* thread = static_cast<Tvk_Tread*>(threads_.GetItem(i));
    if (!thread) continue;
    thread->CloseTread();
    if (threads_.GetItem(i) == thread) {
      delete thread;
      threads_.SetItem(nullptr, i);
    }
  }
  threads_.ClearItems();

  delete uniqueChannels_;
  uniqueChannels_ = nullptr;

  for (int i = 0; i < eventTargets_.GetItemCount(); ++i) delete static_cast<EventTarget*>(eventTargets_.GetItem(i));
  eventTargets_.ClearItems();

  // Exported entries are forgotten before their libraries unload, and libraries unload in the
  // reverse of their list order.
  loadedExports_.clear();
  for (int i = libraries_.GetItemCount() - 1; i >= 0; --i) {
    platform::UnloadLibrary(static_cast<HINSTANCE>(libraries_.GetItem(i)));
  }
  libraries_.ClearItems();
}
