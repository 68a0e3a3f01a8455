#pragma once

// Long work (a download, a large group file, the loads of a queue) tells how
// far it got; the host decides whether and how to show it, the engine shows
// nothing itself. Reports may come from any thread, so a handler must be
// safe to call from several at once.

#include <cstdint>

#include "platform/EngineCoreExport.h"

struct ProgressReport {
  const char* what = "";      // what is being done: an address, a file name
  const char* unit = "";      // what `done` and `total` count: "bytes", "channels", "loads"
  std::uint64_t done = 0;
  std::uint64_t total = 0;    // 0: not known
  bool finished = false;      // the last report of this piece of work, done or not
};

using ProgressHandler = void (*)(const ProgressReport& report);

// Installs the handler (null: none) and answers the one installed before.
ENGINECORE_API ProgressHandler SetProgressHandler(ProgressHandler handler);

// Hands the report to the installed handler, if there is one.
ENGINECORE_API void ReportProgress(const ProgressReport& report);
