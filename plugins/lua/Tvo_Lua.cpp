#include "Tvo_Lua.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <lua.hpp>

#include <EngineCore/channel/ChildLinks.h>
#include <EngineCore/engine/ChannelRunScope.h>
#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/WindowMessage.h>
#include <EngineCore/foundation/BoundedText.h>
#include <EngineCore/plugins/Tvo_FrameTime.h>

#include "internal/ChannelKinds.h"
#include "internal/ChannelLibraries.h"
#include "internal/Numbers.h"
#include "internal/ScriptBudget.h"
#include "internal/ScriptEnvironment.h"
#include "internal/ScriptRuns.h"
#include "internal/UniqueChannels.h"

namespace {

// Scripts reach other channels, which may run scripts of their own: a chain of
// runs that calls back into itself would otherwise use up the thread's stack.
// The chain is kept, so a channel knows whether its own script is running.
// Scripts run on the engine's thread only, hence plain globals.
constexpr int kMaxNestedRuns = 200;
int nestedRuns = 0;
const Tvo_Lua* runningChannels[kMaxNestedRuns];

class NestedRun {
 public:
  explicit NestedRun(const Tvo_Lua* channel) : allowed_(nestedRuns < kMaxNestedRuns) {
    if (allowed_) runningChannels[nestedRuns] = channel;
    ++nestedRuns;
  }
  ~NestedRun() { --nestedRuns; }
  NestedRun(const NestedRun&) = delete;
  NestedRun& operator=(const NestedRun&) = delete;
  bool Allowed() const { return allowed_; }

 private:
  bool allowed_;
};

bool IsRunning(const Tvo_Lua* channel) {
  const int depth = nestedRuns < kMaxNestedRuns ? nestedRuns : kMaxNestedRuns;
  for (int i = 0; i < depth; ++i) {
    if (runningChannels[i] == channel) return true;
  }
  return false;
}

constexpr char kTooDeep[] = "Error script runs nested too deeply";
constexpr char kNotStarted[] = "Script not valid Lua not started";

// A run stopped by its budget or by its memory limit says so, whatever the
// script made of the error on its way out.
void ExplainFailure(lua_State* L, Tvk_String& errorText) {
  std::string memoryText;
  if (lua_channel::BudgetExhausted()) {
    errorText.SetString(lua_channel::BudgetText().c_str());
  } else if (lua_channel::TakeMemoryRefusal(L, memoryText)) {
    errorText.SetString(memoryText.c_str());
  }
}

// Runs one of the script's functions, refused while no script runs or when
// runs nest too deeply. `useResults` reads what the function left on the
// stack; the stack is put back afterwards. False with `errorText` set when the
// function is missing, fails or its results are refused.
template <typename UseResults>
bool RunScriptFunction(const Tvo_Lua* channel, lua_State* L, Tvk_String& errorText,
                       lua_channel::ScriptFunction function, int results, const char* notFound,
                       UseResults useResults) {
  if (!L) {
    errorText.SetString(kNotStarted);
    return false;
  }
  const NestedRun nested(channel);
  if (!nested.Allowed()) {
    errorText.SetString(kTooDeep);
    return false;
  }
  const lua_channel::BudgetedRun run(L);
  if (lua_channel::BudgetExhausted()) {
    errorText.SetString(lua_channel::BudgetText().c_str());
    return false;
  }
  std::string memoryText;
  lua_channel::TakeMemoryRefusal(L, memoryText);  // one of an earlier run is no longer news
  const int top = lua_gettop(L);
  bool done = false;
  switch (lua_channel::CallScriptFunction(L, function, results)) {
    case lua_channel::RunStatus::kNotFound:
      errorText.SetString(notFound);
      break;
    case lua_channel::RunStatus::kFailed:
      lua_channel::CopyErrorText(L, errorText);
      break;
    case lua_channel::RunStatus::kDone:
      done = useResults(L);
      break;
  }
  lua_settop(L, top);
  if (!done) ExplainFailure(L, errorText);
  return done;
}

// The script libraries, in the order a script's globals expect them: the
// channel library, vlib, the channel group library, then the array table
// types. A Lua C function for lua_cpcall.
int RegisterVarnelLibraries(lua_State* L) {
  lua_channel::RegisterChannelLibrary(L);
  lua_channel::RegisterVlibLibrary(L);
  lua_channel::RegisterChannelGroupLibrary(L);
  lua_channel::RegisterArrayLibrary(L);
  return 0;
}

}  // namespace

Tvo_Lua::Tvo_Lua()
    : luaState(nullptr),
      frameTimeChannel(nullptr),
      errorReported(false),
      windowPos{-1, -1, -1, -1},
      dynamicLoader(nullptr),
      arrayUnique(nullptr) {
  SetChannelName("Lua Script");
  SetChildCreationCount(1);
  ChildCreation links;
  links.requestLink = -1;
  CopyText(links.childName, "Channels to access", kChildNameMaxChars);
  links.createChild = 0;
  links.userValue = 0;
  SetChildCreateType(links, 0);
  if (engine_) {
    frameTimeChannel = engine_->InitChannelFromType(kFrameTimeType, nullptr, false);
    arrayUnique = static_cast<Tvo_Array_Unique*>(engine_->GetUniqueChannel(kArrayUniqueType, nullptr));
  }
}

Tvo_Lua::~Tvo_Lua() {
  delete frameTimeChannel;
  frameTimeChannel = nullptr;
  CloseLua();
  if (engine_) engine_->RemoveChannelFromEvent(this, kEventFrame);
}

// The channel forgets the interpreter before closing it: a finaliser that
// reaches this channel again (through another one) finds no script running.
void Tvo_Lua::CloseLua() {
  lua_State* closing = luaState;
  luaState = nullptr;
  if (!closing) return;
  const std::string failure = lua_channel::CloseLimitedInterpreter(closing);
  if (!failure.empty() && engine_) engine_->showErrorMessage(failure.c_str());
}

// ---- starting a script ------------------------------------------------------------

bool Tvo_Lua::SetScript(const char* text) {
  if (!text) {
    if (engine_) engine_->showUserErrorMessage("Script not valid");
    return false;
  }
  script.SetString(text);
  if (!script.GetString()) {
    CloseLua();
    return false;
  }
  return OpenNewLua();
}

const char* Tvo_Lua::GetScript() { return script.GetString(); }

const char* Tvo_Lua::GetError() { return errorText.GetString(); }

bool Tvo_Lua::FailStart(const char* message) {
  errorText.SetString(message);
  if (engine_) engine_->showErrorMessage("cannot run configuration file: ", errorText.GetString());
  CloseLua();
  return false;
}

// The interpreter of a script that is running cannot be closed under it: a
// script that reloads its own channel (through a copy of channel contents,
// say) keeps the interpreter it runs in.
bool Tvo_Lua::OpenNewLua() {
  if (IsRunning(this)) {
    errorText.SetString("Error the script cannot be restarted while it runs");
    return false;
  }
  CloseLua();
  const char* chunkName = GetChannelName() ? GetChannelName() : "Lua Script";
  luaState = lua_channel::NewLimitedInterpreter(chunkName, lua_channel::ReadScriptLimits(engine_));
  if (!luaState) return FailStart("not enough memory");
  if (lua_cpcall(luaState, lua_channel::OpenScriptEnvironment, nullptr) != 0 ||
      lua_cpcall(luaState, lua_channel::PrepareRuns, nullptr) != 0) {
    lua_channel::CopyErrorText(luaState, errorText);
    return FailStart(errorText.GetString());
  }
  Luaopen_VarnelLIB(luaState);

  const char* text = script.GetString();
  if (!text || text[0] == '\0') {
    errorText.SetString("Error no script found");
    CloseLua();
    return false;
  }
  // Precompiled chunks bypass the compiler's checks and can break the
  // interpreter; a script is always source text.
  if (text[0] == LUA_SIGNATURE[0]) return FailStart("precompiled chunks are not accepted as scripts");

  int status = 0;
  {
    // The main chunk is a run of the budget like any other.
    const lua_channel::BudgetedRun run(luaState);
    status = luaL_loadbuffer(luaState, text, std::strlen(text), chunkName);
    if (status == 0) status = lua_pcall(luaState, 0, 0, 0);
    if (status == 0) status = lua_cpcall(luaState, lua_channel::RegisterOwnChannel, this);
    if (status != 0) {
      lua_channel::CopyErrorText(luaState, errorText);
      ExplainFailure(luaState, errorText);
    }
  }
  if (status != 0) return FailStart(errorText.GetString());
  errorReported = false;
  return true;
}

int Tvo_Lua::Luaopen_VarnelLIB(lua_State* L) {
  if (L && lua_cpcall(L, RegisterVarnelLibraries, nullptr) != 0) {
    // Only memory runs out here; the script then finds the libraries missing.
    lua_pop(L, 1);
  }
  return 1;
}

// ---- runs ---------------------------------------------------------------------------

bool Tvo_Lua::RunValue(float& value) {
  return RunScriptFunction(this, luaState, errorText, lua_channel::ScriptFunction::kGetValue, 1,
                           "Error GetValue function not found", [&](lua_State* L) {
                             if (!lua_isnumber(L, -1)) {
                               errorText.SetString("GetValue did not return a value");
                               return false;
                             }
                             value = lua_channel::NarrowToFloat(lua_tonumber(L, -1));
                             value_ = value;
                             return true;
                           });
}

bool Tvo_Lua::RunCall() {
  return RunScriptFunction(this, luaState, errorText, lua_channel::ScriptFunction::kCallChannel, 0,
                           "Error CallChannel function not found", [](lua_State*) { return true; });
}

// Each entry that runs the script opens a scope of the engine
// (ChannelRunScope) before anything else, so groups the script deletes go
// only after the run has left the channel; nothing of the channel is used
// once the scope has closed. A frame or an event holds a scope already, but
// these entries are also reached without one: a host or an editor calling
// the channel directly, another channel's code outside a frame.
float Tvo_Lua::GetFloat() {
  const ChannelRunScope running(engine_);
  float value = 0.0f;
  return RunValue(value) ? value : 0.0f;
}

bool Tvo_Lua::RunScriptValue() {
  const ChannelRunScope running(engine_);
  float value = 0.0f;
  if (!RunValue(value)) return false;
  char result[64];
  std::snprintf(result, sizeof result, "Result was %.4g", static_cast<double>(value));
  errorText.SetString(result);
  return true;
}

bool Tvo_Lua::RunScriptCall() {
  const ChannelRunScope running(engine_);
  return RunCall();
}

// A failing call is shown once per start; later failures only change the
// error text. The scope covers the report too, which reads the channel.
void Tvo_Lua::CallChannel() {
  const ChannelRunScope running(engine_);
  if (RunCall() || errorReported) return;
  if (engine_) engine_->showUserErrorMessage("Error in lua script", errorText.GetString());
  errorReported = true;
}

// ---- engine events and the outside channels -------------------------------------

void Tvo_Lua::OneTimeInitialize() {
  if (engine_) engine_->AddChannelToEvent(this, kEventFrame);
}

// Runs no script; the engine's dispatch holds its scope.
void Tvo_Lua::DoEvent(int event, unsigned long) {
  if (event == kEventFrame && dynamicLoader) dynamicLoader->UpdateQueue();
}

void Tvo_Lua::DoDependencyInit(Tvk_List* dependencies) {
  AddChannelGuidDepend(kDynamicLuaLoadingType, dependencies);
  AddChannelGuidDepend(kArrayUniqueType, dependencies);
}

float Tvo_Lua::GetTickCount() {
  Tvo_FloatChannel* frameTime = lua_channel::AsValueChannel(frameTimeChannel);
  return frameTime ? frameTime->GetFloat() : 0.0f;
}

Tvo_DynamicLuaLoading* Tvo_Lua::GetDynamicQueueedLoader() {
  if (!dynamicLoader && engine_) {
    dynamicLoader = static_cast<Tvo_DynamicLuaLoading*>(engine_->GetUniqueChannel(kDynamicLuaLoadingType, nullptr));
  }
  return dynamicLoader;
}

Tvo_Array_Unique* Tvo_Lua::GetArrayUnique() { return arrayUnique; }

// ---- editor support ---------------------------------------------------------------

void Tvo_Lua::DoTestFunction() {
  if (engine_) engine_->showMessageBox("Getchannel name", GetChannelName());
}

LuaWindowPos Tvo_Lua::GetWindowSize() { return windowPos; }

void Tvo_Lua::SetWindowSize(LuaWindowPos pos) { windowPos = pos; }
