#pragma once

#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/foundation/Guid.h>

// The physics display type: the switches of a view that draws the bodies and
// the contacts of a physics world. Every world channel makes one for itself
// and switches both off. Channels of this type are used through the two
// operations below, the first ones after those of Tvk_Channel.
inline constexpr GUID kPhysicsDisplayType{0xB6C43F80, 0x2DA9, 0x4E71, {0x8C, 0x05, 0x5E, 0x19, 0xF7, 0xA2, 0xD3, 0x68}};

class Tvo_PhysicsDisplayChannel : public Tvk_Channel {
 public:
  // Nonzero: show the bodies' shapes.
  virtual void SetShowBodies(int show) = 0;
  // Nonzero: show the contact points of the last step.
  virtual void SetShowContacts(int show) = 0;
  virtual int GetShowBodies() = 0;
  virtual int GetShowContacts() = 0;
};
