/*
 * Routes engine diagnostics to standard error. ConsoleSink writes or counts each message and
 * forwards every one to the next sink. InstallConsoleMessageBoxes answers message boxes on the
 * console, and DebugLineWatch reports changes to the engine's debug lines using the same sink's
 * verbosity and counter.
 */
#include "ConsoleOutput.h"

#include <cstdio>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/platform/MessageBoxes.h>

#include "ProgressLine.h"

namespace viewer {
namespace {

constexpr int kMessageBoxType = 3;
constexpr int kFirstUserType = 4;

}  // namespace

void ConsoleSink::ShowDebugMessage(DebugMessage* message) {
  // Indexed by message type 0 to 6; any other type prints as "message".
  static const char* const kinds[] = {"debug", "error", "info", "message", "info", "warning", "error"};
  const int type = message->GetMessageType();
  const bool forUser = type >= kFirstUserType;
  // A message box is written by the box itself.
  if (type != kMessageBoxType) {
    if (forUser || showDeveloperMessages_) {
      ProgressLine::Clear();
      const char* kind = type >= 0 && type <= 6 ? kinds[type] : "message";
      const char* text = message->GetDebugMessage();
      std::fprintf(stderr, "%s%s: %s\n", forUser ? "" : "engine ", kind, text ? text : "");
    } else {
      HoldBack();
    }
  }
  // Forwarding happens for every type, including message boxes and held-back messages.
  if (next_) next_->ShowDebugMessage(message);
}

void ConsoleSink::PrintHeldBackCount() const {
  const int count = heldBack_;
  if (count > 0)
    std::fprintf(stderr, "%d engine message%s; --verbose shows %s\n", count, count == 1 ? "" : "s",
                 count == 1 ? "it" : "them");
}

void InstallConsoleMessageBoxes() {
  // On a terminal a person answers Retry/Cancel boxes; otherwise every box
  // takes its default answer at once, so a run without a person never waits.
  const bool ask = platform::StandardInputIsTerminal();
  platform::SetMessageBoxHandler([ask](const platform::MessageBoxRequest& box) {
    std::fprintf(stderr, "[message box] %s: %s\n", box.caption.c_str(), box.text.c_str());
    // Only Retry/Cancel boxes take an answer; any other box is reported and answered Ok.
    if (box.buttons != platform::MessageBoxButtons::RetryCancel) return platform::MessageBoxAnswer::Ok;
    if (!ask) return platform::MessageBoxAnswer::Cancel;
    std::fprintf(stderr, "Retry or Cancel? [r/C] ");
    std::fflush(stderr);
    char answer[16] = {};
    if (!std::fgets(answer, sizeof answer, stdin)) return platform::MessageBoxAnswer::Cancel;
    // Any reply not starting with r or R cancels, and so does end of input.
    return answer[0] == 'r' || answer[0] == 'R' ? platform::MessageBoxAnswer::Retry : platform::MessageBoxAnswer::Cancel;
  });
}

void DebugLineWatch::PrintChanges(EngineInterface* engine, ConsoleSink& sink) {
  if (!engine || !engine->engineInterfaceExt) return;
  for (int line = 0; line < 10; ++line) {
    const char* text = engine->engineInterfaceExt->GetDebug(line);
    const std::string current = text ? text : "";
    // lines_ starts empty, so the first call reports only lines that have text; a null line reads
    // as empty.
    if (current == lines_[line]) continue;
    lines_[line] = current;
    if (sink.ShowsDeveloperMessages()) std::fprintf(stderr, "[debug line %d] %s\n", line, current.c_str());
    else sink.HoldBack();
  }
}

}  // namespace viewer
