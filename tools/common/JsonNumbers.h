#pragma once

// Numbers read from the JSON texts the tools are given. A value channel and a
// value cell hold 32-bit floats: a number beyond them is refused rather than
// turned into infinity.

#include <cfloat>

#include <nlohmann/json.hpp>

namespace toolsupport {

// A number a 32-bit float can hold, rounded to the nearest float.
inline bool ToFloat(const nlohmann::json& value, float& out) {
  if (!value.is_number()) return false;
  const double number = value.get<double>();
  if (!(number >= -FLT_MAX && number <= FLT_MAX)) return false;
  out = static_cast<float>(number);
  return true;
}

}  // namespace toolsupport
