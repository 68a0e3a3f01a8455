#pragma once

// One "ATCL" block of the array table channel's record: kind GUID (16
// bytes), channel type GUID (16), row count (32-bit signed), name length n
// (32-bit signed), n name bytes, then per row one byte 1 for a cell or 0 for
// an empty slot, and for a cell its size (32-bit signed) and data. Integers
// are little-endian; GUIDs are stored in their 16-byte layout. The channel
// and the tools that show its record decode a block with this one reader.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <EngineCore/foundation/Guid.h>
#include <EngineCore/plugins/WordBytes.h>

// The rows a column of an array table holds at most.
inline constexpr int kArrayColumnMaxRows = 1 << 20;

// A cell's bytes, inside the block they were decoded from.
struct ArrayColumnCellBytes {
  const unsigned char* data;
  std::size_t size;
};

struct ArrayColumnBlock {
  GUID kind = kZeroGuid;
  GUID channelType = kZeroGuid;
  std::string name;  // up to its first zero byte
  // One entry per row slot: the cell's bytes, or nothing for an empty slot.
  std::vector<std::optional<ArrayColumnCellBytes>> cells;
};

namespace array_column_detail {

// Reads a block front to back; every read checks what is left.
class Cursor {
 public:
  Cursor(const unsigned char* data, std::size_t size) : data_(data), left_(size) {}
  const unsigned char* Take(std::size_t size) {
    if (size > left_) return nullptr;
    const unsigned char* at = data_;
    data_ += size;
    left_ -= size;
    return at;
  }
  std::optional<std::int32_t> Int32() {
    const unsigned char* bytes = Take(4);
    if (!bytes) return std::nullopt;
    return static_cast<std::int32_t>(DecodeWord(bytes));
  }
  std::size_t Left() const { return left_; }

 private:
  const unsigned char* data_;
  std::size_t left_;
};

}  // namespace array_column_detail

// The column the block holds; nothing when the block runs past its end,
// leaves bytes after its last row, or holds more rows than a column can.
inline std::optional<ArrayColumnBlock> DecodeArrayColumnBlock(const unsigned char* data, std::size_t size) {
  array_column_detail::Cursor cursor(data, size);
  const unsigned char* kind = cursor.Take(sizeof(GUID));
  const unsigned char* channelType = cursor.Take(sizeof(GUID));
  const auto rows = cursor.Int32();
  const auto nameLength = cursor.Int32();
  if (!kind || !channelType || !rows || !nameLength || *rows < 0 || *rows > kArrayColumnMaxRows || *nameLength < 0)
    return std::nullopt;
  const unsigned char* name = cursor.Take(static_cast<std::size_t>(*nameLength));
  // Each row takes at least its one flag byte.
  if (!name || static_cast<std::size_t>(*rows) > cursor.Left()) return std::nullopt;
  ArrayColumnBlock column;
  std::memcpy(&column.kind, kind, sizeof(GUID));
  std::memcpy(&column.channelType, channelType, sizeof(GUID));
  const char* text = reinterpret_cast<const char*>(name);
  column.name.assign(text, strnlen(text, static_cast<std::size_t>(*nameLength)));
  column.cells.reserve(static_cast<std::size_t>(*rows));
  for (std::int32_t row = 0; row < *rows; ++row) {
    const unsigned char* present = cursor.Take(1);
    if (!present) return std::nullopt;
    if (*present == 0) {
      column.cells.emplace_back();
      continue;
    }
    const auto cellSize = cursor.Int32();
    const unsigned char* bytes = cellSize && *cellSize >= 0 ? cursor.Take(static_cast<std::size_t>(*cellSize)) : nullptr;
    if (!bytes) return std::nullopt;
    column.cells.emplace_back(ArrayColumnCellBytes{bytes, static_cast<std::size_t>(*cellSize)});
  }
  if (cursor.Left() != 0) return std::nullopt;
  return column;
}
