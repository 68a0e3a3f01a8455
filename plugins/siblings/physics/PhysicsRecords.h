#pragma once

// The records of the physics channels: what a project sets, what the
// channels save after their base record (one tag per field, in the order
// below) and what the authoring tools read and write under the same keys.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace physics {

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;
};

enum class BodyShape : std::int32_t { kSphere = 0, kBox = 1 };

struct BodyRecord {
  BodyShape shape = BodyShape::kSphere;
  float radius = 0.5f;
  Vector3 size{1, 1, 1};
  float mass = 1;
  Vector3 position{};
  Vector3 velocity{};
  float friction = 0.5f;
  float bounce = 0;  // above 0: the body bounces
  float bounceVelocity = 0.1f;
  float slip = 0;
};

struct PlaneRecord {
  Vector3 normal{0, 1, 0};  // the plane normal·p = offset
  float offset = 0;
  float friction = 0.5f;
  float bounce = 0;
  float bounceVelocity = 0.1f;
  float slip = 0;
};

struct HingeRecord {
  Vector3 anchor{};
  Vector3 axis{0, 0, 1};
};

struct BallRecord {
  Vector3 anchor{};
};

// The world's own defaults.
struct WorldRecord {
  Vector3 gravity{0, -9.81f, 0};
  float timeFrameStep = 0.05f;
  std::int32_t frameFrequency = 0;       // 0 to 200; 0: off
  std::int32_t fixedFrameFrequency = 0;  // 0 to 1000 steps per frame; 0: off
  float erp = 0.2f;
  float cfm = 0.00001f;
  float softErp = 0.1f;
  float softCfm = 0.1f;
};

template <typename Record, typename Plain>
concept RecordOf = std::same_as<std::remove_const_t<Record>, Plain>;

// visit(tag, key, field) for every field, in file order; `field` is a float,
// a Vector3, a std::int32_t or a BodyShape, const when the record is.
template <RecordOf<BodyRecord> Record, typename Visitor>
void VisitFields(Record& r, Visitor&& visit) {
  visit("RBSH", "shape", r.shape);
  visit("RBRA", "radius", r.radius);
  visit("RBSZ", "size", r.size);
  visit("RBMA", "mass", r.mass);
  visit("RBPO", "position", r.position);
  visit("RBVE", "velocity", r.velocity);
  visit("RBFR", "friction", r.friction);
  visit("RBBO", "bounce", r.bounce);
  visit("RBBV", "bounceVelocity", r.bounceVelocity);
  visit("RBSL", "slip", r.slip);
}

template <RecordOf<PlaneRecord> Record, typename Visitor>
void VisitFields(Record& r, Visitor&& visit) {
  visit("SPNO", "normal", r.normal);
  visit("SPOF", "offset", r.offset);
  visit("SPFR", "friction", r.friction);
  visit("SPBO", "bounce", r.bounce);
  visit("SPBV", "bounceVelocity", r.bounceVelocity);
  visit("SPSL", "slip", r.slip);
}

template <RecordOf<HingeRecord> Record, typename Visitor>
void VisitFields(Record& r, Visitor&& visit) {
  visit("JTAN", "anchor", r.anchor);
  visit("JTAX", "axis", r.axis);
}

template <RecordOf<BallRecord> Record, typename Visitor>
void VisitFields(Record& r, Visitor&& visit) {
  visit("JTAN", "anchor", r.anchor);
}

template <RecordOf<WorldRecord> Record, typename Visitor>
void VisitFields(Record& r, Visitor&& visit) {
  visit("WSGR", "gravity", r.gravity);
  visit("WSTS", "timeFrameStep", r.timeFrameStep);
  visit("WSFF", "frameFrequency", r.frameFrequency);
  visit("WSFX", "fixedFrameFrequency", r.fixedFrameFrequency);
  visit("WSER", "erp", r.erp);
  visit("WSCF", "cfm", r.cfm);
  visit("WSSE", "softErp", r.softErp);
  visit("WSSC", "softCfm", r.softCfm);
}

// ---- what the simulation accepts ----------------------------------------------------

inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Positive(float value) { return value > 0 && std::isfinite(value); }
inline bool NotNegative(float value) { return value >= 0 && std::isfinite(value); }
inline bool Positive(const Vector3& v) { return Positive(v.x) && Positive(v.y) && Positive(v.z); }
inline bool Direction(const Vector3& v) { return Finite(v) && (v.x != 0 || v.y != 0 || v.z != 0); }

// Why a surface cannot take part in contacts; null when it can.
inline const char* SurfaceProblem(float friction, float bounce, float bounceVelocity, float slip) {
  if (!NotNegative(friction)) return "the friction is not a finite number of at least 0";
  if (!NotNegative(bounce) || bounce > 1) return "the bounce is not a number from 0 to 1";
  if (!NotNegative(bounceVelocity)) return "the bounce velocity is not a finite number of at least 0";
  if (!NotNegative(slip)) return "the slip is not a finite number of at least 0";
  return nullptr;
}

// Why the record cannot be simulated; null when it can. Numbers that are not
// finite, and sizes or masses that are not above 0, would make ODE end the
// process or fill the world with NaN.
inline const char* Problem(const BodyRecord& r) {
  if (r.shape != BodyShape::kSphere && r.shape != BodyShape::kBox) return "the shape is neither a sphere nor a box";
  if (r.shape == BodyShape::kSphere && !Positive(r.radius)) return "the radius is not a finite number above 0";
  if (r.shape == BodyShape::kBox && !Positive(r.size)) return "the size is not three finite numbers above 0";
  if (!Positive(r.mass)) return "the mass is not a finite number above 0";
  if (!Finite(r.position)) return "the position is not three finite numbers";
  if (!Finite(r.velocity)) return "the velocity is not three finite numbers";
  return SurfaceProblem(r.friction, r.bounce, r.bounceVelocity, r.slip);
}

inline const char* Problem(const PlaneRecord& r) {
  if (!Direction(r.normal)) return "the normal is not three finite numbers with one of them nonzero";
  if (!std::isfinite(r.offset)) return "the offset is not a finite number";
  return SurfaceProblem(r.friction, r.bounce, r.bounceVelocity, r.slip);
}

inline const char* Problem(const HingeRecord& r) {
  if (!Finite(r.anchor)) return "the anchor is not three finite numbers";
  if (!Direction(r.axis)) return "the axis is not three finite numbers with one of them nonzero";
  return nullptr;
}

inline const char* Problem(const BallRecord& r) {
  return Finite(r.anchor) ? nullptr : "the anchor is not three finite numbers";
}

inline constexpr std::int32_t kMostFrameFrequency = 200;
inline constexpr std::int32_t kMostFixedFrameFrequency = 1000;

inline const char* Problem(const WorldRecord& r) {
  if (!Finite(r.gravity)) return "the gravity is not three finite numbers";
  if (!Positive(r.timeFrameStep)) return "the time frame step is not a finite number above 0";
  if (r.frameFrequency < 0 || r.frameFrequency > kMostFrameFrequency)
    return "the frame frequency is not a whole number from 0 to 200";
  if (r.fixedFrameFrequency < 0 || r.fixedFrameFrequency > kMostFixedFrameFrequency)
    return "the fixed frame frequency is not a whole number from 0 to 1000";
  if (!NotNegative(r.erp) || !NotNegative(r.cfm)) return "the ERP or CFM is not a finite number of at least 0";
  if (!NotNegative(r.softErp) || !NotNegative(r.softCfm))
    return "the soft ERP or CFM is not a finite number of at least 0";
  return nullptr;
}

}  // namespace physics
