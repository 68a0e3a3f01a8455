#pragma once

#include <ode/ode.h>

class Tvo_ODE_BodyCollision;

namespace ode_world {

// The surface of a contact between two collision descriptions: friction is
// the smaller one; a bouncing side makes the contact bounce (the mean of both
// when both bounce), and only a contact without bounce is soft, when both
// soft values are nonzero; slip counts only when both sides slip.
dSurfaceParameters ContactSurface(const Tvo_ODE_BodyCollision& d1, const Tvo_ODE_BodyCollision& d2, float softERP,
                                  float softCFM);

}  // namespace ode_world
