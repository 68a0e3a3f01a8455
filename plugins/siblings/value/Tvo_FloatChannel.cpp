/*
 * Implements the value channel: one float, the value it had before the last set, a default value
 * and a switch that makes a loaded channel start from the default. The record holds the value and
 * the default as 4-byte floats ("FLVA", "FLDF") and the switch as one byte ("FLDS"). Loading reads
 * all three into locals and applies them only when none is broken, so a failed load changes
 * nothing.
 */
#include "Tvo_FloatChannel.h"

#include <cstdint>
#include <cstring>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/group/TvkFile.h>
#include <EngineCore/plugins/RecordBlocks.h>

namespace {

constexpr char kOwner[] = "Value channel";

void SaveFloat(TvkFileSaver& saver, const char* tag, float value) {
  unsigned char bytes[4];
  EncodeFloat(value, bytes);
  saver.SaveBlock(tag, bytes, sizeof bytes);
}

// Any result but kRead leaves `value` as it was; only kBroken makes the load fail.
BlockRead LoadFloat(TvkFileLoader& loader, EngineInterface* engine, const char* tag, float& value) {
  unsigned char bytes[4];
  const BlockRead result = LoadFixedBlock(loader, engine, kOwner, tag, bytes, sizeof bytes);
  if (result == BlockRead::kRead) value = DecodeFloat(bytes);
  return result;
}

}  // namespace

Tvo_FloatChannel::Tvo_FloatChannel() : value_(0.0f), oldValue_(0.0f), defaultValue_(0.0f), useDefault_(false) {}

Tvo_FloatChannel::~Tvo_FloatChannel() = default;

float Tvo_FloatChannel::GetFloat() { return value_; }

float Tvo_FloatChannel::GetOldFloat() { return oldValue_; }

void Tvo_FloatChannel::SetFloat(float value) {
  // SetFloat(3) then SetFloat(5) leaves GetOldFloat at 3 and GetFloat at 5.
  oldValue_ = value_;
  value_ = value;
}

float Tvo_FloatChannel::GetDefaultFloat() { return defaultValue_; }

void Tvo_FloatChannel::SetDefaultFloat(float value) { defaultValue_ = value; }

bool Tvo_FloatChannel::GetDefaultFloatSetting() { return useDefault_; }

void Tvo_FloatChannel::SetDefaultFloatSetting(bool useDefault) { useDefault_ = useDefault; }

bool Tvo_FloatChannel::SaveChannel(TvkFileSaver& saver) {
  if (!Tvk_Channel::SaveChannel(saver)) return false;
  SaveFloat(saver, "FLVA", value_);
  SaveFloat(saver, "FLDF", defaultValue_);
  const unsigned char flag = useDefault_ ? 1 : 0;
  saver.SaveBlock("FLDS", &flag, 1);
  return true;
}

bool Tvo_FloatChannel::LoadChannel(TvkFileLoader& loader, Tvk_ChannelGroup* group) {
  if (!Tvk_Channel::LoadChannel(loader, group)) return false;
  float value = value_;
  float defaultValue = defaultValue_;
  // The locals start from the current state, so a block that is not read keeps that part of it.
  unsigned char flag = useDefault_ ? 1 : 0;
  if (LoadFloat(loader, engine_, "FLVA", value) == BlockRead::kBroken) return false;
  if (LoadFloat(loader, engine_, "FLDF", defaultValue) == BlockRead::kBroken) return false;
  if (LoadFixedBlock(loader, engine_, kOwner, "FLDS", &flag, 1) == BlockRead::kBroken) return false;
  defaultValue_ = defaultValue;
  // Any nonzero byte counts as on.
  useDefault_ = flag != 0;
  // With the switch on the saved value is dropped: a channel saved with 2.5 and default 1 loads as
  // 1.
  value_ = useDefault_ ? defaultValue_ : value;
  // The old value equals the new one, so a channel just loaded shows no change.
  oldValue_ = value_;
  return true;
}
