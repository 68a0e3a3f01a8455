// "channels.lst": written at release, read at the next start so that only files
// it does not name are probed.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <EngineCore/engine/ChannelList.h>
#include <EngineCore/engine/DirectoryChannel.h>
#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/group/FileChannels.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>

#include "PluginLoadingSupport.h"

namespace pluginloading {
namespace {

namespace fs = std::filesystem;
using Files = std::vector<std::string>;
using testsupport::StartedEngine;

// Compares every byte of the two records, including padding and any bytes after the name's
// terminator, so records match only when they were built the same way, not merely when their
// fields agree.
bool SameRecord(const ChannelType& a, const ChannelType& b) { return std::memcmp(&a, &b, sizeof(ChannelType)) == 0; }

Files FilesOf(const std::vector<ListEntry>& entries) {
  Files files;
  for (const ListEntry& entry : entries) files.push_back(entry.fileName);
  return files;
}

// Returns a pointer into entries to the first entry with exactly that file name, or nullptr; the
// pointer stays valid only while the vector lives unchanged.
const ListEntry* EntryFor(const std::vector<ListEntry>& entries, const std::string& file) {
  for (const ListEntry& entry : entries) {
    if (entry.fileName == file) return &entry;
  }
  return nullptr;
}

TEST(ChannelListCache, AFirstStartProbesEveryPluginAndWritesTheListAWarmStartProbesNothing) {
  PluginInstall install({"Leaf.dll", "Child.dll"});
  // A cold start lists the built plug-ins and the test plug-ins together, in name order.
  const Files listed = {"Child.dll", "Directory.dll", "Leaf.dll", "tagreader.dll", "tagwriter.dll"};
  ProbeLog log;
  {
    StartedEngine cold(install.Dir());
    EXPECT_EQ(ListedFiles(cold.Get()), listed);
    // Only the test plug-ins write to the probe log, so the built ones never appear here; each
    // test plug-in is loaded, asked for its type and unloaded again, Child before Leaf.
    EXPECT_EQ(log.Lines(), (Files{"load Child", "GetType Child", "unload Child",  //
                                  "load Leaf", "GetType Leaf", "unload Leaf"}));
    EXPECT_TRUE(Errors(cold).empty());
    EXPECT_FALSE(fs::exists(install.ListFile())) << "the list is written at release";
  }

  const std::string bytes = ReadFile(install.ListFile());
  // Two 12-byte header blocks (tag, size, int), then for each entry a type block of 8 + 132 bytes
  // and a name block of 8 + 260 bytes: for five files that is 24 + 5 × 408 = 2064 bytes.
  EXPECT_EQ(bytes.size(), 2 * 12 + listed.size() * (8 + 132 + 8 + 260));
  const auto written = ReadListFile(install.ListFile());
  ASSERT_TRUE(written) << "\"CHEV\" 54, \"C1CC\" N, N pairs of \"CHTY\" and \"C1FN\", nothing after";
  EXPECT_EQ(FilesOf(*written), listed);
  EXPECT_TRUE(SameRecord(EntryFor(*written, "Leaf.dll")->type, TestRecord("Leaf", testplugin::kLeafType)));
  EXPECT_TRUE(SameRecord(EntryFor(*written, "Child.dll")->type, TestRecord("Child", testplugin::kChildType)));
  EXPECT_EQ(EntryFor(*written, "tagreader.dll")->type.guid, kFileLoaderType);
  EXPECT_EQ(EntryFor(*written, "tagwriter.dll")->type.guid, kFileSaverType);
  EXPECT_EQ(EntryFor(*written, "Directory.dll")->type.guid, kDirectoryType);

  log.Clear();
  // A rewrite puts a new file in the old one's place; a second name of the
  // old file tells whether that happened.
  const std::string secondName = install.ListFile() + ".seen";
  fs::create_hard_link(install.ListFile(), secondName);
  {
    StartedEngine warm(install.Dir());
    EXPECT_TRUE(log.Lines().empty()) << "a warm start loads no plug-in library for probing";
    EXPECT_EQ(ListedFiles(warm.Get()), listed);
    EXPECT_TRUE(Errors(warm).empty());
  }
  // Both names still on one file means the file was not replaced; the byte comparison that follows
  // covers a rewrite in place.
  EXPECT_TRUE(fs::equivalent(install.ListFile(), secondName)) << "an unchanged list is not written again";
  EXPECT_EQ(ReadFile(install.ListFile()), bytes);
}

TEST(ChannelListCache, ADeletedPluginIsDroppedAndANewOneIsAppendedAfterTheCachedOnes) {
  PluginInstall install({"Leaf.dll", "Parent.dll"});
  { StartedEngine first(install.Dir()); }
  install.RemovePlugin("Parent.dll");
  install.AddTestPlugin("Child.dll");  // lists before every cached name
  // The cached entries keep their order without Parent.dll, and the newly probed Child.dll goes
  // last even though its name sorts first.
  const Files listed = {"Directory.dll", "Leaf.dll", "tagreader.dll", "tagwriter.dll", "Child.dll"};

  ProbeLog log;
  {
    StartedEngine second(install.Dir());
    EXPECT_EQ(ListedFiles(second.Get()), listed);
    // Only the new file is loaded for probing; Leaf.dll is served from the cache.
    EXPECT_EQ(log.Events({"load"}), Files{"load Child"});
  }
  const auto written = ReadListFile(install.ListFile());
  ASSERT_TRUE(written);
  EXPECT_EQ(FilesOf(*written), listed);
}

TEST(ChannelListCache, UnusableFilesGetNoEntryAndAreProbedAgainAtEveryStart) {
  PluginInstall install({"Leaf.dll", "NoGetType.dll", "NotALibrary.dll", "Version53.dll"});
  // Each unusable file draws its own messages, in name order; getting the same list at both starts
  // shows that failures are not cached and every start probes those files again.
  const Files complaints = {
      "Error loading file NoGetType.dll",
      "GetLastError: " + std::to_string(ENOEXEC),
      "Couldn't find or load a dll:  NotALibrary.dll",
      "Error loading file NotALibrary.dll",
      "Channel not compatible with current version:  Version53",
      "Engine version of channel is:  53",
      "Error loading file Version53.dll",
  };
  // Only usable files are listed and written, so a rejected file never gets an entry that could
  // let a later start skip its probe.
  const Files listed = {"Directory.dll", "Leaf.dll", "tagreader.dll", "tagwriter.dll"};
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    StartedEngine engine(install.Dir());
    EXPECT_EQ(Errors(engine), complaints);
    EXPECT_EQ(ListedFiles(engine.Get()), listed);
  }
  const auto written = ReadListFile(install.ListFile());
  ASSERT_TRUE(written);
  EXPECT_EQ(FilesOf(*written), listed);
}

TEST(ChannelListCache, CreatingAChannelRefreshesACachedRecordWhoseVersionsChanged) {
  PluginInstall install({"Updated.dll", "Leaf.dll"});
  // Cached when Updated.dll still reported 1, 54, 1; the Leaf record has the
  // plug-in's versions but another name, which shows whether it was replaced.
  WriteFile(install.ListFile(),
            ListFileBytes(kEngineVersion, {{TestRecord("Updated before", testplugin::kUpdatedType), "Updated.dll"},
                                           {TestRecord("Leaf as cached", testplugin::kLeafType), "Leaf.dll"}}));
  {
    StartedEngine engine(install.Dir());
    ChannelList* list = engine->engineInterfaceExt->GetChannelList();
    Tvk_ChannelGroup* group = engine->CreateNewGroup("Versions", false, 0);
    // Creating a channel of each type is what makes the engine compare the cached record with the
    // one its library reports.
    ASSERT_NE(engine->InitChannelFromType(testplugin::kUpdatedType, group, false), nullptr);
    ASSERT_NE(engine->InitChannelFromType(testplugin::kLeafType, group, false), nullptr);

    // The Updated record now equals what its library reports, build 2 and name "Updated"; the Leaf
    // record, whose versions matched, keeps its cached name.
    EXPECT_TRUE(SameRecord(list->GetChannelType(testplugin::kUpdatedType),
                           TestRecord("Updated", testplugin::kUpdatedType, testplugin::kUpdatedType, 2)));
    EXPECT_STREQ(list->GetChannelType(testplugin::kLeafType).name, "Leaf as cached");
  }
  const auto written = ReadListFile(install.ListFile());
  ASSERT_TRUE(written);
  // The refreshed build also reaches the list written at release.
  EXPECT_EQ(EntryFor(*written, "Updated.dll")->type.versionInfo[2], 2);
  EXPECT_STREQ(EntryFor(*written, "Leaf.dll")->type.name, "Leaf as cached");
}

// An engine started the way the editor starts it: by its class name.
class StartedEditor {
 public:
  // Uses the same install directory and settings key as a started engine, but InitEngine is given
  // the editor's class name, which is what makes the second extension count.
  explicit StartedEditor(const std::string& installDir) {
    engine_.engineInterfaceExt->SetInstallDir(installDir.c_str());
    engine_.engineInterfaceExt->SetVarnelRegKey("Software\\Varnel\\Tests");
    engine_.engineInterfaceExt->InitEngine(nullptr, "Varnel Editor");
  }
  ~StartedEditor() { engine_.engineInterfaceExt->Release(); }
  EngineInterface* Get() { return &engine_; }

 private:
  // Declared before engine_, so the settings root and the sink exist before the engine starts and
  // outlive the Release in the destructor.
  testsupport::ScopedSettingsRoot settings_;
  testsupport::RecordingSink sink_;
  EngineInterface engine_;
};

TEST(ChannelListCache, TheEditorAlsoListsTheSecondExtensionAndOnlyOnce) {
  PluginInstall install({"Leaf.dll"});
  install.AddTestPlugin("Child.dll", "Tools.dle");
  {
    StartedEngine viewer(install.Dir());
    // A start under any other name lists no .dle file.
    EXPECT_EQ(ListedFiles(viewer.Get()), (Files{"Directory.dll", "Leaf.dll", "tagreader.dll", "tagwriter.dll"}));
  }
  // The first editor start adds Tools.dle to the list the viewer wrote; the second reads it from
  // that list and must not list it twice.
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    StartedEditor editor(install.Dir());
    EXPECT_EQ(ListedFiles(editor.Get()),
              (Files{"Directory.dll", "Leaf.dll", "tagreader.dll", "tagwriter.dll", "Tools.dle"}));
  }
}

}  // namespace
}  // namespace pluginloading
