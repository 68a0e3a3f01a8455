#pragma once

#include <type_traits>

#include "Tvo_ODE_Report.h"

namespace ode_world {

// What `make` answers, or `fallback` (null, 0) when ODE reported on it.
template <typename Make, typename Result = std::invoke_result_t<Make>>
Result GuardedResult(Make&& make, Result fallback = Result{}) {
  Result result = fallback;
  if (!OdeGuarded([&] { result = make(); })) result = fallback;
  return result;
}

}  // namespace ode_world
