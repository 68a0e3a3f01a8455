/*
 * Fixture helpers over a started engine. Channels are made by type GUID, placed in the group named
 * "Pool" unless another group is given, then linked, found by pool name and driven one frame at a
 * time. NewProbe instead builds its channel by hand, step by step, as a plug-in channel is set up.
 * BalancedGetFloat checks that a GetValue run leaves the interpreter's stack depth unchanged.
 */
#include "LuaWorld.h"

#include <EngineCore/foundation/BoundedText.h>
#include <EngineCore/plugins/Tvo_TextChannel.h>

namespace luatest {

// pool_ is built from engine_, so engine_ must stay declared before pool_ in the class.
LuaWorld::LuaWorld() : engine_(testsupport::BuildEngineDir()), pool_(engine_->CreateNewGroup("Pool", false, -1)) {}

Tvk_Channel* LuaWorld::NewChannel(const GUID& type, Tvk_ChannelGroup* group) {
  Tvk_Channel* channel = engine_->InitChannelFromType(type, group ? group : pool_, true);
  EXPECT_NE(channel, nullptr) << "type " << GuidText(type) << " is not installed";
  return channel;
}

Tvo_Lua* LuaWorld::NewLua(const char* script, Tvk_ChannelGroup* group) {
  auto* lua = static_cast<Tvo_Lua*>(NewChannel(kLuaScriptType, group));
  // SetScript's result is dropped, so a failure shows only in the channel's error text.
  if (lua && script) lua->SetScript(script);
  return lua;
}

// Built the way the engine builds a plug-in channel: the globals name the
// engine and the plug-in's module while the constructor runs.
ProbeLua* LuaWorld::NewProbe(const char* script) {
  // The module handle is taken from a plain Lua channel, which stays in the pool.
  HINSTANCE module = NewLua()->GetDllInstance();
  ProbeLua* probe = nullptr;
  {
    // The globals are set only while the constructor runs. The interface, the group and the
    // one-time setup follow in that order.
    testsupport::ScopedPluginGlobals globals(engine_.Get(), module);
    probe = new ProbeLua();
  }
  probe->SetDllInterface(module, engine_.Get());
  pool_->AddChannel(probe);
  probe->OneTimeInitialize();
  if (script) probe->SetScript(script);
  return probe;
}

Tvo_FloatChannel* LuaWorld::NewValue(float value) {
  auto* channel = static_cast<Tvo_FloatChannel*>(NewChannel(kValueChannelType));
  if (channel) channel->SetFloat(value);
  return channel;
}

Tvo_TextChannel* LuaWorld::NewText(const char* text) {
  auto* channel = static_cast<Tvo_TextChannel*>(NewChannel(kTextChannelType));
  if (channel && text) channel->SetText(text);
  return channel;
}

std::string Fixture(const char* file) { return std::string(VARNEL_LUA_FIXTURES) + "/" + file; }

Tvk_ChannelGroup* LuaWorld::LoadFixture(const char* file, const char* pool) {
  Tvk_ChannelGroup* group = engine_->LoadChannelGroup(Fixture(file).c_str(), pool);
  EXPECT_NE(group, nullptr) << Fixture(file) << " did not load";
  return group;
}

std::vector<Tvk_ChannelGroup*> LuaWorld::GroupsOfPool(const char* pool) const {
  std::vector<Tvk_ChannelGroup*> groups;
  for (int i = 0; i < engine_->GetChannelGroupCount(); ++i) {
    Tvk_ChannelGroup* group = engine_->GetChannelGroup(i);
    // Groups without a pool name are skipped, and names are compared ignoring case.
    if (group && group->GetPoolName() && TextEqualsIgnoreCase(group->GetPoolName(), pool)) groups.push_back(group);
  }
  return groups;
}

void LuaWorld::RunFrame() {
  engine_->engineInterfaceExt->IncreaseTreeCount();
  engine_->engineInterfaceExt->UpdateChannelTree();
}

// Position -1 appends, and a -1 result fails the test. The ASSERT only leaves Link, so the caller
// carries on.
void LuaWorld::Link(Tvk_Channel* parent, Tvk_Channel* child) { ASSERT_NE(parent->SetChild(child, -1, 0), -1); }

float BalancedGetFloat(ProbeLua* lua) {
  lua_State* L = lua->State();
  // With no started interpreter, the stack check is skipped.
  const int before = L ? lua_gettop(L) : 0;
  const float value = lua->GetFloat();
  if (L) {
    EXPECT_EQ(lua_gettop(L), before) << "GetValue run left the stack unbalanced";
  }
  return value;
}

}  // namespace luatest
