#pragma once

// The blocks sibling plug-ins write after the base channel record: numbers
// as little-endian 32-bit words, read back only when the block has exactly
// the size it was written with.

#include <cstdint>
#include <cstring>

#include "BoundedText.h"
#include "EngineInterface.h"
#include "TvkFile.h"

inline void EncodeWord(std::uint32_t word, unsigned char* bytes) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(word >> (8 * i));
}

inline std::uint32_t DecodeWord(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

inline void EncodeFloat(float value, unsigned char* bytes) {
  std::uint32_t word = 0;
  std::memcpy(&word, &value, sizeof word);
  EncodeWord(word, bytes);
}

inline float DecodeFloat(const unsigned char* bytes) {
  const std::uint32_t word = DecodeWord(bytes);
  float value;
  std::memcpy(&value, &word, sizeof value);
  return value;
}

enum class BlockRead { kMissing, kRead, kBroken };

// Reads the block of `tag` when it comes next. A block of another size is
// skipped with a message and reads as missing; one that runs past the data
// ends the record. `owner` opens the messages ("Value channel").
inline BlockRead LoadFixedBlock(TvkFileLoader& loader, EngineInterface* engine, const char* owner, const char* tag,
                                void* data, std::uint32_t size) {
  if (!loader.GetInfoIfTag(tag)) return BlockRead::kMissing;
  char text[160];
  if (!loader.GetIfBlockInsideData()) {
    if (engine) {
      CopyText(text, owner, 80);
      AppendText(text, ": a block runs past the end of the data:", sizeof text - 1);
      engine->showErrorMessage(text, tag);
    }
    return BlockRead::kBroken;
  }
  if (loader.GetSizeDataBlock(false) != size) {
    if (engine) {
      CopyText(text, owner, 80);
      AppendText(text, ": skipped a block of unexpected size:", sizeof text - 1);
      engine->showErrorMessage(text, tag);
    }
    loader.SkipDataBlock();
    return BlockRead::kMissing;
  }
  loader.CopyTagDataToPointer(data, size);
  return BlockRead::kRead;
}
