#pragma once

#include <cstddef>

#include <EngineCore/foundation/Guid.h>
#include <EngineCore/plugins/Tvo_TextChannel.h>

// The buffer channel type. Channels whose type record names it as their base
// are buffer channels: they hold a block of bytes. Their first two
// operations are those of a text channel (the bytes read as text, up to the
// first zero), the third sets the bytes.
inline constexpr GUID kBufferChannelType{0x57E2B9D4, 0x0F63, 0x4A1C, {0x9E, 0x85, 0xC2, 0xD7, 0x1A, 0x40, 0xB3, 0x6E}};

// The most a buffer holds, as much as the file loader fetches from an address.
inline constexpr std::size_t kMaxBufferBytes = std::size_t{256} << 20;

class Tvo_BufferChannel : public Tvo_TextChannel {
 public:
  // Keeps a copy of `count` bytes; null and 0 empty the buffer. A count
  // beyond kMaxBufferBytes is refused with a message and changes nothing.
  virtual void SetBuffer(const void* data, int count) = 0;
  // The bytes (null when empty) and their number. A zero always follows the
  // bytes, so a buffer that holds a text can be read as one.
  virtual const char* GetBuffer() = 0;
  virtual int GetBufferSize() = 0;
};
