#pragma once

// Lua channels working on the array tables of tables.cgr (tables "Scores",
// "Other", "Gaps" and "Five"), loaded as the group "Tables" with the real
// array and array table plug-ins.

#include <string>
#include <vector>

#include <EngineCore/plugins/ArrayTables.h>

#include "LuaWorld.h"

namespace luatest {

class ArrayWorld : public LuaWorld {
 protected:
  ArrayWorld();

  // Runs `body` as CallChannel of a new Lua channel in the group; the error
  // text of a failed run, or "" when it ran.
  std::string Run(const std::string& body);

  // The registered table of that name, and its column of that name.
  ArrayTable* Table(const char* name) const;
  ArrayColumn* Column(const char* table, const char* column) const;

  // Cell contents as plain values: "-" for an empty slot; a value cell's
  // number as %g; a text cell's bytes, its terminating zero shown as "\0";
  // a word cell's value; a channel cell's channel name (or "no channel").
  std::vector<std::string> Contents(const char* table, const char* column) const;

  Tvk_ChannelGroup* tables_;
};

}  // namespace luatest
