#pragma once

// Reads the blocks of a channel record from a loader that may hold anything:
// every stored size is checked against the data that remains before a byte
// is copied, and fixed-size fields are filled only from blocks of exactly
// their size.
//
// A record is many small blocks, so the reader parses them in place from the
// loader's bytes and moves the loader's read position once, when it goes,
// instead of asking the loader channel a dozen times per field. Nothing else
// may read from the loader while a reader lives.

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/Guid.h"

class EngineInterface;
class TvkFileLoader;

namespace channel_record {

enum class BlockRead {
  kMissing,   // the tag is not next; nothing moved
  kRead,      // the field was filled
  kUnusable,  // a block of another size; it was skipped, the field is unchanged
  kTruncated  // the block runs past the end; nothing more can be read
};

class RecordReader {
 public:
  RecordReader(TvkFileLoader& loader, EngineInterface* engine);
  ~RecordReader();

  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  // A lone tag: consumed when it is next.
  bool Marker(const char* tag);

  BlockRead Fixed(const char* tag, void* destination, std::uint32_t size);
  BlockRead Int32(const char* tag, std::int32_t& value);
  BlockRead Byte(const char* tag, std::uint8_t& value);
  BlockRead Guid(const char* tag, GUID& value);

  // A text block: its bytes up to the first terminator, at most maxChars of
  // them. `hasText` tells whether the block held any byte at all; `text` is
  // set only then.
  BlockRead Text(const char* tag, std::string& text, bool& hasText, std::size_t maxChars);

  // A block ran past the end of the data: the record is incomplete.
  bool Truncated() const { return truncated_; }

 private:
  std::size_t Remaining() const { return static_cast<std::size_t>(end_ - cursor_); }
  // Consumes the tag when it is next.
  bool TakeTag(const char* tag);
  // Past the tag: the block's size when its size field and data lie inside the
  // data. Otherwise reports, moves to the end and answers false.
  bool BlockInsideData(const char* tag, std::uint32_t& size);
  BlockRead SkipBlock(const char* tag, std::uint32_t size);

  TvkFileLoader& loader_;
  EngineInterface* engine_;
  const char* start_;   // the loader's read position when the reader came
  const char* cursor_;  // what has been read up to
  const char* end_;     // the end of the loaded bytes
  bool truncated_ = false;
};

}  // namespace channel_record
