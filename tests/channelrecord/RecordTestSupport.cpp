/*
 * Writes channel records as bytes one tagged field at a time, and runs a channel through a save
 * into memory and a load back. Block writes one field: a four-character tag, a 32-bit
 * little-endian length, then the data. Int, Byte, Text and GuidBlock build on Block, and Head and
 * NoLinks join those into a record's usual start and end. RecordTest adds channels to the groups
 * it owns. Save returns what SaveChannel wrote, and Load makes a new loader each time, so
 * LastLoader shows where the latest read stopped.
 */
#include "RecordTestSupport.h"

#include <cstdio>
#include <filesystem>

#include <EngineCore/foundation/DllInterface.h>
#include <EngineCore/group/TvkFile.h>

namespace recordtest {

// Byte i takes bits 8i to 8i+7, so 0x01020304 becomes 04 03 02 01.
std::string Le32(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// Exactly four characters are taken with no terminator, so the tag must point at four readable
// characters.
std::string Lone(const char* tag) { return std::string(tag, 4); }

// Example: Int("CHLC", 0) gives the tag, the length 04 00 00 00 and then 00 00 00 00, twelve bytes
// in all.
std::string Block(const char* tag, const std::string& data) {
  return Lone(tag) + Le32(static_cast<std::uint32_t>(data.size())) + data;
}

std::string Int(const char* tag, std::int32_t value) { return Block(tag, Le32(static_cast<std::uint32_t>(value))); }

std::string Byte(const char* tag, std::uint8_t value) { return Block(tag, std::string(1, static_cast<char>(value))); }

std::string Text(const char* tag, const std::string& text) { return Block(tag, text + std::string(1, '\0')); }

// Sixteen bytes. Data1 gives four little-endian bytes, the low two bytes of Data2 and of Data3
// follow the same way, and the eight Data4 bytes come last as they stand.
std::string GuidBytes(const GUID& guid) {
  std::string bytes = Le32(guid.Data1);
  bytes += Le32(guid.Data2).substr(0, 2);
  bytes += Le32(guid.Data3).substr(0, 2);
  bytes.append(reinterpret_cast<const char*>(guid.Data4), 8);
  return bytes;
}

std::string GuidBlock(const char* tag, const GUID& guid) { return Block(tag, GuidBytes(guid)); }

std::string Head(const std::string& name, std::int32_t type) {
  return Byte("CHIC", 0) + Text("CHNA", name) + Int("CHIT", type);
}

std::string NoLinks() { return Int("CHLC", 0) + Byte("CHUP", 0); }

std::string Hex(const std::string& bytes) {
  std::string text;
  char pair[4];
  for (unsigned char byte : bytes) {
    std::snprintf(pair, sizeof pair, "%02x ", byte);
    text += pair;
  }
  return text;
}

// A null name leaves the name unset, and the interface type is set only when it differs from
// TVO_PRIVATE. The creation count is set before the entries at indexes 0 and 1 are filled.
RecordChannel::RecordChannel(const char* name, int interfaceType, bool withPositions) {
  if (name) SetChannelName(name);
  if (interfaceType != TVO_PRIVATE) SetChannelInterfaceType(interfaceType);
  if (!withPositions) return;
  SetChildCreationCount(2);
  ChildCreation multi;
  multi.channelType.guid = kWildcardGuid;
  multi.requestLink = -1;
  SetChildCreateType(multi, 0);
  ChildCreation single;
  single.channelType.guid = kWildcardGuid;
  single.requestLink = 1;
  SetChildCreateType(single, 1);
}

InstallWithFileChannels::InstallWithFileChannels() { AddBuiltPlugins(testsupport::kStartPlugins); }

RecordTest::RecordTest() { Sink().Clear(); }

// The loader and the groups go before the engine and before globalEngine is
// put back.
RecordTest::~RecordTest() {
  loader_.reset();
  group.reset();
  otherGroup.reset();
}

RecordChannel* RecordTest::Add(const char* name, int interfaceType, bool withPositions, Tvk_ChannelGroup* target) {
  auto* channel = new RecordChannel(name, interfaceType, withPositions);
  (target ? target : group.get())->AddChannel(channel);
  return channel;
}

// The saver is local, so its buffer is copied into the returned string. A null buffer makes the
// empty literal the source.
std::string RecordTest::Save(Tvk_Channel& channel) {
  TvkFileSaver saver(engine.Get());
  EXPECT_TRUE(saver.HasSaverChannel());
  saver.OpenMemory();
  EXPECT_TRUE(channel.SaveChannel(saver));
  return std::string(saver.GetBuffer() ? saver.GetBuffer() : "", saver.GetBufferSize());
}

// Each call replaces the previous loader. The local copy gives SetBuffer a writable buffer and
// leaves the caller's bytes untouched.
bool RecordTest::Load(Tvk_Channel& channel, const std::string& bytes, Tvk_ChannelGroup* target) {
  loader_ = std::make_unique<TvkFileLoader>(engine.Get());
  EXPECT_TRUE(loader_->HasLoaderChannel());
  std::string copy = bytes;
  loader_->SetBuffer(copy.data(), static_cast<int>(copy.size()), true);
  return channel.LoadChannel(*loader_, target);
}

}  // namespace recordtest
