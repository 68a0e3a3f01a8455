// A damaged or hostile "channels.lst" never hurts the engine: what can be read
// safely is kept, the rest is cut, and the directory scan rebuilds the list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <EngineCore/engine/ChannelList.h>
#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/group/FileChannels.h>
#include <EngineCore/group/TvkFile.h>

#include "PluginLoadingSupport.h"

namespace pluginloading {
namespace {

using testsupport::StartedEngine;

// This is the record the Leaf plug-in's GetType reports, so an intact cached entry matches its
// library.
const ChannelType kLeafRecord = TestRecord("Leaf", testplugin::kLeafType);
const ListEntry kLeafEntry{kLeafRecord, "Leaf.dll"};

// The count is signed so that negative and huge counts can be written.
std::string Header(std::int32_t count) { return IntBlock("CHEV", kEngineVersion) + IntBlock("C1CC", count); }

// The field starts as all zeros and the name is copied over its front, cut at size. A name of size
// or more characters therefore has no terminator, and any size other than 260 gives a name block
// of the wrong size.
std::string NameBlock(const std::string& name, std::uint32_t size = 260) {
  std::string field(size, '\0');
  std::memcpy(field.data(), name.data(), std::min<std::size_t>(name.size(), size));
  return TagBlock("C1FN", field.data(), size);
}

std::string TypeBlock(const ChannelType& type) { return TagBlock("CHTY", &type, sizeof type); }

ChannelType WithZeroGuid(ChannelType type) {
  type.guid = kZeroGuid;
  return type;
}

// Fills every byte of the type name, so only a reader that terminates names itself passes the
// check over the list items in the test below.
ChannelType WithUnterminatedName(ChannelType type) {
  std::memset(type.name, 'N', sizeof type.name);
  return type;
}

// One damaged file: a label used for output and test names, its bytes, and whether the Leaf entry
// survives the cut.
struct DamagedList {
  const char* what;
  std::string bytes;
  bool leafKeptFromCache;  // false: Leaf.dll is probed again
};

// Leaf is kept from the cache only where a whole, valid first entry comes before the damage: too
// large a count, a cut inside a later entry, a repeated entry, trailing bytes or an unterminated
// type name. Any damage in the header or the first entry makes the engine probe Leaf.dll again.
std::vector<DamagedList> DamagedLists() {
  // These are the exact blocks the engine writes for Leaf.dll; several cases cut them at byte 60,
  // which falls inside the 140-byte type block.
  const std::string leaf = EntryBlocks(kLeafEntry);
  return {
      {"empty file", "", false},
      {"part of a tag", "CHE", false},
      {"version block of two bytes", TagBlock("CHEV", "\x36\x00", 2) + IntBlock("C1CC", 1) + leaf, false},
      {"version size larger than the file", std::string("CHEV\xff\xff\xff\x7f", 8) + "\x36", false},
      {"foreign version", IntBlock("CHEV", 53) + IntBlock("C1CC", 1) + leaf, false},
      {"no count", IntBlock("CHEV", kEngineVersion) + leaf, false},
      {"negative count", Header(-5) + leaf, false},
      {"huge count", Header(0x7FFFFFFF) + leaf, true},
      {"count larger than the entries", Header(3) + leaf, true},
      {"cut inside a later entry", Header(2) + leaf + leaf.substr(0, 60), true},
      {"cut inside the first entry", Header(1) + leaf.substr(0, 60), false},
      {"type block of the wrong size", Header(1) + TagBlock("CHTY", &kLeafRecord, 100) + NameBlock("Leaf.dll"), false},
      {"type size larger than the file", Header(1) + std::string("CHTY\x00\x00\x00\x10", 8) + "xx", false},
      {"name block larger than its field", Header(1) + TypeBlock(kLeafRecord) + NameBlock("Leaf.dll", 300), false},
      {"name without terminator", Header(1) + TypeBlock(kLeafRecord) + NameBlock(std::string(260, 'L')), false},
      {"no type tag", Header(1) + NameBlock("Leaf.dll"), false},
      {"no name tag", Header(1) + TypeBlock(kLeafRecord), false},
      {"tags swapped", Header(1) + NameBlock("Leaf.dll") + TypeBlock(kLeafRecord), false},
      {"zero type GUID", Header(1) + TypeBlock(WithZeroGuid(kLeafRecord)) + NameBlock("Leaf.dll"), false},
      {"relative path in the name", Header(1) + TypeBlock(kLeafRecord) + NameBlock("./Leaf.dll"), false},
      {"path up and back", Header(1) + TypeBlock(kLeafRecord) + NameBlock("..\\channels\\Leaf.dll"), false},
      {"name of the directory itself", Header(1) + TypeBlock(kLeafRecord) + NameBlock("."), false},
      {"the same file twice", Header(2) + leaf + leaf, true},
      {"type name without terminator",
       Header(1) + TypeBlock(WithUnterminatedName(kLeafRecord)) + NameBlock("Leaf.dll"), true},
      {"bytes after the last entry", Header(1) + leaf + "trailing bytes", true},
  };
}

// gtest calls this to print a parameter, so failures show the label instead of raw bytes.
void PrintTo(const DamagedList& list, std::ostream* out) { *out << list.what; }

class DamagedChannelList : public ::testing::TestWithParam<DamagedList> {};

TEST_P(DamagedChannelList, IsCutSafelyAndTheScanRebuildsTheList) {
  PluginInstall install({"Leaf.dll"});
  WriteFile(install.ListFile(), GetParam().bytes);
  ProbeLog log;
  {
    StartedEngine engine(install.Dir());
    std::vector<std::string> files = ListedFiles(engine.Get());
    // Sorted because the cut list and the scan may produce another order; what matters is that
    // each plug-in appears exactly once.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Directory.dll", "Leaf.dll", "tagreader.dll", "tagwriter.dll"}))
        << "every plug-in once";

    ChannelList* list = engine->engineInterfaceExt->GetChannelList();
    ChannelListItem* leaf = list->GetItem(testplugin::kLeafType);
    ASSERT_NE(leaf, nullptr) << "the Leaf type is found";
    EXPECT_STREQ(leaf->fileName, "Leaf.dll");
    // Every listed type name must end within its field, whatever the file held.
    for (int i = 0; i < list->GetItemCount(); ++i) {
      EXPECT_NE(std::memchr(list->GetItem(i)->type.name, '\0', sizeof(ChannelType::name)), nullptr);
    }
    // One probe load when the cache entry was rejected, none when it was kept.
    EXPECT_EQ(log.Count("load Leaf"), GetParam().leafKeptFromCache ? 0 : 1);
    EXPECT_TRUE(Errors(engine).empty()) << "a damaged cache is passed over without a message";
  }
  const auto written = ReadListFile(install.ListFile());
  ASSERT_TRUE(written) << "the next list file is whole";
  // Release writes a fresh list that the strict reader accepts, holding the four files.
  EXPECT_EQ(written->size(), 4u);
}

// Test names may contain only letters, digits and underscores, so every other character of the
// label becomes '_'; for example "empty file" becomes empty_file.
INSTANTIATE_TEST_SUITE_P(ChannelListFile, DamagedChannelList, ::testing::ValuesIn(DamagedLists()),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// A cache entry that promises one type from the file of another must not make
// the engine use that file's channel for the promised type: the library's own
// GetType decides, the lying entry goes, and the scan finds the real files.
TEST(ChannelListInput, AnEntryWhoseLibraryAnswersAnotherTypeIsDroppedAndTheListScannedAgain) {
  PluginInstall install({"Leaf.dll"});
  // A file-loader record paired with Leaf.dll, whose library answers with its own Leaf type.
  const ChannelType loaderRecord = TestRecord("File loader", kFileLoaderType);
  WriteFile(install.ListFile(), ListFileBytes(kEngineVersion, {{loaderRecord, "Leaf.dll"}}));
  StartedEngine engine(install.Dir());

  // Despite the false entry, a channel of the loader type is created and reports that type; the
  // error checked next shows that the entry was dropped.
  Tvk_Channel* loader = engine->InitChannelFromType(kFileLoaderType, nullptr, false);
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->GetChannelType().guid, kFileLoaderType);
  delete loader;
  const std::vector<std::string> errors = Errors(engine);
  EXPECT_NE(std::find(errors.begin(), errors.end(),
                      "The channel list named a file for a type it does not offer; the list is scanned again: "
                      "Leaf.dll"),
            errors.end());

  // The group loader reads through the real loader, and Leaf.dll serves its own type.
  TvkFileLoader reader(engine.Get());
  // Four bytes holding only the tag, which is enough for GetInfoIfTag to find it through the
  // loader the rescan found.
  char bytes[] = "TVKG";
  reader.SetBuffer(bytes, 4, false);
  EXPECT_TRUE(reader.GetInfoIfTag("TVKG"));
  Tvk_Channel* leaf = engine->InitChannelFromType(testplugin::kLeafType, nullptr, false);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->GetChannelType().guid, testplugin::kLeafType);
  delete leaf;
  // After the rescan the loader type maps to its real file rather than to Leaf.dll.
  ChannelListItem* item = engine->engineInterfaceExt->GetChannelList()->GetItem(kFileLoaderType);
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(item->fileName, "tagreader.dll");
}

// The list reads its cache through "tagreader.dll" before it knows any type;
// a file of that name that offers another type is refused, not called.
TEST(ChannelListInput, AFixedNamePluginOfAnotherTypeIsNotUsed) {
  PluginInstall install;
  install.RemovePlugin("tagreader.dll");
  // A Leaf plug-in now takes the reader's fixed name.
  install.AddTestPlugin("Leaf.dll", "tagreader.dll");
  // An empty but valid list, so the engine does turn to its reader at start.
  WriteFile(install.ListFile(), ListFileBytes(kEngineVersion, {}));
  StartedEngine engine(install.Dir());
  const std::vector<std::string> errors = Errors(engine);
  // The message gives the full path, joined with a backslash, as the engine spells it.
  EXPECT_NE(std::find(errors.begin(), errors.end(),
                      "The channel list's plug-in file offers another type: " + install.Path().string() +
                          "\\channels\\tagreader.dll"),
            errors.end());
  // The refused file does not stop Leaf channels from being created.
  Tvk_Channel* leaf = engine->InitChannelFromType(testplugin::kLeafType, nullptr, false);
  EXPECT_NE(leaf, nullptr);
  delete leaf;
}

}  // namespace
}  // namespace pluginloading
