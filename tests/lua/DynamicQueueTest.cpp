// The dynamic queue through vlib: groups, textures and buffers loaded over
// the following frames by the real queue plug-in, files read on worker
// threads (local files and http addresses), progress, removal, and the
// queue functions without the queue plug-in.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include <EngineCore/plugins/Tvo_BufferChannel.h>
#include <EngineCore/plugins/Tvo_TextureChannel.h>

#include "LocalServer.h"
#include "LuaWorld.h"

namespace luatest {
namespace {

using ::testing::HasSubstr;

// A 3 x 2 image whose first pixel is (10, 20, 30, 255), in the given format.
void WriteImage(const std::string& path, const char* format) {
  // 3 by 2 pixels with 4 bytes each make 24 bytes, all 200 apart from the first pixel set just
  // below.
  std::vector<unsigned char> rgba(3 * 2 * 4, 200);
  rgba[0] = 10;
  rgba[1] = 20;
  rgba[2] = 30;
  rgba[3] = 255;
  const std::string kind(format);
  // Only "png", "bmp" and "jpg" produce a file; any other format writes nothing. The row stride is
  // 3 × 4 = 12 bytes.
  if (kind == "png") stbi_write_png(path.c_str(), 3, 2, 4, rgba.data(), 3 * 4);
  if (kind == "bmp") stbi_write_bmp(path.c_str(), 3, 2, 4, rgba.data());
  if (kind == "jpg") stbi_write_jpg(path.c_str(), 3, 2, 4, rgba.data(), 100);
}

class DynamicQueue : public LuaWorld {
 protected:
  // A Lua channel linked to `targets` whose CallChannel runs `body`; its
  // value is the progress of `name` (-1 for nothing).
  Tvo_Lua* Script(const std::string& body, const char* name, std::initializer_list<Tvk_Channel*> targets = {},
                  Tvk_ChannelGroup* group = nullptr) {
    // A null group puts the channel in the fixture's default group.
    Tvo_Lua* lua = NewLua(nullptr, group);
    for (Tvk_Channel* target : targets) Link(lua, target);
    // GetDQProgress answers nil for an unknown name, and "or -1" turns that into -1.
    const std::string script = "function CallChannel() " + body + " end function GetValue() return vlib.GetDQProgress('" +
                               name + "') or -1 end";
    EXPECT_TRUE(lua->SetScript(script.c_str())) << lua->GetError();
    return lua;
  }
  // Wraps the text in single quotes to make a Lua string literal; the text itself is left
  // unchanged.
  static std::string Quoted(const std::string& text) { return "'" + text + "'"; }

  // Holds the files the tests write, such as the images and the oversized file.
  testsupport::TempDir files_;
};

TEST_F(DynamicQueue, AGroupLoadsOverTheFollowingFrames) {
  Tvk_ChannelGroup* tables = LoadFixture("tables.cgr", "Tables");
  // The load is queued as pool number 2 of "Level" under the progress name 'the level'.
  Tvo_Lua* lua = Script("vlib.LoadChannelGroupDQ('level.cgr', 'Level', 2, 'the level')", "the level", {}, tables);
  EXPECT_FLOAT_EQ(lua->GetFloat(), -1.0f) << "no load of that name yet";
  ASSERT_TRUE(lua->RunScriptCall()) << lua->GetError();
  // Right after queuing the progress is 0 and the group does not exist yet.
  EXPECT_FLOAT_EQ(lua->GetFloat(), 0.0f) << "queued, not started";
  EXPECT_EQ(engine_->GetPoolGroup("Level", 2), nullptr);
  ASSERT_TRUE(RunFramesUntil([&] { return lua->GetFloat() == 1.0f; })) << lua->GetError();
  Tvk_ChannelGroup* level = engine_->GetPoolGroup("Level", 2);
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(level->GetIfArrayGroup());
  EXPECT_EQ(std::filesystem::path(level->GetChannelGroupFileName()), std::filesystem::path(Fixture("level.cgr")));

  // Loaded already: queued again, nothing is queued and the progress stays.
  ASSERT_TRUE(lua->RunScriptCall());
  EXPECT_FLOAT_EQ(lua->GetFloat(), 1.0f);
  // The condition is never true, so all five frames run, giving any second load time to land.
  RunFramesUntil([] { return false; }, 5);
  EXPECT_EQ(GroupsOfPool("Level").size(), 1u);
}

TEST_F(DynamicQueue, FilesLoadIntoBuffersAndTextures) {
  // Three real images in three formats, plus a text file named like a PNG that no image reader can
  // decode.
  for (const char* format : {"png", "bmp", "jpg"}) WriteImage(files_.File(std::string("image.") + format), format);
  testsupport::WriteText(files_.File("broken.png"), "not an image");
  auto* buffer = static_cast<Tvo_BufferChannel*>(NewChannel(kBufferChannelType));
  std::vector<Tvo_TextureChannel*> textures;
  for (int i = 0; i < 4; ++i) textures.push_back(static_cast<Tvo_TextureChannel*>(NewChannel(kTextureChannelType)));
  Tvo_Lua* lua = Script("vlib.LoadBufferDQ(" + Quoted(Fixture("notes.txt")) + ", channel.GetChild(0), 'files') "
                        "vlib.LoadTextureDQ(" + Quoted(files_.File("image.png")) + ", channel.GetChild(1), 'files') "
                        "vlib.LoadTextureDQ(" + Quoted(files_.File("image.bmp")) + ", channel.GetChild(2), 'files') "
                        "vlib.LoadTextureDQ(" + Quoted(files_.File("image.jpg")) + ", channel.GetChild(3), 'files') "
                        "vlib.LoadTextureDQ(" + Quoted(files_.File("broken.png")) + ", channel.GetChild(4), 'files')",
                        "files", {buffer, textures[0], textures[1], textures[2], textures[3]});
  ASSERT_TRUE(lua->RunScriptCall()) << lua->GetError();
  ASSERT_TRUE(RunFramesUntil([&] { return lua->GetFloat() == 1.0f; }));
  EXPECT_STREQ(buffer->GetBuffer(), "high scores\n");
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(textures[i]->GetWidth(), 3);
    EXPECT_EQ(textures[i]->GetHeight(), 2);
    ASSERT_NE(textures[i]->GetPixels(), nullptr);
    // The tolerance of 4 absorbs JPEG's lossy encoding of the 10 and 30 written in the first
    // pixel.
    EXPECT_NEAR(textures[i]->GetPixels()[0], 10, 4);
    EXPECT_NEAR(textures[i]->GetPixels()[2], 30, 4);
  }
  // The undecodable file leaves its texture empty and logs the image error.
  EXPECT_EQ(textures[3]->GetWidth(), 0);
  EXPECT_EQ(textures[3]->GetPixels(), nullptr);
  EXPECT_THAT(Errors(), ::testing::Contains(HasSubstr("no readable image")));
}

// Removed while waiting or while being read, a load never lands; its name is
// unknown afterwards.
TEST_F(DynamicQueue, ARemovedLoadNeverLands) {
  auto* buffer = static_cast<Tvo_BufferChannel*>(NewChannel(kBufferChannelType));
  const std::string notes = Quoted(Fixture("notes.txt"));
  // The load named 'a' is removed as 'A', so its progress is unknown (-1) right away.
  Tvo_Lua* waiting = Script("vlib.LoadBufferDQ(" + notes + ", channel.GetChild(0), 'a') vlib.RemoveDQ('A')", "a",
                            {buffer});
  ASSERT_TRUE(waiting->RunScriptCall()) << waiting->GetError();
  EXPECT_FLOAT_EQ(waiting->GetFloat(), -1.0f);
  Tvo_Lua* reading = Script("vlib.LoadBufferDQ(" + notes + ", channel.GetChild(0), 'b') "
                            "vlib.LoadChannelGroupDQ(" + Quoted(Fixture("level.cgr")) + ", 'Level')",
                            "b", {buffer});
  ASSERT_TRUE(reading->RunScriptCall()) << reading->GetError();
  RunFrame();  // the reads start
  // One frame in, the read of 'b' is under way and reports 0.5.
  EXPECT_FLOAT_EQ(reading->GetFloat(), 0.5f);
  Tvo_Lua* remover = NewLua("function CallChannel() vlib.RemoveEntireDQ() end");
  ASSERT_TRUE(remover->RunScriptCall()) << remover->GetError();
  // Forty frames give a read that had already started time to finish; nothing may land even so.
  RunFramesUntil([] { return false; }, 40);
  EXPECT_EQ(buffer->GetBufferSize(), 0);
  EXPECT_TRUE(GroupsOfPool("Level").empty());
  EXPECT_FLOAT_EQ(reading->GetFloat(), -1.0f);
}

// A file gone before it is read, one too large to read, one at an address
// that does not answer, and a target that went: nothing lands, a message
// says why where it can.
TEST_F(DynamicQueue, FilesThatCannotBeLoadedLandNothing) {
  testsupport::WriteText(files_.File("soon-gone.txt"), "x");
  std::ofstream(files_.File("huge.bin")).put('x');
  // One byte grown to 300 MiB, above the 256 MiB limit, without writing the data.
  std::filesystem::resize_file(files_.File("huge.bin"), std::uintmax_t{300} * 1024 * 1024);  // sparse
  auto* buffer = static_cast<Tvo_BufferChannel*>(NewChannel(kBufferChannelType));
  // The buffer in this group is a queued target whose group is deleted before the frames run.
  Tvk_ChannelGroup* doomed = engine_->CreateNewGroup("Doomed", false, 0);
  auto* goneTarget = NewChannel(kBufferChannelType, doomed);
  // Port 1 on the local host is expected not to answer.
  Tvo_Lua* lua = Script("vlib.LoadBufferDQ(" + Quoted(files_.File("soon-gone.txt")) + ", channel.GetChild(0), 'bad') "
                        "vlib.LoadBufferDQ(" + Quoted(files_.File("huge.bin")) + ", channel.GetChild(0), 'bad') "
                        "vlib.LoadBufferDQ('http://127.0.0.1:1/none.txt', channel.GetChild(0), 'bad') "
                        "vlib.LoadBufferDQ(" + Quoted(Fixture("notes.txt")) + ", channel.GetChild(1), 'bad')",
                        "bad", {buffer, goneTarget});
  ASSERT_TRUE(lua->RunScriptCall()) << lua->GetError();
  // The file and the target group vanish after queuing but before any frame reads them.
  std::filesystem::remove(files_.File("soon-gone.txt"));
  engine_->DeleteChannelGroup(doomed->GetGroupIndex());
  // Progress still reaches 1 once every load has ended, even though each one failed.
  ASSERT_TRUE(RunFramesUntil([&] { return lua->GetFloat() == 1.0f; }, 2000));
  EXPECT_EQ(buffer->GetBufferSize(), 0);
  EXPECT_THAT(Errors(), ::testing::Contains(HasSubstr("could not be read")));
  EXPECT_THAT(Errors(), ::testing::Contains(HasSubstr("larger than 256 MiB")));
}

TEST_F(DynamicQueue, FilesAtHttpAddressesAreFetched) {
  testsupport::WriteText(files_.File("remote.txt"), "from afar");
  testsupport::LocalServer server(files_.Path());
  ASSERT_TRUE(server.Running()) << "python3 is needed for this test";
  auto* buffer = static_cast<Tvo_BufferChannel*>(NewChannel(kBufferChannelType));
  Tvo_Lua* lua = Script("vlib.LoadBufferDQ(" + Quoted(server.Address("remote.txt")) + ", channel.GetChild(0))",
                        server.Address("remote.txt").c_str(), {buffer});
  ASSERT_TRUE(lua->RunScriptCall()) << lua->GetError();
  ASSERT_TRUE(RunFramesUntil([&] { return lua->GetFloat() == 1.0f; }, 2000));
  EXPECT_STREQ(buffer->GetBuffer(), "from afar");
}

// A script may queue without end; the queue takes a bounded number of loads.
TEST_F(DynamicQueue, TheQueueIsBounded) {
  auto* buffer = static_cast<Tvo_BufferChannel*>(NewChannel(kBufferChannelType));
  // A thousand loads, each with its own name; only the last one's progress is polled.
  Tvo_Lua* lua = Script("for i = 1, 1000 do vlib.LoadBufferDQ('nowhere' .. i, channel.GetChild(0), 'n' .. i) end",
                        "n1000", {buffer});
  ASSERT_TRUE(lua->RunScriptCall()) << lua->GetError();
  // The last load was refused, so its name is unknown and GetValue returns -1.
  EXPECT_FLOAT_EQ(lua->GetFloat(), -1.0f) << "the thousandth load was refused";
  EXPECT_THAT(Errors(), ::testing::Contains(HasSubstr("too many loads queued")));
}

// An install without the queue and array plug-ins: the queue functions and
// GetTable do nothing, GetDQProgress answers nothing.
TEST(DynamicQueueMissing, QueueFunctionsDoNothingWithoutTheQueuePlugin) {
  namespace fs = std::filesystem;
  testsupport::TempInstallDir install;
  for (const auto& entry : fs::directory_iterator(fs::path(testsupport::BuildEngineDir()) / "channels")) {
    const std::string file = entry.path().filename().string();
    // Every channel plug-in is copied except the queue and array ones, giving an install without
    // them.
    if (file != "dynamicqueue.dll" && file != "array.dll") fs::copy_file(entry.path(), install.Path() / "channels" / file);
  }
  testsupport::StartedEngine engine(install.Path().string());
  Tvk_ChannelGroup* group = engine->CreateNewGroup("Alone", false, 0);
  auto* lua = static_cast<Tvo_Lua*>(engine->InitChannelFromType(kLuaScriptType, group, true));
  ASSERT_NE(lua, nullptr);
  const std::string level = Fixture("level.cgr");
  // The checks run as a Lua assert, so any nil mismatch makes RunScriptCall fail.
  ASSERT_TRUE(lua->SetScript(("function CallChannel() vlib.LoadChannelGroupDQ('" + level + "', 'Level') "
                              "vlib.RemoveDQ('Level') vlib.RemoveEntireDQ() "
                              "assert(vlib.GetDQProgress('Level') == nil and vlib.GetTable('Scores') == nil) end")
                                 .c_str()));
  EXPECT_TRUE(lua->RunScriptCall()) << lua->GetError();
  EXPECT_EQ(lua->GetDynamicQueueedLoader(), nullptr);
  EXPECT_EQ(lua->GetArrayUnique(), nullptr);
  // Frames advance by raising the tree count directly; five frames later no "Level" group has
  // appeared.
  for (int frame = 0; frame < 5; ++frame) engine->engineInterfaceExt->IncreaseTreeCount();
  EXPECT_EQ(engine->GetPoolGroup("Level", 0), nullptr);
}

}  // namespace
}  // namespace luatest
