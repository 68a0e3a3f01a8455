#pragma once

#include "ImageDecoder.h"
#include "Tvo_TextureChannel.h"

// The texture channel: holds the pixels of the last image it was given.
// The pixels come from files at run time and are not kept in its record.
class Tvo_Texture final : public Tvo_TextureChannel {
 public:
  static ChannelType* TypeRecord();

  Tvo_Texture();

  bool SetImageFile(const void* bytes, int count) override;
  void SetPixels(int width, int height, const unsigned char* rgba) override;
  int GetWidth() override;
  int GetHeight() override;
  const unsigned char* GetPixels() override;

 private:
  texture::DecodedImage image_;
};
