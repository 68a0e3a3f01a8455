#pragma once

#include <stdexcept>
#include <utility>

#include <EngineCore/platform/EngineCoreExport.h>

// ODE ends the process after its error and debug reports (a failed check of
// its arguments, a misuse of a body or joint). Once a world channel exists,
// those reports arrive as this exception instead; its text is ODE's. Message
// reports (warnings) are discarded.
class VARNEL_PLUGIN_CLASS Tvo_ODE_Report : public std::runtime_error {
 public:
  Tvo_ODE_Report(int number, const char* text);
  ~Tvo_ODE_Report() override;

  // ODE's report number.
  int GetNumber() const { return number_; }

 private:
  int number_;
};

// Runs ODE calls so that a report ends only them: true when they ran
// through, false when ODE refused them. Every ODE call of a physics channel
// with values that ODE checks belongs inside one; a report outside any guard
// still ends the process.
template <typename Calls>
bool OdeGuarded(Calls&& calls) {
  try {
    std::forward<Calls>(calls)();
    return true;
  } catch (const Tvo_ODE_Report&) {
    return false;
  }
}
