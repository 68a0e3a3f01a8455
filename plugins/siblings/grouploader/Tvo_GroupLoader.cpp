/*
 * Keeps a first-in, first-out queue of group loads keyed by pool name, with names compared without
 * regard to case. It drains the queue one entry per frame event once OneTimeInitialize has
 * registered the channel with the engine. Queue, notify and cancel calls only change the queue.
 * The engine is asked to load a group only inside LoadNext, which skips pools the engine already
 * holds and reports a load that failed.
 */
#include "Tvo_GroupLoader.h"

#include <algorithm>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/PluginExports.h>
#include <EngineCore/engine/WindowMessage.h>
#include <EngineCore/foundation/BoundedText.h>

namespace {

// Case is ignored, so "Enemies" and "ENEMIES" are one pool.
bool SamePool(const std::string& queued, const char* poolName) {
  return TextEqualsIgnoreCase(queued.c_str(), poolName);
}

}  // namespace

ChannelType* Tvo_GroupLoader::TypeRecord() {
  static ChannelType record = MakeChannelType("Dynamic Group Loader", kDynamicGroupLoaderType);
  return &record;
}

ChannelType Tvo_GroupLoader::GetChannelType() { return *TypeRecord(); }

Tvo_GroupLoader::~Tvo_GroupLoader() {
  if (registered_ && engine_) engine_->RemoveChannelFromEvent(this, kEventFrame);
}

void Tvo_GroupLoader::OneTimeInitialize() {
  // Registers once, and only when an engine is set; without one, frame events never drain the
  // queue.
  if (registered_ || !engine_) return;
  engine_->AddChannelToEvent(this, kEventFrame);
  registered_ = true;
}

void Tvo_GroupLoader::DoEvent(int event, unsigned long) {
  if (event == kEventFrame) LoadNext();
}

void Tvo_GroupLoader::QueueGroupLoad(const char* completeFilePath, const char* poolName) {
  // Null names and an empty pool name are ignored, so no queued entry has an empty pool.
  if (!completeFilePath || !poolName || poolName[0] == '\0') return;
  const bool queued = std::any_of(queue_.begin(), queue_.end(),
                                  [&](const QueuedLoad& load) { return SamePool(load.pool, poolName); });
  // A later request for a pool that is already queued is dropped with its file; the file queued
  // first is the one loaded.
  if (!queued) queue_.push_back({completeFilePath, poolName});
}

void Tvo_GroupLoader::NotifyDirectLoad(const char* poolName) {
  if (!poolName) return;
  // Removes every entry for the pool; because of the duplicate check, there is at most one.
  std::erase_if(queue_, [&](const QueuedLoad& load) { return SamePool(load.pool, poolName); });
}

void Tvo_GroupLoader::CancelPendingLoads() { queue_.clear(); }

// The load is taken off the queue before it starts: loading runs the new
// group's channels, which may queue or cancel loads themselves. A pool that
// was registered in the meantime is not loaded a second time.
void Tvo_GroupLoader::LoadNext() {
  if (queue_.empty() || !engine_) return;
  const QueuedLoad load = queue_.front();
  queue_.pop_front();
  if (engine_->GetPoolGroup(load.pool.c_str(), 0)) return;
  // A failed load is reported once and not retried, because its entry has already left the queue.
  if (!engine_->LoadChannelGroup(load.file.c_str(), load.pool.c_str()))
    engine_->showErrorMessage("Dynamic group loader: the group was not loaded:", load.file.c_str());
}
