#pragma once

struct lua_State;

namespace lua_channel {

// Replaces newproxy. The interpreter runs a userdata's __gc with its hooks
// off, where no budget could stop a finaliser that never returns; so the
// metatable a script fills for a proxy is not the one the interpreter
// consults. The real one forwards every event to the script's, and runs the
// script's __gc as a budgeted run in a coroutine of its own.
// Call it while the script environment is opened (protected).
void OpenScriptProxies(lua_State* L);

}  // namespace lua_channel
