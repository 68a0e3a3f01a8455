/*
 * Declares and reads the link positions of physics channels. Each position is one child-creation
 * slot of the channel, and the channel linked there is fetched by that same index.
 */
#include "PhysicsLinks.h"

#include <EngineCore/channel/ChildLinks.h>
#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/foundation/BoundedText.h>
#include <EngineCore/plugins/ChannelTypes.h>
#include <EngineCore/plugins/Tvo_FloatChannel.h>

namespace physics {

// Every position is a single link, told apart by its own request link value.
void DeclareLink(Tvk_Channel& channel, int position, const GUID& type, const char* name) {
  ChildCreation link;
  link.channelType.guid = type;
  link.channelType.baseGuid = type;
  // The position doubles as the request link value, which keeps the slots apart; the hinge angle,
  // for example, uses 3.
  link.requestLink = position;
  link.createChild = 0;
  // The position's name is cut to kChildNameMaxChars.
  CopyText(link.childName, name, kChildNameMaxChars);
  channel.SetChildCreateType(link, position);
}

Tvk_Channel* LinkedChannel(Tvk_Channel& channel, int position) { return channel.GetChild(position); }

Tvo_FloatChannel* LinkedValue(Tvk_Channel& channel, int position) {
  Tvk_Channel* linked = LinkedChannel(channel, position);
  // A linked channel whose type is not the value type gives null.
  return IsOfType(linked, kValueChannelType) ? static_cast<Tvo_FloatChannel*>(linked) : nullptr;
}

}  // namespace physics
