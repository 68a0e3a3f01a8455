/*
 * Carries plot samples and the start group's graph from the frame loop to the server's threads,
 * and turns them into JSON for the live page. Publish and PublishGraph stage data in the pending
 * members and copy it into the shared members only when try_lock succeeds. Finish does the same
 * copy under a blocking lock and marks the run ended. DataSince and Graph run on server threads:
 * they record the request time, which Watched reads, and copy the shared data under the mutex.
 */
#include "LiveFeed.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

namespace viewer {
namespace {

// A page that asked within this time counts as watching.
constexpr std::int64_t kWatchedMilliseconds = 3000;

// Uses the steady clock so that a change of wall-clock time cannot make Watched flip; only
// differences between two readings are used.
std::int64_t NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::string JsonText(const nlohmann::json& json) {
  // Gives compact text with no indentation and keeps UTF-8 as it is; invalid bytes become U+FFFD
  // instead of throwing.
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

LiveFeed::LiveFeed(std::string project, std::vector<std::string> names)
    : project_(std::move(project)), names_(std::move(names)) {}

bool LiveFeed::Watched() const {
  const std::int64_t last = lastRequest_.load(std::memory_order_relaxed);
  // lastRequest_ starts at -1, so nothing is watched before the first request. For example, a
  // request at 10000 is still watched at 12500, since 2500 < 3000, but no longer at 13000.
  return last >= 0 && NowMilliseconds() - last < kWatchedMilliseconds;
}

void LiveFeed::NoteRequest() { lastRequest_.store(NowMilliseconds(), std::memory_order_relaxed); }

// The caller must hold mutex_, and the lock parameter only documents that. Pending samples are
// appended in order and the oldest are dropped down to kKept. An empty pending graph means none
// was published, so the last graph stays.
void LiveFeed::HandOver(std::unique_lock<std::mutex>&) {
  for (auto& sample : pendingSamples_) samples_.push_back(std::move(sample));
  pendingSamples_.clear();
  while (samples_.size() > kKept) samples_.pop_front();
  if (!pendingGraph_.empty()) graph_.swap(pendingGraph_);
  pendingGraph_.clear();
}

void LiveFeed::Publish(PlotSample sample) {
  pendingSamples_.push_back(std::move(sample));
  // Nobody takes them while the lock is held; keep them no longer than the server would.
  if (pendingSamples_.size() > kKept) pendingSamples_.erase(pendingSamples_.begin());
  // try_to_lock keeps the frame loop from waiting behind a server thread; on failure the data
  // stays pending for the next Publish, PublishGraph or Finish.
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (lock.owns_lock()) HandOver(lock);
}

void LiveFeed::PublishGraph(std::string graph) {
  // A newer graph replaces one that was never handed over; only the latest is kept.
  pendingGraph_ = std::move(graph);
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (lock.owns_lock()) HandOver(lock);
}

void LiveFeed::Finish() {
  // Waits so the last samples reach the page; running_ false makes later answers report that the
  // run has ended.
  std::unique_lock lock(mutex_);
  HandOver(lock);
  running_ = false;
}

std::string LiveFeed::DataSince(long since) {
  // A data request also makes Watched true, so the frame loop starts gathering the graph.
  NoteRequest();
  std::vector<PlotSample> samples;
  bool running;
  {
    std::lock_guard lock(mutex_);
    running = running_;
    auto first = samples_.begin();
    // Samples are in frame order; the answer starts after `since`.
    while (first != samples_.end() && first->frame <= since) ++first;
    // Example: since = -1 with 5000 samples kept gives first = begin, and 5000 > 1000, so only the
    // latest 1000 are sent.
    if (std::size_t(samples_.end() - first) > kMostPerAnswer) first = samples_.end() - kMostPerAnswer;
    samples.assign(first, samples_.end());
  }
  nlohmann::json rows = nlohmann::json::array();
  for (const auto& sample : samples) {
    // A row is [frame, seconds, values…], the layout the page reads as s[0] and s[2 + index].
    nlohmann::json row = {sample.frame, sample.seconds};
    for (const auto& value : sample.values) {
      // JSON has no NaN or infinity, so missing or non-finite values become null.
      if (value && std::isfinite(*value)) row.push_back(*value);
      else row.push_back(nullptr);
    }
    rows.push_back(std::move(row));
  }
  const nlohmann::json answer = {{"project", project_}, {"names", names_}, {"running", running}, {"samples", rows}};
  return JsonText(answer);
}

std::string LiveFeed::Graph() {
  NoteRequest();
  std::lock_guard lock(mutex_);
  // Until a graph is handed over this is the text "null".
  return graph_;
}

}  // namespace viewer
