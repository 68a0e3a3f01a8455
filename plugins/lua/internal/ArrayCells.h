#pragma once

// Copying and exchanging the contents of array table cells, as the array
// library and the Lua channel's row swap do it: by the kind of the column.
// Plain C++ that may throw std::bad_alloc; library functions run it guarded.

#include <EngineCore/plugins/ArrayTables.h>

class EngineInterface;
class Tvk_Channel;

namespace lua_channel {

// Word cells: the value. Channel cells: the saved contents of the source's
// channel loaded into the target's, when both cells hold one. Every other
// kind: the bytes.
void CopyCell(EngineInterface* engine, const GUID& kind, ArrayCell& source, ArrayCell& target);

// The same exchange in both directions; channel contents are saved from both
// channels before either is loaded. Bytes that a table refuses to take leave
// both cells as they were.
void SwapCells(EngineInterface* engine, const GUID& kind, ArrayCell& first, ArrayCell& second);

// Saves `source` into a memory stream and loads that into `target`, which
// stays where it is and keeps its identity.
void CopyChannelContents(EngineInterface* engine, Tvk_Channel* source, Tvk_Channel* target);

}  // namespace lua_channel
