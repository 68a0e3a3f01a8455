// Geometries in the world's space, for the physics channels that use it.

#include <cmath>

#include "Tvo_ODE_World.h"
#include "internal/CollisionObjects.h"

namespace {

// ODE ends the process for negative sizes and computes nonsense from
// numbers that are not finite; such shapes are not made.
bool UsableLength(float length) { return length >= 0 && std::isfinite(length); }

bool UsableNormal(float a, float b, float c) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && (a != 0 || b != 0 || c != 0);
}

// ODE refuses to change a space while it pairs geometries (a channel told a
// contact depth may try); the geometry is then not made.
template <typename Creator>
dGeomID NewGeometry(Creator&& create) {
  dGeomID geometry = nullptr;
  OdeGuarded([&] { geometry = create(); });
  return geometry;
}

}  // namespace

dGeomID Tvo_ODE_World::CreateBox(float lx, float ly, float lz, bool inSpace) {
  if (!UsableLength(lx) || !UsableLength(ly) || !UsableLength(lz)) return nullptr;
  return NewGeometry([&] { return dCreateBox(inSpace ? spaceId : nullptr, lx, ly, lz); });
}

dGeomID Tvo_ODE_World::CreateSphere(float radius, bool inSpace) {
  if (radius == 0) radius = 1;
  if (!UsableLength(radius)) return nullptr;
  return NewGeometry([&] { return dCreateSphere(inSpace ? spaceId : nullptr, radius); });
}

dGeomID Tvo_ODE_World::CreatePlane(float a, float b, float c, float d) {
  if (!UsableNormal(a, b, c) || !std::isfinite(d)) return nullptr;
  return NewGeometry([&] { return dCreatePlane(spaceId, a, b, c, d); });
}

// ODE now prefers geometry offsets, but physics channels still ask for
// transforms.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
dGeomID Tvo_ODE_World::CreateGeomTransform() {
  return NewGeometry([&] { return dCreateGeomTransform(spaceId); });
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
