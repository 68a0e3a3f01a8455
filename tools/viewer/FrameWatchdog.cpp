/*
 * Runs a background thread that checks every 50 ms whether the run should end. If a frame is still
 * inside channel code at that point and the same frame stays there for graceSeconds_, the thread
 * calls abandon_.
 */
#include "FrameWatchdog.h"

#include <chrono>

namespace viewer {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLookInterval = std::chrono::milliseconds(50);

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

FrameWatchdog::FrameWatchdog(double seconds, double graceSeconds, std::function<bool()> interrupted,
                             std::function<void(long)> abandon)
    : seconds_(seconds),
      graceSeconds_(graceSeconds),
      interrupted_(std::move(interrupted)),
      abandon_(std::move(abandon)),
      thread_([this] { Watch(); }) {}

FrameWatchdog::~FrameWatchdog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

// Times stay doubles: a budget such as 1e300 seconds must not overflow a
// clock duration.
void FrameWatchdog::Watch() {
  const Clock::time_point start = Clock::now();
  bool overdue = false;
  Clock::time_point overdueSince;
  long overdueFrame = -1;
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, kLookInterval, [this] { return stopping_; })) {
    const bool shouldStop = (seconds_ >= 0 && SecondsSince(start) >= seconds_) || interrupted_();
    const bool stuck = shouldStop && inChannelCode_.load(std::memory_order_acquire);
    const long frame = frame_.load(std::memory_order_relaxed);
    // Leaving channel code, or moving to a new frame, restarts the grace period. Example: with
    // seconds 10 and grace 2, frame 7 still stuck at 10 s is abandoned at about 12 s unless the
    // frame changes.
    if (!stuck || (overdue && frame != overdueFrame)) {
      overdue = false;
      if (!stuck) continue;
    }
    if (!overdue) {
      overdue = true;
      overdueSince = Clock::now();
      overdueFrame = frame;
    } else if (SecondsSince(overdueSince) >= graceSeconds_) {
      // The mutex is released before abandon_ runs, and the thread ends after it returns.
      lock.unlock();
      abandon_(frame);
      return;
    }
  }
}

}  // namespace viewer
