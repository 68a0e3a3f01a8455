#pragma once

#include <EngineCore/plugins/Tvo_ODE_BodyCollision.h>

namespace physics {

// The collision description of a record with a surface (friction, bounce,
// bounce velocity, slip): a bounce above 0 makes the surface bounce.
template <typename Record>
void DescribeSurface(const Record& r, Tvo_ODE_BodyCollision& description) {
  description.friction = r.friction;
  description.bounceEnabled = r.bounce > 0 ? 1 : 0;
  description.bounce = r.bounce;
  description.bounceVelocity = r.bounceVelocity;
  description.slip = r.slip;
}

}  // namespace physics
