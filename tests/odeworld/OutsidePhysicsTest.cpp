// A physics plug-in built outside the source tree, against the installed
// package, works with the world like the engine's own: its ctest test builds
// it and runs this.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>
#include <EngineCore/plugins/Tvo_ODE_World.h>  // the world type only

#include "TestSupport.h"

namespace odetest {
namespace {

constexpr GUID kOutsideBallType{0x5A1C7E02, 0x93B4, 0x4D6F, {0x8A, 0x20, 0xC1, 0xE3, 0xF5, 0xB7, 0xD9, 0x24}};

// A fresh install with every plug-in of the build and the outside one.
void FillInstall(const testsupport::TempInstallDir& install, const char* outsidePlugin) {
  const std::filesystem::path channels = install.Path() / "channels";
  for (const auto& entry : std::filesystem::directory_iterator(testsupport::BuildEngineDir() + "/channels"))
    if (entry.path().extension() == ".dll") std::filesystem::copy_file(entry.path(), channels / entry.path().filename());
  std::filesystem::copy_file(outsidePlugin, channels / "OutsideBall.dll");
}

TEST(OutsidePhysics, ABodyBuiltOutsideRestsOnAFloorOfItsOwnShape) {
  const char* built = std::getenv("VARNEL_OUTSIDE_PLUGIN");
  ASSERT_NE(built, nullptr) << "run by the ctest test that builds the outside plug-in";
  testsupport::TempInstallDir install;
  FillInstall(install, built);
  testsupport::StartedEngine engine(install.Path().string());
  Tvk_ChannelGroup* group = engine->CreateNewGroup("Outside", false, 0);
  Tvk_Channel* world = engine->InitChannelFromType(kOdeWorldType, group, true);
  Tvk_Channel* ball = engine->InitChannelFromType(kOutsideBallType, group, true);
  ASSERT_TRUE(world && ball);
  ASSERT_NE(ball->SetChild(world, 0, 0), -1) << "its link position accepts the world";

  for (int frame = 0; frame < 80; ++frame) engine->engineInterfaceExt->IncreaseTreeCount();
  int contacts = 0, refused = 0;
  double height = 0;
  ASSERT_EQ(std::sscanf(ball->GetChannelName(), "contacts %d height %lf refused %d", &contacts, &height, &refused), 3)
      << ball->GetChannelName();
  EXPECT_GT(contacts, 0) << "the world told it the depths of its contacts";
  EXPECT_NEAR(height, 0.5, 0.1) << "resting on the floor its collision object computes";
  EXPECT_EQ(refused, 1) << "ODE's report about a mass of 0 reached its guard";
  EXPECT_TRUE(group->RemoveChannel(ball));
}

}  // namespace
}  // namespace odetest
