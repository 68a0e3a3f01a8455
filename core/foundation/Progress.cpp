/*
 * Keeps the single installed progress handler in an atomic, so it can be swapped and read from any
 * thread.
 */
#include "Progress.h"

#include <atomic>

namespace {

std::atomic<ProgressHandler> installedHandler{nullptr};

}  // namespace

ProgressHandler SetProgressHandler(ProgressHandler handler) { return installedHandler.exchange(handler); }

void ReportProgress(const ProgressReport& report) {
  if (ProgressHandler handler = installedHandler.load(std::memory_order_acquire)) handler(report);
}
