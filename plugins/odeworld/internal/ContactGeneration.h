#pragma once

#include <ode/ode.h>

namespace ode_world {

// The near callback of the world's collision pass; `data` is the
// Tvo_ODE_World. Pairs whose geometries both carry a collision description
// and whose bodies are not joined get up to six contact joints, attached to
// both bodies, and the owners of both descriptions hear the depth of every
// penetrating point.
void GenerateContacts(void* data, dGeomID o1, dGeomID o2);

}  // namespace ode_world
