#pragma once

#include <EngineCore/foundation/Guid.h>

class Tvk_Channel;
class Tvo_FloatChannel;

namespace physics {

// Declares single-link position `position` of `channel`, accepting channels
// of `type` (or of a type based on it); `name` is the position's text.
void DeclareLink(Tvk_Channel& channel, int position, const GUID& type, const char* name);

// The channel linked at `position` of a physics channel. Every position of
// a physics channel holds a single link, so its node is the position's own
// (the first nodes of a channel are its positions, in order).
Tvk_Channel* LinkedChannel(Tvk_Channel& channel, int position);

// The value channel linked at `position`, null when there is none.
Tvo_FloatChannel* LinkedValue(Tvk_Channel& channel, int position);

}  // namespace physics
