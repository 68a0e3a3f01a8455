/*
 * Parses tagged, size-prefixed blocks straight out of the loader's buffer. The constructor takes
 * the buffer and the bytes remaining, reads move a cursor between them, and the destructor hands
 * the distance travelled back to the loader in one call. Every typed read goes through Fixed, and
 * text goes through Text; each matches the four-byte tag, checks the stored size against the
 * remaining bytes, and copies only then. After an overrun the reader is truncated, and every later
 * tag test fails.
 */
#include "RecordReader.h"

#include <cstring>

#include "LittleEndian.h"
#include "engine/EngineInterface.h"
#include "group/TvkFile.h"

namespace channel_record {
namespace {

constexpr std::size_t kTagBytes = 4;
constexpr std::size_t kSizeFieldBytes = 4;

}  // namespace

RecordReader::RecordReader(TvkFileLoader& loader, EngineInterface* engine) : loader_(loader), engine_(engine) {
  const int remaining = loader.GetRemainingSize();
  start_ = loader.GetBuffer();
  // With no buffer or nothing left, all three pointers stay null, so Remaining() is zero and every
  // read answers kMissing.
  if (!start_ || remaining <= 0) start_ = nullptr;
  cursor_ = start_;
  end_ = start_ ? start_ + remaining : nullptr;
}

RecordReader::~RecordReader() {
  // After a truncation the cursor sits at end_, so the loader is moved past all of its remaining
  // bytes.
  if (cursor_ != start_) loader_.AddBufferPos(static_cast<int>(cursor_ - start_));
}

bool RecordReader::TakeTag(const char* tag) {
  if (truncated_ || Remaining() < kTagBytes || std::memcmp(cursor_, tag, kTagBytes) != 0) return false;
  cursor_ += kTagBytes;
  return true;
}

bool RecordReader::Marker(const char* tag) { return TakeTag(tag); }

bool RecordReader::BlockInsideData(const char* tag, std::uint32_t& size) {
  if (Remaining() >= kSizeFieldBytes) {
    size = little_endian::GetU32(reinterpret_cast<const unsigned char*>(cursor_));
    // Written as a subtraction after checking that four bytes remain, so a huge stored size cannot
    // wrap; with 10 bytes left, sizes up to 6 pass.
    if (size <= Remaining() - kSizeFieldBytes) return true;
  }
  if (engine_) engine_->showErrorMessage("Tvk_Channel::LoadChannel: a block runs past the end of the data:", tag);
  cursor_ = end_;
  truncated_ = true;
  return false;
}

// A block that fits the data but not the field: another writer's form of it.
// The record goes on after it.
BlockRead RecordReader::SkipBlock(const char* tag, std::uint32_t size) {
  if (engine_) engine_->showErrorMessage("Tvk_Channel::LoadChannel: skipped a block of unexpected size:", tag);
  cursor_ += kSizeFieldBytes + size;
  return BlockRead::kUnusable;
}

BlockRead RecordReader::Fixed(const char* tag, void* destination, std::uint32_t size) {
  if (!TakeTag(tag)) return BlockRead::kMissing;
  std::uint32_t stored = 0;
  if (!BlockInsideData(tag, stored)) return BlockRead::kTruncated;
  if (stored != size) return SkipBlock(tag, stored);
  if (size > 0) std::memcpy(destination, cursor_ + kSizeFieldBytes, size);
  cursor_ += kSizeFieldBytes + size;
  return BlockRead::kRead;
}

BlockRead RecordReader::Int32(const char* tag, std::int32_t& value) {
  unsigned char bytes[4];
  const BlockRead result = Fixed(tag, bytes, sizeof bytes);
  if (result == BlockRead::kRead) value = little_endian::GetI32(bytes);
  return result;
}

BlockRead RecordReader::Byte(const char* tag, std::uint8_t& value) {
  unsigned char byte = 0;
  const BlockRead result = Fixed(tag, &byte, 1);
  if (result == BlockRead::kRead) value = byte;
  return result;
}

BlockRead RecordReader::Guid(const char* tag, GUID& value) {
  unsigned char bytes[little_endian::kGuidSize];
  const BlockRead result = Fixed(tag, bytes, sizeof bytes);
  if (result == BlockRead::kRead) value = little_endian::GetGuid(bytes);
  return result;
}

// Read in place: the text is never larger than the field it goes into, and a
// missing terminator ends it at the block's end.
BlockRead RecordReader::Text(const char* tag, std::string& text, bool& hasText, std::size_t maxChars) {
  hasText = false;
  if (!TakeTag(tag)) return BlockRead::kMissing;
  std::uint32_t size = 0;
  if (!BlockInsideData(tag, size)) return BlockRead::kTruncated;
  const char* data = cursor_ + kSizeFieldBytes;
  if (size > 0) {
    std::size_t length = 0;
    while (length < size && length < maxChars && data[length] != '\0') ++length;
    text.assign(data, length);
    hasText = true;
  }
  cursor_ = data + size;
  return BlockRead::kRead;
}

}  // namespace channel_record
