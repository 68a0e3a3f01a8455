#pragma once

// Lua channels inside a real engine started over the build's engine
// directory, with the real sibling plug-ins (value, frame time, text, file
// loader and saver).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <lua.hpp>

#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/foundation/Diagnostics.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>
#include <EngineCore/plugins/Tvo_FloatChannel.h>
#include <EngineCore/plugins/Tvo_Lua.h>
#include <EngineCore/plugins/Tvo_TextChannel.h>

#include "TestSupport.h"

namespace luatest {

// A Lua channel that shows what a real one hides: the interpreter it started
// (OpenNewLua hands it to Luaopen_VarnelLIB through the virtual slot) and the
// inherited value member.
class ProbeLua : public Tvo_Lua {
 public:
  int Luaopen_VarnelLIB(lua_State* L) override {
    state_ = L;
    return Tvo_Lua::Luaopen_VarnelLIB(L);
  }
  bool OpenNewLua() override {
    const bool started = Tvo_Lua::OpenNewLua();
    if (!started) state_ = nullptr;
    return started;
  }
  // The interpreter of the last successful start, null after a failed one.
  lua_State* State() const { return state_; }
  float StoredValue() const { return value_; }

 private:
  lua_State* state_ = nullptr;
};

class LuaWorld : public ::testing::Test {
 protected:
  LuaWorld();

  // A Lua channel created by type in `group` (the pool group when null),
  // started with `script` unless it is null.
  Tvo_Lua* NewLua(const char* script = nullptr, Tvk_ChannelGroup* group = nullptr);
  ProbeLua* NewProbe(const char* script = nullptr);
  Tvo_FloatChannel* NewValue(float value);
  Tvo_TextChannel* NewText(const char* text = nullptr);
  Tvk_Channel* NewChannel(const GUID& type, Tvk_ChannelGroup* group = nullptr);
  // Appends `child` to the Lua channel's one multi-link position.
  void Link(Tvk_Channel* parent, Tvk_Channel* child);

  // A group file built from tests/lua/fixtures, loaded under the pool name.
  Tvk_ChannelGroup* LoadFixture(const char* file, const char* pool);
  // The groups registered under the pool name (ignoring case), any instance.
  std::vector<Tvk_ChannelGroup*> GroupsOfPool(const char* pool) const;
  // Runs frames as the engine does (event 0, then the start group's start
  // channel) until `done` answers true or `frames` have run; whether it did.
  template <class Done>
  bool RunFramesUntil(Done done, int frames = 400);
  void RunFrame();

  std::vector<std::string> Errors() const { return engine_.sink.TextsOfType(kMessageError); }
  std::vector<std::string> UserErrors() const { return engine_.sink.TextsOfType(kMessageUserError); }

  testsupport::StartedEngine engine_;
  Tvk_ChannelGroup* pool_;
};

template <class Done>
bool LuaWorld::RunFramesUntil(Done done, int frames) {
  for (int frame = 0; frame < frames; ++frame) {
    if (done()) return true;
    RunFrame();
    // Files are read on worker threads; give them time between frames.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

// Script text that makes every allocation of the interpreter run a whole
// collection, and defines drop(f): a proxy whose finaliser is f, left as
// garbage and wiped from the stack, so that the next allocation runs f.
inline constexpr char kFinaliseAtNextAllocation[] =
    "collectgarbage('setpause', 0) collectgarbage('setstepmul', 0) "
    "local function wipe() local a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p = "
    "  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 end "
    "local function drop(f) getmetatable(newproxy(true)).__gc = f end ";

// The path of a file of the built fixtures.
std::string Fixture(const char* file);

// Runs GetValue and checks that the interpreter's stack is as it was.
float BalancedGetFloat(ProbeLua* lua);

}  // namespace luatest
