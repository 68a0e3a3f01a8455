/*
 * Draws the engine's progress reports as one line on standard error that rewrites itself in place.
 * The constructor installs Show as the progress handler only when standard error is a terminal.
 * The destructor removes the handler and ends any line still shown. Show and Clear share one
 * function-local Line, used under its mutex. `what` names the work on screen, `started` decides
 * whether a finished line is kept, and `drawn` limits how often it is redrawn.
 */
#include "ProgressLine.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

#include <EngineCore/foundation/Progress.h>
#include <EngineCore/platform/MessageBoxes.h>

namespace viewer {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr auto kWorthKeeping = std::chrono::milliseconds(500);
constexpr std::size_t kLongestWhat = 60;

// The line on screen: what it shows and since when.
struct Line {
  std::mutex mutex;
  std::string what;  // empty: no line on screen
  Clock::time_point started, drawn;
};

Line& TheLine() {
  static Line line;
  return line;
}

std::string Amount(std::uint64_t value, const char* unit) {
  char text[64];
  // Only the unit "bytes" is scaled. For example, 1536 bytes gives "1.5 KiB" and 3145728 gives
  // "3.0 MiB". Any other unit prints the plain count followed by the unit.
  if (std::string(unit) == "bytes" && value >= 1024 * 1024)
    std::snprintf(text, sizeof text, "%.1f MiB", double(value) / (1024 * 1024));
  else if (std::string(unit) == "bytes" && value >= 1024)
    std::snprintf(text, sizeof text, "%.1f KiB", double(value) / 1024);
  else
    std::snprintf(text, sizeof text, "%llu %s", static_cast<unsigned long long>(value), unit);
  return text;
}

std::string Text(const ProgressReport& report) {
  // A missing name becomes empty. A name over 60 characters, say 100, keeps its last 57 behind
  // "..." to make 60 again.
  std::string what = report.what ? report.what : "";
  // The end of a long name tells most (the file), so the start is cut.
  if (what.size() > kLongestWhat) what = "..." + what.substr(what.size() - kLongestWhat + 3);
  const char* unit = report.unit ? report.unit : "";
  std::string text = what + ": " + Amount(report.done, unit);
  if (report.total > 0) {
    text += " of " + Amount(report.total, unit);
    char percent[16];
    // The fraction is truncated, not rounded: 999 of 1000 shows 99%.
    std::snprintf(percent, sizeof percent, " (%d%%)", int(100.0 * double(report.done) / double(report.total)));
    text += percent;
  }
  return text;
}

}  // namespace

ProgressLine::ProgressLine() {
  // Without a terminal no handler is installed, so Show is never called and the destructor does
  // nothing.
  if (!platform::StandardErrorIsTerminal()) return;
  SetProgressHandler(&ProgressLine::Show);
  installed_ = true;
}

ProgressLine::~ProgressLine() {
  if (!installed_) return;
  SetProgressHandler(nullptr);
  Line& line = TheLine();
  std::lock_guard lock(line.mutex);
  // A line still on screen is ended with a newline, so later output starts on a fresh line.
  if (!line.what.empty()) std::fputs("\n", stderr);
  line.what.clear();
}

void ProgressLine::Clear() {
  Line& line = TheLine();
  std::lock_guard lock(line.mutex);
  // Clear writes nothing when there is no line or it is already erased, so repeated calls are
  // harmless. Resetting `drawn` lets the next report pass the redraw check and draw at once.
  if (line.what.empty() || line.drawn == Clock::time_point()) return;
  std::fputs("\r\x1b[K", stderr);
  line.drawn = Clock::time_point();
}

void ProgressLine::Show(const ProgressReport& report) {
  Line& line = TheLine();
  std::lock_guard lock(line.mutex);
  const Clock::time_point now = Clock::now();
  const std::string what = report.what ? report.what : "";
  // A new name resets the timers, and the zeroed `drawn` makes this same report draw immediately.
  if (line.what != what) {
    // Another piece of work takes the line over.
    if (report.finished) return;
    line.what = what;
    line.started = now;
    line.drawn = Clock::time_point();
  }
  // "\r\x1b[K" returns to the start of the line and erases to its end. Work that started 300 ms
  // ago is erased; work from 2 s ago is reprinted and kept with a newline.
  if (report.finished) {
    // Short work leaves nothing; long work its last state.
    if (now - line.started < kWorthKeeping) std::fputs("\r\x1b[K", stderr);
    else std::fprintf(stderr, "\r%s\x1b[K\n", Text(report).c_str());
    line.what.clear();
  } else if (now - line.drawn >= kRedrawInterval) {
    // Reports that come within 100 ms of the last drawing change nothing on screen.
    std::fprintf(stderr, "\r%s\x1b[K", Text(report).c_str());
    line.drawn = now;
  }
  std::fflush(stderr);
}

}  // namespace viewer
