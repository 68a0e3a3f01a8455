#pragma once

#include <atomic>
#include <string>

#include <EngineCore/foundation/Diagnostics.h>

class EngineInterface;

namespace viewer {

// Writes engine messages to standard error and passes each on to the sink
// that was installed before (the engine's error log, which also shows the
// message boxes). Messages for the user (the three user emitters) are always
// written; developer messages (debug, error and info emitters) only when
// asked for, else counted, so a clean run does not show an "error" that is
// none.
class ConsoleSink : public DebugOutPut {
 public:
  ConsoleSink(DebugOutPut* next, bool showDeveloperMessages)
      : next_(next), showDeveloperMessages_(showDeveloperMessages) {}
  void ShowDebugMessage(DebugMessage* message) override;

  bool ShowsDeveloperMessages() const { return showDeveloperMessages_; }
  // Counts a developer message (or debug line) that was not written.
  void HoldBack() { ++heldBack_; }
  // "N engine messages; --verbose shows them" when any were held back.
  void PrintHeldBackCount() const;

 private:
  DebugOutPut* next_;
  std::atomic<bool> showDeveloperMessages_;
  std::atomic<int> heldBack_{0};
};

// Message boxes go to standard error and are answered with their default, so
// a run never waits for a person.
void InstallConsoleMessageBoxes();

// Prints the engine's ten debug lines whenever one of them changes; they are
// developer output, shown as the sink shows developer messages.
class DebugLineWatch {
 public:
  void PrintChanges(EngineInterface* engine, ConsoleSink& sink);

 private:
  std::string lines_[10];
};

}  // namespace viewer
