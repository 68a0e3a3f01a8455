#pragma once

// The link positions of a public call: the placeholder while its public
// channel is unresolved, one position per offered parameter once resolved,
// each built when first asked for.

struct ChildCreation;
class Tvk_Channel;

namespace public_calls {

int PositionCount(Tvk_Channel* call);
ChildCreation* Position(Tvk_Channel* call, int linkPosition);

}  // namespace public_calls
