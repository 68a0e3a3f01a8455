/*
 * Builds a rigid body into the linked ODE world from its record: an ODE body with the record's
 * mass, start position and velocity, and a sphere or box geometry attached to it whose data is the
 * collision description. Each frame the body's position goes to the value channels linked at
 * positions 1 to 3, and the deepest contact reported since the last frame becomes the contact
 * depth. A build that fails part way tears down what it made, so no half-built body stays in the
 * world.
 */
#include "Tvo_RigidBody.h"

#include <algorithm>

#include <EngineCore/engine/PluginExports.h>
#include <EngineCore/plugins/Tvo_FloatChannel.h>

#include "PhysicsLinks.h"
#include "Surface.h"

namespace {

constexpr int kPositionLinks[3] = {1, 2, 3};

}  // namespace

ChannelType* Tvo_RigidBody::TypeRecord() {
  static ChannelType record = MakeChannelType("Rigid Body", kRigidBodyType);
  return &record;
}

Tvo_RigidBody::Tvo_RigidBody() : Tvo_PhysicsRecordChannel("Rigid Body") {
  physics::DeclareLink(*this, kPositionLinks[0], kValueChannelType, "x");
  physics::DeclareLink(*this, kPositionLinks[1], kValueChannelType, "y");
  physics::DeclareLink(*this, kPositionLinks[2], kValueChannelType, "z");
  // The geometry's data is set to `collision_` in Build, and its owner is this body.
  collision_.owner = this;
}

Tvo_RigidBody::~Tvo_RigidBody() { LeaveWorld(); }

// EnsureBuilt may build right here, so a caller can get the body before this channel's own frame
// event has run.
dBodyID Tvo_RigidBody::GetBody() { return EnsureBuilt() ? body_ : nullptr; }

float Tvo_RigidBody::GetContactDepth() { return contactDepth_; }

// Keeps the largest report until EveryFrame moves it out; reports of 0.02, 0.05 and 0.01 in one
// frame leave 0.05.
void Tvo_RigidBody::ReportContactDepth(float depth) { depthSinceFrame_ = std::max(depthSinceFrame_, depth); }

// The mass is spread over the shape as the record's total mass.
bool Tvo_RigidBody::Build(Tvo_ODE_World& world) {
  if (!RecordUsable()) return false;
  const physics::BodyRecord& r = record_;
  const bool sphere = r.shape == physics::BodyShape::kSphere;
  physics::DescribeSurface(r, collision_);

  const bool built = OdeGuarded([&] {
    body_ = world.GetNewBody();
    dMass mass;
    if (sphere) dMassSetSphereTotal(&mass, r.mass, r.radius);
    else dMassSetBoxTotal(&mass, r.mass, r.size.x, r.size.y, r.size.z);
    dBodySetMass(body_, &mass);
    dBodySetPosition(body_, r.position.x, r.position.y, r.position.z);
    dBodySetLinearVel(body_, r.velocity.x, r.velocity.y, r.velocity.z);
    geometry_ = sphere ? world.CreateSphere(r.radius, true) : world.CreateBox(r.size.x, r.size.y, r.size.z, true);
    // Returning here leaves geometry_ null, which the check below treats as a failure even when
    // the guarded call itself succeeded.
    if (!geometry_) return;
    dGeomSetBody(geometry_, body_);
    dGeomSetData(geometry_, &collision_);
  });
  if (built && geometry_) return true;
  // Teardown with the world destroys the body already made when the geometry or an ODE call failed
  // after it.
  Teardown(&world);
  ReportProblem("ODE refused the body");
  return false;
}

void Tvo_RigidBody::Teardown(Tvo_ODE_World* world) {
  // With a null world the world has already taken the body and geometry along, so only the handles
  // are cleared.
  if (world) {
    if (geometry_) OdeGuarded([&] { dGeomDestroy(geometry_); });
    if (body_) OdeGuarded([&] { dBodyDestroy(body_); });
  }
  geometry_ = nullptr;
  body_ = nullptr;
}

void Tvo_RigidBody::EveryFrame() {
  // EveryFrame runs only once built, so body_ is set here.
  const dReal* position = dBodyGetPosition(body_);
  for (int axis = 0; axis < 3; ++axis) {
    if (Tvo_FloatChannel* value = physics::LinkedValue(*this, kPositionLinks[axis]))
      value->SetFloat(static_cast<float>(position[axis]));
  }
  // The depth gathered since the last frame is published and the gathering restarts at 0.
  contactDepth_ = depthSinceFrame_;
  depthSinceFrame_ = 0;
}
