#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace texture {

// The largest image a texture takes: 64 Mi pixels, 256 MiB of RGBA.
inline constexpr std::size_t kMaxImagePixels = std::size_t{64} << 20;

// Pixel memory with the function that frees it: the decoder's own buffer is
// kept as it comes, never copied.
using PixelBuffer = std::unique_ptr<unsigned char[], void (*)(void*)>;

struct DecodedImage {
  int width = 0;
  int height = 0;
  PixelBuffer rgba{nullptr, std::free};  // width * height * 4 bytes, rows top to bottom; null when empty
};

// Decodes an image file held in memory (PNG, JPEG, BMP, GIF, TGA, PSD, PNM,
// HDR) into 8-bit RGBA. False, leaving `out` as it was, for bytes that are no
// readable image or an image larger than kMaxImagePixels; the size is checked
// before any pixel memory is taken. Safe to call on any thread.
bool DecodeImage(const void* bytes, std::size_t count, DecodedImage& out);

}  // namespace texture
