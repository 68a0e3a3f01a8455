#pragma once

#include <ode/ode.h>

// What a physics channel is told about the contacts of its collision
// surfaces: the depth of every contact point that penetrates, as the world
// generates them during its step.
class Tvo_ODE_CollisionOwner {
 public:
  virtual ~Tvo_ODE_CollisionOwner() = default;
  virtual void ReportContactDepth(float depth) = 0;
};

// The description of one collision surface of a physics channel. A geometry
// takes part in contacts only while its user data (dGeomSetData) points to
// one; the world reads the members below, in this order, when it makes a
// contact. The channel owns the description and keeps it alive as long as
// the geometry points to it.
class Tvo_ODE_BodyCollision {
 public:
  virtual ~Tvo_ODE_BodyCollision() = default;

  // Collision objects (Tvo_ODE_World::CreateCollisionObject) ask their
  // description for contacts with ODE spheres and boxes. Each writes at most
  // `flags & 0xffff` contacts, `stride` bytes apart, with g1 the collision
  // object and g2 `other`, and answers how many it wrote. A description that
  // stands for a shape of its own overrides them; the base makes none.
  virtual int CollideWithSphere(dGeomID other, int flags, dContactGeom* contacts, int stride) { return 0; }
  virtual int CollideWithBox(dGeomID other, int flags, dContactGeom* contacts, int stride, dGeomID self) {
    return 0;
  }

  unsigned char bounceEnabled = 0;  // exactly 1: the surface bounces
  float bounce = 0;                 // restitution, 0 to 1
  float bounceVelocity = 0;         // the least incoming velocity that bounces
  float friction = 0;               // Coulomb friction coefficient
  float slip = 0;                   // first-order slip
  Tvo_ODE_CollisionOwner* owner = nullptr;  // told the contact depths; may be null
};
