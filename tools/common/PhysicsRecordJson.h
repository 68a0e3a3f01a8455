#pragma once

// The records of the physics channel types in a description: each type's
// record lives under one key ("body", "plane", "joint", "world") with one
// member per field. varnel-build reads them, varnel-inspect writes them.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include <EngineCore/foundation/Guid.h>
#include <EngineCore/plugins/PhysicsRecords.h>
#include <EngineCore/plugins/PhysicsTypes.h>

#include "JsonNumbers.h"

namespace buildtools {

using PhysicsRecord = std::variant<physics::BodyRecord, physics::PlaneRecord, physics::HingeRecord,
                                   physics::BallRecord, physics::WorldRecord>;

inline constexpr const char* kPhysicsRecordKeys[] = {"body", "plane", "joint", "world"};

// The record of a physics type, at its defaults; nothing for other types.
inline std::optional<PhysicsRecord> PhysicsRecordOf(const GUID& type) {
  if (type == kRigidBodyType) return physics::BodyRecord{};
  if (type == kStaticPlaneType) return physics::PlaneRecord{};
  if (type == kHingeJointType) return physics::HingeRecord{};
  if (type == kBallJointType) return physics::BallRecord{};
  if (type == kWorldSettingsType) return physics::WorldRecord{};
  return std::nullopt;
}

inline const char* RecordKey(const PhysicsRecord& record) {
  static constexpr const char* keys[] = {"body", "plane", "joint", "joint", "world"};
  return keys[record.index()];
}

// ---- to JSON -----------------------------------------------------------------------------

inline nlohmann::json FieldJson(float value) { return static_cast<double>(value); }
inline nlohmann::json FieldJson(std::int32_t value) { return value; }
inline nlohmann::json FieldJson(physics::BodyShape shape) {
  if (shape == physics::BodyShape::kSphere) return "sphere";
  if (shape == physics::BodyShape::kBox) return "box";
  return static_cast<std::int32_t>(shape);  // shown as the number the file holds
}
inline nlohmann::json FieldJson(const physics::Vector3& v) {
  return nlohmann::json::array({static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z)});
}

inline nlohmann::json RecordJson(const PhysicsRecord& record) {
  nlohmann::json object = nlohmann::json::object();
  std::visit([&](const auto& r) { physics::VisitFields(r, [&](const char*, const char* key, const auto& field) {
               object[key] = FieldJson(field);
             }); },
             record);
  return object;
}

// ---- from JSON ---------------------------------------------------------------------------

// Reads one member into its field; the text says what the member must be.
inline std::optional<std::string> ReadField(const nlohmann::json& value, float& field) {
  if (!toolsupport::ToFloat(value, field)) return "must be a number a 32-bit float holds";
  return std::nullopt;
}

inline std::optional<std::string> ReadField(const nlohmann::json& value, std::int32_t& field) {
  if (!value.is_number_integer()) return "must be a whole number";
  const auto number = value.get<long long>();
  if (number < INT32_MIN || number > INT32_MAX) return "is out of range";
  field = static_cast<std::int32_t>(number);
  return std::nullopt;
}

inline std::optional<std::string> ReadField(const nlohmann::json& value, physics::BodyShape& field) {
  if (value == "sphere") field = physics::BodyShape::kSphere;
  else if (value == "box") field = physics::BodyShape::kBox;
  else return "must be \"sphere\" or \"box\"";
  return std::nullopt;
}

inline std::optional<std::string> ReadField(const nlohmann::json& value, physics::Vector3& field) {
  physics::Vector3 v;
  if (!value.is_array() || value.size() != 3 || !toolsupport::ToFloat(value[0], v.x) ||
      !toolsupport::ToFloat(value[1], v.y) || !toolsupport::ToFloat(value[2], v.z))
    return "must be three numbers [x, y, z]";
  field = v;
  return std::nullopt;
}

// Fills `record` from the members of `object`; members left out keep the
// record's defaults. The text of the first fault, or nothing.
inline std::optional<std::string> ReadRecord(const nlohmann::json& object, PhysicsRecord& record) {
  if (!object.is_object()) return std::string("must be an object");
  std::optional<std::string> fault;
  std::set<std::string> keys;
  std::string known;
  std::visit([&](auto& r) { physics::VisitFields(r, [&](const char*, const char* key, auto& field) {
               keys.insert(key);
               known += std::string(known.empty() ? "" : ", ") + "\"" + key + "\"";
               const auto member = object.find(key);
               if (fault || member == object.end()) return;
               if (auto problem = ReadField(*member, field)) fault = std::string("\"") + key + "\" " + *problem;
             }); },
             record);
  if (fault) return fault;
  for (const auto& [key, value] : object.items()) {
    if (!keys.count(key))
      return "\"" + key + "\" is not a member of this record (expected " + known + ")";
  }
  return std::nullopt;
}

// Why the simulation would leave the record out; null when it would not.
inline const char* RecordProblem(const PhysicsRecord& record) {
  return std::visit([](const auto& r) { return physics::Problem(r); }, record);
}

}  // namespace buildtools
