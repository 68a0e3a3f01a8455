/*
 * Combines two collision descriptions into the surface parameters of their contacts. Friction is
 * the smaller of the two, slip applies only when both sides slip, and bounce comes from whichever
 * side bounces. Soft ERP and CFM apply only when neither side bounces. For example, bounces of 0.4
 * and 0.8 on two bouncing sides average to 0.6.
 */
#include "internal/ContactSurface.h"

#include <algorithm>

#include "Tvo_ODE_BodyCollision.h"

namespace ode_world {
namespace {

// Only exactly 1 enables bouncing; any other value counts as off.
bool Bounces(const Tvo_ODE_BodyCollision& d) { return d.bounceEnabled == 1; }

}  // namespace

// Sums and means are taken in single precision, as the descriptions hold them.
dSurfaceParameters ContactSurface(const Tvo_ODE_BodyCollision& d1, const Tvo_ODE_BodyCollision& d2, float softERP,
                                  float softCFM) {
  dSurfaceParameters surface{};
  surface.mode = dContactApprox1;
  if (d1.slip > 0 && d2.slip > 0) surface.mode |= dContactSlip1 | dContactSlip2;
  float bounce = 0, bounceVelocity = 0;
  if (Bounces(d1)) {
    surface.mode |= dContactBounce;
    bounce = d1.bounce;
    bounceVelocity = d1.bounceVelocity;
    if (Bounces(d2)) {
      bounce = (bounce + d2.bounce) * 0.5f;
      bounceVelocity = (bounceVelocity + d2.bounceVelocity) * 0.5f;
    }
  } else if (Bounces(d2)) {
    surface.mode |= dContactBounce;
    bounce = d2.bounce;
    bounceVelocity = d2.bounceVelocity;
  } else if (softERP != 0 && softCFM != 0) {
    surface.mode |= dContactSoftERP | dContactSoftCFM;
  }
  surface.bounce = bounce;
  surface.bounce_vel = bounceVelocity;
  surface.mu = std::min(d1.friction, d2.friction);
  surface.mu2 = 0;
  surface.soft_erp = softERP;
  surface.soft_cfm = softCFM;
  // Both slip directions take the larger slip; the mode set above decides whether it applies.
  surface.slip1 = surface.slip2 = std::max(d1.slip, d2.slip);
  return surface;
}

}  // namespace ode_world
