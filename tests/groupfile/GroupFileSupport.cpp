/*
 * Implements the fixture helpers the group file tests share. The install holds the build's start
 * plug-ins plus the three test plug-ins. Channels are made through the engine. SavedBytes and Load
 * form the round trip: bytes come out of a TvkFileSaver opened on memory and go back in through
 * LoadChannelGroupFromBuffer. Plain file reading and writing and a byte comparison that shows
 * where two buffers part complete the set.
 */
#include "GroupFileSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <EngineCore/group/TvkFile.h>

namespace groupfiletest {
namespace fs = std::filesystem;

namespace {

// Added from VARNEL_GROUPFILE_PLUGIN_DIR by the install constructor, after the build's start
// plug-ins.
const char* const kTestPlugins[] = {"GroupFileLinker.dll", "GroupFileChatty.dll", "GroupFileAlternate.dll"};

// Hex of up to 16 bytes on each side of `at`, the byte at `at` in brackets, the window clipped at
// both ends: at=5 in a 10-byte buffer shows bytes 0 to 9. When `at` equals the size, as when one
// buffer is a prefix of the other, no byte is bracketed.
std::string HexAround(const std::vector<char>& bytes, std::size_t at) {
  std::ostringstream out;
  const std::size_t from = at > 16 ? at - 16 : 0;
  const std::size_t to = std::min(bytes.size(), at + 16);
  for (std::size_t i = from; i < to; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    char text[8];
    std::snprintf(text, sizeof text, i == at ? "[%02X]" : "%02X ", byte);
    out << text;
  }
  return out.str();
}

}  // namespace

GroupFileInstall::GroupFileInstall() {
  AddBuiltPlugins(testsupport::kStartPlugins);
  for (const char* file : kTestPlugins) AddPlugin(fs::path(VARNEL_GROUPFILE_PLUGIN_DIR) / file);
}

Tvk_Channel* GroupFileTest::Make(const GUID& type, const char* name, Tvk_ChannelGroup* target) {
  Tvk_Channel* channel = engine->InitChannelFromType(type, target != nullptr ? target : group.get(), false);
  if (channel != nullptr && name != nullptr) channel->SetChannelName(name);
  return channel;
}

std::vector<char> GroupFileTest::SavedBytes(Tvk_ChannelGroup& source) {
  TvkFileSaver saver(engine.Get());
  saver.OpenMemory();
  source.SaveChannelGroup(saver);
  const char* data = saver.GetBuffer();
  // A saver that holds no buffer gives an empty vector instead of copying from null.
  return data != nullptr ? std::vector<char>(data, data + saver.GetBufferSize()) : std::vector<char>();
}

bool GroupFileTest::Load(Tvk_ChannelGroup& target, const std::vector<char>& bytes, bool asPoolInstance) {
  std::vector<char> copy = bytes;  // the loader reads the caller's memory in place
  return target.LoadChannelGroupFromBuffer("memory.cgr", static_cast<int>(copy.size()), copy.data(), asPoolInstance);
}

std::vector<char> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

::testing::AssertionResult SameBytes(const std::vector<char>& actual, const std::vector<char>& expected) {
  // The scan stops at the first differing offset within the shorter length. Buffers of 10 and 12
  // bytes that agree for 10 fail with offset 10.
  const std::size_t common = std::min(actual.size(), expected.size());
  std::size_t at = 0;
  while (at < common && actual[at] == expected[at]) ++at;
  if (at == common && actual.size() == expected.size()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                       << ", first difference at offset " << at
                                       << "\n  actual:   " << HexAround(actual, at)
                                       << "\n  expected: " << HexAround(expected, at);
}

}  // namespace groupfiletest
