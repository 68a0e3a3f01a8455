// The world channel as the engine makes, runs and removes it.

#include <EngineCore/plugins/Tvo_PhysicsDisplayChannel.h>

#include "PhysicsWorld.h"

namespace odetest {
namespace {

TEST_F(PhysicsWorld, ANewWorldHasItsDefaults) {
  ProbeWorld* world = NewProbeWorld();
  EXPECT_STREQ(world->GetChannelName(), "ODE World");
  const ChannelType type = world->GetChannelType();
  EXPECT_STREQ(type.name, "ODE World");
  EXPECT_EQ(type.guid, kOdeWorldType);
  EXPECT_EQ(type.baseGuid, kOdeWorldType);
  EXPECT_EQ(type.versionInfo[1], kEngineVersion);
  EXPECT_EQ(type.versionInfo[2], 0);
  EXPECT_EQ(type.userValue1, 1);

  dVector3 gravity;
  dWorldGetGravity(world->GetWorldID(), gravity);
  EXPECT_EQ(gravity[0], 0.0);
  EXPECT_EQ(gravity[1], -9.81);
  EXPECT_EQ(gravity[2], 0.0);
  EXPECT_EQ(dWorldGetCFM(world->GetWorldID()), 0.00001);
  EXPECT_EQ(dWorldGetERP(world->GetWorldID()), 0.2) << "ODE's own default";
  EXPECT_EQ(world->GetSoftERP(), 0.1f);
  EXPECT_EQ(world->GetSoftCFM(), 0.1f);
  EXPECT_EQ(world->TimeFrameStep(), 0.05f);
  EXPECT_EQ(world->FrameFrequency(), 0);
  EXPECT_EQ(world->FixedFrameFrequency(), 0);
  EXPECT_EQ(world->GetFrameCalculateCount(), 0);
  EXPECT_EQ(world->GetFrameResolution(), 0.0f);
  EXPECT_EQ(world->ReferenceCount(), 0);
  EXPECT_FALSE(world->GetIfColliding());
  EXPECT_EQ(dSpaceGetClass(world->GetSpaceID()), dHashSpaceClass);
  EXPECT_NE(world->GetContactGroupID(), nullptr);

  auto* display = static_cast<Tvo_PhysicsDisplayChannel*>(world->AuxiliaryChannel());
  ASSERT_NE(display, nullptr) << "the world makes its physics display";
  EXPECT_EQ(display->GetShowBodies(), 0);
  EXPECT_EQ(display->GetShowContacts(), 0);
}

TEST_F(PhysicsWorld, TheEngineStepsItsWorldsEveryFrame) {
  Tvo_ODE_World* world = NewWorld();
  dBodyID body = world->GetNewBody();
  Frames(3);
  EXPECT_EQ(world->GetFrameCalculateCount(), 1);
  // Three frame-mode steps of 0.05 (a 32-bit float) under gravity -9.81.
  const dReal step = 0.05f;
  dReal velocity = 0, height = 0;
  for (int i = 0; i < 3; ++i) {
    velocity += step * -9.81;
    height += step * velocity;
  }
  EXPECT_DOUBLE_EQ(PositionOf(body)[1], height);

  ASSERT_TRUE(group_->RemoveChannel(world));
  Frames(1);  // a removed world is no longer called
}

// ODE admits four geometry classes of its own per process; the worlds share
// theirs, so any number of worlds keep making collision objects.
TEST_F(PhysicsWorld, ManyWorldsShareTheCollisionObjectClass) {
  std::vector<Tvo_ODE_World*> worlds;
  for (int i = 0; i < 6; ++i) worlds.push_back(NewWorld());
  Tvo_ODE_BodyCollision description;
  for (Tvo_ODE_World* world : worlds) {
    dGeomID object = world->CreateCollisionObject(&description);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(dGeomGetClass(object), dGeomGetClass(worlds.front()->CreateCollisionObject(&description)));
    EXPECT_TRUE(dSpaceQuery(world->GetSpaceID(), object));
  }
  Frames(2);
}

// A world goes with the bodies, joints and geometries of its world; the
// channels that used it notice and stay quiet until a world is linked again.
TEST_F(PhysicsWorld, ChannelsOutliveTheirWorld) {
  Tvo_ODE_World* world = NewWorld();
  physics::BodyRecord ball;
  ball.position = {0, 2, 0};
  Tvo_RigidBody* body = NewBody(ball, world);
  ASSERT_NE(body->GetBody(), nullptr);
  Frames(2);
  ASSERT_TRUE(group_->RemoveChannel(world));
  Frames(2);
  EXPECT_EQ(body->GetBody(), nullptr);
  EXPECT_EQ(body->GetWorld(), nullptr);

  EXPECT_TRUE(ToldUser("Rigid Body: no ODE World is linked at link position 0; it is left out of the simulation: Rigid Body"));

  Tvo_ODE_World* next = NewWorld();
  Link(body, next, 0);
  ASSERT_NE(body->GetBody(), nullptr);
  EXPECT_EQ(dBodyGetWorld(body->GetBody()), next->GetWorldID());
  EXPECT_EQ(PositionOf(body->GetBody())[1], 2.0) << "built again from its record";
  Frames(1);
  EXPECT_LT(PositionOf(body->GetBody())[1], 2.0);
}

}  // namespace
}  // namespace odetest
