#include "RelinkQueue.h"

#include <atomic>
#include <mutex>
#include <unordered_set>

namespace relink_queue {
namespace {

std::mutex waitingMutex;
std::unordered_set<const Tvk_Channel*> waiting;
// Read without the lock by every channel that goes: almost always none wait.
std::atomic<std::size_t> waitingCount{0};

}  // namespace

bool Enter(const Tvk_Channel* channel) {
  const std::lock_guard<std::mutex> lock(waitingMutex);
  if (!waiting.insert(channel).second) return false;
  waitingCount = waiting.size();
  return true;
}

void Leave(const Tvk_Channel* channel) {
  if (waitingCount.load(std::memory_order_relaxed) == 0) return;
  const std::lock_guard<std::mutex> lock(waitingMutex);
  waiting.erase(channel);
  waitingCount = waiting.size();
}

bool IsWaiting(const Tvk_Channel* channel) {
  const std::lock_guard<std::mutex> lock(waitingMutex);
  return waiting.count(channel) != 0;
}

}  // namespace relink_queue
