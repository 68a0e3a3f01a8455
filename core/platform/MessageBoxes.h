#pragma once

// Modal message boxes as a host sees them. The engine shows a box for the few
// messages that need a person's answer; a host decides how a box looks (a
// window, a terminal prompt, a log line) by installing a handler.

#include <functional>
#include <string>

#include "EngineCoreExport.h"
#include "PlatformTypes.h"

namespace platform {

enum class MessageBoxIcon { None, Error, Exclamation, Information };
enum class MessageBoxButtons { Ok, RetryCancel };
enum class MessageBoxAnswer { Ok, Retry, Cancel };
struct MessageBoxRequest {
  HWND owner = nullptr;
  std::string text;
  std::string caption;
  MessageBoxIcon icon = MessageBoxIcon::None;
  MessageBoxButtons buttons = MessageBoxButtons::Ok;
};
using MessageBoxHandler = std::function<MessageBoxAnswer(const MessageBoxRequest&)>;

// Without a handler a box is written to standard error and answered at once (OK,
// or Cancel for Retry/Cancel), so a headless run never waits. An empty handler
// restores that default. Returns the handler that was installed before.
ENGINECORE_API MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
// Whether standard input is a terminal a person can answer at.
ENGINECORE_API bool StandardInputIsTerminal();
// Whether standard error is a terminal, where a progress line can be redrawn.
ENGINECORE_API bool StandardErrorIsTerminal();

}  // namespace platform
