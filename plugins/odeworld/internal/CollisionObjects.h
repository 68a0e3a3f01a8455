#pragma once

#include <ode/ode.h>

class Tvo_ODE_BodyCollision;

namespace ode_world {

// Registers the geometry class of collision objects: shapes a physics
// channel computes itself. A collision object meets ODE spheres and boxes
// through its description's CollideWithSphere and CollideWithBox, nothing
// else, and its bounds are infinite so that the space pairs it with every
// other geometry.
int RegisterCollisionObjectClass();

// The description kept in a collision object's class data.
void SetCollisionObjectDescription(dGeomID object, Tvo_ODE_BodyCollision* description);

}  // namespace ode_world
