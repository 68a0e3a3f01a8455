#pragma once

#include <cstddef>
#include <vector>

namespace texture {

// The largest image a texture takes: 64 Mi pixels, 256 MiB of RGBA.
inline constexpr std::size_t kMaxImagePixels = std::size_t{64} << 20;

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;  // width * height * 4 bytes, rows top to bottom
};

// Decodes an image file held in memory (PNG, JPEG, BMP, GIF, TGA, PSD, PNM,
// HDR) into 8-bit RGBA. False, leaving `out` as it was, for bytes that are no
// readable image or an image larger than kMaxImagePixels; the size is checked
// before any pixel memory is taken. Safe to call on any thread.
bool DecodeImage(const void* bytes, std::size_t count, DecodedImage& out);

}  // namespace texture
