#pragma once

// How a public call finds the public channel it stands for: remembered, found
// among the registered groups, loaded on the spot, queued for the dynamic
// group loader, or waited for through a request the engine keeps.

class Tvk_Channel;

namespace public_calls {

// Instance numbers a public call keeps its bookkeeping for. A number outside
// names no instance any group of this engine has, and keeping a list slot
// for it would cost memory without end.
inline constexpr int kTrackedInstances = 1 << 16;

// The public channel itself, before a public custom-get channel forwards:
// what GetPublicChannelForPublicCall answers for every other kind of target.
Tvk_Channel* ResolvePublicChannel(Tvk_Channel* call, bool forCall);

// What a parent gets for the call: the public channel, or the channel a
// public custom-get channel forwards to (GetPublicChannelForPublicCall).
Tvk_Channel* ResolveForParent(Tvk_Channel* call, bool forCall);

// The public channel the call resolves to right now, without loading a group,
// leaving a request or remembering anything.
Tvk_Channel* CurrentPublicChannel(Tvk_Channel* call);

}  // namespace public_calls
