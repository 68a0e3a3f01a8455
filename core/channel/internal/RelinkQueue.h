#pragma once

// The channels an engine will lay out again at its next frame (their pool
// users' counts changed). The set is the process's own, not an engine's: a
// channel without a group is deleted by whoever made it, perhaps after its
// engine went, and leaves the set from its destructor without reaching the
// engine; the engine lays out only channels still in the set.

class Tvk_Channel;

namespace relink_queue {

// False when the channel waits already.
bool Enter(const Tvk_Channel* channel);
void Leave(const Tvk_Channel* channel);
bool IsWaiting(const Tvk_Channel* channel);

}  // namespace relink_queue
