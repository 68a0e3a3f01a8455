#pragma once

struct ProgressReport;

namespace viewer {

// Shows the engine's progress reports (a download, a large group file, the
// loads of a queue) as one line on a terminal, redrawn in place at most ten
// times a second. Work that ends within half a second leaves no line behind;
// longer work leaves its last state. Nothing is shown when standard error is
// not a terminal. Installed for the viewer's lifetime.
class ProgressLine {
 public:
  ProgressLine();
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Takes the line off the screen before other output; the next report
  // draws it again below that output.
  static void Clear();

 private:
  static void Show(const ProgressReport& report);
  bool installed_ = false;
};

}  // namespace viewer
