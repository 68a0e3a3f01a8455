// Unique channels: one per type and name, shared by everybody who asks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>

#include "PluginLoadingSupport.h"

namespace pluginloading {
namespace {

using testplugin::kLeafType;
using testsupport::StartedEngine;

// The exact prefix of the first refusal message; the tests append a space and the name, and the
// GUID text arrives as a second error.
const char kNotInitialised[] =
    "A unique channel is requested only the Varnel engine is not initialized yet or not initialized anymore, "
    "unique name (GUID on next line): ";

class UniqueChannels : public ::testing::Test {
 protected:
  // install is declared before engine, so the directory exists when the engine starts and outlives
  // it; clearing the sink leaves only the test's own messages.
  UniqueChannels() : install({"Leaf.dll", "SharedBaseA.dll", "SharedBaseB.dll"}), engine(install.Dir()) {
    engine.sink.Clear();
  }
  Tvk_Channel* Unique(GUID type, const char* name) { return engine->GetUniqueChannel(type, name); }

  PluginInstall install;
  StartedEngine engine;
};

TEST_F(UniqueChannels, OnePerTypeAndNameIgnoringCase) {
  Tvk_Channel* one = Unique(kLeafType, "One");
  ASSERT_NE(one, nullptr);
  EXPECT_STREQ(one->GetChannelName(), "One");
  EXPECT_EQ(Unique(kLeafType, "One"), one);
  // Names match regardless of case.
  EXPECT_EQ(Unique(kLeafType, "ONE"), one);
  Tvk_Channel* two = Unique(kLeafType, "Two");
  ASSERT_NE(two, nullptr);
  EXPECT_NE(two, one);
  // Without a name the first channel of the type answers, whatever its name.
  EXPECT_EQ(Unique(kLeafType, nullptr), one);
  EXPECT_EQ(Unique(kLeafType, ""), one);
  // Two channels, One and Two; the nameless requests created none.
  EXPECT_EQ(engine->engineInterfaceExt->GetUniqueChannelCount(), 2);
  EXPECT_TRUE(Errors(engine).empty());
}

TEST_F(UniqueChannels, WithoutANameTheFirstAskGivesTheChannelEveryLaterAskGets) {
  Tvk_Channel* anonymous = Unique(kLeafType, nullptr);
  ASSERT_NE(anonymous, nullptr);
  EXPECT_EQ(anonymous->GetChannelName(), nullptr);
  EXPECT_EQ(Unique(kLeafType, nullptr), anonymous);
  ChannelType record;
  record.guid = kLeafType;
  // A record with only its GUID set finds the same channel as the GUID alone.
  EXPECT_EQ(engine->GetUniqueChannel(record, nullptr), anonymous);
  // A name asks for another channel: the anonymous one has none to match.
  Tvk_Channel* named = Unique(kLeafType, "Named");
  EXPECT_NE(named, anonymous);
  EXPECT_EQ(engine->engineInterfaceExt->GetUniqueChannelCount(), 2);
}

TEST_F(UniqueChannels, ALongNameIsKeptAsItsLast59Characters) {
  // 11 + 30 + 29 = 70 characters; keeping the last 59 drops the 11 'x' characters.
  const std::string name = std::string(11, 'x') + std::string(30, 'a') + std::string(29, 'b');
  ASSERT_EQ(name.size(), 70u);
  Tvk_Channel* channel = Unique(kLeafType, name.c_str());
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(std::string(channel->GetChannelName()), name.substr(11));
  EXPECT_EQ(Unique(kLeafType, name.c_str()), channel);
  // Looking up by the full name or by the cut name gives the same single channel.
  EXPECT_EQ(Unique(kLeafType, name.substr(11).c_str()), channel);
  EXPECT_EQ(engine->engineInterfaceExt->GetUniqueChannelCount(), 1);
}

TEST_F(UniqueChannels, TypesThatShareABaseTypeAreDifferentChannels) {
  Tvk_Channel* a = Unique(testplugin::kSharedAType, nullptr);
  Tvk_Channel* b = Unique(testplugin::kSharedBType, nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Each derived type gets its own channel even though the two share a base.
  EXPECT_NE(a, b);
  EXPECT_EQ(b->GetChannelType().guid, testplugin::kSharedBType);
  EXPECT_EQ(Unique(testplugin::kSharedBase, nullptr), nullptr) << "no plug-in offers the base type itself";
}

TEST_F(UniqueChannels, RefusalsAndTheirMessages) {
  EXPECT_EQ(Unique(kZeroGuid, "Zero"), nullptr);
  EXPECT_EQ(Errors(engine), std::vector<std::string>{"GUID of channel not found!\nCould not add unique channel!"});

  engine.sink.Clear();
  EXPECT_EQ(Unique(testplugin::kMissingType, "Missing"), nullptr);
  // A type that no plug-in offers is refused with no message at all, unlike the zero GUID.
  EXPECT_TRUE(engine.sink.Messages().empty());

  // After Release the engine refuses with two errors: the prefix with the cut name, then the GUID
  // text.
  engine->engineInterfaceExt->Release();
  engine.sink.Clear();
  EXPECT_EQ(Unique(kLeafType, "Late"), nullptr);
  EXPECT_EQ(Errors(engine), (std::vector<std::string>{std::string(kNotInitialised) + " Late", GuidText(kLeafType)}));
}

TEST(UniqueChannelsBeforeStart, AreRefusedWithTheCutNameAndTheGuid) {
  // Created before the engine so that it records the refusal from an engine that was never
  // initialised.
  testsupport::RecordingSink sink;
  EngineInterface engine;
  // Again 70 characters; the message carries only the last 59, which are all 'n'.
  const std::string name = std::string(11, 'x') + std::string(59, 'n');
  EXPECT_EQ(engine.GetUniqueChannel(kLeafType, name.c_str()), nullptr);
  EXPECT_EQ(sink.TextsOfType(kMessageError),
            (std::vector<std::string>{std::string(kNotInitialised) + " " + name.substr(11), GuidText(kLeafType)}));
}

}  // namespace
}  // namespace pluginloading
