// Every run of a script spends from a budget of instructions and time set by
// the host's settings, and every script's memory is limited: a script that
// never ends, however it tries, fails its run with a text that names the
// channel, and the host goes on.

#include <string>

#include "LuaWorld.h"

namespace luatest {
namespace {

using ::testing::HasSubstr;

// Fixture whose constructor gives every test 200000 instructions and 60000 ms per run. A script
// that loops therefore runs out of instructions long before it runs out of time, and its error
// carries the figure 200000. Tests that need the clock or memory to stop a script call Set again.
class ScriptBudget : public LuaWorld {
 protected:
  ScriptBudget() {
    // The text 200000 is the figure that kInstructionsOfRunaway repeats word for word. Changing
    // one without the other breaks every exact comparison below.
    Set("LuaInstructionLimit", "200000");
    // 60000 is in milliseconds, the same unit the time-limit message uses ("300 ms" for a setting
    // of "300"), so the clock never trips first here.
    Set("LuaTimeLimit", "60000");
  }
  // Host settings are written as text through the engine's extended interface.
  // ChannelsCallingEachOtherShareOneBudget sets the script again after changing them before its
  // next run.
  void Set(const char* name, const char* value) { engine_->engineInterfaceExt->SetRegData(name, value); }
  // The channel name is set before the script, so the name is in place when the main chunk runs
  // and any budget error can name the channel. A null script leaves the channel unstarted, for
  // tests that call SetScript themselves.
  Tvo_Lua* Named(const char* name, const char* script) {
    Tvo_Lua* lua = NewLua();
    lua->SetChannelName(name);
    if (script) lua->SetScript(script);
    return lua;
  }
  // GetError may return null, and a null char pointer can't build a std::string. The null becomes
  // "" so the result can be compared with EXPECT_EQ and streamed.
  static std::string Text(Tvo_Lua* lua) { return lua->GetError() ? lua->GetError() : ""; }
};

// Exact text expected when a run on the channel named "Runaway" spends its 200000 instructions. It
// holds only while the fixture's instruction limit and the channel name stay as they are.
constexpr char kInstructionsOfRunaway[] =
    "Error the script run of \"Runaway\" went past its limit of 200000 instructions";

// Each script would run for ever (or for hours) without the budget.
TEST_F(ScriptBudget, EndlessRunsFailWithTheBudgetNamingTheChannel) {
  // Each case is a GetValue that would not end on its own. The loop may hide inside pcall, an
  // xpcall handler, a coroutine, a string matching function or a __gc finaliser, so the budget
  // must reach code run on the interpreter's behalf too.
  const struct {
    const char* what;
    const char* script;
  } cases[] = {
      {"a loop", "function GetValue() while true do end end"},
      {"a loop caught by pcall again and again",
       "function GetValue() while true do pcall(function() while true do end end) end end"},
      {"error handlers that loop",
       "function GetValue() while true do xpcall(error, function() while true do end end) end end"},
      {"a coroutine that loops",
       "function GetValue() coroutine.resume(coroutine.create(function() while true do end end)) end"},
      {"a backtracking pattern",
       "function GetValue() return string.find(string.rep('a', 40000), string.rep('a*', 20) .. 'b') end"},
      {"a plain search whose candidates almost match",
       "function GetValue() return string.find(string.rep('a', 3000000), string.rep('a', 100000) .. 'b', 1, true) end"},
      {"a substitution whose pattern backtracks",
       "function GetValue() return string.gsub(string.rep('a', 30000), 'a*a*a*a*a*b', '') end"},
      {"a finaliser that loops",
       "function GetValue() local p = newproxy(true) getmetatable(p).__gc = function() while true do end end "
       "p = nil collectgarbage() return 1 end"},
  };
  // For each case the start must succeed, because the main chunk only defines GetValue. The value
  // run then returns 0 with the budget text, and a second run through RunScriptValue fails with
  // the same text again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Tvo_Lua* lua = Named("Runaway", c.script);
    // Any error text this early would come from the start, not from a run.
    ASSERT_EQ(lua->GetError(), nullptr) << Text(lua);
    // A value run that fails yields 0 rather than a partial result.
    EXPECT_FLOAT_EQ(lua->GetFloat(), 0.0f);
    EXPECT_EQ(Text(lua), kInstructionsOfRunaway);
    EXPECT_FALSE(lua->RunScriptValue());
    EXPECT_EQ(Text(lua), kInstructionsOfRunaway) << "the next run has a budget of its own";
  }
}

// The main chunk that SetScript runs is bounded by the same budget: SetScript returns false and
// posts to Errors. A runaway CallChannel posts its failure to UserErrors instead.
TEST_F(ScriptBudget, TheMainChunkAndTheCallRunHaveTheBudgetToo) {
  Tvo_Lua* start = Named("Runaway", nullptr);
  EXPECT_FALSE(start->SetScript("while true do end"));
  EXPECT_EQ(Text(start), kInstructionsOfRunaway);
  // The expected message has two spaces after the colon, so it is compared whole and not by
  // prefix.
  EXPECT_THAT(Errors(), ::testing::Contains(std::string("cannot run configuration file:  ") + kInstructionsOfRunaway));

  // The counter only makes the loop do work on each pass; the instruction count still stops the
  // run.
  Tvo_Lua* call = Named("Runaway", "function CallChannel() local n = 0 while true do n = n + 1 end end");
  call->CallChannel();
  EXPECT_EQ(Text(call), kInstructionsOfRunaway);
  EXPECT_THAT(UserErrors(), ::testing::Contains(HasSubstr(kInstructionsOfRunaway)));
}

// Two channels that call each other twice under pcall: the nesting guard
// bounds the depth, the shared budget the breadth (2^200 runs otherwise).
TEST_F(ScriptBudget, ChannelsCallingEachOtherShareOneBudget) {
  // Each CallChannel calls the other channel's CallChannel twice, each time under pcall. A failure
  // deep down is caught, and the caller goes on to its second call. With a depth of d the calls
  // double at every level, about 2^d runs, so only one budget shared by all nested runs can end
  // the tree.
  const char* script =
      "function CallChannel() "
      "  pcall(function() channel.GetChild(0):CallChannel() end) "
      "  pcall(function() channel.GetChild(0):CallChannel() end) end";
  Tvo_Lua* ping = Named("Ping", script);
  Tvo_Lua* pong = Named("Pong", script);
  Link(ping, pong);
  Link(pong, ping);
  // The whole tree draws on one budget of 200000 instructions, so the outermost run fails, and its
  // error names Ping, the channel whose run was started.
  EXPECT_FALSE(ping->RunScriptCall());
  EXPECT_THAT(Text(ping), HasSubstr("Error the script run of \"Ping\" went past its limit of 200000 instructions"));
  // Second phase: an instruction limit too large to reach and 300 ms of time, so the same call
  // tree must now be ended by the clock. The script is set again before the run.
  Set("LuaInstructionLimit", "100000000000");
  Set("LuaTimeLimit", "300");
  ping->SetScript(script);
  EXPECT_FALSE(ping->RunScriptCall());
  EXPECT_THAT(Text(ping), HasSubstr("Error the script run of \"Ping\" went past its time limit of 300 ms"));
}

// The interpreter runs finalisers with its hooks off; a script's own runs
// counted all the same, at shutdown too.
TEST_F(ScriptBudget, FinalisersAtCloseRunWithTheBudget) {
  // The global keep holds a proxy whose __gc loops. Because keep stays reachable, the finaliser
  // runs only when the interpreter closes.
  Tvo_Lua* lua = Named("Runaway",
                       "keep = newproxy(true) getmetatable(keep).__gc = function() while true do end end "
                       "function GetValue() return 1 end");
  ASSERT_FLOAT_EQ(lua->GetFloat(), 1.0f) << Text(lua);
  // Replacing the script closes the old interpreter and runs keep's finaliser. The budget stops
  // that finaliser and posts the runaway text to Errors, yet SetScript still succeeds and the new
  // GetValue answers 2.
  EXPECT_TRUE(lua->SetScript("function GetValue() return 2 end"));
  EXPECT_THAT(Errors(), ::testing::Contains(kInstructionsOfRunaway));
  EXPECT_FLOAT_EQ(lua->GetFloat(), 2.0f);
}

// Memory is limited to 8, which the expected text reports in MiB. The instruction limit is set too
// high to reach, so memory alone must stop the growing table in GetValue and the
// 100000000-character string in CallChannel.
TEST_F(ScriptBudget, AScriptCannotTakeMoreMemoryThanItsLimit) {
  Set("LuaMemoryLimit", "8");
  Set("LuaInstructionLimit", "100000000000");
  Tvo_Lua* lua = Named("Hoarder",
                       "function GetValue() local t = {} for i = 1, 100000000 do t[i] = i end return 1 end "
                       "function CallChannel() local s = string.rep('x', 100000000) end");
  EXPECT_FLOAT_EQ(lua->GetFloat(), 0.0f);
  // The memory text says "the script", while the instruction and time texts say "the script run".
  EXPECT_EQ(Text(lua), "Error the script of \"Hoarder\" went past its memory limit of 8 MiB");
  EXPECT_FALSE(lua->RunScriptCall());
  EXPECT_EQ(Text(lua), "Error the script of \"Hoarder\" went past its memory limit of 8 MiB");
}

// What used to run without end or past the stack in C is bounded or refused.
TEST_F(ScriptBudget, StringFunctionsKeepTheirResults) {
  // Each expression becomes the body of GetValue. A boolean is turned into 1 or 0 with and/or, and
  // a later result is picked with a table constructor and an index. For example, find('hello
  // world', 'o w') matches from 5 to 7, so [2] is 7. gsub('abc', '', '-') matches the empty
  // pattern at 4 places, before each character and at the end, so its count is 4.
  const struct {
    const char* expression;
    float value;
  } cases[] = {
      {"#string.rep('', 1e15)", 0.0f},
      {"#string.rep('ab', 3)", 6.0f},
      {"({string.find('hello world', 'o w')})[2]", 7.0f},
      {"string.find('hello', 'l+')", 3.0f},
      {"({string.find('key=val', '(%w+)=(%w+)')})[3] == 'key' and 1 or 0", 1.0f},
      {"string.find('a.b', '.', 1, true)", 2.0f},
      {"string.find('THE (quick) fox', '%((%a+)%)')", 5.0f},
      {"string.find('x', '^y') == nil and 1 or 0", 1.0f},
      {"({string.gsub('hello world', 'o', '0')})[2]", 2.0f},
      {"string.gsub('abc', '%w', '%0%0') == 'aabbcc' and 1 or 0", 1.0f},
      {"string.gsub('$name', '%$(%w+)', {name = 'x'}) == 'x' and 1 or 0", 1.0f},
      {"string.gsub('a b', '%a', string.upper) == 'A B' and 1 or 0", 1.0f},
      {"({string.gsub('abc', '', '-')})[2]", 4.0f},
      {"string.find('THE (quick) fox', '%f[%a]%a+%f[%A]', 5)", 6.0f},
      {"string.find('x(a(b)c)y', '%b()')", 2.0f},
      {"(function() local n = 0 for k, v in string.gfind('a=1, b=2', '(%w+)=(%w+)') do n = n + v end return n end)()",
       3.0f},
      {"pcall(string.find, 'a', '[a') and 1 or 0", 0.0f},
      {"(function() local s = 'x' for i = 1, 24 do s = s .. s end "
       "  local ok, e = pcall(string.rep, s, 2^40) return e:find('resulting string too large') and 1 or 0 end)()",
       1.0f},
  };
  // One fresh channel per case, so no global or error text carries from one expression to the
  // next.
  for (const auto& c : cases) {
    const std::string script = std::string("function GetValue() return ") + c.expression + " end";
    Tvo_Lua* lua = Named("Strings", script.c_str());
    EXPECT_FLOAT_EQ(lua->GetFloat(), c.value) << c.expression << ": " << Text(lua);
  }
  // Each matched optional item nests once more: the interpreter's own matcher
  // would run off the end of the stack here.
  Tvo_Lua* deep = Named(
      "Deep", "function GetValue() return string.find(string.rep('a', 300000), string.rep('a?', 300000)) end");
  // The value is not checked, only the error text.
  deep->GetFloat();
  EXPECT_THAT(Text(deep), HasSubstr("pattern too complex"));
}

// A proxy's metatable is the script's to fill, as before; only the
// interpreter consults another one that forwards to it.
TEST_F(ScriptBudget, ProxiesBehaveAsTheirMetatablesSay) {
  // p gets a fresh metatable mt, and newproxy(p) gives q the same metatable, so getmetatable(q) ==
  // mt. Most handlers return a fixed value, so a case can tell that its handler was used.
  // __newindex is a table, so p.y = 7 stores into stored.
  const char* setup =
      "local mt p = newproxy(true) mt = getmetatable(p) q = newproxy(p) "
      "mt.__index = function(u, k) return k .. '!' end mt.__call = function(u, a, b) return a + b end "
      "mt.__len = function() return 42 end mt.__add = function(a, b) return 5 end "
      "mt.__eq = function() return true end mt.__lt = function() return true end "
      "mt.__tostring = function() return 'proxy' end mt.__concat = function(a, b) return 'joined' end "
      "stored = {} mt.__newindex = stored ";
  // (p < q and not (p <= q)) gives 1: __lt answers true, and with no __le, Lua 5.1 works out p <=
  // q as not (q < p), which is false. Two proxies made with newproxy(true) have different
  // metatables, so neither __eq nor __lt applies: == is false and < raises. newproxy also rejects
  // a table as its argument.
  const struct {
    const char* expression;
    float value;
  } cases[] = {
      {"p.x == 'x!' and 1 or 0", 1.0f},
      {"p(2, 3)", 5.0f},
      {"#p", 42.0f},
      {"p + 1", 5.0f},
      {"1 + p", 5.0f},
      {"(p == q) and 1 or 0", 1.0f},
      {"(p < q and not (p <= q)) and 1 or 0", 1.0f},
      {"tostring(p) == 'proxy' and 1 or 0", 1.0f},
      {"('a' .. p) == 'joined' and 1 or 0", 1.0f},
      {"(function() p.y = 7 return stored.y end)()", 7.0f},
      {"getmetatable(q) == mt and 1 or 0", 1.0f},
      {"(newproxy(true) == newproxy(true)) and 1 or 0", 0.0f},
      {"pcall(function() return newproxy(true) < newproxy(true) end) and 1 or 0", 0.0f},
      {"pcall(newproxy, {}) and 1 or 0", 0.0f},
  };
  // The setup is repeated in front of each expression, so every case starts from fresh proxies and
  // an empty stored table.
  for (const auto& c : cases) {
    const std::string script = std::string(setup) + "function GetValue() return " + c.expression + " end";
    Tvo_Lua* lua = Named("Proxies", script.c_str());
    EXPECT_FLOAT_EQ(lua->GetFloat(), c.value) << c.expression << ": " << Text(lua);
  }
}

}  // namespace
}  // namespace luatest
