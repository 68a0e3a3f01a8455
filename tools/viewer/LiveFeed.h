#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ValuePlot.h"

namespace viewer {

// JSON text for the page; texts that are not UTF-8 (channel names come from
// files) have their bad bytes replaced rather than failing.
std::string JsonText(const nlohmann::json& json);

// What the live page shows, handed from the frame loop to the server's
// threads. The frame loop never waits here: it hands over with try_lock and
// keeps what it could not hand over for its next frame; the server copies
// under the lock and answers its clients outside it, so a slow client never
// holds a frame.
class LiveFeed {
 public:
  LiveFeed(std::string project, std::vector<std::string> names);

  // ---- the frame loop
  // Whether a page asked for data lately; the frame loop gathers the graph
  // only then.
  bool Watched() const;
  void Publish(PlotSample sample);
  // The start group's channel graph as JSON text.
  void PublishGraph(std::string graph);
  // The run has ended; what is pending is handed over, waiting if need be.
  void Finish();

  // ---- the server
  // The samples after frame `since` (at most the latest kMostPerAnswer) as JSON.
  std::string DataSince(long since);
  std::string Graph();

  static constexpr std::size_t kKept = 5000;
  static constexpr std::size_t kMostPerAnswer = 1000;

 private:
  void HandOver(std::unique_lock<std::mutex>& lock);
  void NoteRequest();

  const std::string project_;
  const std::vector<std::string> names_;
  std::atomic<std::int64_t> lastRequest_{-1};  // steady clock, milliseconds

  std::mutex mutex_;
  // Guarded by mutex_.
  std::deque<PlotSample> samples_;
  std::string graph_ = "null";
  bool running_ = true;
  // The frame loop's own.
  std::vector<PlotSample> pendingSamples_;
  std::string pendingGraph_;
};

}  // namespace viewer
