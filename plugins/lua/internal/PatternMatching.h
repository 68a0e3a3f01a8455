#pragma once

struct lua_State;

namespace lua_channel {

// Replaces string.find, string.gfind, string.gsub and string.rep. The
// interpreter's own pattern matcher runs in C, where no hook counts: a
// pattern that backtracks over a long subject, or a plain search whose every
// candidate almost matches, would run for hours, and a long pattern would
// recurse past the end of the thread's stack. These behave like the originals
// but spend their work from the run's budget and nest a bounded depth.
// Call it while the script environment is opened (protected).
void OpenBoundedStringFunctions(lua_State* L);

}  // namespace lua_channel
