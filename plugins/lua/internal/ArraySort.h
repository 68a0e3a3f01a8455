#pragma once

#include <vector>

#include <EngineCore/plugins/ArrayTables.h>

namespace lua_channel {

inline constexpr int kLargerFirst = 0;   // SortAscending
inline constexpr int kSmallerFirst = 1;  // SortDescending

// The order of the column's row slots: entry k of the answer is the row that
// goes to row k. Larger-first puts empty slots first, then the largest value
// or the alphabetically last text (ASCII letters compared without case);
// smaller-first is its mirror image. Other kinds keep only empty slots apart.
// Any other order answers the rows as they are. Rows that compare equal keep
// no particular order. May throw std::bad_alloc.
std::vector<int> SortedRows(ArrayColumn& column, int order);

}  // namespace lua_channel
