#pragma once

#include "Tvo_PhysicsDisplayChannel.h"

// The physics display: keeps its two switches and their channel record. This
// engine draws nothing itself; a host with a view reads the switches.
class Tvo_PhysicsDisplay final : public Tvo_PhysicsDisplayChannel {
 public:
  static ChannelType* TypeRecord();

  bool SaveChannel(TvkFileSaver& saver) override;
  bool LoadChannel(TvkFileLoader& loader, Tvk_ChannelGroup* group) override;

  void SetShowBodies(int show) override { showBodies_ = show; }
  void SetShowContacts(int show) override { showContacts_ = show; }
  int GetShowBodies() override { return showBodies_; }
  int GetShowContacts() override { return showContacts_; }

 private:
  int showBodies_ = 1;
  int showContacts_ = 1;
};
