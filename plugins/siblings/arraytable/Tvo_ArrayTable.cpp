#include "Tvo_ArrayTable.h"

#include <new>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/PluginExports.h>

#include "TableRecord.h"

ChannelType* Tvo_ArrayTable::TypeRecord() {
  static ChannelType record = MakeChannelType("Array Table", kArrayTableType);
  return &record;
}

Tvo_ArrayTable::Tvo_ArrayTable() : table_(this) { SetChannelName("Array Table"); }

// The registry belongs to the engine and outlives every group, so it is
// still there when a channel of a group goes.
Tvo_ArrayTable::~Tvo_ArrayTable() {
  if (registry_) registry_->RemoveTable(&table_);
}

// A channel created into a group registers at once; one that a group file
// loads joins its group only afterwards and registers when its record is read.
void Tvo_ArrayTable::Register() {
  if (registry_ || !engine_ || !GetChannelGroup()) return;
  registry_ = static_cast<Tvo_Array_Unique*>(engine_->GetUniqueChannel(kArrayUniqueType, nullptr));
  if (registry_ && registry_->AddTable(&table_) == -1) registry_ = nullptr;
}

void Tvo_ArrayTable::OneTimeInitialize() { Register(); }

bool Tvo_ArrayTable::SaveChannel(TvkFileSaver& saver) {
  if (!Tvk_Channel::SaveChannel(saver)) return false;
  try {
    array_table::SaveTable(saver, table_);
  } catch (const std::bad_alloc&) {
    if (engine_) engine_->showErrorMessage("Array table: not enough memory to save the table of", GetChannelName());
    return false;
  }
  return true;
}

bool Tvo_ArrayTable::LoadChannel(TvkFileLoader& loader, Tvk_ChannelGroup* group) {
  if (!Tvk_Channel::LoadChannel(loader, group)) return false;
  if (!array_table::LoadTable(loader, engine_, table_)) return false;
  Register();
  return true;
}

ArrayTable* Tvo_ArrayTable::GetTable() { return &table_; }
