#pragma once

#include <EngineCore/foundation/Tvk_List.h>

#include "ArrayTables.h"

// The unique array channel: a list of the tables that channels registered.
// It owns none of them.
class Tvo_ArrayRegistry final : public Tvo_Array_Unique {
 public:
  static ChannelType* TypeRecord();

  int GetTableCount() override;
  ArrayTable* GetTableAt(int index) override;
  int AddTable(ArrayTable* table) override;
  void RemoveTable(ArrayTable* table) override;

 private:
  Tvk_List tables_;
};
