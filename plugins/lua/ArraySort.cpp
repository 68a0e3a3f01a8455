// Sorting a table by one column. Each row's sort key is read once before the
// sort, so the comparisons run on plain data; the cells do not change while
// the table is sorted, so the order is the one the cells themselves give.
//
// Two empty slots compare equal, and a value that is not a number sorts as
// larger than every number: the sort needs an order in which no two entries
// each come before the other.

#include "internal/ArraySort.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numeric>

namespace lua_channel {
namespace {

struct SortKey {
  int row;
  bool empty;
  bool notANumber;
  float value;
  const char* text;
  std::size_t length;
};

enum class KeyKind { kValue, kText, kOther };

KeyKind KindOf(const GUID& kind) {
  if (kind == kValueColumnKind) return KeyKind::kValue;
  if (kind == kTextColumnKind) return KeyKind::kText;
  return KeyKind::kOther;
}

// A value cell without its four bytes reads as 0.
SortKey KeyOf(ArrayColumn& column, int row, KeyKind kind) {
  SortKey key{row, true, false, 0.0f, nullptr, 0};
  ArrayCell* cell = column.GetCell(row);
  if (!cell) return key;
  key.empty = false;
  const void* data = cell->GetData();
  const int size = cell->GetSize();
  if (kind == KeyKind::kValue && data && size >= static_cast<int>(sizeof(float))) {
    std::memcpy(&key.value, data, sizeof(float));
    key.notANumber = std::isnan(key.value);
  } else if (kind == KeyKind::kText && data && size > 0) {
    key.text = static_cast<const char*>(data);
    key.length = static_cast<std::size_t>(size);
  }
  return key;
}

int LowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Texts end at their zero or at the end of the cell's bytes.
int CompareTexts(const SortKey& a, const SortKey& b) {
  for (std::size_t i = 0;; ++i) {
    const int ca = i < a.length ? LowerAscii(static_cast<unsigned char>(a.text[i])) : 0;
    const int cb = i < b.length ? LowerAscii(static_cast<unsigned char>(b.text[i])) : 0;
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

// -1 when a goes before b in the larger-first order, 1 when after, 0 when
// either may.
int LargerFirst(const SortKey& a, const SortKey& b, KeyKind kind) {
  if (a.empty || b.empty) return a.empty == b.empty ? 0 : (a.empty ? -1 : 1);
  switch (kind) {
    case KeyKind::kValue:
      if (a.notANumber || b.notANumber) return a.notANumber == b.notANumber ? 0 : (a.notANumber ? -1 : 1);
      return a.value > b.value ? -1 : (a.value < b.value ? 1 : 0);
    case KeyKind::kText:
      return -CompareTexts(a, b);
    case KeyKind::kOther:
      break;
  }
  return 0;
}

}  // namespace

std::vector<int> SortedRows(ArrayColumn& column, int order) {
  const int rows = column.GetRowCount();
  std::vector<int> permutation(static_cast<std::size_t>(rows > 0 ? rows : 0));
  std::iota(permutation.begin(), permutation.end(), 0);
  if (order != kLargerFirst && order != kSmallerFirst) return permutation;

  const KeyKind kind = KindOf(column.GetKind());
  std::vector<SortKey> keys;
  keys.reserve(permutation.size());
  for (int row = 0; row < rows; ++row) keys.push_back(KeyOf(column, row, kind));
  const int sign = order == kLargerFirst ? 1 : -1;
  std::sort(keys.begin(), keys.end(),
            [&](const SortKey& a, const SortKey& b) { return sign * LargerFirst(a, b, kind) < 0; });
  for (std::size_t k = 0; k < keys.size(); ++k) permutation[k] = keys[k].row;
  return permutation;
}

}  // namespace lua_channel
