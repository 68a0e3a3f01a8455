// Settings values under the host's key.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/foundation/DllInterface.h>

#include "TestSupport.h"

namespace {

constexpr const char* kKey = "Software\\Varnel\\Tests";  // the key StartedEngine gives

// The fixture's started engine uses kKey as its settings key, so values written here land under
// that key.
class SettingsTest : public ::testing::Test {
 protected:
  EngineInterfaceExt* ext() { return engine->engineInterfaceExt; }
  testsupport::StartedEngine engine;
};

// Setting an existing value replaces it. Reading with size 99 into a 100-byte buffer leaves room
// for a terminator.
TEST_F(SettingsTest, SetCreatesTheKeyAndReplacesValues) {
  EXPECT_TRUE(ext()->SetRegData("Colour", "red"));
  EXPECT_TRUE(ext()->SetRegData("Colour", "blue"));
  char text[100];
  ASSERT_TRUE(ext()->GetRegData("Colour", text, 99));
  EXPECT_STREQ(text, "blue");
}

// A missing value leaves the buffer unchanged. Switching to a key that was never written also
// answers false and leaves it unchanged.
TEST_F(SettingsTest, MissingValueOrKeyAnswersFalseAndLeavesTheBuffer) {
  char text[16];
  std::strcpy(text, "untouched");
  EXPECT_FALSE(ext()->GetRegData("NoSuchValue", text, 15));
  EXPECT_STREQ(text, "untouched");

  ext()->SetVarnelRegKey("Software\\Varnel\\NeverWritten");
  EXPECT_FALSE(ext()->GetRegData("Colour", text, 15));
  EXPECT_STREQ(text, "untouched");
}

// 120 characters do not fit in 99. The call answers false and writes nothing, not even a partial
// copy.
TEST_F(SettingsTest, TextLongerThanTheBufferAnswersFalse) {
  ASSERT_TRUE(ext()->SetRegData("Long", std::string(120, 'x').c_str()));
  char text[100];
  std::strcpy(text, "untouched");
  EXPECT_FALSE(ext()->GetRegData("Long", text, 99));
  EXPECT_STREQ(text, "untouched");
}

// A size equal to the text length writes exactly 5 bytes and no terminator. A larger size of 7
// writes the text followed by two zero bytes.
TEST_F(SettingsTest, ExactlyFittingTextFillsTheBufferWithoutTerminator) {
  ASSERT_TRUE(ext()->SetRegData("Five", "abcde"));
  char text[8];
  std::memset(text, '#', sizeof(text));
  ASSERT_TRUE(ext()->GetRegData("Five", text, 5));
  EXPECT_EQ(std::string(text, 5), "abcde");
  EXPECT_EQ(text[5], '#') << "exactly size bytes are written";

  std::memset(text, '#', sizeof(text));
  ASSERT_TRUE(ext()->GetRegData("Five", text, 7));
  EXPECT_EQ(std::string(text, 7), std::string("abcde\0\0", 7)) << "padded with zeros";
}

TEST_F(SettingsTest, NumberTypedValueAnswersFalse) {
  // A number stored under the key by another program, as the store keeps it.
  const auto keyFile = engine.settings.Dir().Path() / "Software" / "Varnel" / "Tests.settings";
  // The key file sits at the path built from the key's parts under the settings root. It is
  // written directly so the value has a type GetRegData does not read as text.
  std::filesystem::create_directories(keyFile.parent_path());
  testsupport::WriteText(keyFile.string(), "varnel-settings 1 1\nN 5 2\nCount42\n");
  char text[32] = "untouched";
  EXPECT_FALSE(ext()->GetRegData("Count", text, 31));
  EXPECT_STREQ(text, "untouched");
}

// A null name, value or buffer makes either call answer false.
TEST_F(SettingsTest, NullArgumentsAreRefused) {
  char text[8];
  EXPECT_FALSE(ext()->SetRegData(nullptr, "x"));
  EXPECT_FALSE(ext()->SetRegData("x", nullptr));
  EXPECT_FALSE(ext()->GetRegData(nullptr, text, 7));
  EXPECT_FALSE(ext()->GetRegData("x", nullptr, 7));
}

// Values are kept per key. "Shared" is missing under the other key until it is set there. Setting
// it there to "two" leaves "one" under kKey.
TEST_F(SettingsTest, ValuesLiveUnderTheHostKeyOnly) {
  ASSERT_TRUE(ext()->SetRegData("Shared", "one"));
  ext()->SetVarnelRegKey("Software\\Varnel\\Other");
  char text[16];
  EXPECT_FALSE(ext()->GetRegData("Shared", text, 15));
  ASSERT_TRUE(ext()->SetRegData("Shared", "two"));
  ext()->SetVarnelRegKey(kKey);
  ASSERT_TRUE(ext()->GetRegData("Shared", text, 15));
  EXPECT_STREQ(text, "one");
}

}  // namespace
