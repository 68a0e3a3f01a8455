// The users of a world: the reference count, the settings channel, and the
// return to the defaults when the last user leaves.

#include "PhysicsWorld.h"

namespace odetest {
namespace {

// The settings that go back to their defaults when the last user leaves, read back as one value.
struct Settings {
  float gravityY, timeFrameStep, softERP, softCFM;
  int frameFrequency;
  dReal worldCFM;
};

// Gravity y is cast to float so that AtDefaults can compare it with -9.81f.
Settings Read(ProbeWorld* world) {
  dVector3 gravity;
  dWorldGetGravity(world->GetWorldID(), gravity);
  return {static_cast<float>(gravity[1]), world->TimeFrameStep(), world->GetSoftERP(), world->GetSoftCFM(),
          world->FrameFrequency(), dWorldGetCFM(world->GetWorldID())};
}

// Sets every setting, including the world ERP and the fixed frequency, which the reset keeps.
void Change(ProbeWorld* world) {
  world->SetGravityVector({0, -1, 0});
  world->SetTimeFrameStep(0.01f);
  world->SetSoftERP(0.5f);
  world->SetSoftCFM(0.2f);
  world->SetFrameFrequency(60);
  world->SetWorldCFM(0.3f);
  world->SetWorldERP(0.7f);
  world->SetFixedFrameFrequency(4);
}

// Checks only gravity, time step and frame frequency, which is enough to tell a reset from no
// reset.
bool Changed(const Settings& s) { return s.gravityY == -1 && s.timeFrameStep == 0.01f && s.frameFrequency == 60; }

// The defaults are gravity -9.81, time step 0.05, soft ERP and CFM 0.1, frame frequency 0 and
// world CFM 0.00001.
bool AtDefaults(const Settings& s) {
  return s.gravityY == -9.81f && s.timeFrameStep == 0.05f && s.softERP == 0.1f && s.softCFM == 0.1f &&
         s.frameFrequency == 0 && s.worldCFM == 0.00001;
}

// Two users are added and taken away again. Only the step from 1 to 0 resets; a step below 0 does
// not.
TEST_F(PhysicsWorld, TheLastUserLeavingResetsTheSettings) {
  ProbeWorld* world = NewProbeWorld();
  world->IncreaseReference();
  world->IncreaseReference();
  Change(world);
  // With a fixed frequency of 4, a frame time of 3 fills the accumulated time, the step count and
  // the resolution, which the reset must clear.
  world->SetFrameTime(3);
  world->CallChannel();  // fixed mode: figures of its own

  world->DecreaseReference();  // 2 -> 1
  EXPECT_EQ(world->ReferenceCount(), 1);
  EXPECT_TRUE(Changed(Read(world))) << "a user is left";

  world->DecreaseReference();  // 1 -> 0
  EXPECT_TRUE(AtDefaults(Read(world)));
  EXPECT_EQ(world->AccumulatedTime(), 0.0f);
  EXPECT_EQ(world->GetFrameCalculateCount(), 0);
  EXPECT_EQ(world->GetFrameResolution(), 0.0f);
  EXPECT_EQ(world->FixedFrameFrequency(), 4) << "the fixed mode stays";
  EXPECT_FLOAT_EQ(dWorldGetERP(world->GetWorldID()), 0.7f) << "the world's ERP stays";

  Change(world);
  // The count can go below zero. The step from 0 to -1 leaves the changed settings in place.
  world->DecreaseReference();  // 0 -> -1
  EXPECT_EQ(world->ReferenceCount(), -1);
  EXPECT_TRUE(Changed(Read(world))) << "only reaching 0 resets";
}

// Every field differs from the defaults, so each one shows whether it was applied.
physics::WorldRecord ChosenSettings() {
  physics::WorldRecord r;
  r.gravity = {0, -2, 0};
  r.timeFrameStep = 0.04f;
  r.frameFrequency = 30;
  r.fixedFrameFrequency = 4;
  r.erp = 0.5f;
  r.cfm = 0.001f;
  r.softErp = 0.3f;
  r.softCfm = 0.02f;
  return r;
}

// A linked settings channel counts as one user and writes its whole record at the start of the
// frame.
TEST_F(PhysicsWorld, ASettingsChannelAppliesItsRecordEveryFrame) {
  ProbeWorld* world = NewProbeWorld();
  auto* settings = NewRecordChannel(kWorldSettingsType, ChosenSettings(), world);
  ASSERT_NE(settings, nullptr);
  Frames(1);
  EXPECT_EQ(world->ReferenceCount(), 1);
  dVector3 gravity;
  dWorldGetGravity(world->GetWorldID(), gravity);
  EXPECT_EQ(gravity[1], -2.0);
  EXPECT_EQ(world->TimeFrameStep(), 0.04f);
  EXPECT_EQ(world->FrameFrequency(), 30);
  EXPECT_EQ(world->FixedFrameFrequency(), 4);
  EXPECT_EQ(dWorldGetERP(world->GetWorldID()), static_cast<dReal>(0.5f));
  EXPECT_EQ(dWorldGetCFM(world->GetWorldID()), static_cast<dReal>(0.001f));
  EXPECT_EQ(world->GetSoftERP(), 0.3f);
  EXPECT_EQ(world->GetSoftCFM(), 0.02f);

  // A direct change lasts only until the next frame, when the record writes 0.04 again.
  world->SetTimeFrameStep(1);
  Frames(1);
  EXPECT_EQ(world->TimeFrameStep(), 0.04f) << "applied again when the frame starts";

  // Removing the settings channel drops the count to 0 and resets at once, with no frame needed.
  group_->RemoveChannel(settings);
  EXPECT_EQ(world->ReferenceCount(), 0);
  EXPECT_EQ(world->TimeFrameStep(), 0.05f) << "its last user left";
}

// A world whose last user leaves and comes back starts from the defaults.
TEST_F(PhysicsWorld, AUserComingBackFindsTheDefaults) {
  ProbeWorld* world = NewProbeWorld();
  auto* settings = NewRecordChannel(kWorldSettingsType, ChosenSettings(), world);
  Frames(1);
  // Unlinking the world from the settings channel also ends its use; the frame after it shows the
  // count at 0 and the defaults.
  settings->RemoveChild(0);  // unlinked from the world
  Frames(1);
  EXPECT_EQ(world->ReferenceCount(), 0);
  EXPECT_TRUE(AtDefaults(Read(world)));

  physics::BodyRecord ball;
  // A body with a default record becomes the new user. It finds the defaults, not the settings of
  // the earlier user.
  NewBody(ball, world);
  Frames(1);
  EXPECT_EQ(world->ReferenceCount(), 1);
  EXPECT_TRUE(AtDefaults(Read(world)));
}

// Each case spoils one field of an otherwise valid record. The user must be told, naming that
// field, and the world must stay at its defaults.
TEST_F(PhysicsWorld, UnusableSettingsAreNotApplied) {
  ProbeWorld* world = NewProbeWorld();
  struct Bad {
    const char* name;
    void (*spoil)(physics::WorldRecord&);
    const char* told;
  } cases[] = {
      {"NaN gravity", [](physics::WorldRecord& r) { r.gravity.y = NAN; }, "the gravity is not three finite numbers"},
      {"zero time step", [](physics::WorldRecord& r) { r.timeFrameStep = 0; }, "the time frame step"},
      {"frame frequency 500", [](physics::WorldRecord& r) { r.frameFrequency = 500; }, "the frame frequency"},
      {"fixed frequency -1", [](physics::WorldRecord& r) { r.fixedFrameFrequency = -1; }, "the fixed frame frequency"},
      {"negative CFM", [](physics::WorldRecord& r) { r.cfm = -1; }, "the ERP or CFM"},
      {"infinite soft ERP", [](physics::WorldRecord& r) { r.softErp = INFINITY; }, "the soft ERP or CFM"},
  };
  for (const Bad& bad : cases) {
    physics::WorldRecord record = ChosenSettings();
    bad.spoil(record);
    auto* settings = NewRecordChannel(kWorldSettingsType, record, world);
    Frames(1);
    // Every message starts with the channel name, "World Settings: ".
    EXPECT_TRUE(ToldUser(std::string("World Settings: ") + bad.told)) << bad.name;
    EXPECT_TRUE(AtDefaults(Read(world))) << bad.name;
    // Removing the channel makes the count 0 again, so each case starts from the defaults.
    group_->RemoveChannel(settings);
  }
}

}  // namespace
}  // namespace odetest
