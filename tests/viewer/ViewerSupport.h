#pragma once

// What the viewer's tests share: groups for it to play, and the viewer
// started in the background for tests that talk to it while it runs.

#include <optional>
#include <string>
#include <vector>

#include <EngineCore/foundation/Guid.h>

#include "TestSupport.h"

namespace viewertest {

// A group "Counting" whose start channel is a Lua script linked to the value
// channel `counterName` (child 0) and, when `extraType` is given, to a channel
// of that type (child 1), made with the plug-ins of `installDir`.
std::string WriteScriptGroup(const std::string& path, const char* script,
                             const std::string& installDir = testsupport::BuildEngineDir(),
                             const std::optional<GUID>& extraType = std::nullopt,
                             const std::string& counterName = "Counter");

// The script counts its calls into the value channel `counterName`.
std::string WriteCountingGroup(const std::string& path, const std::string& counterName = "Counter");

// A program run in the background with its output in files of `scratch`.
class BackgroundRun {
 public:
  BackgroundRun(const std::string& program, const std::vector<std::string>& args, const testsupport::TempDir& scratch);
  ~BackgroundRun();
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  // Waits (up to `seconds`) for standard error to hold `text`; the text
  // from there to the end of its line.
  std::optional<std::string> WaitForError(const std::string& text, double seconds = 30);
  // Sends SIGINT and waits for the program to end; its exit status, -1 when
  // it did not end in time.
  int Interrupt(double seconds = 30);
  std::string Out() const;
  std::string Err() const;

 private:
  const testsupport::TempDir& scratch_;
  std::string pid_;
  bool ended_ = false;
};

}  // namespace viewertest
