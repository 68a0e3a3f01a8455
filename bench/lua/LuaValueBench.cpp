// The value run of a Lua channel (GetFloat on a script whose GetValue returns
// a constant) beside its baseline: a bare lua_pcall loop calling the same
// function on the same interpreter.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <lua.hpp>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/foundation/Diagnostics.h>
#include <EngineCore/foundation/DllInterface.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>
#include <EngineCore/plugins/Tvo_Lua.h>

#include "BenchEngine.h"

namespace {


constexpr char kScript[] = "function GetValue() return 1.5 end";

// A Lua channel that hands out the interpreter it starts.
class BenchLua : public Tvo_Lua {
 public:
  int Luaopen_VarnelLIB(lua_State* L) override {
    state_ = L;
    return Tvo_Lua::Luaopen_VarnelLIB(L);
  }
  lua_State* State() const { return state_; }

 private:
  lua_State* state_ = nullptr;
};

// One engine over the build's engine directory, with one started channel.
class BenchWorld {
 public:
  BenchWorld() : bench_(VARNEL_ENGINE_DIR), engine_(bench_.Get()) {
    Tvk_ChannelGroup* group = engine_->CreateNewGroup("Bench", false, -1);
    Tvk_Channel* real = engine_->InitChannelFromType(kLuaScriptType, group, false);
    HINSTANCE module = real ? real->GetDllInstance() : nullptr;
    // Built the way the engine builds a plug-in channel: the globals name the
    // engine and the plug-in's module while the constructor runs.
    EngineInterface* previousEngine = globalEngine;
    HINSTANCE previousModule = globalDllInstance;
    globalEngine = engine_;
    globalDllInstance = module;
    channel_ = new BenchLua();
    globalEngine = previousEngine;
    globalDllInstance = previousModule;
    channel_->SetDllInterface(module, engine_);
    group->AddChannel(channel_);
    ready_ = real != nullptr && channel_->SetScript(kScript) && channel_->State() != nullptr;
  }
  bool Ready() const { return ready_; }
  BenchLua* Channel() const { return channel_; }

 private:
  BenchEngine bench_;
  EngineInterface* engine_;
  BenchLua* channel_ = nullptr;
  bool ready_ = false;
};

BenchWorld& World() {
  static BenchWorld world;
  return world;
}

void LuaChannelGetFloat(benchmark::State& state) {
  if (!World().Ready()) {
    state.SkipWithError("the Lua channel did not start");
    return;
  }
  BenchLua* channel = World().Channel();
  for (auto _ : state) benchmark::DoNotOptimize(channel->GetFloat());
}
BENCHMARK(LuaChannelGetFloat);

void BareLuaPcall(benchmark::State& state) {
  if (!World().Ready()) {
    state.SkipWithError("the Lua channel did not start");
    return;
  }
  lua_State* L = World().Channel()->State();
  for (auto _ : state) {
    lua_getfield(L, LUA_GLOBALSINDEX, "GetValue");
    lua_pcall(L, 0, 1, 0);
    benchmark::DoNotOptimize(static_cast<float>(lua_tonumber(L, -1)));
    lua_pop(L, 1);
  }
}
BENCHMARK(BareLuaPcall);

}  // namespace

BENCHMARK_MAIN();
