#pragma once

// The blocks sibling plug-ins write after the base channel record, read back
// only when a block has exactly the size it was written with.

#include <cstdint>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/foundation/BoundedText.h>
#include <EngineCore/group/TvkFile.h>

#include "WordBytes.h"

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
