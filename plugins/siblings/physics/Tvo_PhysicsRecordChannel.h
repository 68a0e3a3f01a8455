#pragma once

#include "PhysicsRecords.h"
#include "RecordFile.h"
#include "Tvo_PhysicsChannel.h"

// A physics channel described by one record (PhysicsRecords.h), which it
// keeps in its channel record after the base record. A new record takes
// effect at the next update; a record the simulation cannot take leaves the
// channel out of it, with a message, until a usable one is set.
template <typename Record>
class Tvo_PhysicsRecordChannel : public Tvo_PhysicsChannel {
 public:
  const Record& GetRecord() const { return record_; }
  void SetRecord(const Record& record) {
    record_ = record;
    RequestRebuild();
  }

  bool SaveChannel(TvkFileSaver& saver) override {
    if (!Tvk_Channel::SaveChannel(saver)) return false;
    physics::SaveRecord(saver, record_);
    return true;
  }

  bool LoadChannel(TvkFileLoader& loader, Tvk_ChannelGroup* group) override {
    if (!Tvk_Channel::LoadChannel(loader, group)) return false;
    Record record = record_;
    if (!physics::LoadRecord(loader, engine_, kind_, record)) return false;
    SetRecord(record);
    return true;
  }

 protected:
  using Tvo_PhysicsChannel::Tvo_PhysicsChannel;

  // The record's problem, told to the user; false when there is one.
  bool RecordUsable() {
    const char* problem = physics::Problem(record_);
    if (problem) ReportProblem(problem);
    return !problem;
  }

  Record record_{};
};
