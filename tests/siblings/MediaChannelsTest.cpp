// The buffer and texture channels: a buffer keeps a copy of its bytes, reads
// as text and travels in its record; a texture decodes image files and is
// left empty by bytes that are no image.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <stb_image_write.h>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/group/TvkFile.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>
#include <EngineCore/plugins/Tvo_BufferChannel.h>
#include <EngineCore/plugins/Tvo_TextureChannel.h>

#include "TestSupport.h"

namespace {

// Each test gets a started engine and a group named Media. New makes a channel of the given type
// in that group and casts it to the class the test names. engine_ comes first so the group can be
// created from it in the initialiser list.
class MediaChannels : public ::testing::Test {
 protected:
  MediaChannels() : engine_(testsupport::BuildEngineDir()), group_(engine_->CreateNewGroup("Media", false, 0)) {}

  template <class Channel>
  Channel* New(const GUID& type) {
    auto* channel = static_cast<Channel*>(engine_->InitChannelFromType(type, group_, true));
    // The check is EXPECT because ASSERT cannot be used in a function that returns a value.
    EXPECT_NE(channel, nullptr);
    return channel;
  }

  testsupport::StartedEngine engine_;
  Tvk_ChannelGroup* group_;
};

TEST_F(MediaChannels, ABufferKeepsACopyReadsAsTextAndTravelsInItsRecord) {
  auto* buffer = New<Tvo_BufferChannel>(kBufferChannelType);
  std::string bytes("a\0b", 3);
  buffer->SetBuffer(bytes.data(), 3);
  // Changing the caller's bytes after SetBuffer must not reach the channel, which shows it kept
  // its own copy.
  bytes[0] = 'z';
  ASSERT_EQ(buffer->GetBufferSize(), 3);
  EXPECT_EQ(std::string(buffer->GetBuffer(), 3), std::string("a\0b", 3));
  EXPECT_STREQ(buffer->GetText(), "a") << "text ends at the first zero";

  TvkFileSaver saver(engine_.Get());
  saver.OpenMemory();
  buffer->SaveChannel(saver);
  auto* copy = New<Tvo_BufferChannel>(kBufferChannelType);
  TvkFileLoader loader(engine_.Get());
  // The saved record is loaded into a second buffer channel, which must hold the same three bytes,
  // zero included.
  loader.SetBuffer(saver.GetBuffer(), static_cast<int>(saver.GetBufferSize()), true);
  ASSERT_TRUE(copy->LoadChannel(loader, group_));
  EXPECT_EQ(std::string(copy->GetBuffer(), copy->GetBufferSize()), std::string("a\0b", 3));

  buffer->SetText("text");
  EXPECT_STREQ(buffer->GetText(), "text");
  // An empty buffer clears both views: no bytes and no text.
  buffer->SetBuffer(nullptr, 0);
  EXPECT_EQ(buffer->GetBuffer(), nullptr);
  EXPECT_EQ(buffer->GetText(), nullptr);
}

TEST_F(MediaChannels, ATextureDecodesImagesAndStaysEmptyForOtherBytes) {
  auto* texture = New<Tvo_TextureChannel>(kTextureChannelType);
  const std::vector<unsigned char> rgba = {1, 2, 3, 4, 5, 6, 7, 8};
  testsupport::TempDir dir;
  // This is a 2 by 1 RGBA image, 4 bytes per pixel and 8 bytes per row. stbi_write_png returns 0
  // on failure.
  ASSERT_NE(stbi_write_png(dir.File("two.png").c_str(), 2, 1, 4, rgba.data(), 8), 0);
  const std::string png = testsupport::ReadText(dir.File("two.png"));
  EXPECT_TRUE(texture->SetImageFile(png.data(), static_cast<int>(png.size())));
  EXPECT_EQ(texture->GetWidth(), 2);
  EXPECT_EQ(texture->GetHeight(), 1);
  // 2 × 1 × 4 = 8 pixel bytes, and they come back unchanged.
  EXPECT_EQ(std::vector<unsigned char>(texture->GetPixels(), texture->GetPixels() + 8), rgba);

  // A header announcing an image far larger than a texture takes.
  std::vector<unsigned char> huge(png.begin(), png.end());
  // In a PNG the IHDR width sits at bytes 16–19 and the height at 20–23, both big-endian. Setting
  // the top two bytes of each makes both at least 0x7f7f0000.
  huge[16] = huge[17] = huge[20] = huge[21] = 0x7f;  // width and height of the IHDR chunk
  // Both bad inputs follow a good image, so refusing them must also clear what the texture held.
  for (const std::vector<unsigned char>& bytes : {std::vector<unsigned char>{'n', 'o', 'p', 'e'}, huge}) {
    EXPECT_FALSE(texture->SetImageFile(bytes.data(), static_cast<int>(bytes.size())));
    EXPECT_EQ(texture->GetWidth(), 0);
    EXPECT_EQ(texture->GetPixels(), nullptr);
  }
  EXPECT_TRUE(engine_.sink.Contains("Texture: the bytes are no readable image, texture left empty: Texture"));
}

}  // namespace
