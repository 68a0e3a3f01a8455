// Public calls whose public channel lives in a group file: loaded on the spot
// relative to the caller's file, queued for the dynamic group loader, and the
// files that cannot serve (missing, of another kind, the caller itself, or a
// chain without end), which end in messages and never in endless loading.

#include <algorithm>
#include <filesystem>
#include <string>

#include <EngineCore/channel/ChannelInternal.h>
#include <EngineCore/channel/PublicCallInfo.h>
#include <EngineCore/engine/DynamicGroupLoader.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/foundation/BoundedText.h>

#include "GroupFileSupport.h"

namespace groupfiletest {
namespace {

namespace fs = std::filesystem;

// The group file test install and the build's dynamic group loader.
class LoaderInstall : public GroupFileInstall {
 public:
  LoaderInstall() {
    fs::copy_file(fs::path(testsupport::BuildEngineDir()) / "channels" / "grouploader.dll",
                  Path() / "channels" / "grouploader.dll");
  }
};

// What one public call of a caller file names, and how it loads its group.
struct CallRecord {
  const char* channel = "Speed";
  const char* pool = "Parts";
  std::string file;
  bool autoLoad = true;
  bool dynamic = false;
  bool linked = false;  // an argument is linked, so loading the caller resolves the call
};

class AutoloadTest : public ::testing::Test {
 protected:
  AutoloadTest() { globalEngine = engine.Get(); }
  ~AutoloadTest() override { globalEngine = nullptr; }

  std::string PathOf(const std::string& relative) {
    const fs::path path = files.Path() / relative;
    fs::create_directories(path.parent_path());
    return path.string();
  }
  Tvk_Channel* Make(Tvk_ChannelGroup* group, const char* name) {
    Tvk_Channel* channel = engine->InitChannelFromType(kLinkerType, group, false);
    if (channel) channel->SetChannelName(name);
    return channel;
  }
  void AddPublic(Tvk_ChannelGroup* group, const char* name) { Make(group, name)->SetChannelInterfaceType(TVO_PUBLIC); }
  Tvk_Channel* AddCall(Tvk_ChannelGroup* group, const char* name, const CallRecord& record) {
    Tvk_Channel* call = Make(group, name);
    call->SetChannelInterfaceType(TVO_PUBLICCALL);
    PublicCallInfo info;
    CopyText(info.channelName, record.channel, sizeof info.channelName - 1);
    CopyText(info.poolName, record.pool, sizeof info.poolName - 1);
    CopyText(info.fileName, record.file.c_str(), sizeof info.fileName - 1);
    info.autoLoadGroup = record.autoLoad ? 1 : 0;
    info.dynamicAutoLoadGroup = record.dynamic ? 1 : 0;
    channelInternal.SetPublicCallInfo(call, info);
    if (record.linked) {
      EXPECT_GE(call->SetChild(Make(group, "argument"), -1, 0), 0);
    }
    return call;
  }
  // Saves the group and unregisters it: it exists as its file only.
  void SaveAndForget(Tvk_ChannelGroup* group, const std::string& path) {
    ASSERT_TRUE(group->SaveChannelGroup(path.c_str()));
    engine->DeleteChannelGroup(group->GetGroupIndex());
  }
  // A component file of pool `pool` offering the public channel "Speed".
  void SaveParts(const std::string& relative, const char* pool = "Parts") {
    Tvk_ChannelGroup* parts = engine->CreateNewGroup(pool, false, 0);
    AddPublic(parts, "Speed");
    SaveAndForget(parts, PathOf(relative));
  }
  // A caller file of pool "Main" with one call per record, named "Call0" ...
  std::string SaveMain(const std::string& relative, const std::vector<CallRecord>& calls) {
    Tvk_ChannelGroup* main = engine->CreateNewGroup("Main", false, 0);
    for (std::size_t i = 0; i < calls.size(); ++i) AddCall(main, ("Call" + std::to_string(i)).c_str(), calls[i]);
    const std::string path = PathOf(relative);
    SaveAndForget(main, path);
    return path;
  }
  Tvk_ChannelGroup* LoadMain(const std::string& path) {
    engine.sink.Clear();
    return engine->LoadChannelGroup(path.c_str(), nullptr);
  }
  int RegisteredGroups() {
    int count = 0;
    for (int i = 0; i < engine->GetChannelGroupCount(); ++i) count += engine->GetChannelGroup(i) != nullptr;
    return count;
  }
  int CountOf(const std::string& text) {
    const auto texts = engine.sink.Texts();
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
  }
  void Frame() { engine->engineInterfaceExt->IncreaseTreeCount(); }

  LoaderInstall install;
  testsupport::StartedEngine engine{install.Path().string()};
  testsupport::TempDir files;
};

Tvk_Channel* Resolve(Tvk_Channel* call) { return channelInternal.GetPublicChannelForPublicCall(call, true); }

TEST_F(AutoloadTest, AGroupNamedRelativeToTheCallersFileIsLoadedOnce) {
  SaveParts("project/sub/part.cgr");
  const std::string main = SaveMain("project/main.cgr", {{.file = "sub\\part.cgr"}, {.file = ".\\sub\\part.cgr"}});
  Tvk_ChannelGroup* group = LoadMain(main);
  ASSERT_NE(group, nullptr);
  Tvk_Channel* first = Resolve(group->GetChannel("Call0"));
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->GetChannelName(), "Speed");
  Tvk_ChannelGroup* parts = first->GetChannelGroup();
  EXPECT_STREQ(parts->GetPoolName(), "Parts");
  EXPECT_EQ(parts->GetPoolNr(), 0);
  EXPECT_EQ(fs::path(parts->GetChannelGroupFileName()), fs::path(PathOf("project/sub/part.cgr")));
  EXPECT_EQ(Resolve(group->GetChannel("Call1")), first);
  EXPECT_EQ(RegisteredGroups(), 2);
}

// A call that loads or queues its target keeps the target's file relative to
// its own group's file when saved, wherever the file was found.
TEST_F(AutoloadTest, SavingRecomputesTheFileNameOfACallThatLoads) {
  SaveParts("project/sub/part.cgr");
  const std::string main = SaveMain("project/main.cgr", {{.file = "sub\\part.cgr"},
                                                         {.file = "stale.cgr", .autoLoad = false, .dynamic = true},
                                                         {.file = "kept.cgr", .autoLoad = false}});
  Tvk_ChannelGroup* group = LoadMain(main);
  ASSERT_NE(Resolve(group->GetChannel("Call0")), nullptr);
  const std::string moved = PathOf("project/deeper/main.cgr");
  ASSERT_TRUE(group->SaveChannelGroup(moved.c_str()));
  engine->engineInterfaceExt->ReleaseGroups();
  Tvk_ChannelGroup* again = LoadMain(moved);
  ASSERT_NE(again, nullptr);
  const std::pair<const char*, const char*> expected[] = {
      {"Call0", "..\\sub\\part.cgr"}, {"Call1", "..\\sub\\part.cgr"}, {"Call2", "kept.cgr"}};
  for (const auto& [call, file] : expected)
    EXPECT_STREQ(channelInternal.GetPublicCallInfo(again->GetChannel(call)).fileName, file) << call;
}

// Files that cannot give the call its public channel: the load is reported,
// autoload goes off, and the next resolution waits for an offer instead.
TEST_F(AutoloadTest, FilesThatCannotServeTurnAutoloadOff) {
  testsupport::WriteText(PathOf("project/notes.cgr"), "these are notes, not a channel group");
  Tvk_ChannelGroup* other = engine->CreateNewGroup("Other", false, 0);
  AddPublic(other, "Slow");
  SaveAndForget(other, PathOf("project/other.cgr"));
  const std::string main = SaveMain("project/main.cgr", {{.file = "missing.cgr"},
                                                         {.file = "notes.cgr"},
                                                         {.file = "other.cgr"},
                                                         {.file = std::string(259, 'n')}});
  Tvk_ChannelGroup* group = LoadMain(main);
  ASSERT_NE(group, nullptr);
  for (const char* name : {"Call0", "Call1", "Call3"}) {
    SCOPED_TRACE(name);
    Tvk_Channel* call = group->GetChannel(name);
    engine.sink.Clear();
    EXPECT_EQ(Resolve(call), nullptr);
    EXPECT_EQ(CountOf("Couldn't autoload group"), 1);
    EXPECT_FALSE(channelInternal.GetAutoLoadGroup(call));
    engine.sink.Clear();
    EXPECT_EQ(Resolve(call), nullptr);
    EXPECT_TRUE(engine.sink.Messages().empty());
  }
  // A group that loads, under the call's pool name, but offers no such
  // public channel: the call waits for one.
  engine.sink.Clear();
  EXPECT_EQ(Resolve(group->GetChannel("Call2")), nullptr);
  EXPECT_EQ(CountOf("Couldn't autoload group"), 0);
  EXPECT_EQ(RegisteredGroups(), 2);
}

// A group that calls a public channel of itself under another pool name: the
// copy it loads tries to load itself again while it is being loaded, which
// the registry refuses; the copy then serves the call.
TEST_F(AutoloadTest, AGroupThatAutoloadsItselfLoadsOneCopy) {
  Tvk_ChannelGroup* self = engine->CreateNewGroup("Main", false, 0);
  AddPublic(self, "Speed");
  AddCall(self, "Call", {.pool = "Copy", .file = "main.cgr", .linked = true});
  const std::string path = PathOf("project/main.cgr");
  SaveAndForget(self, path);

  Tvk_ChannelGroup* group = LoadMain(path);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(CountOf("Couldn't autoload group"), 1);
  EXPECT_EQ(RegisteredGroups(), 2);
  Tvk_ChannelGroup* copy = engine->GetPoolGroup("Copy", 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Resolve(group->GetChannel("Call")), copy->GetChannel("Speed"));
  EXPECT_FALSE(channelInternal.GetAutoLoadGroup(copy->GetChannel("Call")));
}

// Two groups that call each other: loaded under their pool names, each is
// found by the other once it is registered.
TEST_F(AutoloadTest, GroupsThatCallEachOtherEndUpCallingEachOther) {
  for (const auto& [pool, other] : {std::pair{"A", "B"}, std::pair{"B", "A"}}) {
    Tvk_ChannelGroup* group = engine->CreateNewGroup(pool, false, 0);
    AddPublic(group, "Speed");
    AddCall(group, "Call", {.pool = other, .file = std::string(other) + ".cgr", .linked = true});
    SaveAndForget(group, PathOf(std::string("project/") + pool + ".cgr"));
  }
  engine.sink.Clear();
  Tvk_ChannelGroup* a = engine->LoadChannelGroup(PathOf("project/A.cgr").c_str(), "A");
  ASSERT_NE(a, nullptr);
  Tvk_ChannelGroup* b = engine->GetPoolGroup("B", 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(RegisteredGroups(), 2);
  EXPECT_EQ(Resolve(a->GetChannel("Call")), b->GetChannel("Speed"));
  EXPECT_EQ(Resolve(b->GetChannel("Call")), a->GetChannel("Speed"));
}

// Each file of a long chain loads the next while it is itself being loaded;
// the nesting stops before the stack could run out.
TEST_F(AutoloadTest, AChainOfAutoloadsStopsNesting) {
  constexpr int kFiles = 40;
  for (int i = 0; i < kFiles; ++i) {
    const std::string pool = "Link" + std::to_string(i), next = "Link" + std::to_string(i + 1);
    Tvk_ChannelGroup* group = engine->CreateNewGroup(pool.c_str(), false, 0);
    AddPublic(group, "Speed");
    AddCall(group, "Call", {.pool = next.c_str(), .file = next + ".cgr", .linked = true});
    SaveAndForget(group, PathOf("chain/" + pool + ".cgr"));
  }
  Tvk_ChannelGroup* first = LoadMain(PathOf("chain/Link0.cgr"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(CountOf("Tvk_Channel::GetPublicChannelForPublicCall autoloads nested too deep: 32"), 1);
  EXPECT_LT(RegisteredGroups(), kFiles);
}

TEST_F(AutoloadTest, AnAbsoluteFileNameIsTakenAsItIs) {
  SaveParts("elsewhere/part.cgr");
  const std::string main = SaveMain("project/main.cgr", {{.file = PathOf("elsewhere/part.cgr")}});
  Tvk_ChannelGroup* group = LoadMain(main);
  ASSERT_NE(Resolve(group->GetChannel("Call0")), nullptr);
}

// ---- the dynamic group loader --------------------------------------------------------

// A queued group is registered by the loader over the next frames, one per
// frame, and the calls that wait for it are answered.
TEST_F(AutoloadTest, QueuedGroupsAreLoadedOnePerFrame) {
  SaveParts("project/one.cgr", "One");
  SaveParts("project/two.cgr", "Two");
  const std::string main =
      SaveMain("project/main.cgr", {{.pool = "One", .file = "one.cgr", .autoLoad = false, .dynamic = true},
                                    {.pool = "Two", .file = "two.cgr", .autoLoad = false, .dynamic = true}});
  Tvk_ChannelGroup* group = LoadMain(main);
  Tvk_Channel* one = group->GetChannel("Call0");
  Tvk_Channel* two = group->GetChannel("Call1");
  EXPECT_EQ(Resolve(one), nullptr);
  EXPECT_EQ(Resolve(two), nullptr);
  EXPECT_EQ(RegisteredGroups(), 1) << "nothing is loaded while the call resolves";

  Frame();
  EXPECT_EQ(RegisteredGroups(), 2);
  ASSERT_NE(Resolve(one), nullptr);
  EXPECT_EQ(Resolve(two), nullptr);
  Frame();
  EXPECT_EQ(RegisteredGroups(), 3);
  ASSERT_NE(Resolve(two), nullptr);
  EXPECT_STREQ(Resolve(two)->GetChannelGroup()->GetPoolName(), "Two");
  Frame();
  EXPECT_EQ(RegisteredGroups(), 3);
  EXPECT_TRUE(engine.sink.TextsOfType(kMessageError).empty());
}

// A queued pool that another call loads directly, and queued loads that the
// project's release cancels, are never carried out.
TEST_F(AutoloadTest, DirectLoadsAndReleasesOvertakeQueuedLoads) {
  SaveParts("project/part.cgr");
  const std::string main =
      SaveMain("project/main.cgr", {{.file = "part.cgr", .autoLoad = false, .dynamic = true}, {.file = "part.cgr"}});
  Tvk_ChannelGroup* group = LoadMain(main);
  EXPECT_EQ(Resolve(group->GetChannel("Call0")), nullptr);
  EXPECT_NE(Resolve(group->GetChannel("Call1")), nullptr);
  EXPECT_EQ(RegisteredGroups(), 2);
  Frame();
  Frame();
  EXPECT_EQ(RegisteredGroups(), 2);
  EXPECT_TRUE(engine.sink.TextsOfType(kMessageError).empty());
  EXPECT_NE(Resolve(group->GetChannel("Call0")), nullptr);

  engine->engineInterfaceExt->ReleaseGroups();
  group = LoadMain(main);
  EXPECT_EQ(Resolve(group->GetChannel("Call0")), nullptr);
  engine->engineInterfaceExt->ReleaseGroups();
  Frame();
  EXPECT_EQ(RegisteredGroups(), 0);
}

// Other channels reach the loader through its installed interface; a pool is
// loaded once however often it is queued, and a file that does not load is
// reported.
TEST_F(AutoloadTest, OtherChannelsMayQueueLoadsThemselves) {
  SaveParts("project/part.cgr");
  auto* loader = static_cast<Tvo_DynamicGroupLoader*>(engine->GetUniqueChannel(kDynamicGroupLoaderType, nullptr));
  ASSERT_NE(loader, nullptr);
  const std::string missing = PathOf("project/missing.cgr"), part = PathOf("project/part.cgr");
  loader->QueueGroupLoad(missing.c_str(), "Missing");
  loader->QueueGroupLoad(part.c_str(), "Parts");
  loader->QueueGroupLoad(part.c_str(), "PARTS");
  engine.sink.Clear();
  Frame();
  EXPECT_EQ(RegisteredGroups(), 0);
  EXPECT_EQ(CountOf("Dynamic group loader: the group was not loaded: " + missing), 1);
  Frame();
  Frame();
  EXPECT_EQ(RegisteredGroups(), 1);
  EXPECT_NE(engine->GetPoolGroup("Parts", 0), nullptr);
}

}  // namespace
}  // namespace groupfiletest
