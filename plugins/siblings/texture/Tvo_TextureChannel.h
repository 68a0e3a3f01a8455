#pragma once

#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/foundation/Guid.h>

// The texture channel type: a channel that holds one image as 8-bit RGBA
// pixels, rows top to bottom. Its operations follow those of Tvk_Channel in
// this order.
inline constexpr GUID kTextureChannelType{0xD2846B1F, 0x3E95, 0x4C07, {0x8A, 0x6B, 0x5F, 0x19, 0xC0, 0xE7, 0xA3, 0x24}};

class Tvo_TextureChannel : public Tvk_Channel {
 public:
  // Decodes the bytes of an image file (PNG, JPEG, BMP and other common
  // kinds). Bytes that are no readable image leave an empty texture and a
  // message; the answer tells which happened.
  virtual bool SetImageFile(const void* bytes, int count) = 0;
  // Takes a copy of width * height RGBA pixels that were decoded elsewhere;
  // no pixels, or a size that does not fit, leave an empty texture.
  virtual void SetPixels(int width, int height, const unsigned char* rgba) = 0;
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  // Null while the texture is empty.
  virtual const unsigned char* GetPixels() = 0;
};
