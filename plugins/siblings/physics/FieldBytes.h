/*
 * Lets the record loader and saver treat every field type alike. Overloads of FieldSize,
 * EncodeField and DecodeField are chosen by the field's type, so a generic visitor can size a
 * buffer, write a field into it and read the field back. Every encoding fits in
 * kLargestFieldBytes.
 */
#pragma once

// The file form of one field of a physics record: little-endian 32-bit
// numbers, three of them for a vector.

#include <cstddef>
#include <cstdint>

#include <EngineCore/plugins/WordBytes.h>

#include "PhysicsRecords.h"

namespace physics {

// The size of a Vector3, the largest field; callers size their stack buffers by it.
inline constexpr std::size_t kLargestFieldBytes = 12;

inline std::size_t FieldSize(const float&) { return 4; }
inline std::size_t FieldSize(const std::int32_t&) { return 4; }
inline std::size_t FieldSize(const BodyShape&) { return 4; }
inline std::size_t FieldSize(const Vector3&) { return 12; }

inline void EncodeField(float value, unsigned char* bytes) { EncodeFloat(value, bytes); }
// Signed numbers go through the unsigned word, so -1 is stored as 0xFFFFFFFF and decodes back to
// -1.
inline void EncodeField(std::int32_t value, unsigned char* bytes) {
  EncodeWord(static_cast<std::uint32_t>(value), bytes);
}
// A shape is stored as its enum number, for example kBox as 1.
inline void EncodeField(BodyShape shape, unsigned char* bytes) { EncodeField(static_cast<std::int32_t>(shape), bytes); }
inline void EncodeField(const Vector3& v, unsigned char* bytes) {
  EncodeFloat(v.x, bytes);
  EncodeFloat(v.y, bytes + 4);
  EncodeFloat(v.z, bytes + 8);
}

inline void DecodeField(const unsigned char* bytes, float& value) { value = DecodeFloat(bytes); }
inline void DecodeField(const unsigned char* bytes, std::int32_t& value) {
  value = static_cast<std::int32_t>(DecodeWord(bytes));
}
inline void DecodeField(const unsigned char* bytes, BodyShape& shape) {
  // Any stored number becomes a BodyShape, including one that names no shape; Problem rejects
  // those.
  shape = static_cast<BodyShape>(static_cast<std::int32_t>(DecodeWord(bytes)));
}
// The components are read from offsets 0, 4 and 8, in the same x, y, z order that EncodeField
// writes.
inline void DecodeField(const unsigned char* bytes, Vector3& v) {
  v = {DecodeFloat(bytes), DecodeFloat(bytes + 4), DecodeFloat(bytes + 8)};
}

}  // namespace physics
