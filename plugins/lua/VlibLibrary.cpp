// The engine function table `vlib`. Arguments are read leniently: texts with
// lua_tostring (a number reads as its text, anything else as absent),
// numbers truncated toward zero. A function missing a required argument, or
// given a channel reference that resolves to nothing, returns at once; only a
// channel argument that is no channel reference raises.
//
// File names are resolved against the Lua channel's group file, so a group
// finds the files stored beside it. A channel without a group, or a group
// without a file, leaves the name as it is. Names longer than 299 characters,
// as given or as resolved, are refused rather than cut to another name.

#include <algorithm>
#include <cstring>
#include <string>

#include <lua.hpp>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/foundation/BoundedText.h>
#include <EngineCore/group/FilePathFind.h>
#include <EngineCore/group/TvkFile.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>
#include <EngineCore/plugins/LoadLimit.h>

#include "Tvo_Lua.h"
#include "internal/ChannelKinds.h"
#include "internal/ChannelLibraries.h"
#include "internal/LibrarySupport.h"
#include "internal/UniqueChannels.h"

namespace lua_channel {
namespace {

constexpr std::size_t kMaxFileNameChars = 299;
// FilePathFind cuts what it composes at this length; a result that long may
// have lost its end.
constexpr std::size_t kComposedPathChars = 258;
// The most of a file's text that "found file  " shows.
constexpr std::size_t kShownFileChars = 498;

using FileName = char[kMaxFileNameChars + 1];

// Call inside Guarded work: FilePathFind is an object with a destructor.
bool ResolveFileName(Tvo_Lua* own, const char* name, FileName& out) {
  if (std::strlen(name) > kMaxFileNameChars) return false;
  Tvk_ChannelGroup* group = own->GetChannelGroup();
  const char* source = group ? group->GetChannelGroupFileName() : nullptr;
  if (!source || source[0] == '\0') {
    CopyText(out, name, kMaxFileNameChars);
    return true;
  }
  FilePathFind finder;
  finder.SetSourcePath(source);
  const char* resolved = finder.GetCorrectFilePath(name);
  if (!resolved) return false;
  if (resolved != name && std::strlen(resolved) >= kComposedPathChars) return false;
  CopyText(out, resolved, kMaxFileNameChars);
  return true;
}

// A number argument truncated toward zero; `fallback` when it is no number.
int NumberArgument(lua_State* L, int arg, int fallback) {
  return lua_isnumber(L, arg) ? TruncatedInt(lua_tonumber(L, arg)) : fallback;
}

EngineInterface* EngineOf(Tvo_Lua* own) { return own->GetEngineInterface(); }

// ---- the frame time ------------------------------------------------------------------

int GetTick(lua_State* L) {
  Tvo_Lua* own = OwnChannel(L);
  float tick = 0.0f;
  GuardedOrRaise(L, [&] { tick = own->GetTickCount(); });
  lua_pushnumber(L, tick);
  return 1;
}

// ---- groups at once ------------------------------------------------------------------

// An existing instance is kept; a file that does not load leaves no group.
void LoadGroupNow(Tvo_Lua* own, const char* file, const char* pool, int poolNr) {
  EngineInterface* engine = EngineOf(own);
  FileName resolved;
  if (!engine || !ResolveFileName(own, file, resolved)) return;
  if (engine->GetPoolGroup(pool, poolNr)) return;
  Tvk_ChannelGroup* group = engine->CreateNewGroup(pool, poolNr != 0, poolNr);
  if (!group) return;
  if (group->LoadChannelGroupFromFile(resolved, false)) {
    group->CheckPublicChannels();
    return;
  }
  engine->showUserWarningMessage("Channel group failed to load", file);
  engine->DeleteChannelGroup(group->GetGroupIndex());
}

int LoadChannelGroup(lua_State* L) {
  const char* file = lua_tostring(L, 1);
  const char* pool = lua_tostring(L, 2);
  const int poolNr = NumberArgument(L, 3, 0);
  if (!file || !pool) return 0;
  Tvo_Lua* own = OwnChannel(L);
  GuardedOrRaise(L, [&] { LoadGroupNow(own, file, pool, poolNr); });
  return 0;
}

// A group deleted while scripts run leaves the registry at once but is freed
// only when the outermost run ends, so a script may remove its own group or
// that of a channel that called it.
void RemoveInstance(EngineInterface* engine, const char* pool, int poolNr) {
  if (Tvk_ChannelGroup* group = engine->GetPoolGroup(pool, poolNr)) engine->DeleteChannelGroup(group->GetGroupIndex());
}

// Every instance numbered 0 or more, in one walk of the registry: the numbers
// are the script's to choose, up to the largest int. A deleted group leaves
// its slot empty, so the walk sees every other group in place.
void RemovePool(EngineInterface* engine, const char* pool) {
  for (int index = 0; index < engine->GetChannelGroupCount(); ++index) {
    Tvk_ChannelGroup* group = engine->GetChannelGroup(index);
    if (group && group->GetPoolNr() >= 0 && group->GetPoolName() && TextEqualsIgnoreCase(group->GetPoolName(), pool)) {
      engine->DeleteChannelGroup(index);
    }
  }
}

int RemoveChannelGroup(lua_State* L) {
  const char* pool = lua_tostring(L, 1);
  const bool oneInstance = lua_isnumber(L, 2);
  const int poolNr = NumberArgument(L, 2, 0);
  if (!pool) return 0;
  EngineInterface* engine = EngineOf(OwnChannel(L));
  GuardedOrRaise(L, [&] {
    if (!engine) return;
    if (oneInstance) {
      RemoveInstance(engine, pool, poolNr);
      return;
    }
    RemovePool(engine, pool);
  });
  return 0;
}

// ---- the dynamic queue ---------------------------------------------------------------

int LoadChannelGroupDQ(lua_State* L) {
  const char* file = lua_tostring(L, 1);
  const char* pool = lua_tostring(L, 2);
  const int poolNr = NumberArgument(L, 3, 0);
  const char* extra = lua_tostring(L, 4);
  if (!file || !pool) return 0;
  Tvo_Lua* own = OwnChannel(L);
  GuardedOrRaise(L, [&] {
    EngineInterface* engine = EngineOf(own);
    if (!engine || engine->GetPoolGroup(pool, poolNr)) return;
    Tvo_DynamicLuaLoading* queue = own->GetDynamicQueueedLoader();
    FileName resolved;
    if (queue && ResolveFileName(own, file, resolved)) queue->QueueChannelGroup(resolved, pool, poolNr, extra);
  });
  return 0;
}

int QueueFile(lua_State* L, int kind) {
  Tvk_Channel* target = CheckChannel(L, 2);
  const char* file = lua_tostring(L, 1);
  const char* name = lua_tostring(L, 3);
  if (!file || !target) return 0;
  Tvo_Lua* own = OwnChannel(L);
  GuardedOrRaise(L, [&] {
    Tvo_DynamicLuaLoading* queue = own->GetDynamicQueueedLoader();
    FileName resolved;
    if (queue && ResolveFileName(own, file, resolved)) queue->QueueFile(resolved, target, name, kind);
  });
  return 0;
}

int LoadTextureDQ(lua_State* L) { return QueueFile(L, kQueueTexture); }
int LoadBufferDQ(lua_State* L) { return QueueFile(L, kQueueBuffer); }

// Nothing for a name the queue knows no load by.
int GetDQProgress(lua_State* L) {
  const char* name = lua_tostring(L, 1);
  Tvo_Lua* own = OwnChannel(L);
  bool known = false;
  float progress = 0.0f;
  GuardedOrRaise(L, [&] {
    Tvo_DynamicLuaLoading* queue = own->GetDynamicQueueedLoader();
    if (!queue) return;
    progress = queue->GetQueueProgress(name);
    known = progress >= 0.0f;
  });
  if (!known) return 0;
  lua_pushnumber(L, progress);
  return 1;
}

int RemoveDQ(lua_State* L) {
  const char* name = lua_tostring(L, 1);
  Tvo_Lua* own = OwnChannel(L);
  GuardedOrRaise(L, [&] {
    if (Tvo_DynamicLuaLoading* queue = own->GetDynamicQueueedLoader()) queue->RemoveFromQueue(name);
  });
  return 0;
}

int RemoveEntireDQ(lua_State* L) {
  Tvo_Lua* own = OwnChannel(L);
  GuardedOrRaise(L, [&] {
    if (Tvo_DynamicLuaLoading* queue = own->GetDynamicQueueedLoader()) queue->RemoveEntireQueue();
  });
  return 0;
}

// ---- files into buffers at once ------------------------------------------------------

// "Loading file  " is reported before anything is read. A file larger than a
// buffer may hold, or one meant for a channel that is no buffer, is not read
// at all.
void LoadBufferNow(Tvo_Lua* own, const char* file, Tvk_Channel* target) {
  FileName resolved;
  if (!ResolveFileName(own, file, resolved)) return;
  if (globalEngine) globalEngine->showErrorMessage("Loading file  ", resolved);
  Tvo_BufferChannel* buffer = AsBufferChannel(target);
  if (!buffer || !FitsLoadLimit(resolved)) return;
  TvkFileLoader loader(EngineOf(own));
  if (!loader.LoadFile(resolved)) return;
  const int size = loader.GetBufferSize();
  const std::string shown(loader.GetBuffer() ? loader.GetBuffer() : "",
                          std::min<std::size_t>(static_cast<std::size_t>(size > 0 ? size : 0), kShownFileChars));
  if (globalEngine) globalEngine->showErrorMessage("found file  ", shown.c_str());
  buffer->SetBuffer(loader.GetBuffer(), size);
}

int LoadBuffer(lua_State* L) {
  Tvk_Channel* target = CheckChannel(L, 2);
  const char* file = lua_tostring(L, 1);
  if (!file || !target) return 0;
  Tvo_Lua* own = OwnChannel(L);
  GuardedOrRaise(L, [&] { LoadBufferNow(own, file, target); });
  return 0;
}

const luaL_Reg kVlibFunctions[] = {{"GetTick", GetTick},
                                   {"LoadChannelGroup", LoadChannelGroup},
                                   {"RemoveChannelGroup", RemoveChannelGroup},
                                   {"LoadChannelGroupDQ", LoadChannelGroupDQ},
                                   {"LoadTextureDQ", LoadTextureDQ},
                                   {"GetDQProgress", GetDQProgress},
                                   {"RemoveDQ", RemoveDQ},
                                   {"RemoveEntireDQ", RemoveEntireDQ},
                                   {"LoadBuffer", LoadBuffer},
                                   {"LoadBufferDQ", LoadBufferDQ},
                                   {"GetTable", GetTable},
                                   {nullptr, nullptr}};

}  // namespace

void RegisterVlibLibrary(lua_State* L) {
  luaL_register(L, "vlib", kVlibFunctions);
  lua_pop(L, 1);
}

}  // namespace lua_channel
