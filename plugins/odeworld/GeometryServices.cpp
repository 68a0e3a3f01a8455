// Geometries in the world's space, for the physics channels that use it.

#include <cmath>

#include "Tvo_ODE_World.h"
#include "internal/CollisionObjects.h"
#include "internal/GuardedResult.h"

namespace {

// ODE ends the process for negative sizes and computes nonsense from
// numbers that are not finite; such shapes are not made. Nor are shapes
// while the space pairs geometries (a channel told a contact depth may try):
// ODE refuses to change a space then.
bool UsableLength(float length) { return length >= 0 && std::isfinite(length); }

bool UsableNormal(float a, float b, float c) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && (a != 0 || b != 0 || c != 0);
}

}  // namespace

dGeomID Tvo_ODE_World::CreateBox(float lx, float ly, float lz, bool inSpace) {
  if (!UsableLength(lx) || !UsableLength(ly) || !UsableLength(lz)) return nullptr;
  return ode_world::GuardedResult([&] { return dCreateBox(inSpace ? spaceId : nullptr, lx, ly, lz); });
}

dGeomID Tvo_ODE_World::CreateSphere(float radius, bool inSpace) {
  if (radius == 0) radius = 1;
  if (!UsableLength(radius)) return nullptr;
  return ode_world::GuardedResult([&] { return dCreateSphere(inSpace ? spaceId : nullptr, radius); });
}

dGeomID Tvo_ODE_World::CreatePlane(float a, float b, float c, float d) {
  if (!UsableNormal(a, b, c) || !std::isfinite(d)) return nullptr;
  return ode_world::GuardedResult([&] { return dCreatePlane(spaceId, a, b, c, d); });
}

// ODE now prefers geometry offsets, but physics channels still ask for
// transforms.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
dGeomID Tvo_ODE_World::CreateGeomTransform() {
  return ode_world::GuardedResult([&] { return dCreateGeomTransform(spaceId); });
}
#pragma GCC diagnostic pop

// Made outside the space first, so the description is in place before the
// space can pair the object with anything.
dGeomID Tvo_ODE_World::CreateCollisionObject(Tvo_ODE_BodyCollision* description) {
  dGeomID object = dCreateGeom(collisionClass);
  ode_world::SetCollisionObjectDescription(object, description);
  if (OdeGuarded([&] { dSpaceAdd(spaceId, object); })) return object;
  dGeomDestroy(object);
  return nullptr;
}
