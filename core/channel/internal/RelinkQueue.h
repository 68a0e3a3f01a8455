#pragma once

// The channels an engine will lay out again at its next frame (their pool
// users' counts changed). The set is the process's own, not an engine's: a
// channel without a group is deleted by whoever made it, perhaps after its
// engine went, and leaves the set from its destructor without reaching the
// engine; the engine lays out only channels still in the set. Each entry
// names the engine that queued it, so an engine still holding the address of
// a channel that went never lays out or releases another engine's channel
// made at the same address.

class Tvk_Channel;

namespace relink_queue {

// False when the channel waits already.
bool Enter(const Tvk_Channel* channel, const void* engine);
// The channel went: it waits for no engine any more.
void Leave(const Tvk_Channel* channel);
// The engine is done with the channel, if it is the one it waits for.
void Leave(const Tvk_Channel* channel, const void* engine);
bool IsWaiting(const Tvk_Channel* channel, const void* engine);

}  // namespace relink_queue
