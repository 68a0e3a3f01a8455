#pragma once

#include "ArrayTableModel.h"
#include "Tvo_ArrayTableChannel.h"

// The array table channel: owns one table, keeps it in its record and offers
// it to scripts through the engine's unique array channel from the moment it
// belongs to a group until it goes.
class Tvo_ArrayTable final : public Tvo_ArrayTableChannel {
 public:
  static ChannelType* TypeRecord();

  Tvo_ArrayTable();
  ~Tvo_ArrayTable() override;

  void OneTimeInitialize() override;
  bool SaveChannel(TvkFileSaver& saver) override;
  bool LoadChannel(TvkFileLoader& loader, Tvk_ChannelGroup* group) override;
  ArrayTable* GetTable() override;

 private:
  void Register();

  array_table::Table table_;
  Tvo_Array_Unique* registry_ = nullptr;
};
