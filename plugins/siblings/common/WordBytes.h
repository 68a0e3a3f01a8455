/*
 * Converts 32-bit words and floats to and from four little-endian bytes, whatever the machine's
 * byte order; a float travels as its bit pattern.
 */
#pragma once

// Numbers in the records of sibling plug-ins: little-endian 32-bit words.

#include <cstdint>
#include <cstring>

inline void EncodeWord(std::uint32_t word, unsigned char* bytes) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(word >> (8 * i));
}

// For example, the bytes 01 02 00 00 decode to 0x0201, which is 513.
inline std::uint32_t DecodeWord(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

inline void EncodeFloat(float value, unsigned char* bytes) {
  std::uint32_t word = 0;
  std::memcpy(&word, &value, sizeof word);
  EncodeWord(word, bytes);
}

// memcpy moves the bits without breaking the aliasing rules that a pointer cast would.
inline float DecodeFloat(const unsigned char* bytes) {
  const std::uint32_t word = DecodeWord(bytes);
  float value;
  std::memcpy(&value, &word, sizeof value);
  return value;
}
