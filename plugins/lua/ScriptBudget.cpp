// The budget of script runs and the memory limit of interpreters. The
// instruction count comes from a count hook that every thread of an
// interpreter inherits; the clock is read whenever steps are spent. Once the
// budget is used up the hook raises at every instruction, so a script that
// catches the error with pcall meets it again at its next instruction and the
// runs unwind to the host.

#include "internal/ScriptBudget.h"

#include <chrono>
#include <cstdlib>
#include <string>

#include <lua.hpp>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>

namespace lua_channel {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kHookInterval = 1000;
constexpr std::size_t kMiB = 1024 * 1024;

struct InterpreterState {
  std::string channelName;
  ScriptLimits limits;
  std::size_t used = 0;
  bool memoryRefused = false;
  bool closing = false;
};

InterpreterState* StateOf(lua_State* L) {
  void* state = nullptr;
  lua_getallocf(L, &state);
  return static_cast<InterpreterState*>(state);
}

// The budget of the outermost run. Its interpreter outlives the run: a
// running script is never closed under it. The clock starts at the first
// charge, so a run that ends within its first instructions never reads it.
// Scripts run on the engine's thread only, like every channel; a plain global
// spares every run the thread-local look-up a plug-in library pays for.
struct RunBudget {
  int depth = 0;
  std::uint64_t instructionsLeft = 0;
  bool clockStarted = false;
  Clock::time_point deadline;
  const InterpreterState* owner = nullptr;
  bool exhausted = false;
  std::string text;
};
RunBudget budget;

// Shrinking and freeing never fail, as the interpreter expects; growing
// beyond the limit does, which the interpreter reports as a memory error.
void* LimitedAllocate(void* ud, void* block, std::size_t oldSize, std::size_t newSize) {
  auto* state = static_cast<InterpreterState*>(ud);
  if (newSize == 0) {
    std::free(block);
    state->used -= oldSize;
    return nullptr;
  }
  if (newSize > oldSize && state->used - oldSize + newSize > state->limits.memoryBytes) {
    state->memoryRefused = true;
    return nullptr;
  }
  void* moved = std::realloc(block, newSize);
  if (!moved) {
    if (newSize <= oldSize) return block;
    state->memoryRefused = true;
    return nullptr;
  }
  state->used = state->used - oldSize + newSize;
  return moved;
}

bool Exhaust(lua_State* L, const std::string& limit) {
  budget.exhausted = true;
  const std::string& owner = budget.owner->channelName;
  budget.text = "Error the script run of \"" + owner + "\" went past its " + limit;
  const InterpreterState* state = L ? StateOf(L) : nullptr;
  if (state && state->channelName != owner) budget.text += " (stopped in \"" + state->channelName + "\")";
  return false;
}

void CountInstructions(lua_State* L, lua_Debug*) {
  if (SpendSteps(L, kHookInterval)) {
    if (lua_gethookcount(L) != kHookInterval) lua_sethook(L, CountInstructions, LUA_MASKCOUNT, kHookInterval);
    return;
  }
  lua_sethook(L, CountInstructions, LUA_MASKCOUNT, 1);
  lua_pushstring(L, budget.text.c_str());
  lua_error(L);
}

std::uint64_t ReadSetting(EngineInterfaceExt* settings, const char* name, std::uint64_t fallback, std::uint64_t least,
                          std::uint64_t most) {
  char text[64] = {};
  if (!settings->GetRegData(name, text, sizeof text)) return fallback;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (end == text || text[0] == '-') return fallback;
  if (value < least) return least;
  return value > most ? most : value;
}

}  // namespace

ScriptLimits DefaultScriptLimits() { return ScriptLimits{1000000000u, 10000u, 256 * kMiB}; }

ScriptLimits ReadScriptLimits(EngineInterface* engine) {
  ScriptLimits limits = DefaultScriptLimits();
  EngineInterfaceExt* settings = engine ? engine->engineInterfaceExt : nullptr;
  if (!settings) return limits;
  limits.instructions = ReadSetting(settings, "LuaInstructionLimit", limits.instructions, 1000, 1000000000000ull);
  limits.milliseconds =
      static_cast<std::uint32_t>(ReadSetting(settings, "LuaTimeLimit", limits.milliseconds, 1, 3600000));
  limits.memoryBytes =
      static_cast<std::size_t>(ReadSetting(settings, "LuaMemoryLimit", limits.memoryBytes / kMiB, 1, 65536)) * kMiB;
  return limits;
}

lua_State* NewLimitedInterpreter(const char* channelName, const ScriptLimits& limits) {
  auto* state = new InterpreterState;
  state->channelName = channelName ? channelName : "";
  state->limits = limits;
  lua_State* L = lua_newstate(LimitedAllocate, state);
  if (!L) {
    delete state;
    return nullptr;
  }
  lua_sethook(L, CountInstructions, LUA_MASKCOUNT, kHookInterval);
  return L;
}

std::string CloseLimitedInterpreter(lua_State* L) {
  InterpreterState* state = StateOf(L);
  state->closing = true;
  std::string failure;
  {
    const BudgetedRun run(L);
    lua_close(L);
    if (run.Outermost() && BudgetExhausted()) failure = BudgetText();
  }
  delete state;
  return failure;
}

bool IsClosing(lua_State* L) { return StateOf(L)->closing; }

bool TakeMemoryRefusal(lua_State* L, std::string& text) {
  InterpreterState* state = StateOf(L);
  if (!state->memoryRefused) return false;
  state->memoryRefused = false;
  text = "Error the script of \"" + state->channelName + "\" went past its memory limit of " +
         std::to_string(state->limits.memoryBytes / kMiB) + " MiB";
  return true;
}

BudgetedRun::BudgetedRun(lua_State* L) : outermost_(budget.depth == 0) {
  if (outermost_) {
    budget.owner = StateOf(L);
    budget.instructionsLeft = budget.owner->limits.instructions;
    budget.clockStarted = false;
    budget.exhausted = false;
  }
  ++budget.depth;
}

BudgetedRun::~BudgetedRun() {
  if (--budget.depth == 0) budget.exhausted = false;
}

bool BudgetExhausted() { return budget.depth > 0 && budget.exhausted; }

const std::string& BudgetText() { return budget.text; }

bool SpendSteps(lua_State* L, std::uint64_t steps) {
  if (budget.depth == 0) return true;
  if (budget.exhausted) return false;
  const ScriptLimits& limits = budget.owner->limits;
  if (steps >= budget.instructionsLeft) {
    return Exhaust(L, "limit of " + std::to_string(limits.instructions) + " instructions");
  }
  budget.instructionsLeft -= steps;
  const Clock::time_point now = Clock::now();
  if (!budget.clockStarted) {
    budget.deadline = now + std::chrono::milliseconds(limits.milliseconds);
    budget.clockStarted = true;
  }
  if (now >= budget.deadline) return Exhaust(L, "time limit of " + std::to_string(limits.milliseconds) + " ms");
  return true;
}

}  // namespace lua_channel
