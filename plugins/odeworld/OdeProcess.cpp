#include "internal/OdeProcess.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include <ode/ode.h>

#include "Tvo_ODE_Report.h"
#include "internal/CollisionObjects.h"

namespace ode_world {
namespace {

// ODE ends the process when an error or debug handler returns, so these
// never return: the report unwinds to the guard around the ODE call.
[[noreturn]] void RaiseReport(int number, const char* format, va_list arguments) {
  char text[512];
  std::vsnprintf(text, sizeof text, format ? format : "", arguments);
  throw Tvo_ODE_Report(number, text);
}

void DiscardMessage(int, const char*, va_list) {}

int collisionObjectClass = -1;
std::once_flag started;

}  // namespace

int StartOdeForProcess() {
  std::call_once(started, [] {
    dInitODE2(0);
    dAllocateODEDataForThread(dAllocateMaskAll);
    dSetErrorHandler(RaiseReport);
    dSetDebugHandler(RaiseReport);
    dSetMessageHandler(DiscardMessage);
    collisionObjectClass = RegisterCollisionObjectClass();
  });
  return collisionObjectClass;
}

}  // namespace ode_world

Tvo_ODE_Report::Tvo_ODE_Report(int number, const char* text) : std::runtime_error(text), number_(number) {}

Tvo_ODE_Report::~Tvo_ODE_Report() = default;
