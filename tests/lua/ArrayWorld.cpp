/*
 * Gives the array tests their shared helpers: the constructor loads the fixture group, Run
 * executes a script body inside that group, and Table, Column and Contents read the result back
 * for assertions. Every lookup goes through the array unique channel, so Column and Contents rest
 * on Table. A missing column is reported as a test failure, and Contents then gives an empty list.
 */
#include "ArrayWorld.h"

#include <cstdio>
#include <cstring>

#include <EngineCore/foundation/BoundedText.h>

namespace luatest {

ArrayWorld::ArrayWorld() : tables_(LoadFixture("tables.cgr", "Tables")) {}

std::string ArrayWorld::Run(const std::string& body) {
  Tvo_Lua* lua = NewLua(nullptr, tables_);
  // A script that fails to load returns its error text at once and is never run.
  if (!lua->SetScript(("function CallChannel() " + body + " end").c_str())) return lua->GetError();
  return lua->RunScriptCall() ? std::string() : std::string(lua->GetError());
}

ArrayTable* ArrayWorld::Table(const char* name) const {
  // Without the array plug-in the unique channel is null, the loop never runs and the answer is
  // nullptr.
  auto* arrays = static_cast<Tvo_Array_Unique*>(engine_->GetUniqueChannel(kArrayUniqueType, nullptr));
  for (int i = 0; arrays && i < arrays->GetTableCount(); ++i) {
    ArrayTable* table = arrays->GetTableAt(i);
    if (table && table->GetName() && std::strcmp(table->GetName(), name) == 0) return table;
  }
  return nullptr;
}

ArrayColumn* ArrayWorld::Column(const char* table, const char* column) const {
  ArrayTable* found = Table(table);
  for (int j = 0; found && j < found->GetColumnCount(); ++j) {
    ArrayColumn* c = found->GetColumnAt(j);
    if (c && std::strcmp(c->GetName(), column) == 0) return c;
  }
  ADD_FAILURE() << "no column " << table << "." << column;
  return nullptr;
}

std::vector<std::string> ArrayWorld::Contents(const char* table, const char* column) const {
  std::vector<std::string> contents;
  ArrayColumn* c = Column(table, column);
  for (int row = 0; c && row < c->GetRowCount(); ++row) {
    ArrayCell* cell = c->GetCell(row);
    if (!cell) {
      contents.push_back("-");
      continue;
    }
    const GUID kind = c->GetKind();
    const auto* data = static_cast<const char*>(cell->GetData());
    if (kind == kValueColumnKind) {
      float value = 0;
      // A value cell that is not exactly four bytes long shows as "empty" instead of a number.
      if (cell->GetSize() == 4) std::memcpy(&value, data, 4);
      char text[32];
      std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
      contents.push_back(cell->GetSize() == 4 ? text : "empty");
    } else if (kind == kTextColumnKind) {
      std::string text;
      // Each zero byte becomes the two characters backslash and zero, so "b" stored with its
      // terminator reads "b\0".
      for (int i = 0; i < cell->GetSize(); ++i) text += data[i] == '\0' ? std::string("\\0") : std::string(1, data[i]);
      contents.push_back(text);
    } else if (kind == kWordColumnKind) {
      contents.push_back(std::to_string(cell->GetValue()));
    } else {
      Tvk_Channel* channel = cell->GetChannel();
      contents.push_back(channel ? channel->GetChannelName() : "no channel");
    }
  }
  return contents;
}

}  // namespace luatest
