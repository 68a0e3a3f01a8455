// What the world makes for the physics channels that use it.

#include "PhysicsWorld.h"

namespace odetest {
namespace {

// The second argument of CreateSphere and CreateBox says whether the geometry goes into the
// world's space. A radius of 0 is taken as 1.
TEST_F(PhysicsWorld, SpheresAndBoxesGoIntoTheSpaceWhenAsked) {
  Tvo_ODE_World* world = NewWorld();
  dSpaceID space = world->GetSpaceID();

  dGeomID unit = world->CreateSphere(0, true);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(dGeomSphereGetRadius(unit), 1.0) << "radius 0 becomes 1";
  EXPECT_TRUE(dSpaceQuery(space, unit));

  // A geometry left outside every space belongs to the test, so the test destroys it at the end.
  dGeomID loose = world->CreateSphere(2, false);
  EXPECT_EQ(dGeomSphereGetRadius(loose), 2.0);
  EXPECT_EQ(dGeomGetSpace(loose), nullptr);

  dGeomID box = world->CreateBox(1, 2, 3, false);
  dVector3 sides;
  dGeomBoxGetLengths(box, sides);
  EXPECT_EQ(sides[0], 1.0);
  EXPECT_EQ(sides[1], 2.0);
  EXPECT_EQ(sides[2], 3.0);
  EXPECT_EQ(dGeomGetSpace(box), nullptr);

  // The normal (0, 2, 0) is stored normalized as (0, 1, 0), so component 1 reads back as 1.
  dGeomID plane = world->CreatePlane(0, 2, 0, 1);
  dVector4 parameters;
  dGeomPlaneGetParams(plane, parameters);
  EXPECT_EQ(parameters[1], 1.0) << "ODE keeps the normal at unit length";
  EXPECT_TRUE(dSpaceQuery(space, plane));

  // The geometries in the space, including this transform, are left to the world; only the two
  // loose ones are destroyed here.
  EXPECT_TRUE(dSpaceQuery(space, world->CreateGeomTransform()));
  dGeomDestroy(loose);
  dGeomDestroy(box);
}

// Sizes ODE refuses by ending the process, and numbers it would spread as
// NaN, make no geometry.
TEST_F(PhysicsWorld, UnusableShapesAreNotMade) {
  Tvo_ODE_World* world = NewWorld();
  // Each refused call must return null and add nothing, so the geometry count must end where it
  // began. The cases are a negative, NaN or infinite radius; a negative or NaN box side; and a
  // zero normal, a NaN normal component or an infinite plane offset.
  const int before = dSpaceGetNumGeoms(world->GetSpaceID());
  EXPECT_EQ(world->CreateSphere(-1, true), nullptr);
  EXPECT_EQ(world->CreateSphere(NAN, true), nullptr);
  EXPECT_EQ(world->CreateSphere(INFINITY, true), nullptr);
  EXPECT_EQ(world->CreateBox(1, -2, 3, true), nullptr);
  EXPECT_EQ(world->CreateBox(1, 2, NAN, true), nullptr);
  EXPECT_EQ(world->CreatePlane(0, 0, 0, 1), nullptr);
  EXPECT_EQ(world->CreatePlane(0, NAN, 0, 1), nullptr);
  EXPECT_EQ(world->CreatePlane(0, 1, 0, INFINITY), nullptr);
  EXPECT_EQ(dSpaceGetNumGeoms(world->GetSpaceID()), before);
}

TEST_F(PhysicsWorld, BallJointsLiveInTheWorldsOwnWorldOutsideEveryGroup) {
  Tvo_ODE_World* world = NewWorld();
  dWorldID otherWorld = dWorldCreate();
  dJointGroupID otherGroup = dJointGroupCreate(0);
  // The world and group passed in are not used. The joint is made in the world's own world and in
  // no group, as the attach and the two group empties below show.
  dJointID ball = world->JointCreateBall(otherWorld, otherGroup);
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(dJointGetType(ball), dJointTypeBall);
  dBodyID body = world->GetNewBody();
  world->JointAttach(ball, body, nullptr);  // a joint of another world could not take this body
  EXPECT_EQ(dJointGetBody(ball, 0), body);
  dJointGroupEmpty(otherGroup);
  dJointGroupEmpty(world->GetContactGroupID());
  EXPECT_EQ(dJointGetBody(ball, 0), body) << "emptying groups leaves it";
  // The joint goes through the world's JointDestroy before the other group and world are
  // destroyed.
  world->JointDestroy(ball);
  dJointGroupDestroy(otherGroup);
  dWorldDestroy(otherWorld);
}

// Each value set through the world is read back either through ODE's own calls or through the
// world's getters.
TEST_F(PhysicsWorld, JointsAreMadeWhereTheCallerSays) {
  Tvo_ODE_World* world = NewWorld();
  dWorldID w = world->GetWorldID();
  dBodyID a = world->GetNewBody(), b = world->GetNewBody();
  dBodySetPosition(b, 1, 0, 0);

  dJointID hinge = world->JointCreateHinge(w, nullptr);
  EXPECT_EQ(dJointGetType(hinge), dJointTypeHinge);
  world->JointAttach(hinge, a, b);
  world->JointSetHingeAnchor(hinge, 0.5, 0, 0);
  // The axis (0, 0, 2) is normalized, so it reads back as 1 on z.
  world->JointSetHingeAxis(hinge, 0, 0, 2);
  world->JointSetHingeParam(hinge, dParamHiStop, 0.25);
  // Reused by every getter below; each getter writes three doubles.
  double vector[3] = {};
  world->JointGetHingeAnchor(hinge, vector);
  EXPECT_DOUBLE_EQ(vector[0], 0.5);
  world->JointGetHingeAxis(hinge, vector);
  EXPECT_DOUBLE_EQ(vector[2], 1.0) << "ODE keeps axes at unit length";
  EXPECT_EQ(dJointGetHingeParam(hinge, dParamHiStop), 0.25);

  dJointID slider = world->JointCreateSlider(w, nullptr);
  world->JointAttach(slider, a, b);
  world->JointSetSliderAxis(slider, 1, 0, 0);
  world->JointSetSliderParam(slider, dParamVel, 2);
  world->JointGetSliderAxis(slider, vector);
  EXPECT_DOUBLE_EQ(vector[0], 1.0);
  EXPECT_EQ(dJointGetSliderParam(slider, dParamVel), 2.0);

  dJointID hinge2 = world->JointCreateHinge2(w, nullptr);
  world->JointAttach(hinge2, a, b);
  world->JointSetHinge2Anchor(hinge2, 0, 1, 0);
  world->JointSetHinge2Axis1(hinge2, 0, 1, 0);
  world->JointSetHinge2Axis2(hinge2, 1, 0, 0);
  world->JointSetHinge2Param(hinge2, dParamVel2, 3);
  world->JointGetHinge2Anchor(hinge2, vector);
  EXPECT_DOUBLE_EQ(vector[1], 1.0);
  world->JointGetHinge2Axis1(hinge2, vector);
  EXPECT_DOUBLE_EQ(vector[1], 1.0);
  world->JointGetHinge2Axis2(hinge2, vector);
  EXPECT_DOUBLE_EQ(vector[0], 1.0);
  // The hinge-2 angle and rate getters must give exactly what ODE's own calls give.
  EXPECT_EQ(world->JointGetHinge2Angle1(hinge2), dJointGetHinge2Angle1(hinge2));
  EXPECT_EQ(world->JointGetHinge2Angle1Rate(hinge2), dJointGetHinge2Angle1Rate(hinge2));
  EXPECT_EQ(world->JointGetHinge2Angle2Rate(hinge2), dJointGetHinge2Angle2Rate(hinge2));

  dJointID motor = world->JointCreateAngularMotor(w, nullptr);
  EXPECT_EQ(dJointGetAMotorNumAxes(motor), 1) << "a motor starts with one axis";
  world->JointAttach(motor, a, b);
  // The arguments are axis 0, relative mode 1 and direction (0, 0, 1), which the checks below read
  // back.
  world->dJointSetAMotorAxis(motor, 0, 1, 0, 0, 1);
  world->JointSetAMotorParam(motor, dParamFMax, 5);
  dVector3 axis;
  dJointGetAMotorAxis(motor, 0, axis);
  EXPECT_DOUBLE_EQ(axis[2], 1.0);
  EXPECT_EQ(dJointGetAMotorAxisRel(motor, 0), 1);
  EXPECT_EQ(dJointGetAMotorParam(motor, dParamFMax), 5.0);

  dJointID ball = world->JointCreateBall(w, nullptr);
  world->JointAttach(ball, a, b);
  world->JointSetBallAnchor(ball, 0, 0, 3);
  world->JointGetBallAnchor(ball, vector);
  EXPECT_DOUBLE_EQ(vector[2], 3.0);
  // Only the joints are destroyed; bodies a and b stay with the world.
  for (dJointID joint : {hinge, slider, hinge2, motor, ball}) world->JointDestroy(joint);
}

// A joint made in the contact group lives for one step.
TEST_F(PhysicsWorld, TheNextStepEmptiesTheContactGroup) {
  Tvo_ODE_World* world = NewWorld();
  dBodyID body = world->GetNewBody();
  // A joint made in the contact group goes when the contact group is emptied. After one
  // CallChannel the body's joint count falls from 1 to 0.
  dJointID hinge = world->JointCreateHinge(world->GetWorldID(), world->GetContactGroupID());
  world->JointAttach(hinge, body, nullptr);
  EXPECT_EQ(dBodyGetNumJoints(body), 1);
  world->CallChannel();
  EXPECT_EQ(dBodyGetNumJoints(body), 0);
}

TEST_F(PhysicsWorld, NullJointsAreLeftAlone) {
  Tvo_ODE_World* world = NewWorld();
  // Sentinel values: each getter called with a null joint must leave all three untouched.
  double vector[3] = {7, 8, 9};
  using Getter = void (Tvo_ODE_World::*)(dJointID, double*);
  // Loops over member-function pointers, so every vector getter gets the same null check.
  for (Getter getter : {&Tvo_ODE_World::JointGetHingeAxis, &Tvo_ODE_World::JointGetHingeAnchor,
                        &Tvo_ODE_World::JointGetBallAnchor, &Tvo_ODE_World::JointGetSliderAxis,
                        &Tvo_ODE_World::JointGetHinge2Axis1, &Tvo_ODE_World::JointGetHinge2Axis2,
                        &Tvo_ODE_World::JointGetHinge2Anchor}) {
    (world->*getter)(nullptr, vector);
    EXPECT_EQ(vector[0], 7);
    EXPECT_EQ(vector[1], 8);
    EXPECT_EQ(vector[2], 9);
  }
  // With a null joint, the angle and rate getters return 0.
  EXPECT_EQ(world->JointGetHinge2Angle1(nullptr), 0);
  EXPECT_EQ(world->JointGetHinge2Angle1Rate(nullptr), 0);
  EXPECT_EQ(world->JointGetHinge2Angle2Rate(nullptr), 0);
  // The null calls below pass if they simply return; nothing is checked after them.
  world->JointDestroy(nullptr);
  world->JointAttach(nullptr, world->GetNewBody(), nullptr);
  world->JointSetHingeAxis(nullptr, 0, 0, 1);
  world->JointSetBallAnchor(nullptr, 1, 2, 3);
  world->dJointSetAMotorAxis(nullptr, 0, 0, 1, 0, 0);
  world->JointSetAMotorParam(nullptr, dParamVel, 1);
}

// ODE ends the process for these; through the world they end only the call.
TEST_F(PhysicsWorld, MisuseOfJointsLeavesTheHostRunning) {
  // A body of another world, used for the mixed-world attach below.
  Tvo_ODE_World* world = NewWorld();
  dWorldID otherWorld = dWorldCreate();
  dBodyID body = world->GetNewBody(), stranger = dBodyCreate(otherWorld);
  // A ball joint asked for with no world; it is used below as a joint of the wrong type.
  dJointID ball = world->JointCreateBall(nullptr, nullptr);
  world->JointSetHingeParam(ball, dParamLoStop, 1);  // not a hinge
  world->JointAttach(ball, body, body);               // one body twice
  world->JointAttach(ball, body, stranger);           // a body of another world
  dJointID hinge = world->JointCreateHinge(world->GetWorldID(), nullptr);
  world->JointSetHingeAxis(hinge, 0, 0, 0);           // no direction
  double vector[3] = {1, 2, 3};
  // A hinge is not a hinge-2, so the vector keeps its 1 and the angle reads 0.
  world->JointGetHinge2Axis1(hinge, vector);          // not a hinge-2
  EXPECT_EQ(vector[0], 1);
  EXPECT_EQ(world->JointGetHinge2Angle1(hinge), 0);
  // A hinge asked for with no world comes back null.
  EXPECT_EQ(world->JointCreateHinge(nullptr, nullptr), nullptr);
  // Stepping after all this misuse must still run.
  world->CallChannel();
  // The stranger body is destroyed along with its world.
  dWorldDestroy(otherWorld);
}

}  // namespace
}  // namespace odetest
