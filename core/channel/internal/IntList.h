#pragma once

// Lists of 32-bit values kept in a Tvk_List's pointer slots: a public
// interface's items and a public call's parameter translation.

#include <cstdint>

#include "foundation/Tvk_List.h"

namespace int_list {

inline std::int32_t At(const Tvk_List& list, int index) {
  return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(list.GetItem(index)));
}

inline void Set(Tvk_List& list, std::int32_t value, int index) {
  list.SetItem(reinterpret_cast<void*>(static_cast<std::intptr_t>(value)), index);
}

inline void Append(Tvk_List& list, std::int32_t value) { Set(list, value, list.GetItemCount()); }

}  // namespace int_list
