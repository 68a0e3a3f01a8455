/*
 * Gives the physics display its type record and keeps its two switches in the channel record after
 * the base record, as blocks "PDSB" and "PDSC" that each hold the int as a 4-byte word. Loading
 * reads both into locals first and copies them in only when neither block is broken, so a failed
 * load leaves the switches as they were.
 */
#include "Tvo_PhysicsDisplay.h"

#include <EngineCore/engine/PluginExports.h>
#include <EngineCore/plugins/RecordBlocks.h>

namespace {

constexpr char kOwner[] = "Physics display";

void SaveSwitch(TvkFileSaver& saver, const char* tag, int value) {
  unsigned char bytes[4];
  EncodeWord(static_cast<std::uint32_t>(value), bytes);
  saver.SaveBlock(tag, bytes, sizeof bytes);
}

// Any result but kRead leaves `value` as it was; the caller treats only kBroken as a failure.
BlockRead LoadSwitch(TvkFileLoader& loader, EngineInterface* engine, const char* tag, int& value) {
  unsigned char bytes[4];
  const BlockRead result = LoadFixedBlock(loader, engine, kOwner, tag, bytes, sizeof bytes);
  // The word goes through std::int32_t so that a negative switch saved as its unsigned pattern,
  // such as -1 as 0xFFFFFFFF, comes back negative.
  if (result == BlockRead::kRead) value = static_cast<int>(static_cast<std::int32_t>(DecodeWord(bytes)));
  return result;
}

}  // namespace

ChannelType* Tvo_PhysicsDisplay::TypeRecord() {
  static ChannelType record = MakeChannelType("Physics Display", kPhysicsDisplayType);
  return &record;
}

bool Tvo_PhysicsDisplay::SaveChannel(TvkFileSaver& saver) {
  if (!Tvk_Channel::SaveChannel(saver)) return false;
  SaveSwitch(saver, "PDSB", showBodies_);
  SaveSwitch(saver, "PDSC", showContacts_);
  return true;
}

bool Tvo_PhysicsDisplay::LoadChannel(TvkFileLoader& loader, Tvk_ChannelGroup* group) {
  if (!Tvk_Channel::LoadChannel(loader, group)) return false;
  int bodies = showBodies_, contacts = showContacts_;
  if (LoadSwitch(loader, engine_, "PDSB", bodies) == BlockRead::kBroken) return false;
  if (LoadSwitch(loader, engine_, "PDSC", contacts) == BlockRead::kBroken) return false;
  showBodies_ = bodies;
  showContacts_ = contacts;
  return true;
}
