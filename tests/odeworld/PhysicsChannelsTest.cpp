// The physics channels a project builds its scene from, in a running engine.

#include <cmath>

#include <EngineCore/group/TvkFile.h>

#include "PhysicsWorld.h"

namespace odetest {
namespace {

// Sphere record of radius 0.5 and mass 2; the shape is left at its default, which the first test
// shows to be a sphere.
physics::BodyRecord Ball(float height) {
  physics::BodyRecord r;
  r.radius = 0.5f;
  r.mass = 2;
  r.position = {0, height, 0};
  return r;
}

// False if any coordinate of position or linear velocity is NaN or infinite, the sign of a
// blown-up simulation.
bool Finite(dBodyID body) {
  const dReal* p = dBodyGetPosition(body);
  const dReal* v = dBodyGetLinearVel(body);
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(p[i]) || !std::isfinite(v[i])) return false;
  return true;
}

TEST_F(PhysicsWorld, ABodyPublishesItsPositionThroughItsValueChannels) {
  Tvo_FloatChannel* x = NewValue("x");
  Tvo_FloatChannel* y = NewValue("y");
  Tvo_FloatChannel* z = NewValue("z");
  physics::BodyRecord record = Ball(3);
  record.position = {1, 3, -2};
  record.velocity = {0.5f, 0, 0};
  Tvo_ODE_World* world = NewWorld();
  Tvo_RigidBody* body = NewBody(record, world);
  // Link positions 1, 2 and 3 carry x, y and z to the value channels.
  Link(body, x, 1);
  Link(body, y, 2);
  Link(body, z, 3);
  Frames(1);
  EXPECT_EQ(world->GetFrameCalculateCount(), 1);
  dBodyID ode = body->GetBody();
  ASSERT_NE(ode, nullptr);
  dMass mass;
  dBodyGetMass(ode, &mass);
  EXPECT_DOUBLE_EQ(mass.mass, 2.0);
  dGeomID geometry = dBodyGetFirstGeom(ode);
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(dGeomGetClass(geometry), dSphereClass);
  EXPECT_EQ(dGeomSphereGetRadius(geometry), 0.5);
  EXPECT_EQ(x->GetFloat(), 1.0f) << "a body made after its world joins one step later";
  EXPECT_EQ(y->GetFloat(), 3.0f);
  EXPECT_EQ(z->GetFloat(), -2.0f);
  Frames(1);
  EXPECT_EQ(x->GetFloat(), static_cast<float>(PositionOf(ode)[0]));
  // 1 + 0.5 x 0.05 = 1.025; gravity acts only on y, so x shows the single step exactly.
  EXPECT_EQ(x->GetFloat(), static_cast<float>(1 + 0.5 * 0.05)) << "one step of 0.05 at 0.5 m/s";
  EXPECT_EQ(y->GetFloat(), static_cast<float>(PositionOf(ode)[1]));
  EXPECT_LT(y->GetFloat(), 3.0f) << "falling";
  EXPECT_EQ(world->GetSpaceID(), dGeomGetSpace(geometry));
}

TEST_F(PhysicsWorld, ABoxRestsOnAPlaneAndFeelsTheContact) {
  Tvo_ODE_World* world = NewWorld();
  FirmContacts(world);
  physics::PlaneRecord ground;
  ASSERT_NE(NewRecordChannel(kStaticPlaneType, ground, world), nullptr);
  physics::BodyRecord box;
  box.shape = physics::BodyShape::kBox;
  // A box 0.5 tall rests with its centre at 0.25, which the 0.02 tolerance below checks after 60
  // frames.
  box.size = {1, 0.5f, 2};
  box.position = {0, 1, 0};
  Tvo_RigidBody* body = NewBody(box, world);
  Frames(60);
  const auto p = PositionOf(body->GetBody());
  EXPECT_NEAR(p[1], 0.25, 0.02) << "resting on the plane";
  EXPECT_GT(body->GetContactDepth(), 0.0f);
  dVector3 sides;
  dGeomBoxGetLengths(dBodyGetFirstGeom(body->GetBody()), sides);
  EXPECT_EQ(sides[1], 0.5);

  // The tree is called after the frame event; a parent calling the body then
  // sees the depth between the last two frame events all the same.
  Frames(1);
  // Two calls in a row with no frame between must not clear the depth that the last frame event
  // recorded.
  body->CallChannel();
  body->CallChannel();
  EXPECT_GT(body->GetContactDepth(), 0.0f);
}

// The record travels with the channel in its group file.
TEST_F(PhysicsWorld, RecordsAreSavedAndLoaded) {
  testsupport::TempDir dir;
  const std::string file = dir.File("scene.cgr");
  physics::BodyRecord body;
  body.shape = physics::BodyShape::kBox;
  body.size = {1, 2, 3};
  body.mass = 4;
  body.position = {5, 6, 7};
  body.velocity = {-1, -2, -3};
  body.friction = 0.25f;
  body.bounce = 0.75f;
  body.bounceVelocity = 0.125f;
  body.slip = 0.5f;
  physics::HingeRecord hinge{{1, 2, 3}, {0, 1, 0}};
  physics::WorldRecord settings;
  settings.fixedFrameFrequency = 7;
  settings.gravity = {1, 2, 3};
  {
    Tvk_ChannelGroup* group = engine_->CreateNewGroup("Saved", false, -1);
    auto* world = engine_->InitChannelFromType(kOdeWorldType, group, true);
    // set picks which record type the channel takes; every one is linked to the world at link
    // position 0.
    for (auto [type, set] : {std::pair<GUID, int>{kRigidBodyType, 0}, {kHingeJointType, 1}, {kWorldSettingsType, 2}}) {
      Tvk_Channel* channel = engine_->InitChannelFromType(type, group, true);
      ASSERT_NE(channel, nullptr);
      if (set == 0) static_cast<Tvo_PhysicsRecordChannel<physics::BodyRecord>*>(channel)->SetRecord(body);
      if (set == 1) static_cast<Tvo_PhysicsRecordChannel<physics::HingeRecord>*>(channel)->SetRecord(hinge);
      if (set == 2) static_cast<Tvo_PhysicsRecordChannel<physics::WorldRecord>*>(channel)->SetRecord(settings);
      Link(channel, world, 0);
    }
    ASSERT_TRUE(group->SaveChannelGroup(file.c_str()));
  }
  Tvk_ChannelGroup* loaded = engine_->CreateNewGroup("Loaded", false, -1);
  ASSERT_TRUE(loaded->LoadChannelGroupFromFile(file.c_str(), false));
  // The loaded group keeps creation order: the world at index 0, then the body, hinge and
  // settings, which the casts below rely on.
  ASSERT_EQ(loaded->GetChannelCount(), 4);
  auto* readBody = static_cast<Tvo_PhysicsRecordChannel<physics::BodyRecord>*>(loaded->GetChannel(1));
  auto* readHinge = static_cast<Tvo_PhysicsRecordChannel<physics::HingeRecord>*>(loaded->GetChannel(2));
  auto* readSettings = static_cast<Tvo_PhysicsRecordChannel<physics::WorldRecord>*>(loaded->GetChannel(3));
  const physics::BodyRecord& b = readBody->GetRecord();
  EXPECT_EQ(b.shape, physics::BodyShape::kBox);
  EXPECT_EQ(b.size.z, 3.0f);
  EXPECT_EQ(b.mass, 4.0f);
  EXPECT_EQ(b.position.y, 6.0f);
  EXPECT_EQ(b.velocity.x, -1.0f);
  EXPECT_EQ(b.friction, 0.25f);
  EXPECT_EQ(b.bounce, 0.75f);
  EXPECT_EQ(b.bounceVelocity, 0.125f);
  EXPECT_EQ(b.slip, 0.5f);
  EXPECT_EQ(readHinge->GetRecord().anchor.z, 3.0f);
  EXPECT_EQ(readHinge->GetRecord().axis.y, 1.0f);
  EXPECT_EQ(readSettings->GetRecord().fixedFrameFrequency, 7);
  EXPECT_EQ(readSettings->GetRecord().gravity.x, 1.0f);
  // Links are restored to the loaded channels, not to those of the saved group.
  EXPECT_EQ(readBody->GetChildFromLinkPosition(0, 0), loaded->GetChannel(0)) << "linked to the loaded world";
}

// spoil turns a valid Ball record into an unusable one. told is the message part expected after
// "Rigid Body: ".
struct BadBody {
  const char* name;
  void (*spoil)(physics::BodyRecord&);
  const char* told;
};

const BadBody kBadBodies[] = {
    {"NaN mass", [](physics::BodyRecord& r) { r.mass = NAN; }, "the mass is not a finite number above 0"},
    {"infinite mass", [](physics::BodyRecord& r) { r.mass = INFINITY; }, "the mass"},
    {"negative mass", [](physics::BodyRecord& r) { r.mass = -1; }, "the mass"},
    {"zero mass", [](physics::BodyRecord& r) { r.mass = 0; }, "the mass"},
    {"negative radius", [](physics::BodyRecord& r) { r.radius = -0.5f; }, "the radius"},
    {"NaN radius", [](physics::BodyRecord& r) { r.radius = NAN; }, "the radius"},
    {"negative box side",
     [](physics::BodyRecord& r) {
       r.shape = physics::BodyShape::kBox;
       r.size.y = -1;
     },
     "the size"},
    {"infinite box side",
     [](physics::BodyRecord& r) {
       r.shape = physics::BodyShape::kBox;
       r.size.z = INFINITY;
     },
     "the size"},
    {"unknown shape", [](physics::BodyRecord& r) { r.shape = static_cast<physics::BodyShape>(9); }, "the shape"},
    {"NaN position", [](physics::BodyRecord& r) { r.position.x = NAN; }, "the position"},
    {"infinite velocity", [](physics::BodyRecord& r) { r.velocity.y = -INFINITY; }, "the velocity"},
    {"negative friction", [](physics::BodyRecord& r) { r.friction = -1; }, "the friction"},
    {"bounce above 1", [](physics::BodyRecord& r) { r.bounce = 2; }, "the bounce"},
};

class BadBodies : public PhysicsWorld, public ::testing::WithParamInterface<BadBody> {};

// The body is left out with a message; the rest of the scene runs on with
// finite numbers.
TEST_P(BadBodies, AreLeftOutWithAMessage) {
  const BadBody& bad = GetParam();
  Tvo_ODE_World* world = NewWorld();
  physics::PlaneRecord ground;
  NewRecordChannel(kStaticPlaneType, ground, world);
  // The good ball sits 0.1 into the plane, so it keeps getting contacts while the spoilt body is
  // left out.
  Tvo_RigidBody* good = NewBody(Ball(0.4f), world);
  physics::BodyRecord record = Ball(0.6f);
  bad.spoil(record);
  Tvo_RigidBody* spoilt = NewBody(record, world);
  // The name set here is the one the second message must end with.
  spoilt->SetChannelName("Spoilt");
  Frames(5);
  EXPECT_EQ(spoilt->GetBody(), nullptr);
  EXPECT_TRUE(ToldUser(std::string("Rigid Body: ") + bad.told)) << testing::PrintToString(UserErrors());
  EXPECT_TRUE(ToldUser("it is left out of the simulation: Spoilt"));
  // Five frames with the same bad record still give a single message.
  EXPECT_EQ(UserErrors().size(), 1u) << "told once";
  ASSERT_NE(good->GetBody(), nullptr);
  EXPECT_TRUE(Finite(good->GetBody()));

  // A usable record rebuilds the body on the next frame, so being left out lasts only as long as
  // the record is bad.
  spoilt->SetRecord(Ball(3));
  Frames(1);
  EXPECT_NE(spoilt->GetBody(), nullptr) << "a usable record brings it in";
}

INSTANTIATE_TEST_SUITE_P(Records, BadBodies, ::testing::ValuesIn(kBadBodies),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// A pendulum: a ball on a hinge about z through the origin, swinging under
// gravity; the angle goes to the value channel at link position 3.
TEST_F(PhysicsWorld, AHingePublishesItsAngle) {
  Tvo_ODE_World* world = NewWorld();
  physics::BodyRecord record = Ball(0);
  record.position = {1, 0, 0};
  Tvo_RigidBody* bob = NewBody(record, world);
  // Hinge at the origin about z. The bob starts 1 to its right, so gravity swings it down in the
  // xy plane.
  auto* hinge = NewRecordChannel(kHingeJointType, physics::HingeRecord{{0, 0, 0}, {0, 0, 1}}, world);
  Tvo_FloatChannel* angle = NewValue("Angle");
  Link(hinge, bob, 1);
  Link(hinge, angle, 3);
  Frames(20);
  const auto p = PositionOf(bob->GetBody());
  // Steps of 0.05 let a joint drift by a few centimetres while it swings.
  EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 0.06) << "held at its distance from the anchor";
  EXPECT_LT(p[1], -0.1) << "swung down";
  // atan2(-y, x) is the bob's angle below the x axis; only the magnitude is compared, so the sign
  // the hinge reports does not matter.
  EXPECT_NEAR(std::fabs(angle->GetFloat()), std::atan2(-p[1], p[0]), 0.06) << "the angle of this frame's step";
  EXPECT_TRUE(UserErrors().empty()) << testing::PrintToString(UserErrors());
}

TEST_F(PhysicsWorld, ABallJointHoldsTwoBodiesTogether) {
  Tvo_ODE_World* world = NewWorld();
  Tvo_RigidBody* top = NewBody(Ball(2), world);
  physics::BodyRecord lower = Ball(1);
  lower.velocity = {3, 0, 0};
  Tvo_RigidBody* bottom = NewBody(lower, world);
  // The anchor at y 1.5 lies halfway between centres at 2 and 1, so the joint should keep them 1
  // apart.
  auto* ball = NewRecordChannel(kBallJointType, physics::BallRecord{{0, 1.5f, 0}}, world);
  Link(ball, top, 1);
  Link(ball, bottom, 2);
  Frames(10);
  const auto a = PositionOf(top->GetBody()), b = PositionOf(bottom->GetBody());
  EXPECT_NEAR(std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]), 1.0, 0.06);
  EXPECT_GT(a[0], 0.0) << "the moving body drags the other along";
  EXPECT_TRUE(UserErrors().empty()) << testing::PrintToString(UserErrors());
}

TEST_F(PhysicsWorld, JointsWithoutTheirBodiesAreLeftOut) {
  Tvo_ODE_World* world = NewWorld();
  Tvo_ODE_World* other = NewWorld();
  Tvo_RigidBody* here = NewBody(Ball(1), world);
  Tvo_RigidBody* there = NewBody(Ball(1), other);
  physics::BodyRecord spoilt = Ball(1);
  spoilt.mass = -1;
  // A mass of -1 leaves this body out of the simulation, as in the BadBodies cases, so it has no
  // ODE body to join.
  Tvo_RigidBody* broken = NewBody(spoilt, world);

  struct Case {
    const char* name;
    Tvo_RigidBody* first;
    Tvo_RigidBody* second;
    physics::HingeRecord record;
    const char* told;
  } cases[] = {
      {"no first body", nullptr, here, {}, "no rigid body is linked at link position 1"},
      {"the same body twice", here, here, {}, "the same rigid body is linked at link positions 1 and 2"},
      {"a body of another world", here, there, {}, "the rigid body at link position 2 is not in the simulation"},
      {"a body left out", broken, nullptr, {}, "the rigid body at link position 1 is not in the simulation"},
      {"a zero-length axis", here, nullptr, {{0, 0, 0}, {0, 0, 0}}, "the axis is not three finite numbers"},
      {"a NaN anchor", here, nullptr, {{NAN, 0, 0}, {0, 0, 1}}, "the anchor is not three finite numbers"},
  };
  for (const Case& c : cases) {
    auto* hinge = NewRecordChannel(kHingeJointType, c.record, world);
    Link(hinge, c.first, 1);
    Link(hinge, c.second, 2);
    Frames(2);
    EXPECT_TRUE(ToldUser(std::string("Hinge Joint: ") + c.told)) << c.name << testing::PrintToString(UserErrors());
    // After every refused case the valid body must have no joint attached.
    EXPECT_EQ(dBodyGetNumJoints(here->GetBody()), 0) << c.name;
    // Removing the hinge before the next case keeps each case's message and joint count its own.
    group_->RemoveChannel(hinge);
  }
  EXPECT_TRUE(Finite(here->GetBody()));
}

// A body built again (a new record) gets its joint made again.
TEST_F(PhysicsWorld, AJointFollowsItsBodyWhenItIsBuiltAgain) {
  Tvo_ODE_World* world = NewWorld();
  Tvo_RigidBody* body = NewBody(Ball(1), world);
  auto* hinge = NewRecordChannel(kHingeJointType, physics::HingeRecord{}, world);
  Link(hinge, body, 1);
  Frames(1);
  dBodyID first = body->GetBody();
  EXPECT_EQ(dBodyGetNumJoints(first), 1);
  // A new record builds a new ODE body; the hinge must attach to it again rather than stay on the
  // old one.
  body->SetRecord(Ball(2));
  Frames(1);
  ASSERT_NE(body->GetBody(), nullptr);
  EXPECT_EQ(dBodyGetNumJoints(body->GetBody()), 1);

  // With the body gone, the hinge reports that link position 1 is empty.
  group_->RemoveChannel(body);
  Frames(1);
  EXPECT_TRUE(ToldUser("Hinge Joint: no rigid body is linked at link position 1"));
}

}  // namespace
}  // namespace odetest
