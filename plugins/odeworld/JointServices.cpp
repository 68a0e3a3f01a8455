// Joints for the physics channels that use the world. Every operation on a
// joint does nothing for a null joint, and a report of ODE about a misuse
// (a parameter of another joint type, a body of another world) ends only the
// operation.

#include "Tvo_ODE_World.h"
#include "internal/GuardedResult.h"

namespace {

// Runs the ODE call only for a non-null joint; a report inside ends this call alone, and the
// guard's answer is dropped.
template <typename Call>
void OnJoint(dJointID joint, Call&& call) {
  if (joint) OdeGuarded([&] { call(); });
}

// A null joint answers 0 without calling ODE.
template <typename Call>
double JointValue(dJointID joint, Call&& call) {
  return joint ? ode_world::GuardedResult(call) : 0;
}

// ODE's vectors have room for four values; the caller's array for three.
template <typename Getter>
void JointVector(dJointID joint, double* result, Getter getter) {
  // A missing joint or array, or a report while reading, leaves the caller's three values
  // untouched.
  if (!joint || !result) return;
  dVector3 vector;
  if (!OdeGuarded([&] { getter(joint, vector); })) return;
  // Only x, y and z are copied; ODE's fourth slot is dropped.
  for (int i = 0; i < 3; ++i) result[i] = vector[i];
}

}  // namespace

// ---- creation ------------------------------------------------------------------------

dJointID Tvo_ODE_World::JointCreateBall(dWorldID, dJointGroupID) {
  // Unlike the other creators, this one ignores the world and group it is given: the ball joint
  // goes into this world with no group.
  return ode_world::GuardedResult([&] { return dJointCreateBall(worldId, nullptr); });
}

// Uses the caller's world and group as given, so the caller decides where the joint lives.
dJointID Tvo_ODE_World::JointCreateHinge(dWorldID world, dJointGroupID group) {
  return ode_world::GuardedResult([&] { return dJointCreateHinge(world, group); });
}

dJointID Tvo_ODE_World::JointCreateSlider(dWorldID world, dJointGroupID group) {
  return ode_world::GuardedResult([&] { return dJointCreateSlider(world, group); });
}

dJointID Tvo_ODE_World::JointCreateHinge2(dWorldID world, dJointGroupID group) {
  return ode_world::GuardedResult([&] { return dJointCreateHinge2(world, group); });
}

// The motor is set to one axis inside the same guard, so axis 0 is ready for dJointSetAMotorAxis;
// a report during either step fails the creation as a whole.
dJointID Tvo_ODE_World::JointCreateAngularMotor(dWorldID world, dJointGroupID group) {
  return ode_world::GuardedResult([&] {
    dJointID motor = dJointCreateAMotor(world, group);
    dJointSetAMotorNumAxes(motor, 1);
    return motor;
  });
}

// Binds the joint to two bodies; a body of another world is reported by ODE and ends only this
// call.
void Tvo_ODE_World::JointAttach(dJointID joint, dBodyID body1, dBodyID body2) {
  OnJoint(joint, [&] { dJointAttach(joint, body1, body2); });
}

// Destroys the joint; the handle must not be used afterwards.
void Tvo_ODE_World::JointDestroy(dJointID joint) {
  OnJoint(joint, [&] { dJointDestroy(joint); });
}

// ---- anchors and axes ----------------------------------------------------------------

void Tvo_ODE_World::JointSetBallAnchor(dJointID joint, double x, double y, double z) {
  // Anchors and axes are given in world coordinates as doubles and handed to ODE unchanged.
  OnJoint(joint, [&] { dJointSetBallAnchor(joint, x, y, z); });
}

void Tvo_ODE_World::JointSetHingeAnchor(dJointID joint, double x, double y, double z) {
  OnJoint(joint, [&] { dJointSetHingeAnchor(joint, x, y, z); });
}

void Tvo_ODE_World::JointSetHinge2Anchor(dJointID joint, double x, double y, double z) {
  OnJoint(joint, [&] { dJointSetHinge2Anchor(joint, x, y, z); });
}

void Tvo_ODE_World::JointSetHingeAxis(dJointID joint, double x, double y, double z) {
  OnJoint(joint, [&] { dJointSetHingeAxis(joint, x, y, z); });
}

void Tvo_ODE_World::JointSetSliderAxis(dJointID joint, double x, double y, double z) {
  OnJoint(joint, [&] { dJointSetSliderAxis(joint, x, y, z); });
}

// ODE now prefers setting both hinge-2 axes at once; physics channels set
// them one by one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void Tvo_ODE_World::JointSetHinge2Axis1(dJointID joint, double x, double y, double z) {
  // Sets the first hinge-2 axis alone, through ODE's deprecated single-axis call.
  OnJoint(joint, [&] { dJointSetHinge2Axis1(joint, x, y, z); });
}

void Tvo_ODE_World::JointSetHinge2Axis2(dJointID joint, double x, double y, double z) {
  OnJoint(joint, [&] { dJointSetHinge2Axis2(joint, x, y, z); });
}
#pragma GCC diagnostic pop

// The operation carries the name of ODE's function, which it hides here.
void Tvo_ODE_World::dJointSetAMotorAxis(dJointID joint, int anum, int rel, double x, double y, double z) {
  // The global qualifier reaches ODE's function; without it the call would resolve to this member
  // and recurse.
  OnJoint(joint, [&] { ::dJointSetAMotorAxis(joint, anum, rel, x, y, z); });
}

// ---- parameters ----------------------------------------------------------------------

void Tvo_ODE_World::JointSetHingeParam(dJointID joint, int parameter, double value) {
  // parameter is one of ODE's dParam codes; a code or joint type that ODE rejects ends only this
  // call.
  OnJoint(joint, [&] { dJointSetHingeParam(joint, parameter, value); });
}

void Tvo_ODE_World::JointSetSliderParam(dJointID joint, int parameter, double value) {
  OnJoint(joint, [&] { dJointSetSliderParam(joint, parameter, value); });
}

void Tvo_ODE_World::JointSetHinge2Param(dJointID joint, int parameter, double value) {
  OnJoint(joint, [&] { dJointSetHinge2Param(joint, parameter, value); });
}

void Tvo_ODE_World::JointSetAMotorParam(dJointID joint, int parameter, double value) {
  OnJoint(joint, [&] { dJointSetAMotorParam(joint, parameter, value); });
}

// ---- getters -------------------------------------------------------------------------

void Tvo_ODE_World::JointGetHingeAnchor(dJointID joint, double* result) {
  // ODE's getter is passed as a plain function, and JointVector fills it into a four-slot vector.
  JointVector(joint, result, dJointGetHingeAnchor);
}

void Tvo_ODE_World::JointGetBallAnchor(dJointID joint, double* result) {
  JointVector(joint, result, dJointGetBallAnchor);
}

void Tvo_ODE_World::JointGetHinge2Anchor(dJointID joint, double* result) {
  JointVector(joint, result, dJointGetHinge2Anchor);
}

void Tvo_ODE_World::JointGetHingeAxis(dJointID joint, double* result) {
  JointVector(joint, result, dJointGetHingeAxis);
}

void Tvo_ODE_World::JointGetSliderAxis(dJointID joint, double* result) {
  JointVector(joint, result, dJointGetSliderAxis);
}

void Tvo_ODE_World::JointGetHinge2Axis1(dJointID joint, double* result) {
  JointVector(joint, result, dJointGetHinge2Axis1);
}

void Tvo_ODE_World::JointGetHinge2Axis2(dJointID joint, double* result) {
  JointVector(joint, result, dJointGetHinge2Axis2);
}

// Angles and rates come back as doubles, and a null joint answers 0.
double Tvo_ODE_World::JointGetHinge2Angle1(dJointID joint) {
  return JointValue(joint, [&] { return dJointGetHinge2Angle1(joint); });
}

double Tvo_ODE_World::JointGetHinge2Angle1Rate(dJointID joint) {
  return JointValue(joint, [&] { return dJointGetHinge2Angle1Rate(joint); });
}

double Tvo_ODE_World::JointGetHinge2Angle2Rate(dJointID joint) {
  return JointValue(joint, [&] { return dJointGetHinge2Angle2Rate(joint); });
}
