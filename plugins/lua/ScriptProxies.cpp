// Proxies made by newproxy(true): a userdata whose real metatable holds one
// forwarder per event and, under __metatable, the table the script sees and
// fills. A forwarder looks the event up in that table when it is called, so
// whatever the script sets takes effect as it would on a plain metatable.

#include "internal/ScriptProxies.h"

#include <cstring>

#include <lua.hpp>

#include "internal/ScriptBudget.h"
#include "internal/ScriptRuns.h"

namespace lua_channel {
namespace {

// Pushes the table the script sees for the proxy at `index` and answers true;
// pushes nothing for any other value.
bool PushVisibleMetatable(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return false;
  lua_rawgeti(L, LUA_REGISTRYINDEX, kProxyMetatablesKey);
  lua_pushvalue(L, -2);
  lua_rawget(L, -2);
  const bool proxy = lua_toboolean(L, -1) != 0;
  lua_pop(L, 2);
  if (!proxy) {
    lua_pop(L, 1);
    return false;
  }
  lua_pushliteral(L, "__metatable");
  lua_rawget(L, -2);
  lua_remove(L, -2);
  return true;
}

// Pushes the handler of `event` for the value at `index`: a proxy's entry in
// its visible table, another value's metamethod; nil when there is none.
void PushHandler(lua_State* L, int index, const char* event) {
  if (PushVisibleMetatable(L, index)) {
    lua_pushstring(L, event);
    lua_rawget(L, -2);
    lua_remove(L, -2);
    return;
  }
  if (!luaL_getmetafield(L, index, event)) lua_pushnil(L);
}

const char* Event(lua_State* L) { return lua_tostring(L, lua_upvalueindex(1)); }

// __index and __newindex: a function is called, a table is indexed.
int ForwardIndex(lua_State* L) {
  PushHandler(L, 1, "__index");
  if (lua_isnil(L, -1)) return luaL_error(L, "attempt to index a userdata value");
  if (lua_isfunction(L, -1)) {
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 1);
    return 1;
  }
  lua_pushvalue(L, 2);
  lua_gettable(L, -2);
  return 1;
}

int ForwardNewIndex(lua_State* L) {
  PushHandler(L, 1, "__newindex");
  if (lua_isnil(L, -1)) return luaL_error(L, "attempt to index a userdata value");
  if (lua_isfunction(L, -1)) {
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    lua_call(L, 3, 0);
    return 0;
  }
  lua_pushvalue(L, 2);
  lua_pushvalue(L, 3);
  lua_settable(L, -3);
  return 0;
}

int ForwardToString(lua_State* L) {
  PushHandler(L, 1, "__tostring");
  if (lua_isnil(L, -1)) {
    lua_pushfstring(L, "userdata: %p", lua_touserdata(L, 1));
    return 1;
  }
  lua_pushvalue(L, 1);
  lua_call(L, 1, 1);
  return 1;
}

// __call, __len and __unm: the handler of the first argument gets every
// argument and gives its results.
int ForwardCall(lua_State* L) {
  const int arguments = lua_gettop(L);
  PushHandler(L, 1, Event(L));
  if (lua_isnil(L, -1)) return luaL_error(L, "%s", lua_tostring(L, lua_upvalueindex(2)));
  lua_insert(L, 1);
  lua_call(L, arguments, LUA_MULTRET);
  return lua_gettop(L);
}

// Arithmetic and concatenation: the first operand's handler, else the second's.
int ForwardBinary(lua_State* L) {
  lua_settop(L, 2);
  PushHandler(L, 1, Event(L));
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    PushHandler(L, 2, Event(L));
  }
  if (lua_isnil(L, -1)) return luaL_error(L, "%s", lua_tostring(L, lua_upvalueindex(2)));
  lua_pushvalue(L, 1);
  lua_pushvalue(L, 2);
  lua_call(L, 2, 1);
  return 1;
}

// Pushes the result of the handler both operands share for `event`, as a
// boolean, and answers true; nothing when they share none.
bool CompareWith(lua_State* L, int left, int right, const char* event) {
  PushHandler(L, left, event);
  PushHandler(L, right, event);
  const bool shared = !lua_isnil(L, -2) && lua_rawequal(L, -1, -2);
  lua_pop(L, 1);
  if (!shared) {
    lua_pop(L, 1);
    return false;
  }
  lua_pushvalue(L, left);
  lua_pushvalue(L, right);
  lua_call(L, 2, 1);
  lua_pushboolean(L, lua_toboolean(L, -1));
  lua_remove(L, -2);
  return true;
}

// Comparisons use a handler only when both proxies share it; a <= b without
// one of its own is not (b < a).
int ForwardCompare(lua_State* L) {
  lua_settop(L, 2);
  const char* event = Event(L);
  if (CompareWith(L, 1, 2, event)) return 1;
  if (std::strcmp(event, "__eq") == 0) {
    lua_pushboolean(L, 0);
    return 1;
  }
  if (std::strcmp(event, "__le") == 0 && CompareWith(L, 2, 1, "__lt")) {
    lua_pushboolean(L, !lua_toboolean(L, -1));
    return 1;
  }
  return luaL_error(L, "attempt to compare two userdata values");
}

// The script's finaliser runs in a coroutine of its own, where hooks count,
// as a run of the budget. An error in it goes on as the interpreter's own
// finalisers' errors do; a used-up budget finalises nothing more.
int ForwardFinaliser(lua_State* L) {
  PushHandler(L, 1, "__gc");
  if (!lua_isfunction(L, -1) || BudgetExhausted()) return 0;
  lua_State* thread = lua_newthread(L);
  lua_pushvalue(L, -2);
  lua_pushvalue(L, 1);
  lua_xmove(L, thread, 2);
  int status = 0;
  {
    const BudgetedRun run(L);
    status = lua_resume(thread, 1);
  }
  if (status == 0 || status == LUA_YIELD) return 0;
  lua_xmove(thread, L, 1);
  return lua_error(L);
}

struct Forwarder {
  const char* event;
  lua_CFunction function;
  const char* error;  // what a missing handler raises, where one is needed
};

const Forwarder kForwarders[] = {
    {"__index", ForwardIndex, nullptr},
    {"__newindex", ForwardNewIndex, nullptr},
    {"__tostring", ForwardToString, nullptr},
    {"__call", ForwardCall, "attempt to call a userdata value"},
    {"__len", ForwardCall, "attempt to get length of a userdata value"},
    {"__unm", ForwardCall, "attempt to perform arithmetic on a userdata value"},
    {"__add", ForwardBinary, "attempt to perform arithmetic on a userdata value"},
    {"__sub", ForwardBinary, "attempt to perform arithmetic on a userdata value"},
    {"__mul", ForwardBinary, "attempt to perform arithmetic on a userdata value"},
    {"__div", ForwardBinary, "attempt to perform arithmetic on a userdata value"},
    {"__mod", ForwardBinary, "attempt to perform arithmetic on a userdata value"},
    {"__pow", ForwardBinary, "attempt to perform arithmetic on a userdata value"},
    {"__concat", ForwardBinary, "attempt to concatenate a userdata value"},
    {"__eq", ForwardCompare, nullptr},
    {"__lt", ForwardCompare, nullptr},
    {"__le", ForwardCompare, nullptr},
    {"__gc", ForwardFinaliser, nullptr},
};

// A new real metatable: the forwarders and, under __metatable, a new table
// for the script; registered as a proxy metatable. The forwarders are shared
// by every proxy, so that two proxies compare through the same handler.
void PushNewProxyMetatable(lua_State* L) {
  lua_newtable(L);
  lua_pushliteral(L, "__metatable");
  lua_newtable(L);
  lua_rawset(L, -3);
  lua_rawgeti(L, LUA_REGISTRYINDEX, kForwardersKey);
  for (const Forwarder& forwarder : kForwarders) {
    lua_pushstring(L, forwarder.event);
    lua_pushvalue(L, -1);
    lua_rawget(L, -3);
    lua_rawset(L, -4);
  }
  lua_pop(L, 1);
  lua_rawgeti(L, LUA_REGISTRYINDEX, kProxyMetatablesKey);
  lua_pushvalue(L, -2);
  lua_pushboolean(L, 1);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

// newproxy([false | true | proxy]): a userdata without metatable, with a new
// one, or sharing another proxy's.
int NewProxy(lua_State* L) {
  lua_settop(L, 1);
  lua_newuserdata(L, 0);
  if (!lua_toboolean(L, 1)) return 1;
  if (lua_isboolean(L, 1)) {
    PushNewProxyMetatable(L);
  } else {
    if (!PushVisibleMetatable(L, 1)) return luaL_argerror(L, 1, "boolean or proxy expected");
    lua_pop(L, 1);
    lua_getmetatable(L, 1);
  }
  lua_setmetatable(L, 2);
  return 1;
}

}  // namespace

void OpenScriptProxies(lua_State* L) {
  lua_newtable(L);
  lua_newtable(L);
  lua_pushliteral(L, "k");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  lua_rawseti(L, LUA_REGISTRYINDEX, kProxyMetatablesKey);

  lua_newtable(L);
  for (const Forwarder& forwarder : kForwarders) {
    lua_pushstring(L, forwarder.event);
    lua_pushstring(L, forwarder.event);
    lua_pushstring(L, forwarder.error ? forwarder.error : "");
    lua_pushcclosure(L, forwarder.function, 2);
    lua_rawset(L, -3);
  }
  lua_rawseti(L, LUA_REGISTRYINDEX, kForwardersKey);

  lua_pushcfunction(L, NewProxy);
  lua_setfield(L, LUA_GLOBALSINDEX, "newproxy");
}

}  // namespace lua_channel
