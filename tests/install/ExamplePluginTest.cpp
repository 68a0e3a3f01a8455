// The example plug-in, built outside the tree against the installed package,
// is a value channel that adds up its children: run by the ctest test that
// builds it.

#include <gtest/gtest.h>

#include <cstdlib>

#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/engine/ChannelList.h>
#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>
#include <EngineCore/plugins/Tvo_FloatChannel.h>

#include "TestSupport.h"

namespace {

// Must equal the type GUID the example plug-in registers; the lookup below finds the Sum type by
// it.
constexpr GUID kSumChannelType{0x5D3A8E21, 0x7B4C, 0x4F19, {0x9A, 0x62, 0x1E, 0x8D, 0x47, 0xC0, 0x35, 0xB9}};

TEST(ExamplePlugin, ASumChannelAddsUpTheValuesLinkedToIt) {
  // The ctest test that builds the plug-in sets this to the path of the built plug-in, so running
  // the binary on its own fails here.
  const char* built = std::getenv("VARNEL_EXAMPLE_PLUGIN");
  ASSERT_NE(built, nullptr) << "run by the ctest test that builds the example plug-in";
  testsupport::TempInstallDir install;
  install.AddBuiltPlugins(testsupport::kStartPlugins);
  // The value plug-in is installed alongside because Sum's base type is the value channel type, as
  // the check below confirms.
  install.AddBuiltPlugins({"value.dll"});
  install.AddPlugin(built);
  testsupport::StartedEngine engine(install.Dir());
  const ChannelType type = engine->engineInterfaceExt->GetChannelList()->GetChannelType(kSumChannelType);
  EXPECT_STREQ(type.name, "Sum");
  EXPECT_EQ(type.baseGuid, kValueChannelType);

  Tvk_ChannelGroup* group = engine->CreateNewGroup("Sums", false, 0);
  auto* sum = static_cast<Tvo_FloatChannel*>(engine->InitChannelFromType(kSumChannelType, group, true));
  ASSERT_NE(sum, nullptr);
  // 3 + 4.5 - 1.25 = 6.25, and each of these values is exact in binary floating point.
  const float values[] = {3.0f, 4.5f, -1.25f};
  for (float value : values) {
    auto* child = static_cast<Tvo_FloatChannel*>(engine->InitChannelFromType(kValueChannelType, group, true));
    ASSERT_NE(child, nullptr);
    child->SetFloat(value);
    ASSERT_NE(sum->SetChild(child, -1, 0), -1);
  }
  EXPECT_FLOAT_EQ(sum->GetFloat(), 6.25f);
  // A sum that is right but logged engine errors on the way still fails.
  EXPECT_TRUE(engine.sink.TextsOfType(kMessageError).empty());
}

}  // namespace
