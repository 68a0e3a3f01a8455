/*
 * Decodes an in-memory image file with stb_image into 8-bit RGBA, reading only the header first so
 * that images over kMaxImagePixels are refused before they are decoded.
 */
#include "ImageDecoder.h"

#include <climits>

#include <stb_image.h>

namespace texture {

bool DecodeImage(const void* bytes, std::size_t count, DecodedImage& out) {
  // stb_image takes the length as an int, so counts above INT_MAX are refused rather than cut
  // down.
  if (!bytes || count == 0 || count > static_cast<std::size_t>(INT_MAX)) return false;
  const auto* data = static_cast<const stbi_uc*>(bytes);
  const int length = static_cast<int>(count);
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(data, length, &width, &height, &channels)) return false;
  if (width <= 0 || height <= 0 ||
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > kMaxImagePixels) {
    return false;
  }
  // The 4 asks for four channels whatever the file holds, so the buffer is always RGBA.
  stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
  if (!pixels) return false;
  out.rgba = PixelBuffer(pixels, stbi_image_free);
  out.width = width;
  out.height = height;
  return true;
}

}  // namespace texture
