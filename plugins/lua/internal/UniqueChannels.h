#pragma once

// The two engine-wide channels the script libraries work with, known through
// the interfaces their plug-ins publish. While no plug-in of either type is
// installed the engine answers null for both and the Lua channel works
// without them.
#include <EngineCore/plugins/ArrayTables.h>
#include <EngineCore/plugins/Tvo_DynamicLuaLoading.h>
