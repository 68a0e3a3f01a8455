// Lua patterns with a budget: the matching rules of the string library,
// driven by a matcher that counts its steps and charges them to the run, and
// that stops a pattern nesting deeper than the thread's stack allows.
//
// The matcher works on plain data and stops by throwing MatchStopped, caught
// at the top of each library function before any Lua error is raised; the
// only Lua calls happen outside it, when captures are pushed or a
// replacement is made.

#include "internal/PatternMatching.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <lua.hpp>

#include "internal/ScriptBudget.h"

namespace lua_channel {
namespace {

constexpr char kEscape = '%';
// A pattern containing none of these bytes is searched for as plain text by Find.
constexpr const char* kSpecials = "^$*+?.([%-";
constexpr int kMaxCaptures = 32;
// A capture's length holds this while its ')' has not yet been matched.
constexpr int kCaptureUnfinished = -1;
// The length of an empty "()" capture, which yields the position in the subject instead of text.
constexpr int kCapturePosition = -2;
// Deep enough for every reasonable pattern; each level is a C frame.
constexpr int kMaxMatchDepth = 200;
// Steps are charged to the budget in bundles of this many.
constexpr std::uint32_t kStepsPerCharge = 1024;

// The text pointer must outlive the throw. It is either a string literal or the string kept by
// BudgetText.
struct MatchStopped {
  const char* text;
  bool budget;  // the run's budget is used up: raised without position
};

struct Capture {
  const char* init;
  std::ptrdiff_t length;
};

// level counts the captures opened so far, depth counts live Nesting frames, and steps holds work
// not yet charged.
struct MatchState {
  lua_State* L;
  const char* sourceStart;
  const char* sourceEnd;
  int level;
  Capture capture[kMaxCaptures];
  int depth;
  std::uint32_t steps;
};

[[noreturn]] void Stop(const char* text) { throw MatchStopped{text, false}; }

// For example, 1023 single steps charge nothing; the 1024th charges 1024 at once and resets the
// count. A failed charge throws with budget set.
void Step(MatchState& ms, std::uint32_t steps = 1) {
  ms.steps += steps;
  if (ms.steps < kStepsPerCharge) return;
  const std::uint32_t charge = ms.steps;
  ms.steps = 0;
  if (!SpendSteps(ms.L, charge)) throw MatchStopped{BudgetText().c_str(), true};
}

// One nesting level of the matcher, undone when it returns.
class Nesting {
 public:
  // The depth is raised before the check, and the destructor still lowers it when the throw
  // unwinds through later frames.
  explicit Nesting(MatchState& ms) : ms_(ms) {
    if (++ms_.depth > kMaxMatchDepth) Stop("pattern too complex");
  }
  ~Nesting() { --ms_.depth; }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;

 private:
  MatchState& ms_;
};

unsigned char Byte(const char* c) { return static_cast<unsigned char>(*c); }

// Returns the byte after one class. "%a" gives p+2 and "[a-z]" gives the byte after ']'. A ']'
// directly after '[' or '[^' is taken as a member, because the loop steps once before it tests.
const char* ClassEnd(const char* p) {
  const char c = *p++;
  if (c == kEscape) {
    if (*p == '\0') Stop("malformed pattern (ends with '%')");
    return p + 1;
  }
  if (c == '[') {
    if (*p == '^') ++p;
    do {
      if (*p == '\0') Stop("malformed pattern (missing ']')");
      if (*(p++) == kEscape && *p != '\0') ++p;
    } while (*p != ']');
    return p + 1;
  }
  return p;
}

// An upper-case class letter negates its class, so %D matches any non-digit. Any other letter or
// symbol matches only itself, so "%." matches only '.'.
bool MatchClass(int c, int classChar) {
  bool result;
  switch (std::tolower(classChar)) {
    case 'a': result = std::isalpha(c); break;
    case 'c': result = std::iscntrl(c); break;
    case 'd': result = std::isdigit(c); break;
    case 'l': result = std::islower(c); break;
    case 'p': result = std::ispunct(c); break;
    case 's': result = std::isspace(c); break;
    case 'u': result = std::isupper(c); break;
    case 'w': result = std::isalnum(c); break;
    case 'x': result = std::isxdigit(c); break;
    case 'z': result = c == 0; break;
    default: return classChar == c;
  }
  return std::isupper(classChar) ? !result : result;
}

// `p` is the '[' of a set, `last` its ']'.
bool MatchBracketClass(int c, const char* p, const char* last) {
  bool matches = true;
  if (*(p + 1) == '^') {
    matches = false;
    ++p;
  }
  // The checks run in order: an escape, then a range, then a single byte. A '-' just before ']'
  // fails the p + 2 < last test and counts as a literal.
  while (++p < last) {
    if (*p == kEscape) {
      ++p;
      if (MatchClass(c, Byte(p))) return matches;
    } else if (*(p + 1) == '-' && p + 2 < last) {
      p += 2;
      if (Byte(p - 2) <= c && c <= Byte(p)) return matches;
    } else if (Byte(p) == c) {
      return matches;
    }
  }
  // When nothing in the set matches, the result is the opposite of what a hit returns, which makes
  // [^...] work.
  return !matches;
}

bool SingleMatch(int c, const char* p, const char* classEnd) {
  switch (*p) {
    case '.': return true;
    case kEscape: return MatchClass(c, Byte(p + 1));
    case '[': return MatchBracketClass(c, p, classEnd - 1);
    default: return Byte(p) == c;
  }
}

const char* Match(MatchState& ms, const char* s, const char* p);

// For "%b()" on "(a(b))c", the count goes 1, 2, 1, 0, and the result points at 'c'. A subject that
// does not start with the opening byte fails at once.
const char* MatchBalance(MatchState& ms, const char* s, const char* p) {
  if (*p == '\0' || *(p + 1) == '\0') Stop("unbalanced pattern");
  if (s >= ms.sourceEnd || *s != *p) return nullptr;
  const char open = *p;
  const char close = *(p + 1);
  int count = 1;
  while (++s < ms.sourceEnd) {
    Step(ms);
    if (*s == close) {
      if (--count == 0) return s + 1;
    } else if (*s == open) {
      ++count;
    }
  }
  return nullptr;
}

// Greedy: first counts the longest run of matching bytes, then tries the rest of the pattern from
// that length down to zero, returning the first success.
const char* MaxExpand(MatchState& ms, const char* s, const char* p, const char* classEnd) {
  std::ptrdiff_t i = 0;
  while (s + i < ms.sourceEnd && SingleMatch(Byte(s + i), p, classEnd)) {
    Step(ms);
    ++i;
  }
  for (; i >= 0; --i) {
    if (const char* result = Match(ms, s + i, classEnd + 1)) return result;
  }
  return nullptr;
}

// Lazy: tries the rest of the pattern before eating each byte. Each attempt is charged by Match
// itself.
const char* MinExpand(MatchState& ms, const char* s, const char* p, const char* classEnd) {
  for (;;) {
    if (const char* result = Match(ms, s, classEnd + 1)) return result;
    if (s < ms.sourceEnd && SingleMatch(Byte(s), p, classEnd)) {
      ++s;
    } else {
      return nullptr;
    }
  }
}

const char* StartCapture(MatchState& ms, const char* s, const char* p, std::ptrdiff_t what) {
  if (ms.level >= kMaxCaptures) Stop("too many captures");
  ms.capture[ms.level] = Capture{s, what};
  ++ms.level;
  const char* result = Match(ms, s, p);
  // Dropping the level on failure leaves no stale capture behind when the matcher backtracks.
  if (!result) --ms.level;
  return result;
}

// Closes the innermost capture that is still open. If the rest fails, it is reopened so that
// another path can close it.
const char* EndCapture(MatchState& ms, const char* s, const char* p) {
  int open = ms.level - 1;
  while (open >= 0 && ms.capture[open].length != kCaptureUnfinished) --open;
  if (open < 0) Stop("invalid pattern capture");
  ms.capture[open].length = s - ms.capture[open].init;
  const char* result = Match(ms, s, p);
  if (!result) ms.capture[open].length = kCaptureUnfinished;
  return result;
}

const char* MatchCapture(MatchState& ms, const char* s, int digit) {
  const int index = digit - '1';
  if (index < 0 || index >= ms.level || ms.capture[index].length == kCaptureUnfinished) {
    Stop("invalid capture index");
  }
  const auto length = static_cast<std::size_t>(ms.capture[index].length);
  // A long back-reference is charged by size; for example, a 40-byte capture costs 2 steps on top
  // of Match's own step.
  Step(ms, static_cast<std::uint32_t>(length / 16));
  if (static_cast<std::size_t>(ms.sourceEnd - s) >= length && std::memcmp(ms.capture[index].init, s, length) == 0) {
    return s + length;
  }
  return nullptr;
}

// Single-byte items advance within the loop. Only captures, '?' and the quantifiers recurse, and
// each recursion takes a Nesting level.
const char* Match(MatchState& ms, const char* s, const char* p) {
  const Nesting nesting(ms);
  for (;;) {
    Step(ms);
    switch (*p) {
      case '(':
        if (*(p + 1) == ')') return StartCapture(ms, s, p + 2, kCapturePosition);
        return StartCapture(ms, s, p + 1, kCaptureUnfinished);
      case ')':
        return EndCapture(ms, s, p + 1);
      case '\0':
        return s;
      case kEscape:
        if (*(p + 1) == 'b') {
          s = MatchBalance(ms, s, p + 2);
          if (!s) return nullptr;
          // Skips "%b" and its two delimiter bytes; MatchBalance has already checked that they are
          // present.
          p += 4;
          continue;
        }
        if (*(p + 1) == 'f') {
          p += 2;
          if (*p != '[') Stop("missing '[' after '%f' in pattern");
          const char* classEnd = ClassEnd(p);
          // The start of the subject counts as a preceding '\0' and its end as a current '\0', so
          // %f[%w] matches before a word that begins the text.
          const char previous = s == ms.sourceStart ? '\0' : *(s - 1);
          const char current = s < ms.sourceEnd ? *s : '\0';
          if (MatchBracketClass(static_cast<unsigned char>(previous), p, classEnd - 1) ||
              !MatchBracketClass(static_cast<unsigned char>(current), p, classEnd - 1)) {
            return nullptr;
          }
          p = classEnd;
          continue;
        }
        if (std::isdigit(Byte(p + 1))) {
          s = MatchCapture(ms, s, Byte(p + 1));
          if (!s) return nullptr;
          p += 2;
          continue;
        }
        break;
      case '$':
        // '$' anchors only as the last byte of the pattern; elsewhere it falls through and matches
        // a literal '$'.
        if (*(p + 1) == '\0') return s == ms.sourceEnd ? s : nullptr;
        break;
      default:
        break;
    }
    const char* classEnd = ClassEnd(p);
    const bool matches = s < ms.sourceEnd && SingleMatch(Byte(s), p, classEnd);
    switch (*classEnd) {
      case '?':
        if (matches) {
          // Tries the path that uses the optional byte first, then goes on without it.
          if (const char* result = Match(ms, s + 1, classEnd + 1)) return result;
        }
        p = classEnd + 1;
        continue;
      case '*':
        return MaxExpand(ms, s, p, classEnd);
      case '+':
        return matches ? MaxExpand(ms, s + 1, p, classEnd) : nullptr;
      case '-':
        return MinExpand(ms, s, p, classEnd);
      default:
        if (!matches) return nullptr;
        ++s;
        p = classEnd;
    }
  }
}

// The first place of `needle` in `haystack`, charging each candidate by what
// it compares.
const char* FindPlain(MatchState& ms, const char* haystack, std::size_t haystackLength, const char* needle,
                      std::size_t needleLength) {
  // An empty needle matches at the start; a needle longer than the haystack never matches.
  if (needleLength == 0) return haystack;
  if (needleLength > haystackLength) return nullptr;
  const std::size_t rest = needleLength - 1;
  // The number of starts where the whole needle still fits; for a haystack of 10 and a needle of
  // 3, that is 8.
  std::size_t candidates = haystackLength - rest;
  while (candidates > 0) {
    const auto* first = static_cast<const char*>(std::memchr(haystack, *needle, candidates));
    if (!first) return nullptr;
    Step(ms, static_cast<std::uint32_t>(1 + rest / 16));
    if (std::memcmp(first + 1, needle + 1, rest) == 0) return first;
    // Drops the starts already passed. Starting from first + 1 still counts the first byte's other
    // occurrences.
    candidates -= static_cast<std::size_t>(first + 1 - haystack);
    haystack = first + 1;
  }
  return nullptr;
}

// Runs the matcher; a stop is handed back as its text, raised by the caller
// once nothing of the matcher is left on the stack.
const char* TryMatch(MatchState& ms, const char* s, const char* p, MatchStopped& stopped) noexcept {
  try {
    // Each attempt starts with no open captures and no nesting, even after an earlier attempt in
    // the same state.
    ms.level = 0;
    ms.depth = 0;
    return Match(ms, s, p);
  } catch (const MatchStopped& stop) {
    stopped = stop;
    return nullptr;
  }
}

const char* TryFindPlain(MatchState& ms, const char* haystack, std::size_t haystackLength, const char* needle,
                         std::size_t needleLength, MatchStopped& stopped) noexcept {
  try {
    return FindPlain(ms, haystack, haystackLength, needle, needleLength);
  } catch (const MatchStopped& stop) {
    stopped = stop;
    return nullptr;
  }
}

// Budget texts are raised as they stand. Any other stop gets the calling script's position in
// front, as the string library's own errors do.
[[noreturn]] void Raise(lua_State* L, const MatchStopped& stopped) {
  if (stopped.budget) {
    lua_pushstring(L, stopped.text);
  } else {
    luaL_where(L, 1);
    lua_pushstring(L, stopped.text);
    lua_concat(L, 2);
  }
  lua_error(L);
  __builtin_unreachable();
}

MatchState NewState(lua_State* L, const char* source, std::size_t length) {
  MatchState ms{};
  ms.L = L;
  ms.sourceStart = source;
  ms.sourceEnd = source + length;
  return ms;
}

void PushOneCapture(MatchState& ms, int i, const char* s, const char* e) {
  // With no captures, index 0 stands for the whole match; any higher index is an error.
  if (i >= ms.level) {
    if (i != 0) luaL_error(ms.L, "invalid capture index");
    lua_pushlstring(ms.L, s, static_cast<std::size_t>(e - s));
    return;
  }
  const std::ptrdiff_t length = ms.capture[i].length;
  if (length == kCaptureUnfinished) luaL_error(ms.L, "unfinished capture");
  if (length == kCapturePosition) {
    // Positions are 1-based, so a "()" at the start of the subject yields 1.
    lua_pushinteger(ms.L, ms.capture[i].init - ms.sourceStart + 1);
  } else {
    lua_pushlstring(ms.L, ms.capture[i].init, static_cast<std::size_t>(length));
  }
}

int PushCaptures(MatchState& ms, const char* s, const char* e) {
  // Find passes a null s, so a match without captures pushes nothing beyond its two positions;
  // gfind and gsub get the whole match.
  const int levels = ms.level == 0 && s ? 1 : ms.level;
  luaL_checkstack(ms.L, levels, "too many captures");
  for (int i = 0; i < levels; ++i) PushOneCapture(ms, i, s, e);
  return levels;
}

// A negative position counts from the end; for a length of 5, -1 gives 5, and -10 is clamped to 0.
std::ptrdiff_t RelativePosition(lua_Integer position, std::size_t length) {
  if (position < 0) position += static_cast<lua_Integer>(length) + 1;
  return position >= 0 ? static_cast<std::ptrdiff_t>(position) : 0;
}

int Find(lua_State* L) {
  std::size_t sourceLength = 0;
  std::size_t patternLength = 0;
  const char* source = luaL_checklstring(L, 1, &sourceLength);
  const char* pattern = luaL_checklstring(L, 2, &patternLength);
  // This becomes 0-based: the default of 1 gives 0. The next two lines clamp it into the range 0
  // to sourceLength.
  std::ptrdiff_t init = RelativePosition(luaL_optinteger(L, 3, 1), sourceLength) - 1;
  if (init < 0) init = 0;
  if (static_cast<std::size_t>(init) > sourceLength) init = static_cast<std::ptrdiff_t>(sourceLength);
  MatchState ms = NewState(L, source, sourceLength);
  MatchStopped stopped{nullptr, false};
  // A true fourth argument forces a plain search. strpbrk reads the pattern only up to its first
  // zero byte.
  if (lua_toboolean(L, 4) || std::strpbrk(pattern, kSpecials) == nullptr) {
    const char* found =
        TryFindPlain(ms, source + init, sourceLength - static_cast<std::size_t>(init), pattern, patternLength, stopped);
    if (stopped.text) Raise(L, stopped);
    if (found) {
      lua_pushinteger(L, found - source + 1);
      lua_pushinteger(L, found - source + static_cast<lua_Integer>(patternLength));
      return 2;
    }
    lua_pushnil(L);
    return 1;
  }
  const bool anchored = *pattern == '^';
  if (anchored) ++pattern;
  const char* start = source + init;
  do {
    const char* end = TryMatch(ms, start, pattern, stopped);
    if (stopped.text) Raise(L, stopped);
    if (end) {
      lua_pushinteger(L, start - source + 1);
      lua_pushinteger(L, end - source);
      return PushCaptures(ms, nullptr, nullptr) + 2;
    }
  } while (start++ < ms.sourceEnd && !anchored);
  lua_pushnil(L);
  return 1;
}

// The iterator of gfind: subject, pattern and the next start in its upvalues.
int NextMatch(lua_State* L) {
  std::size_t length = 0;
  const char* source = lua_tolstring(L, lua_upvalueindex(1), &length);
  const char* pattern = lua_tostring(L, lua_upvalueindex(2));
  MatchState ms = NewState(L, source, length);
  MatchStopped stopped{nullptr, false};
  // The third upvalue is a 0-based offset into the subject, stored back after each match.
  for (const char* start = source + lua_tointeger(L, lua_upvalueindex(3)); start <= ms.sourceEnd; ++start) {
    const char* end = TryMatch(ms, start, pattern, stopped);
    if (stopped.text) Raise(L, stopped);
    if (!end) continue;
    lua_Integer next = end - source;
    if (end == start) ++next;  // an empty match moves on by one
    lua_pushinteger(L, next);
    lua_replace(L, lua_upvalueindex(3));
    return PushCaptures(ms, start, end);
  }
  return 0;
}

int GFind(lua_State* L) {
  luaL_checkstring(L, 1);
  luaL_checkstring(L, 2);
  lua_settop(L, 2);
  // The first call of the iterator starts at offset 0.
  lua_pushinteger(L, 0);
  lua_pushcclosure(L, NextMatch, 3);
  return 1;
}

void AddReplacementText(MatchState& ms, luaL_Buffer& buffer, const char* s, const char* e) {
  std::size_t length = 0;
  const char* replacement = lua_tolstring(ms.L, 3, &length);
  // Each replacement is charged by its own size, 1 step per 16 bytes, before it is expanded.
  if (!SpendSteps(ms.L, 1 + length / 16)) Raise(ms.L, MatchStopped{BudgetText().c_str(), true});
  for (std::size_t i = 0; i < length; ++i) {
    if (replacement[i] != kEscape) {
      luaL_addchar(&buffer, replacement[i]);
      continue;
    }
    // A '%' followed by a non-digit adds that byte alone, so "%%" adds a single '%'.
    ++i;
    if (!std::isdigit(static_cast<unsigned char>(replacement[i]))) {
      luaL_addchar(&buffer, replacement[i]);
    } else if (replacement[i] == '0') {
      luaL_addlstring(&buffer, s, static_cast<std::size_t>(e - s));
    } else {
      // For example, "%2" pushes capture index 1; a missing capture raises "invalid capture
      // index".
      PushOneCapture(ms, replacement[i] - '1', s, e);
      luaL_addvalue(&buffer);
    }
  }
}

void AddReplacement(MatchState& ms, luaL_Buffer& buffer, const char* s, const char* e) {
  lua_State* L = ms.L;
  switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
      AddReplacementText(ms, buffer, s, e);
      return;
    case LUA_TFUNCTION: {
      lua_pushvalue(L, 3);
      const int captures = PushCaptures(ms, s, e);
      lua_call(L, captures, 1);
      break;
    }
    // The key is the first capture, or the whole match when the pattern has no captures.
    default:  // a table
      PushOneCapture(ms, 0, s, e);
      lua_gettable(L, 3);
      break;
  }
  // A false or nil result keeps the matched text unchanged.
  if (!lua_toboolean(L, -1)) {
    lua_pop(L, 1);
    lua_pushlstring(L, s, static_cast<std::size_t>(e - s));
  } else if (!lua_isstring(L, -1)) {
    luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  }
  luaL_addvalue(&buffer);
}

int GSub(lua_State* L) {
  std::size_t sourceLength = 0;
  const char* source = luaL_checklstring(L, 1, &sourceLength);
  const char* pattern = luaL_checkstring(L, 2);
  const int replacementType = lua_type(L, 3);
  // The default is one more than the length, which is enough for a replacement at every position
  // including the end.
  const lua_Integer most = luaL_optinteger(L, 4, static_cast<lua_Integer>(sourceLength) + 1);
  luaL_argcheck(L,
                replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING ||
                    replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                3, "string/function/table expected");
  const bool anchored = *pattern == '^';
  if (anchored) ++pattern;
  MatchState ms = NewState(L, source, sourceLength);
  MatchStopped stopped{nullptr, false};
  luaL_Buffer buffer;
  luaL_buffinit(L, &buffer);
  lua_Integer replaced = 0;
  while (replaced < most) {
    const char* end = TryMatch(ms, source, pattern, stopped);
    if (stopped.text) Raise(L, stopped);
    if (end) {
      ++replaced;
      AddReplacement(ms, buffer, source, end);
    }
    // After an empty match, one source byte is copied so the next attempt starts further on.
    if (end && end > source) {
      source = end;
    } else if (source < ms.sourceEnd) {
      luaL_addchar(&buffer, *source++);
    } else {
      break;
    }
    if (anchored) break;
  }
  // Whatever follows the last match, or all of the source after a break, is copied unchanged.
  luaL_addlstring(&buffer, source, static_cast<std::size_t>(ms.sourceEnd - source));
  luaL_pushresult(&buffer);
  lua_pushinteger(L, replaced);
  return 2;
}

// string.rep of the interpreter, behind a check: an empty text repeated
// endlessly would loop without ever using memory, and a result larger than
// the script may hold is refused before it is built.
int Repeat(lua_State* L) {
  std::size_t length = 0;
  luaL_checklstring(L, 1, &length);
  const lua_Integer count = luaL_checkinteger(L, 2);
  if (length == 0 || count <= 0) {
    lua_pushliteral(L, "");
    return 1;
  }
  // Bounding the count by the result's size keeps the product below from
  // wrapping round to a small charge.
  constexpr std::uint64_t kMostResultBytes = std::uint64_t{1} << 40;
  // For a 16-byte text, any count above 2^36 is refused; below that bound, the count times 16,
  // divided by 16, is charged as steps.
  if (static_cast<std::uint64_t>(count) > kMostResultBytes / length ||
      !SpendSteps(L, static_cast<std::uint64_t>(count) * length / 16)) {
    // A failed charge is told apart from an oversized result, so budget exhaustion keeps its own
    // bare text.
    if (BudgetExhausted()) Raise(L, MatchStopped{BudgetText().c_str(), true});
    return luaL_error(L, "resulting string too large");
  }
  // The interpreter's rep, kept as the upvalue, is called with the script's own arguments
  // unchanged.
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, 1);
  return 1;
}

}  // namespace

// This needs the string table to exist as a global already. rep is read from that table before it
// is overwritten, so it must still be the interpreter's own function when this runs.
void OpenBoundedStringFunctions(lua_State* L) {
  lua_getfield(L, LUA_GLOBALSINDEX, "string");
  lua_pushcfunction(L, Find);
  lua_setfield(L, -2, "find");
  lua_pushcfunction(L, GFind);
  lua_setfield(L, -2, "gfind");
  lua_pushcfunction(L, GSub);
  lua_setfield(L, -2, "gsub");
  lua_getfield(L, -1, "rep");
  lua_pushcclosure(L, Repeat, 1);
  lua_setfield(L, -2, "rep");
  lua_pop(L, 1);
}

}  // namespace lua_channel
