/*
 * Gathers, for each watched name, every value channel of that name (ignoring case) in the channel
 * groups present at the moment of reading. Each frame's values go to standard output, an optional
 * CSV file and, on request, a history for a plot. Read takes no lock and returns a FrameValues.
 * Report, Flush, CloseCsv and WritePlot take the mutex, so outputs can be finished from another
 * thread. Every output keeps the columns in the order of the watched names.
 */
#include "ValueWatch.h"

#include <cctype>

#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>
#include <EngineCore/plugins/Tvo_FloatChannel.h>

namespace viewer {
namespace {

bool SameNameIgnoringCase(const char* a, const std::string& b) {
  if (!a) return false;
  std::size_t i = 0;
  for (; a[i] && i < b.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  // Both strings must end together: "abc" does not match "abcd".
  return a[i] == '\0' && i == b.size();
}

// A channel name may hold the separator, quotes or a line break; quoted, it
// stays one column, so the columns keep the order of the watched names.
std::string CsvField(const std::string& text) {
  // Quoting doubles inner quotes: a name he"y,x becomes "he""y,x".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace

ValueWatch::~ValueWatch() {
  if (csv_) std::fclose(csv_);
}

// This takes no lock, so it must run before any other thread can Report or Flush.
bool ValueWatch::OpenCsv(const std::string& path) {
  csv_ = std::fopen(path.c_str(), "w");
  if (!csv_) return false;
  std::fprintf(csv_, "frame,time");
  for (const auto& name : names_) std::fprintf(csv_, ",%s", CsvField(name).c_str());
  std::fprintf(csv_, "\n");
  return true;
}

bool ValueWatch::CloseCsv() {
  std::lock_guard lock(mutex_);
  if (!csv_) return true;
  // The error flag is read before fclose, since the stream cannot be queried afterwards. fclose
  // also flushes, so its result counts as well.
  const bool written = !std::ferror(csv_);
  const bool closed = std::fclose(csv_) == 0;
  csv_ = nullptr;
  return written && closed;
}

std::vector<float> ValueWatch::ValuesNamed(EngineInterface* engine, const std::string& name) const {
  std::vector<float> values;
  const int groups = engine->GetChannelGroupCount();
  for (int g = 0; g < groups; ++g) {
    Tvk_ChannelGroup* group = engine->GetChannelGroup(g);
    if (!group) continue;
    const int channels = group->GetChannelCount();
    for (int c = 0; c < channels; ++c) {
      Tvk_Channel* channel = group->GetChannel(c);
      if (!channel || !SameNameIgnoringCase(channel->GetChannelName(), name)) continue;
      // A channel with a matching name but another base type is skipped; only that check makes the
      // cast below valid.
      if (channel->GetChannelType().baseGuid != kValueChannelType) continue;
      values.push_back(static_cast<Tvo_FloatChannel*>(channel)->GetFloat());
    }
  }
  return values;
}

FrameValues ValueWatch::Read(EngineInterface* engine, long frame, double seconds) const {
  FrameValues values{{frame, seconds, {}}, {}};
  for (const auto& name : names_) {
    values.all.push_back(ValuesNamed(engine, name));
    const auto& found = values.all.back();
    // The sample keeps only the first channel found for each name, or nothing when there is none.
    values.sample.values.push_back(found.empty() ? std::nullopt : std::optional<float>(found.front()));
  }
  return values;
}

// Standard output shows every channel of a name; the CSV column holds the
// first one, and stays empty while none exists.
void ValueWatch::Report(FrameValues values) {
  std::lock_guard lock(mutex_);
  const PlotSample& sample = values.sample;
  std::printf("frame %ld  %.3fs", sample.frame, sample.seconds);
  if (csv_) std::fprintf(csv_, "%ld,%.6f", sample.frame, sample.seconds);
  for (std::size_t i = 0; i < names_.size(); ++i) {
    std::printf("  %s =", names_[i].c_str());
    if (values.all[i].empty()) std::printf(" (none)");
    for (float value : values.all[i]) std::printf(" %g", value);
    if (csv_) {
      if (values.all[i].empty()) std::fprintf(csv_, ",");
      else std::fprintf(csv_, ",%g", values.all[i].front());
    }
  }
  std::printf("\n");
  if (csv_) std::fprintf(csv_, "\n");
  // Without KeepHistory the sample is dropped. The full per-name lists are never kept.
  if (keepHistory_) history_.push_back(std::move(values.sample));
}

void ValueWatch::Flush() {
  std::lock_guard lock(mutex_);
  if (csv_) std::fflush(csv_);
  std::fflush(stdout);
}

bool ValueWatch::WritePlot(const std::string& path, const std::string& title, bool timeAxis, std::string& error) {
  std::lock_guard lock(mutex_);
  // The layout and the drawing both use the history as it stands under the lock, so a Report in
  // the meantime cannot change it.
  return viewer::WritePlot(path, LayOutPlot(names_, history_, title, timeAxis), history_, error);
}

}  // namespace viewer
