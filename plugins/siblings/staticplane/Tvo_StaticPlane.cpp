/*
 * Builds a static plane into the linked world: one ODE plane geometry with no body, whose data is
 * the collision description filled from the record's surface. Teardown destroys that geometry only
 * while the world still exists.
 */
#include "Tvo_StaticPlane.h"

#include <EngineCore/engine/PluginExports.h>

#include "Surface.h"

ChannelType* Tvo_StaticPlane::TypeRecord() {
  static ChannelType record = MakeChannelType("Static Plane", kStaticPlaneType);
  return &record;
}

Tvo_StaticPlane::Tvo_StaticPlane() : Tvo_PhysicsRecordChannel("Static Plane") {}

Tvo_StaticPlane::~Tvo_StaticPlane() { LeaveWorld(); }

bool Tvo_StaticPlane::Build(Tvo_ODE_World& world) {
  if (!RecordUsable()) return false;
  const physics::PlaneRecord& r = record_;
  physics::DescribeSurface(r, collision_);
  geometry_ = world.CreatePlane(r.normal.x, r.normal.y, r.normal.z, r.offset);
  if (!geometry_) {
    ReportProblem("ODE refused the plane");
    return false;
  }
  dGeomSetData(geometry_, &collision_);
  return true;
}

void Tvo_StaticPlane::Teardown(Tvo_ODE_World* world) {
  if (world && geometry_) OdeGuarded([&] { dGeomDestroy(geometry_); });
  geometry_ = nullptr;
}
