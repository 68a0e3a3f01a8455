// Creating channels by type: one probe and one load for good per type, the
// refusals of unusable plug-ins, and what a plug-in's constructor may rely on.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/engine/ChannelList.h>
#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>

#include "PluginLoadingSupport.h"

namespace pluginloading {
namespace {

using testplugin::kLeafType;
using testsupport::StartedEngine;

// How many libraries an engine on this install holds at release when it creates
// nothing: the sibling plug-ins the channel list used. The start also leaves a
// warm "channels.lst" behind.
int LibrariesOfAnIdleStart(const PluginInstall& install) {
  // The idle engine is released inside this helper, before the caller starts its own engine on the
  // same install.
  StartedEngine idle(install.Dir());
  return ReleaseAndCountLibraries(idle);
}

TEST(ChannelCreation, TwoChannelsOfATypeCostOneProbeAndOneLoadForGood) {
  PluginInstall install({"Leaf.dll"});
  ProbeLog log;
  const int idleLibraries = LibrariesOfAnIdleStart(install);
  // Clearing after the idle start means the counts below hold only what the second engine did.
  log.Clear();

  StartedEngine engine(install.Dir());
  Tvk_ChannelGroup* group = engine->CreateNewGroup("Leaves", false, 0);
  Tvk_Channel* first = engine->InitChannelFromType(kLeafType, group, false);
  Tvk_Channel* second = engine->InitChannelFromType(kLeafType, group, false);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);

  EXPECT_EQ(log.Count("load Leaf"), 2) << "the probe and the load for good";
  EXPECT_EQ(log.Count("unload Leaf"), 1) << "only the probe unloads";
  EXPECT_EQ(log.Count("InitDLL Leaf"), 2);
  // Both channels share one loaded library instance.
  EXPECT_EQ(first->GetDllInstance(), second->GetDllInstance());
  // One library more than idle: the type's module stays loaded for good, and the probe's load is
  // undone.
  EXPECT_EQ(ReleaseAndCountLibraries(engine), idleLibraries + 1);
}

TEST(ChannelCreation, PluginConstructorsSeeTheEngineThatCreatesTheChannel) {
  PluginInstall install({"Leaf.dll"});
  ProbeLog log;
  StartedEngine engine(install.Dir());
  Tvk_ChannelGroup* group = engine->CreateNewGroup("Leaves", false, 0);
  Tvk_Channel* channel = engine->InitChannelFromType(kLeafType, group, false);
  ASSERT_NE(channel, nullptr);

  // The plug-in's constructor logs the engine it sees, so that engine must already be set when the
  // object is built.
  EXPECT_EQ(log.Events({"construct"}), std::vector<std::string>{"construct Leaf engine=" + PointerText(engine.Get())});
  EXPECT_EQ(channel->GetEngineInterface(), engine.Get());
  // After creation the plug-in globals point at this engine and at the channel's own module.
  EXPECT_EQ(globalEngine, engine.Get());
  EXPECT_EQ(globalDllInstance, channel->GetDllInstance());
  EXPECT_EQ(channel->GetChannelGroup(), group);
}

TEST(ChannelCreation, CreatingFromTheSameFileTwiceRecordsTheLibraryTwice) {
  PluginInstall install({"Leaf.dll"});
  const int idleLibraries = LibrariesOfAnIdleStart(install);
  StartedEngine engine(install.Dir());
  Tvk_ChannelGroup* group = engine->CreateNewGroup("Leaves", false, 0);
  const std::string file = install.ChannelFile("Leaf.dll");
  // CreateChannelFromDLL loads by file name, and each call adds its own library record, giving two
  // above idle.
  ASSERT_NE(engine->engineInterfaceExt->CreateChannelFromDLL(file.c_str(), group, false), nullptr);
  ASSERT_NE(engine->engineInterfaceExt->CreateChannelFromDLL(file.c_str(), group, false), nullptr);
  EXPECT_EQ(ReleaseAndCountLibraries(engine), idleLibraries + 2);
}

// Types the channel list names but whose plug-ins turn out unusable on first use.
struct Refusal {
  // The plug-in file copied into the install.
  const char* file;
  // The GUID the written channel list claims that file holds.
  GUID cachedType;
  // The errors expected on first use; empty means the refusal is silent.
  std::vector<std::string> messages;
};

// Makes gtest print the parameter as its file name instead of raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.file; }

class RefusedType : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedType, ComplainsOnceThenAnswersNullSilently) {
  const Refusal& refusal = GetParam();
  PluginInstall install({refusal.file});
  // The cache was written when the file still held a usable build of the type.
  WriteFile(install.ListFile(), ListFileBytes(kEngineVersion, {{TestRecord("Cached", refusal.cachedType), refusal.file}}));
  ProbeLog log;
  StartedEngine engine(install.Dir());
  engine.sink.Clear();

  EXPECT_EQ(engine->InitChannelFromType(refusal.cachedType, nullptr, true), nullptr);
  EXPECT_EQ(Errors(engine), refusal.messages);

  engine.sink.Clear();
  log.Clear();
  // The second request must not touch the file at all: no messages and no probe events.
  EXPECT_EQ(engine->InitChannelFromType(refusal.cachedType, nullptr, true), nullptr);
  EXPECT_TRUE(engine.sink.Messages().empty());
  EXPECT_TRUE(log.Lines().empty()) << "a failed type is not probed again";
}

INSTANTIATE_TEST_SUITE_P(
    UnusablePlugins, RefusedType,
    ::testing::Values(Refusal{"Version53.dll",
                              testplugin::kVersion53Type,
                              {"Channel not compatible with current version:  Version53",
                               "Engine version of channel is:  53"}},
                      Refusal{"NoGetType.dll", testplugin::TestType(40), {}},
                      Refusal{"NotALibrary.dll",
                              testplugin::TestType(41),
                              {"GetLastError: " + std::to_string(ENOEXEC),
                               "Couldn't find or load a dll:  NotALibrary.dll"}}),
    [](const auto& info) {
      // Test names are the file name up to the first dot, e.g. Version53.
      std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

TEST(ChannelCreation, AnUnknownTypeGivesNullWithoutAMessage) {
  PluginInstall install({"Leaf.dll"});
  StartedEngine engine(install.Dir());
  engine.sink.Clear();
  EXPECT_EQ(engine->InitChannelFromType(testplugin::kMissingType, nullptr, true), nullptr);
  EXPECT_TRUE(engine.sink.Messages().empty());

  // The list answers an unknown GUID with a default record rather than failing, and these checks
  // pin that record down.
  const ChannelType unknown = engine->engineInterfaceExt->GetChannelList()->GetChannelType(testplugin::kMissingType);
  EXPECT_STREQ(unknown.name, "Unknown type");
  EXPECT_EQ(unknown.guid, kZeroGuid);
  EXPECT_EQ(unknown.baseGuid, kZeroGuid);
  EXPECT_EQ(unknown.versionInfo[0], 1);
  EXPECT_EQ(unknown.versionInfo[1], kEngineVersion);
  EXPECT_EQ(unknown.versionInfo[2], 1);
  EXPECT_EQ(unknown.userValue1, 0);
  EXPECT_EQ(unknown.userValue2, 0);
}

TEST(ChannelCreation, AnInitDllThatMakesNothingCreatesNothing) {
  PluginInstall install({"NullInit.dll"});
  ProbeLog log;
  StartedEngine engine(install.Dir());
  Tvk_ChannelGroup* group = engine->CreateNewGroup("Nothing", false, 0);
  engine.sink.Clear();
  // InitDLL runs once but returns no object, so nothing joins the group and no error is reported.
  EXPECT_EQ(engine->InitChannelFromType(testplugin::kNullInitType, group, true), nullptr);
  EXPECT_EQ(log.Count("InitDLL NullInit"), 1);
  EXPECT_EQ(group->GetChannelCount(), 0);
  EXPECT_TRUE(Errors(engine).empty());
}

// The plug-in lock is recursive, so only another thread can tell whether it
// was left held: a Leaf channel made there, or null when that thread waited
// in vain.
std::unique_ptr<Tvk_Channel> LeafMadeByAnotherThread(EngineInterface* engine) {
  // The shared_ptr keeps the promise alive in the detached thread even after this function returns
  // on a timeout.
  auto made = std::make_shared<std::promise<Tvk_Channel*>>();
  std::future<Tvk_Channel*> answer = made->get_future();
  std::thread([engine, made] { made->set_value(engine->InitChannelFromType(kLeafType, nullptr, false)); }).detach();
  // Ten seconds without an answer is taken to mean the other thread is stuck waiting for the lock.
  if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) return nullptr;
  // The channel has no group, so the caller owns it and the unique_ptr deletes it.
  return std::unique_ptr<Tvk_Channel>(answer.get());
}

TEST(ChannelCreation, AThrowingInitDllCreatesNothingAndLeavesTheLockAndGlobalsAsTheyWere) {
  PluginInstall install({"Throwing.dll", "Leaf.dll"});
  ProbeLog log;
  StartedEngine engine(install.Dir());
  Tvk_ChannelGroup* group = engine->CreateNewGroup("Nothing", false, 0);
  engine.sink.Clear();
  // With both globals held at null here, the checks below expect them to be null again after the
  // throw.
  testsupport::ScopedPluginGlobals before(nullptr, nullptr);

  EXPECT_EQ(engine->InitChannelFromType(testplugin::kThrowingType, group, true), nullptr);
  EXPECT_EQ(log.Count("InitDLL Throwing"), 1);
  EXPECT_EQ(group->GetChannelCount(), 0);
  EXPECT_EQ(Errors(engine), std::vector<std::string>{"Engine::GetDLLInstance: InitDLL() threw instead of answering null"});
  EXPECT_EQ(globalEngine, nullptr);
  EXPECT_EQ(globalDllInstance, nullptr);

  EXPECT_NE(LeafMadeByAnotherThread(engine.Get()), nullptr) << "the plug-in lock was left held";
}

TEST(ChannelCreation, AFileWithoutInitDllGivesNullButStaysLoadedUntilRelease) {
  PluginInstall install({"NoInitDLL.dll"});
  const int idleLibraries = LibrariesOfAnIdleStart(install);
  ProbeLog log;
  StartedEngine engine(install.Dir());
  engine.sink.Clear();

  const std::string file = install.ChannelFile("NoInitDLL.dll");
  // The file loads but has no InitDLL, so the call gives null and one error.
  EXPECT_EQ(engine->engineInterfaceExt->GetDLLInstance(file.c_str()), nullptr);
  EXPECT_EQ(Errors(engine),
            std::vector<std::string>{"Engine::GetDLLInstance: Couldn't find external function InitDLL() in dll:"});
  // Only a load is logged; the unload appears after release, and the release counts one extra
  // library.
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"load NoInitDLL"});

  EXPECT_EQ(ReleaseAndCountLibraries(engine), idleLibraries + 1);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"load NoInitDLL", "unload NoInitDLL"}));
}

TEST(ChannelCreation, GetDllInstanceMakesAnObjectOfTheFileAndNothingElse) {
  PluginInstall install({"Leaf.dll"});
  ProbeLog log;
  StartedEngine engine(install.Dir());
  const std::string file = install.ChannelFile("Leaf.dll");
  // GetDLLInstance returns an untyped pointer that the test casts; no group is set and no
  // initialisation runs.
  auto* channel = static_cast<Tvk_Channel*>(engine->engineInterfaceExt->GetDLLInstance(file.c_str()));
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->GetEngineInterface(), engine.Get());
  EXPECT_EQ(channel->GetChannelGroup(), nullptr);
  EXPECT_TRUE(log.Events({"OneTimeInitialize"}).empty()) << "the caller initialises it if it wants";
  delete channel;  // the caller owns it; its code goes with the engine's release
}

TEST(ChannelCreation, ALoadedPluginsRecordComesFromItsModule) {
  PluginInstall install({"Leaf.dll", "NoGetType.dll"});
  StartedEngine engine(install.Dir());
  EngineInterfaceExt* ext = engine->engineInterfaceExt;
  auto* leaf = static_cast<Tvk_Channel*>(ext->GetDLLInstance(install.ChannelFile("Leaf.dll").c_str()));
  auto* noType = static_cast<Tvk_Channel*>(ext->GetDLLInstance(install.ChannelFile("NoGetType.dll").c_str()));
  ASSERT_NE(leaf, nullptr);
  ASSERT_NE(noType, nullptr);

  EXPECT_STREQ(ext->GetDLLType(leaf->GetDllInstance()).name, "Leaf");
  EXPECT_EQ(ext->GetDLLType(leaf->GetDllInstance()).guid, kLeafType);
  // A module without a type function yields a default record: a zero GUID and the engine version.
  const ChannelType defaults = ext->GetDLLType(noType->GetDllInstance());
  EXPECT_EQ(defaults.guid, kZeroGuid);
  EXPECT_EQ(defaults.versionInfo[1], kEngineVersion);
  // A null module handle also gives a zero GUID instead of failing.
  EXPECT_EQ(ext->GetDLLType(static_cast<HINSTANCE>(nullptr)).guid, kZeroGuid);
  delete leaf;
  delete noType;
}

}  // namespace
}  // namespace pluginloading
