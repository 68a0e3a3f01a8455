/*
 * Keeps a process-wide map from each waiting channel to the engine that queued it, guarded by one
 * mutex, with an atomic count mirroring the map's size. Enter adds a channel once; the
 * two-argument Leave and IsWaiting act only when the engine matches, while the one-argument Leave
 * drops the channel whatever engine it waits for.
 */
#include "RelinkQueue.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace relink_queue {
namespace {

std::mutex waitingMutex;
std::unordered_map<const Tvk_Channel*, const void*> waiting;  // channel → the engine it waits for
// Read without the lock by every channel that goes: almost always none wait.
std::atomic<std::size_t> waitingCount{0};

}  // namespace

bool Enter(const Tvk_Channel* channel, const void* engine) {
  const std::lock_guard<std::mutex> lock(waitingMutex);
  if (!waiting.emplace(channel, engine).second) return false;
  waitingCount = waiting.size();
  return true;
}

void Leave(const Tvk_Channel* channel) {
  // Skips the lock when the map is empty; every write to the count happens under the lock, after
  // the map changes.
  if (waitingCount.load(std::memory_order_relaxed) == 0) return;
  const std::lock_guard<std::mutex> lock(waitingMutex);
  waiting.erase(channel);
  waitingCount = waiting.size();
}

void Leave(const Tvk_Channel* channel, const void* engine) {
  const std::lock_guard<std::mutex> lock(waitingMutex);
  const auto found = waiting.find(channel);
  if (found == waiting.end() || found->second != engine) return;
  waiting.erase(found);
  waitingCount = waiting.size();
}

bool IsWaiting(const Tvk_Channel* channel, const void* engine) {
  const std::lock_guard<std::mutex> lock(waitingMutex);
  const auto found = waiting.find(channel);
  return found != waiting.end() && found->second == engine;
}

}  // namespace relink_queue
