#pragma once

struct lua_State;

namespace lua_channel {

// The channel library: the global table `channel` (GetChild, GetPublic) and
// the methods of "Varnel.channel" references.
void RegisterChannelLibrary(lua_State* L);

// The engine function table `vlib`: the frame time, loading and removing
// groups at once or through the dynamic queue, reading files into buffer
// channels, and GetTable.
void RegisterVlibLibrary(lua_State* L);

// The channel group library: the global table `channelGroup` (GetGroup) and
// the methods of "Varnel.channelGroup" references.
void RegisterChannelGroupLibrary(lua_State* L);

// The methods of "Varnel.table", "Varnel.column" and "Varnel.row"
// references; there is no global table for them.
void RegisterArrayLibrary(lua_State* L);

// vlib.GetTable(name): a reference to the first array table of that name.
int GetTable(lua_State* L);

}  // namespace lua_channel
