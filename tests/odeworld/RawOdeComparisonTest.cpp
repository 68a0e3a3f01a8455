// The strongest check of the world: a scene built from the physics channels
// and stepped by the world through engine frames ends at exactly the
// positions (the same doubles) that the same scene reaches when this test
// builds and steps it with ODE's own calls.

#include "PhysicsWorld.h"

namespace odetest {
namespace {

// ---- the scene ---------------------------------------------------------------------

struct SceneBodies {
  // The three bodies of the scene: a ball that is expected to bounce, a box that is expected to
  // slide, and a pendulum bob held by the hinge. The channels and RawBody read the same records.
  physics::BodyRecord ball, box, bob;
  physics::PlaneRecord ground;
  physics::HingeRecord hinge;
};

// Builds the single scene that both sides use. Fields not set here keep the record's defaults, and
// the channels and the raw build read those defaults alike.
SceneBodies Scene() {
  SceneBodies s;
  s.ground.friction = 0.8f;
  s.ball.radius = 0.25f;
  s.ball.position = {0, 2, 0};
  s.ball.bounce = 0.5f;
  s.ball.bounceVelocity = 0.1f;
  s.ball.friction = 0.5f;
  s.box.shape = physics::BodyShape::kBox;
  s.box.size = {0.5f, 0.5f, 0.5f};
  s.box.mass = 2;
  s.box.position = {2, 0.26f, 0};
  // The x speed of 3 is what the slid check looks for later: a box x speed above 1 in any frame.
  s.box.velocity = {3, 0, 0.5f};
  s.box.friction = 0.6f;
  s.box.slip = 0.01f;
  s.bob.radius = 0.2f;
  s.bob.position = {-2, 2, 0};
  s.bob.velocity = {0, 0, 1};
  // The anchor at x -3 is one unit from the bob at x -2, and the axis points along z.
  s.hinge = {{-3, 2, 0}, {0, 0, 1}};
  return s;
}

// Used only in fixed mode. Each engine frame makes 3 steps of 0.04 / 3, which matches the first
// entry of kModes. Gravity, ERP and CFM keep the record defaults on both sides.
physics::WorldRecord FixedSettings() {
  physics::WorldRecord r;
  r.fixedFrameFrequency = 3;
  r.timeFrameStep = 0.04f;
  r.softErp = 0.5f;
  r.softCfm = 0.0001f;
  return r;
}

struct Positions {
  std::array<dReal, 3> ball, box, bob;
};

// ---- the same scene with ODE's own calls ----------------------------------------------

struct RawSurface {
  // The surface of one geometry. Its address is stored with dGeomSetData so that RawContacts can
  // read both sides of a contact.
  float friction, bounce, bounceVelocity, slip;
};

// Owns the ODE-only world, hash space and contact group. The soft ERP and CFM start at 0.1, the
// same values a new world channel reports. The four surfaces hold ground, ball, box and bob in
// that order, and each geometry keeps a pointer into this array.
struct RawWorld {
  dWorldID world = dWorldCreate();
  dSpaceID space = dHashSpaceCreate(nullptr);
  dJointGroupID contacts = dJointGroupCreate(0);
  float softErp = 0.1f, softCfm = 0.1f;
  RawSurface surfaces[4];
  dBodyID ball = nullptr, box = nullptr, bob = nullptr;

  ~RawWorld() {
    dJointGroupDestroy(contacts);
    dSpaceDestroy(space);
    dWorldDestroy(world);
  }
};

template <typename Record>
RawSurface SurfaceOf(const Record& r) {
  return {r.friction, r.bounce, r.bounceVelocity, r.slip};
}

// The near callback for dSpaceCollide, which builds the contact joints by the same rules the world
// is compared against. A pair of bodies already joined gets no contacts.
void RawContacts(void* data, dGeomID o1, dGeomID o2) {
  auto& raw = *static_cast<RawWorld*>(data);
  dBodyID b1 = dGeomGetBody(o1), b2 = dGeomGetBody(o2);
  // A geometry with no body, such as the ground plane, gives a null body, so the joined check
  // applies only between two bodies.
  if (b1 && b2 && dAreConnected(b1, b2)) return;
  const auto* s1 = static_cast<const RawSurface*>(dGeomGetData(o1));
  const auto* s2 = static_cast<const RawSurface*>(dGeomGetData(o2));
  dContact contact[6];
  // At most 6 contacts per pair. The stride of sizeof(dContact) lets dCollide fill the geom member
  // inside each dContact.
  const int n = dCollide(o1, o2, 6, &contact[0].geom, sizeof(dContact));
  for (int i = 0; i < n; ++i) {
    dSurfaceParameters& s = contact[i].surface;
    // Clears every surface field first, so that only the values set below reach ODE.
    s = dSurfaceParameters{};
    s.mode = dContactApprox1;
    // Slip applies only when both surfaces have slip above 0.
    if (s1->slip > 0 && s2->slip > 0) s.mode |= dContactSlip1 | dContactSlip2;
    const bool bounce1 = s1->bounce > 0, bounce2 = s2->bounce > 0;
    // The bounce rule: if both surfaces bounce, the contact takes their mean, so bounces of 0.5
    // and 0.3 give 0.4. If only one bounces, its own values are used, e.g. the ball alone gives
    // bounce 0.5 and bounce_vel 0.1. With no bounce, the soft ERP and CFM flags are set instead.
    if (bounce1 && bounce2) {
      s.mode |= dContactBounce;
      s.bounce = (s1->bounce + s2->bounce) * 0.5f;
      s.bounce_vel = (s1->bounceVelocity + s2->bounceVelocity) * 0.5f;
    } else if (bounce1 || bounce2) {
      const RawSurface* bouncing = bounce1 ? s1 : s2;
      s.mode |= dContactBounce;
      s.bounce = bouncing->bounce;
      s.bounce_vel = bouncing->bounceVelocity;
    } else {
      s.mode |= dContactSoftERP | dContactSoftCFM;
    }
    // Friction is the lower of the two values, so the ball on the ground gives min(0.5, 0.8) = 0.5
    // and the box gives 0.6.
    s.mu = std::min(s1->friction, s2->friction);
    s.soft_erp = raw.softErp;
    s.soft_cfm = raw.softCfm;
    // Slip takes the larger of the two values, but it only has an effect when the slip flags were
    // set above.
    s.slip1 = s.slip2 = std::max(s1->slip, s2->slip);
    // The joints go into raw.contacts, and RawFrame empties that group after every step.
    dJointAttach(dJointCreateContact(raw.world, raw.contacts, &contact[i]), b1, b2);
  }
}

// Uses the total-mass setters, so the body weighs r.mass whatever its size. The surface argument
// is a slot of raw.surfaces, and its address is handed to the geometry.
dBodyID RawBody(RawWorld& raw, const physics::BodyRecord& r, RawSurface& surface) {
  dBodyID body = dBodyCreate(raw.world);
  dMass mass;
  const bool sphere = r.shape == physics::BodyShape::kSphere;
  if (sphere) dMassSetSphereTotal(&mass, r.mass, r.radius);
  else dMassSetBoxTotal(&mass, r.mass, r.size.x, r.size.y, r.size.z);
  dBodySetMass(body, &mass);
  dBodySetPosition(body, r.position.x, r.position.y, r.position.z);
  dBodySetLinearVel(body, r.velocity.x, r.velocity.y, r.velocity.z);
  // The geometry goes into raw.space so that dSpaceCollide sees it.
  dGeomID geometry = sphere ? dCreateSphere(raw.space, r.radius) : dCreateBox(raw.space, r.size.x, r.size.y, r.size.z);
  dGeomSetBody(geometry, body);
  surface = SurfaceOf(r);
  dGeomSetData(geometry, &surface);
  return body;
}

// Builds the scene in the order the channels build theirs.
void BuildRaw(RawWorld& raw, const SceneBodies& s, const physics::WorldRecord* settings) {
  // The world channel's defaults come first: gravity -9.81 and world CFM 0.00001. A settings
  // record then overrides them, and it also sets the soft values that RawContacts uses.
  dWorldSetGravity(raw.world, 0, -9.81, 0);
  dWorldSetCFM(raw.world, 0.00001);
  if (settings) {
    dWorldSetGravity(raw.world, settings->gravity.x, settings->gravity.y, settings->gravity.z);
    dWorldSetERP(raw.world, settings->erp);
    dWorldSetCFM(raw.world, settings->cfm);
    raw.softErp = settings->softErp;
    raw.softCfm = settings->softCfm;
  }
  // Ground first, then ball, box, bob, then the hinge. Exact double equality depends on both sides
  // creating objects in the same order.
  dGeomID plane = dCreatePlane(raw.space, s.ground.normal.x, s.ground.normal.y, s.ground.normal.z, s.ground.offset);
  raw.surfaces[0] = SurfaceOf(s.ground);
  dGeomSetData(plane, &raw.surfaces[0]);
  raw.ball = RawBody(raw, s.ball, raw.surfaces[1]);
  raw.box = RawBody(raw, s.box, raw.surfaces[2]);
  raw.bob = RawBody(raw, s.bob, raw.surfaces[3]);
  // The hinge joins the bob to the static environment (null). The anchor and axis are set after
  // the attach, because ODE stores them relative to the attached body.
  dJointID hinge = dJointCreateHinge(raw.world, nullptr);
  dJointAttach(hinge, raw.bob, nullptr);
  dJointSetHingeAnchor(hinge, s.hinge.anchor.x, s.hinge.anchor.y, s.hinge.anchor.z);
  dJointSetHingeAxis(hinge, s.hinge.axis.x, s.hinge.axis.y, s.hinge.axis.z);
}

// One engine frame: for each step, collide, step, then empty the contacts made for that step.
void RawFrame(RawWorld& raw, int steps, float stepSize) {
  for (int i = 0; i < steps; ++i) {
    dSpaceCollide(raw.space, &raw, &RawContacts);
    dWorldStep(raw.world, stepSize);
    dJointGroupEmpty(raw.contacts);
  }
}

// ---- the comparison --------------------------------------------------------------------

struct Mode {
  // fixed says whether a settings channel is used; steps and stepSize are what one engine frame
  // should do.
  const char* name;
  bool fixed;
  int steps;
  float stepSize;
};

// A parameterized test that runs the fixture once for each Mode.
class SameAsRawOde : public PhysicsWorld, public ::testing::WithParamInterface<Mode> {};

TEST_P(SameAsRawOde, FrameByFrame) {
  const Mode& mode = GetParam();
  const SceneBodies s = Scene();
  const physics::WorldRecord settings = FixedSettings();

  // Made before the world, so that all of it is in place for its first step.
  Tvk_Channel* settingsChannel = mode.fixed ? NewRecordChannel(kWorldSettingsType, settings, nullptr) : nullptr;
  Tvk_Channel* ground = NewRecordChannel(kStaticPlaneType, s.ground, nullptr);
  Tvo_RigidBody* ball = NewBody(s.ball, nullptr);
  Tvo_RigidBody* box = NewBody(s.box, nullptr);
  Tvo_RigidBody* bob = NewBody(s.bob, nullptr);
  Tvk_Channel* hinge = NewRecordChannel(kHingeJointType, s.hinge, nullptr);
  Tvo_ODE_World* world = NewWorld();
  // Link returns at once on a null channel, so the missing settings channel in frame mode is
  // skipped. Each channel takes the world as child at link position 0.
  for (Tvk_Channel* channel : {settingsChannel, ground, static_cast<Tvk_Channel*>(ball), static_cast<Tvk_Channel*>(box),
                               static_cast<Tvk_Channel*>(bob), hinge})
    Link(channel, world, 0);
  // The bob is the hinge's child at link position 1. Position 0 holds the world.
  Link(hinge, bob, 1);

  RawWorld raw;
  BuildRaw(raw, s, mode.fixed ? &settings : nullptr);

  bool bounced = false, slid = false;
  for (int frame = 1; frame <= 150; ++frame) {
    Frames(1);
    RawFrame(raw, mode.steps, mode.stepSize);
    // The world must report the expected number of steps per frame: 3 in fixed mode and 1 in frame
    // mode.
    ASSERT_EQ(world->GetFrameCalculateCount(), mode.steps);
    const Positions viaWorld{PositionOf(ball->GetBody()), PositionOf(box->GetBody()), PositionOf(bob->GetBody())};
    const Positions viaRaw{PositionOf(raw.ball), PositionOf(raw.box), PositionOf(raw.bob)};
    for (int axis = 0; axis < 3; ++axis) {
      // These are exact comparisons of doubles, with no tolerance.
      ASSERT_EQ(viaWorld.ball[axis], viaRaw.ball[axis]) << "ball, frame " << frame << ", axis " << axis;
      ASSERT_EQ(viaWorld.box[axis], viaRaw.box[axis]) << "box, frame " << frame << ", axis " << axis;
      ASSERT_EQ(viaWorld.bob[axis], viaRaw.bob[axis]) << "pendulum, frame " << frame << ", axis " << axis;
    }
    // Records, at any of the 150 frames, a ball rising faster than 0.5 and a box moving along x
    // faster than 1, to show the scene did meet the ground.
    bounced = bounced || dBodyGetLinearVel(raw.ball)[1] > 0.5;
    slid = slid || dBodyGetLinearVel(raw.box)[0] > 1;
  }
  EXPECT_TRUE(bounced) << "the ball met the ground";
  EXPECT_TRUE(slid);
  EXPECT_TRUE(UserErrors().empty()) << testing::PrintToString(UserErrors());
}

// Fixed mode splits 0.04 into three steps. Frame mode makes one step of the default time frame
// step, 0.05.
const Mode kModes[] = {
    {"fixed mode from a settings channel: three steps of 0.04 / 3", true, 3, 0.04f / 3},
    {"frame mode with the defaults: one step of 0.05", false, 1, 0.05f},
};

// Names the two runs Fixed and FrameMode.
INSTANTIATE_TEST_SUITE_P(Scene, SameAsRawOde, ::testing::ValuesIn(kModes),
                         [](const auto& info) { return info.param.fixed ? "Fixed" : "FrameMode"; });

}  // namespace
}  // namespace odetest
