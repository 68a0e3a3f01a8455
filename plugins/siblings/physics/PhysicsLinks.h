#pragma once

#include "Guid.h"

class Tvk_Channel;
class Tvo_FloatChannel;

namespace physics {

// Declares single-link position `position` of `channel`, accepting channels
// of `type` (or of a type based on it); `name` is the position's text.
void DeclareLink(Tvk_Channel& channel, int position, const GUID& type, const char* name);

// Whether `channel` exists and is of `type` or based on it.
bool IsOfType(Tvk_Channel* channel, const GUID& type);

// The value channel linked at `position`, null when there is none.
Tvo_FloatChannel* LinkedValue(Tvk_Channel& channel, int position);

}  // namespace physics
