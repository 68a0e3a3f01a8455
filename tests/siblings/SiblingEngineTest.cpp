// The sibling plug-ins as the engine sees them: their type records, and an
// install directory holding them, where the engine finds the loader and saver
// by type and keeps its channel list with them.

#include <cstring>
#include <filesystem>
#include <string>

#include <EngineCore/engine/ChannelList.h>
#include <EngineCore/group/TvkFile.h>

#include "SiblingPlugins.h"

namespace siblingtest {
namespace {

namespace fs = std::filesystem;

// Lists the three sibling plug-in files with the name and type each must report. The first test
// reads each library's type record directly, then makes its channel through the engine. The second
// copies all three into a temporary install and lets one engine use the loader and saver it finds
// there by type. It then checks that the channel list file exists after that engine is gone, and
// has a second engine read the list back.
const struct {
  const char* file;
  const char* name;
  GUID type;
} kSiblings[] = {
    {"tagreader.dll", "File Loader", kFileLoaderType},
    {"tagwriter.dll", "File Saver", kFileSaverType},
    {"Directory.dll", "Directory", kDirectoryType},
};

TEST(SiblingPlugins, TypeRecordsNameTheirOwnTypeForThisEngineVersion) {
  testsupport::StartedEngine engine;
  for (const auto& sibling : kSiblings) {
    SCOPED_TRACE(sibling.file);
    ChannelType type;
    {
      // The library is held open only inside this block, so the record is read while it is loaded
      // and checked after it closes.
      testsupport::LoadedLibrary library(PluginPath(sibling.file));
      ASSERT_NE(library.Handle(), nullptr) << library.Error();
      type = engine->engineInterfaceExt->GetDLLType(library.Handle());
    }
    EXPECT_STREQ(type.name, sibling.name);
    EXPECT_EQ(type.guid, sibling.type);
    // Each sibling names itself as its own base type.
    EXPECT_EQ(type.baseGuid, sibling.type);
    EXPECT_EQ(type.versionInfo[0], 1);
    // versionInfo holds 1, this engine's version and 1, in that order.
    EXPECT_EQ(type.versionInfo[1], kEngineVersion);
    EXPECT_EQ(type.versionInfo[2], 1);

    // The channel is made through the engine by file, as the channel list does.
    auto channel = LoadPlugin<Tvk_Channel>(engine.Get(), sibling.file);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->GetChannelType().guid, sibling.type);
  }
}

TEST(SiblingPlugins, AnEngineFindsThemByTypeAndKeepsItsChannelListWithThem) {
  testsupport::TempInstallDir install;
  for (const auto& sibling : kSiblings) {
    // Only the channels folder of the temporary install receives the siblings.
    fs::copy_file(PluginPath(sibling.file), install.Path() / "channels" / sibling.file);
  }
  const std::string listFile = (install.Path() / "channels.lst").string();
  {
    testsupport::StartedEngine engine(install.Path().string());
    TvkFileSaver saver(engine.Get());
    TvkFileLoader loader(engine.Get());
    // Both wrappers report a channel, so the engine found the saver and the loader among the
    // copied files.
    ASSERT_TRUE(saver.HasSaverChannel());
    ASSERT_TRUE(loader.HasLoaderChannel());
    const char text[] = "through the engine's wrappers";
    saver.OpenMemory();
    saver.SaveBlock("TEXT", text, sizeof text);
    // A tag written through the saver wrapper is read back through the loader wrapper from a copy
    // of the memory buffer.
    loader.SetBuffer(saver.GetBuffer(), static_cast<int>(saver.GetBufferSize()), true);
    ASSERT_TRUE(loader.GetInfoIfTag("TEXT"));
    char read[sizeof text] = {};
    EXPECT_TRUE(loader.CopyTagDataToPointer(read, sizeof read));
    EXPECT_STREQ(read, text);
    // No error messages were raised along the way.
    EXPECT_TRUE(engine.sink.TextsOfType(kMessageError).empty());
  }
  ASSERT_TRUE(fs::exists(listFile)) << "the channel list is written through the file saver";

  // A second engine starts on the same install once the first one is gone.
  testsupport::StartedEngine engine(install.Path().string());
  auto loader = LoadPlugin<Tvo_FileLoaderChannel>(engine.Get(), kFileLoaderFileName);
  ASSERT_NE(loader, nullptr);
  ASSERT_TRUE(loader->LoadFile(listFile.c_str()));
  std::int32_t version = 0;
  std::int32_t count = 0;
  // CHEV holds the engine version, and C1CC holds the channel count, 3 for the three copied
  // siblings.
  ASSERT_TRUE(loader->GetInfoIfTag("CHEV"));
  loader->CopyTagDataToPointer(&version);
  ASSERT_TRUE(loader->GetInfoIfTag("C1CC"));
  loader->CopyTagDataToPointer(&count);
  EXPECT_EQ(version, kEngineVersion);
  EXPECT_EQ(count, 3);
  // The engine's channel list maps the saver's type back to the file it came from.
  ChannelListItem* saverItem = engine->engineInterfaceExt->GetChannelList()->GetItem(kFileSaverType);
  ASSERT_NE(saverItem, nullptr) << "the list read back names the saver";
  EXPECT_STREQ(saverItem->fileName, "tagwriter.dll");
}

}  // namespace
}  // namespace siblingtest
