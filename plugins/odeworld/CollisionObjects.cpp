/*
 * Defines an ODE user geometry class whose per-geometry class data holds one pointer to a
 * Tvo_ODE_BodyCollision, and sends ODE's collision tests for such geometries to that description.
 * RegisterCollisionObjectClass gives ODE the class, and SetCollisionObjectDescription stores the
 * pointer that the colliders later read back. Only sphere and box partners are tested, and an
 * object without a description makes no contacts.
 */
#include "internal/CollisionObjects.h"

#include <cstring>

#include "Tvo_ODE_BodyCollision.h"

namespace ode_world {
namespace {

// Copies the pointer out byte for byte, the same way SetCollisionObjectDescription put it in.
Tvo_ODE_BodyCollision* DescriptionOf(dGeomID object) {
  Tvo_ODE_BodyCollision* description = nullptr;
  std::memcpy(&description, dGeomGetClassData(object), sizeof description);
  return description;
}

// ODE hands a user class's collider the user geometry first, whichever order
// the pair came in, and turns the contacts round itself.
int CollideObjectWithSphere(dGeomID object, dGeomID sphere, int flags, dContactGeom* contacts, int stride) {
  Tvo_ODE_BodyCollision* description = DescriptionOf(object);
  return description ? description->CollideWithSphere(sphere, flags, contacts, stride) : 0;
}

int CollideObjectWithBox(dGeomID object, dGeomID box, int flags, dContactGeom* contacts, int stride) {
  Tvo_ODE_BodyCollision* description = DescriptionOf(object);
  return description ? description->CollideWithBox(box, flags, contacts, stride, object) : 0;
}

// A null collider tells ODE that the pair gives no contacts.
dColliderFn* SelectCollider(int otherClass) {
  if (otherClass == dSphereClass) return &CollideObjectWithSphere;
  if (otherClass == dBoxClass) return &CollideObjectWithBox;
  return nullptr;  // planes, capsules, rays, transforms, other collision objects
}

// The bounds are unlimited on every axis, so the space's broad phase never rules the object out.
void InfiniteBounds(dGeomID, dReal aabb[6]) {
  for (int axis = 0; axis < 3; ++axis) {
    aabb[2 * axis] = -dInfinity;
    aabb[2 * axis + 1] = dInfinity;
  }
}

}  // namespace

int RegisterCollisionObjectClass() {
  dGeomClass objectClass{};
  objectClass.bytes = sizeof(Tvo_ODE_BodyCollision*);
  objectClass.collider = &SelectCollider;
  objectClass.aabb = &InfiniteBounds;
  objectClass.aabb_test = nullptr;
  objectClass.dtor = nullptr;
  return dCreateGeomClass(&objectClass);
}

void SetCollisionObjectDescription(dGeomID object, Tvo_ODE_BodyCollision* description) {
  std::memcpy(dGeomGetClassData(object), &description, sizeof description);
}

}  // namespace ode_world
