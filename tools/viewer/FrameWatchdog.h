#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace viewer {

// Ends a run whose frame does not return. Any plug-in's frame may hang (a
// script in an endless loop, a channel waiting for ever), and the frame loop
// cannot look at its budget while it waits for the frame. Once the run should
// stop (its time is spent, or it was interrupted) and the channel code in
// progress has not returned within the grace time, the watchdog calls
// `abandon` on its own thread; `abandon` must end the process.
class FrameWatchdog {
 public:
  // `seconds` < 0: no time limit.
  FrameWatchdog(double seconds, double graceSeconds, std::function<bool()> interrupted,
                std::function<void(long frame)> abandon);
  ~FrameWatchdog();
  FrameWatchdog(const FrameWatchdog&) = delete;
  FrameWatchdog& operator=(const FrameWatchdog&) = delete;

  // Around every stretch of channel code of frame `frame` (the frame itself,
  // and the reading of the watched values after it).
  void Enter(long frame) {
    frame_.store(frame, std::memory_order_relaxed);
    inChannelCode_.store(true, std::memory_order_release);
  }
  void Leave() { inChannelCode_.store(false, std::memory_order_release); }

 private:
  void Watch();

  const double seconds_, graceSeconds_;
  const std::function<bool()> interrupted_;
  const std::function<void(long)> abandon_;
  std::atomic<bool> inChannelCode_{false};
  std::atomic<long> frame_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;  // guarded by mutex_
  std::thread thread_;
};

}  // namespace viewer
