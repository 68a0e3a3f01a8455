#pragma once

// What one script may take of its host. Every run of a script (its main
// chunk, GetValue, CallChannel, a finaliser, the finalisers at close) spends
// from one budget of instructions and wall-clock time; runs nested inside it,
// of this channel or another, spend from the same budget, so no chain of runs
// calling each other outlives it. Each interpreter also has a memory limit,
// kept by its allocator.
//
// The limits come from the host's settings (see ScriptLimits) and are read
// when a script starts.

#include <cstddef>
#include <cstdint>
#include <string>

class EngineInterface;
struct lua_State;

namespace lua_channel {

struct ScriptLimits {
  std::uint64_t instructions;
  std::uint32_t milliseconds;
  std::size_t memoryBytes;
};

// The settings "LuaInstructionLimit" (instructions per run),
// "LuaTimeLimit" (milliseconds per run) and "LuaMemoryLimit" (MiB per
// script) under the host's key; a missing or unreadable value keeps its
// default, and values are held inside sane bounds.
ScriptLimits ReadScriptLimits(EngineInterface* engine);
ScriptLimits DefaultScriptLimits();

// A new interpreter for the channel named `channelName`, whose allocator keeps
// `limits.memoryBytes` and whose instructions are counted for the budget.
// Null when not even that could be made.
lua_State* NewLimitedInterpreter(const char* channelName, const ScriptLimits& limits);

// Closes the interpreter: the channel library is refused from here on, and
// the script's finalisers run as one budgeted run. The text of the budget
// failure when they ran past it, else empty.
std::string CloseLimitedInterpreter(lua_State* L);

// Whether the channel library may be used: not while the interpreter closes.
bool IsClosing(lua_State* L);

// Whether the interpreter refused an allocation since the last call, and the
// text that says so.
bool TakeMemoryRefusal(lua_State* L, std::string& text);

// One run of a script. The outermost run on the thread sets the budget from
// the limits of its interpreter; nested runs share it.
class BudgetedRun {
 public:
  explicit BudgetedRun(lua_State* L);
  ~BudgetedRun();
  BudgetedRun(const BudgetedRun&) = delete;
  BudgetedRun& operator=(const BudgetedRun&) = delete;

  // Whether this run is the outermost one.
  bool Outermost() const { return outermost_; }

 private:
  bool outermost_;
};

// Whether the current budget is used up, and the text that says by whom.
bool BudgetExhausted();
const std::string& BudgetText();

// Spends `steps` of work done in C on behalf of the script running in `L`
// (one step is about one instruction); false once the budget is used up.
bool SpendSteps(lua_State* L, std::uint64_t steps);

}  // namespace lua_channel
