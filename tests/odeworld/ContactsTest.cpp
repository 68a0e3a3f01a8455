// The contacts the world makes between collision descriptions.

#include "PhysicsWorld.h"
#include "internal/ContactSurface.h"

namespace odetest {
namespace {

// Surface values of one collision description; Description copies them onto a
// Tvo_ODE_BodyCollision, so each case can state both sides in one line.
struct Side {
  // Kept as an unsigned char so a case can pass 2 and show that only the value 1 turns bounce on.
  unsigned char bounceEnabled;
  float bounce, bounceVelocity, friction, slip;
};

// One ContactSurface call: the two sides and the world's soft ERP and CFM as input, then the mode
// and values the resulting dSurfaceParameters must hold.
struct SurfaceCase {
  const char* name;
  Side d1, d2;
  float softERP, softCFM;
  int mode;
  float bounce, bounceVelocity, mu, slip;
};

// Both soft flags together, since the cases expect them set or cleared as a pair.
constexpr int kSoft = dContactSoftERP | dContactSoftCFM;
constexpr int kSlip = dContactSlip1 | dContactSlip2;

// Rules the cases pin down: mu is the smaller friction (0.5 and 0.7 give 0.5; 1 and 0.25 give
// 0.25). With both bouncing, bounce and bounce velocity are means ((0.2+0.6)/2 = 0.4, (1+3)/2 =
// 2); with one bouncing, that side's values are used. Any bounce drops the soft flags. Without
// bounce, a soft ERP of 0 also drops them. The slip flags need both slips above 0, while slip1 and
// slip2 always take the larger slip.
const SurfaceCase kSurfaces[] = {
    {"both bounce: the means", {1, 0.2f, 1.0f, 0.5f, 0}, {1, 0.6f, 3.0f, 0.7f, 0}, 0.1f, 0.1f,
     dContactApprox1 | dContactBounce, (0.2f + 0.6f) * 0.5f, 2.0f, 0.5f, 0},
    {"first bounces alone: its values, no soft flags", {1, 0.3f, 0.5f, 1, 0}, {0, 0.9f, 9, 0.25f, 0}, 0.1f, 0.1f,
     dContactApprox1 | dContactBounce, 0.3f, 0.5f, 0.25f, 0},
    {"second bounces alone", {0, 0.9f, 9, 1, 0}, {1, 0.4f, 0.2f, 2, 0}, 0.1f, 0.1f,
     dContactApprox1 | dContactBounce, 0.4f, 0.2f, 1, 0},
    {"bounce only when enabled is exactly 1", {2, 0.9f, 9, 1, 0}, {0, 0.4f, 0.2f, 2, 0}, 0.1f, 0.1f,
     dContactApprox1 | kSoft, 0, 0, 1, 0},
    {"no bounce: soft", {0, 0, 0, 0.5f, 0}, {0, 0, 0, 0.5f, 0}, 0.3f, 0.01f, dContactApprox1 | kSoft, 0, 0, 0.5f, 0},
    {"no bounce, a soft value of 0: hard", {0, 0, 0, 0.5f, 0}, {0, 0, 0, 0.5f, 0}, 0, 0.01f, dContactApprox1, 0, 0, 0.5f,
     0},
    {"slip 0.3 and 0: no slip flags, slip values 0.3", {0, 0, 0, 1, 0.3f}, {0, 0, 0, 1, 0}, 0.1f, 0.1f,
     dContactApprox1 | kSoft, 0, 0, 1, 0.3f},
    {"both slip: flags, the larger slip", {0, 0, 0, 1, 0.3f}, {0, 0, 0, 1, 0.1f}, 0.1f, 0.1f,
     dContactApprox1 | kSoft | kSlip, 0, 0, 1, 0.3f},
};

// Only the surface fields are set; every other field of the description, owner included, keeps its
// default.
Tvo_ODE_BodyCollision Description(const Side& side) {
  Tvo_ODE_BodyCollision d;
  d.bounceEnabled = side.bounceEnabled;
  d.bounce = side.bounce;
  d.bounceVelocity = side.bounceVelocity;
  d.friction = side.friction;
  d.slip = side.slip;
  return d;
}

class Surfaces : public ::testing::TestWithParam<SurfaceCase> {};

// The soft values are expected in soft_erp and soft_cfm even when the mode leaves the soft flags
// off, and mu2 is expected to be 0 in every case.
TEST_P(Surfaces, FollowTheRules) {
  const SurfaceCase& c = GetParam();
  const dSurfaceParameters s =
      ode_world::ContactSurface(Description(c.d1), Description(c.d2), c.softERP, c.softCFM);
  EXPECT_EQ(s.mode, c.mode);
  EXPECT_EQ(s.bounce, static_cast<dReal>(c.bounce));
  EXPECT_EQ(s.bounce_vel, static_cast<dReal>(c.bounceVelocity));
  EXPECT_EQ(s.mu, static_cast<dReal>(c.mu));
  EXPECT_EQ(s.mu2, 0.0);
  EXPECT_EQ(s.soft_erp, static_cast<dReal>(c.softERP));
  EXPECT_EQ(s.soft_cfm, static_cast<dReal>(c.softCFM));
  EXPECT_EQ(s.slip1, static_cast<dReal>(c.slip));
  EXPECT_EQ(s.slip2, static_cast<dReal>(c.slip));
}

// Cases are named by index because googletest accepts only letters, digits and underscores in
// parameter names, which the readable case names break.
INSTANTIATE_TEST_SUITE_P(Contact, Surfaces, ::testing::ValuesIn(kSurfaces),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Counts the depths a surface is told.
class DepthLog : public Tvo_ODE_CollisionOwner {
 public:
  // One entry per reported contact, so the size of the vector counts the contacts this owner was
  // told about.
  void ReportContactDepth(float depth) override { depths.push_back(depth); }
  std::vector<float> depths;
};

// A description of a collision object standing for the half space y < 0:
// one contact with a sphere or box whose lowest point is below 0.
class Floor : public Tvo_ODE_BodyCollision {
 public:
  // Depth is the radius minus the centre height: a 0.5 sphere at y 0.3 gives 0.2, and one resting
  // on or above y 0 gives none.
  int CollideWithSphere(dGeomID other, int flags, dContactGeom* contacts, int stride) override {
    ++sphereCalls;
    const dReal depth = dGeomSphereGetRadius(other) - dGeomGetPosition(other)[1];
    return Touch(other, depth, contacts);
  }
  // Depth is half the box height minus its centre height: a 1-unit box at y 0.4 gives 0.1. self is
  // stored so the test can check which geom the box collider passes in.
  int CollideWithBox(dGeomID other, int flags, dContactGeom* contacts, int stride, dGeomID self) override {
    ++boxCalls;
    boxSelf = self;
    dVector3 sides;
    dGeomBoxGetLengths(other, sides);
    return Touch(other, sides[1] / 2 - dGeomGetPosition(other)[1], contacts);
  }
  // Returns 0 contacts for a depth of 0 or less. Otherwise it fills the single contact under the
  // shape's centre at y 0 and returns 1.
  int Touch(dGeomID other, dReal depth, dContactGeom* contact) {
    if (depth <= 0) return 0;
    const dReal* p = dGeomGetPosition(other);
    *contact = dContactGeom{};
    contact->pos[0] = p[0];
    contact->pos[2] = p[2];
    contact->normal[1] = -1;  // moving g1, the floor, down along it parts the two
    contact->depth = depth;
    contact->g1 = object;
    contact->g2 = other;
    return 1;
  }
  int sphereCalls = 0, boxCalls = 0;
  // object stays null until the test assigns the geom made by CreateCollisionObject, and Touch
  // writes it as g1.
  dGeomID object = nullptr, boxSelf = nullptr;
};

struct Scene {
  Tvo_ODE_World* world;
  dBodyID body;
  dGeomID geometry;
};

// Firm contacts, so that one step visibly pushes a body out.
Tvo_ODE_World* Firm(Tvo_ODE_World* world) {
  // A high ERP and a tiny CFM make the contact joint correct most of the penetration in one step.
  world->SetSoftERP(0.8f);
  world->SetSoftCFM(1e-5f);
  return world;
}

// Radius 0.5 sphere on a new body at the given height. A null description leaves the geom without
// the user data that contacts need.
Scene BodyWithSphere(Tvo_ODE_World* world, dReal height, Tvo_ODE_BodyCollision* description) {
  dBodyID body = world->GetNewBody();
  dBodySetPosition(body, 0, height, 0);
  dGeomID sphere = world->CreateSphere(0.5f, true);
  dGeomSetBody(sphere, body);
  dGeomSetData(sphere, description);
  return {world, body, sphere};
}

TEST_F(PhysicsWorld, ContactsTellBothOwnersTheirDepthAndPushBodiesApart) {
  Tvo_ODE_World* world = Firm(NewWorld());
  DepthLog groundLog, ballLog;
  Tvo_ODE_BodyCollision ground, ball;
  ground.friction = ball.friction = 1;
  ground.owner = &groundLog;
  ball.owner = &ballLog;
  dGeomSetData(world->CreatePlane(0, 1, 0, 0), &ground);
  Scene scene = BodyWithSphere(world, 0.4, &ball);  // 0.1 into the plane
  // One frame: collision, then a world step, so both the depth reports and the joint's effect on
  // velocity can be seen afterwards.
  world->CallChannel();
  ASSERT_EQ(ballLog.depths.size(), 1u);
  EXPECT_EQ(groundLog.depths, ballLog.depths);
  EXPECT_FLOAT_EQ(ballLog.depths[0], 0.1f);
  EXPECT_GT(dBodyGetLinearVel(scene.body)[1], 0) << "the contact joint pushed the body out";
}

TEST_F(PhysicsWorld, PairsWithoutDescriptionOrJoinedBodiesGetNoContact) {
  Tvo_ODE_World* world = NewWorld();
  DepthLog log;
  Tvo_ODE_BodyCollision described;
  described.owner = &log;
  // Centres 0.5 apart with radii 0.5 overlap by 0.5, so only the missing description stops a
  // contact; this world has no plane.
  Scene a = BodyWithSphere(world, 0, &described);
  Scene b = BodyWithSphere(world, 0.5, nullptr);
  world->CallChannel();
  EXPECT_TRUE(log.depths.empty()) << "one side without description";

  dGeomSetData(b.geometry, &described);
  dJointID hinge = world->JointCreateHinge(world->GetWorldID(), nullptr);
  world->JointAttach(hinge, a.body, b.body);
  world->CallChannel();
  EXPECT_TRUE(log.depths.empty()) << "bodies joined by a joint";

  // With the hinge gone, the same overlap must produce contacts, which shows the joint was the
  // only reason for none.
  world->JointDestroy(hinge);
  world->CallChannel();
  EXPECT_FALSE(log.depths.empty());
}

// A body of another world in this world's space cannot be joined to its
// contacts; ODE would end the process.
TEST_F(PhysicsWorld, ABodyOfAnotherWorldGetsNoContact) {
  Tvo_ODE_World* world = NewWorld();
  Tvo_ODE_World* other = NewWorld();
  DepthLog log;
  Tvo_ODE_BodyCollision described;
  described.owner = &log;
  dGeomSetData(world->CreatePlane(0, 1, 0, 0), &described);
  dBodyID stranger = other->GetNewBody();
  dGeomID sphere = world->CreateSphere(0.5f, true);
  dGeomSetBody(sphere, stranger);
  dGeomSetData(sphere, &described);
  world->CallChannel();
  EXPECT_TRUE(log.depths.empty());
  other->CallChannel();
}

TEST_F(PhysicsWorld, CollisionObjectsMeetOnlySpheresAndBoxes) {
  Tvo_ODE_World* world = Firm(NewWorld());
  DepthLog floorLog, otherLog;
  Floor floor, secondFloor;
  floor.owner = &floorLog;
  secondFloor.owner = &otherLog;
  // The object is in the space at once, but its user data is not yet set, so no pair reaches its
  // colliders.
  floor.object = world->CreateCollisionObject(&floor);
  ASSERT_TRUE(dSpaceQuery(world->GetSpaceID(), floor.object)) << "in the space at once";
  world->CallChannel();
  EXPECT_EQ(floor.sphereCalls + floor.boxCalls, 0) << "no contacts until its user data describes it";
  dGeomSetData(floor.object, &floor);
  secondFloor.object = world->CreateCollisionObject(&secondFloor);
  dGeomSetData(secondFloor.object, &secondFloor);
  Tvo_ODE_BodyCollision plain;
  dGeomSetData(world->CreatePlane(0, 1, 0, -5), &plain);  // far below, yet infinite bounds pair it

  // Ball at 0.3 gives the floor a depth of 0.2. The box at x 3, y 0.4 gives 0.1. The plane at y -5
  // touches neither.
  Scene ball = BodyWithSphere(world, 0.3, &plain);
  dBodyID boxBody = world->GetNewBody();
  dBodySetPosition(boxBody, 3, 0.4, 0);
  dGeomID box = world->CreateBox(1, 1, 1, true);
  dGeomSetBody(box, boxBody);
  dGeomSetData(box, &plain);

  world->CallChannel();
  // Exactly one call of each kind, although the floor also meets the plane and the second floor in
  // the space.
  EXPECT_EQ(floor.sphereCalls, 1);
  EXPECT_EQ(floor.boxCalls, 1);
  EXPECT_EQ(floor.boxSelf, floor.object) << "the box collider hands over the object itself";
  EXPECT_EQ(floorLog.depths.size(), 2u) << "one contact with the sphere, one with the box";
  EXPECT_EQ(secondFloor.sphereCalls, 1) << "each object meets each shape, never the other object";
  EXPECT_GT(dBodyGetLinearVel(ball.body)[1], 0);
  EXPECT_GT(dBodyGetLinearVel(boxBody)[1], 0);
}

}  // namespace
}  // namespace odetest
