/*
 * Holds one RGBA image, filled either by decoding the bytes of an image file or by copying pixels
 * decoded elsewhere. Each setter replaces the image, and any failure leaves the texture empty
 * rather than keeping the previous image.
 */
#include "Tvo_Texture.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/PluginExports.h>

ChannelType* Tvo_Texture::TypeRecord() {
  static ChannelType record = MakeChannelType("Texture", kTextureChannelType);
  return &record;
}

Tvo_Texture::Tvo_Texture() { SetChannelName("Texture"); }

bool Tvo_Texture::SetImageFile(const void* bytes, int count) {
  texture::DecodedImage decoded;
  // Decoding into a local means image_ is changed only once the result is known.
  if (count <= 0 || !texture::DecodeImage(bytes, static_cast<std::size_t>(count), decoded)) {
    image_ = texture::DecodedImage();
    if (engine_) engine_->showErrorMessage("Texture: the bytes are no readable image, texture left empty:", GetChannelName());
    return false;
  }
  image_ = std::move(decoded);
  return true;
}

void Tvo_Texture::SetPixels(int width, int height, const unsigned char* rgba) {
  // Emptied first, so each early return below leaves an empty texture.
  image_ = texture::DecodedImage();
  if (!rgba || width <= 0 || height <= 0 ||
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > texture::kMaxImagePixels) {
    return;
  }
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  texture::PixelBuffer copy(static_cast<unsigned char*>(std::malloc(size)), std::free);
  // On a failed allocation the texture stays empty, as cleared above.
  if (!copy) {
    if (engine_) engine_->showErrorMessage("Texture: not enough memory for the pixels of", GetChannelName());
    return;
  }
  std::memcpy(copy.get(), rgba, size);
  image_.rgba = std::move(copy);
  image_.width = width;
  image_.height = height;
}

int Tvo_Texture::GetWidth() { return image_.width; }

int Tvo_Texture::GetHeight() { return image_.height; }

const unsigned char* Tvo_Texture::GetPixels() { return image_.rgba.get(); }
