#include "internal/ContactGeneration.h"

#include "Tvo_ODE_World.h"
#include "internal/ContactSurface.h"

namespace ode_world {
namespace {

constexpr int kMaxContactsPerPair = 6;

// A body of another world cannot be joined to this one's contacts (ODE ends
// the process for it); such a pair gets no contact.
bool InWorld(dBodyID body, dWorldID world) { return !body || dBodyGetWorld(body) == world; }

void ReportDepth(Tvo_ODE_BodyCollision& description, float depth) {
  if (description.owner) description.owner->ReportContactDepth(depth);
}

void ContactPair(Tvo_ODE_World& world, dGeomID o1, dGeomID o2) {
  auto* d1 = static_cast<Tvo_ODE_BodyCollision*>(dGeomGetData(o1));
  auto* d2 = static_cast<Tvo_ODE_BodyCollision*>(dGeomGetData(o2));
  dBodyID b1 = dGeomGetBody(o1), b2 = dGeomGetBody(o2);
  if (b1 && b2 && dAreConnected(b1, b2)) return;
  if (!d1 || !d2) return;
  dWorldID worldId = world.GetWorldID();
  if (!InWorld(b1, worldId) || !InWorld(b2, worldId)) return;

  dContact contacts[kMaxContactsPerPair];
  const int count = dCollide(o1, o2, kMaxContactsPerPair, &contacts[0].geom, sizeof(dContact));
  if (count <= 0) return;
  const dSurfaceParameters surface = ContactSurface(*d1, *d2, world.GetSoftERP(), world.GetSoftCFM());
  for (int i = 0; i < count; ++i) {
    dContact& contact = contacts[i];
    contact.surface = surface;
    if (contact.geom.depth > 0) {
      const auto depth = static_cast<float>(contact.geom.depth);
      ReportDepth(*d1, depth);
      ReportDepth(*d2, depth);
    }
    dJointID joint = dJointCreateContact(worldId, world.GetContactGroupID(), &contact);
    dJointAttach(joint, b1, b2);
  }
}

}  // namespace

// A report must not leave the callback: ODE would stay inside its collision
// pass and keep the space locked for good. It ends only this pair.
void GenerateContacts(void* data, dGeomID o1, dGeomID o2) {
  OdeGuarded([&] { ContactPair(*static_cast<Tvo_ODE_World*>(data), o1, o2); });
}

}  // namespace ode_world
