// The record's bytes, written out tag by tag from the record's table.

#include <cstring>

#include <EngineCore/channel/ChannelInternal.h>
#include <EngineCore/channel/ChannelPools.h>
#include <EngineCore/channel/PublicCallInfo.h>
#include <EngineCore/foundation/BoundedText.h>

#include "RecordTestSupport.h"

namespace recordtest {
namespace {

// Each GUID has different bytes, so one written at the wrong offset shows up in the hex
// comparison.
constexpr GUID kLinkType{0x0A0B0C0D, 0x1122, 0x3344, {0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC}};
constexpr GUID kLinkBase{0xF1F2F3F4, 0xE1E2, 0xD1D2, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kChildType{0x12345678, 0x9ABC, 0xDEF0, {8, 7, 6, 5, 4, 3, 2, 1}};

// Writes the bytes of `value` into `record` at `offset`.
void PutAt(std::string& record, std::size_t offset, const std::string& value) {
  // The replace keeps the length unchanged. For example, "Pool" at offset 80 overwrites bytes 80
  // to 83 and the block stays 696 bytes.
  record.replace(offset, value.size(), value);
}

template <std::size_t N>
void SetText(char (&field)[N], const char* text) {
  // The limit is taken from the array's own size less one, for example 79 for an 80-byte field.
  CopyText(field, text, N - 1);
}

using RecordLayoutTest = RecordTest;

// A run of two links, the run's empty position node and an occupied
// single-link position, from a channel that ignores the tree count.
TEST_F(RecordLayoutTest, LinksAreStoredByChildIndexLinkPositionAndPlaceInTheRun) {
  RecordChannel* parent = Add("Cam", TVO_PRIVATE, true);
  RecordChannel* a = Add("a");
  RecordChannel* b = Add("b");
  RecordChannel* c = Add("c");
  channelInternal.SetIgnoreTreeCount(parent, true);
  // The returned child indices are 0, 1 and 3. Index 2 becomes the run's position node, written
  // below as "CHLI" -1 with "CHUL" 0.
  ASSERT_EQ(parent->SetChild(a, -1, 0), 0);
  ASSERT_EQ(parent->SetChild(c, -1, 0), 1);
  ASSERT_EQ(parent->SetChild(b, 0, 1), 3);

  // "CHLC" 4 counts nodes, including the position node. "CHUL" holds the link position and "CHRP"
  // the place in the run: a and c get places 0 and 1, and b is alone at link position 1.
  const std::string expected =
      Byte("CHIC", 1) + Text("CHNA", "Cam") + Int("CHIT", TVO_PRIVATE) + Int("CHLC", 4) +
      Int("CHLI", a->GetChannelIDIndexNr()) + Int("CHUL", 0) + Int("CHRP", 0) +
      Int("CHLI", c->GetChannelIDIndexNr()) + Int("CHUL", 0) + Int("CHRP", 1) +  //
      Int("CHLI", -1) + Int("CHUL", 0) +                                         // the run's position node
      Int("CHLI", b->GetChannelIDIndexNr()) + Int("CHUL", 1) + Int("CHRP", 0) + Byte("CHUP", 0);
  EXPECT_EQ(Hex(Save(*parent)), Hex(expected));
}

// Declaring only position 1 leaves index 0 without a node.
TEST_F(RecordLayoutTest, MissingNodeWritesTheLinkIndexAloneAndAnEmptyNodeAddsItsPosition) {
  RecordChannel* channel = Add("gap");
  ChildCreation single;
  single.channelType.guid = kWildcardGuid;
  single.requestLink = 1;
  // Declaring a create type at index 1 raises the child count to 2 and leaves index 0 with no
  // info.
  channel->SetChildCreateType(single, 1);
  ASSERT_EQ(channel->GetChildCount(), 2);
  ASSERT_EQ(channel->GetChildInfo(0), nullptr);

  // The missing node 0 is written as "CHLI" -1 alone. The empty node 1 adds its "CHUL" 1 from
  // requestLink.
  EXPECT_EQ(Hex(Save(*channel)), Hex(Head("gap", TVO_PRIVATE) + Int("CHLC", 2) + Int("CHLI", -1) + Int("CHLI", -1) +
                                     Int("CHUL", 1) + Byte("CHUP", 0)));
}

TEST_F(RecordLayoutTest, AChannelWithoutNameWritesASingleBlankAndReadsBackWithIt) {
  RecordChannel* unnamed = Add(nullptr);
  const std::string bytes = Save(*unnamed);
  // A channel with no name is stored as a single blank plus terminator, size 2, and loads back as
  // " ".
  EXPECT_EQ(Hex(bytes), Hex(Byte("CHIC", 0) + Lone("CHNA") + Le32(2) + std::string(" \0", 2) +
                            Int("CHIT", TVO_PRIVATE) + NoLinks()));

  RecordChannel* copy = Add(nullptr);
  ASSERT_TRUE(Load(*copy, bytes));
  EXPECT_EQ(copy->Name(), " ");
}

// Every field of the 696-byte block at its offset; the in-memory reference,
// the padding and the unused byte are zeros whatever memory holds.
TEST_F(RecordLayoutTest, PublicCallRecordIsEncodedFieldByFieldAtItsOffsets) {
  RecordChannel* call = Add("call", TVO_PUBLICCALL);
  ChildInfo notWritten;
  PublicCallInfo info;
  SetText(info.channelName, "Target");
  SetText(info.poolName, "Pool");
  SetText(info.fileName, "..\\x\\f.cgr");
  info.requestedPublicChannelNr = 7;
  info.autoLoadGroup = 0;
  // The expected block keeps bytes 425 to 427 zero, so this 'p' must not be written.
  info.padding[0] = 'p';
  info.dynamicAutoLoadGroup = 1;
  ChildCreation& creation = info.childCreation;
  SetText(creation.channelType.name, "Any");
  creation.channelType.guid = kLinkType;
  creation.channelType.baseGuid = kLinkBase;
  creation.channelType.versionInfo[0] = 3;
  creation.channelType.versionInfo[1] = 54;
  creation.channelType.versionInfo[2] = 9;
  creation.channelType.userValue1 = 11;
  creation.channelType.userValue2 = -12;
  creation.requestLink = -1;
  // Byte 568, between requestLink at 564 and createChild at 569, stays zero despite the 'r'.
  creation.reserved = 'r';
  creation.createChild = 1;
  SetText(creation.childName, "kid");
  creation.childTypeGuid = kChildType;
  // The expected block leaves bytes 688 to 691 zero, between the child GUID and userValue, so no
  // part of this pointer's value may appear.
  creation.childInfo = &notWritten;
  creation.userValue = 0x01020304;
  ASSERT_TRUE(channelInternal.SetPublicCallInfo(call, info));
  // Tree count mode 0 is written as the "CHTM" byte after the block.
  channelInternal.SetTreeCountMode(call, 0);

  std::string expected(696, '\0');
  PutAt(expected, 0, "Target");
  PutAt(expected, 80, "Pool");
  PutAt(expected, 160, "..\\x\\f.cgr");
  PutAt(expected, 420, Le32(7));
  PutAt(expected, 424, std::string(1, '\0'));
  PutAt(expected, 428, Le32(1));
  PutAt(expected, 432, "Any");
  PutAt(expected, 512, GuidBytes(kLinkType));
  PutAt(expected, 528, GuidBytes(kLinkBase));
  PutAt(expected, 544, Le32(3) + Le32(54) + Le32(9));
  PutAt(expected, 556, Le32(11));
  // -12 is stored as its two's-complement 32-bit value, little-endian.
  PutAt(expected, 560, Le32(static_cast<std::uint32_t>(-12)));
  PutAt(expected, 564, Le32(0xFFFFFFFFu));
  PutAt(expected, 569, std::string(1, '\1'));
  PutAt(expected, 570, "kid");
  PutAt(expected, 672, GuidBytes(kChildType));
  PutAt(expected, 692, Le32(0x01020304));

  const std::string bytes = Save(*call);
  // The block sits between the head and "CHTM", ahead of the link tags.
  EXPECT_EQ(Hex(bytes), Hex(Head("call", TVO_PUBLICCALL) + Block("CHES", expected) + Byte("CHTM", 0) + NoLinks()));
}

TEST_F(RecordLayoutTest, ParameterChannelWritesItsParameterNumber) {
  RecordChannel* parameter = Add("p", TVO_PARAMETER);
  channelInternal.SetParameterInfo(parameter, 6);
  // The parameter number is written as "CEXI" between the head and the link tags.
  EXPECT_EQ(Hex(Save(*parameter)), Hex(Head("p", TVO_PARAMETER) + Int("CEXI", 6) + NoLinks()));
}

// A pool user's paths come first, then its memberships; an entry without
// text keeps its place as a lone tag.
TEST_F(RecordLayoutTest, PoolUserPathsAreWrittenBeforeMemberships) {
  RecordChannel* user = Add("u");
  user->SetIfUsePoolChannel(true);
  char cars[] = "World@Cars";
  char empty[] = "";
  char trucks[] = "Trucks";
  char member[] = "Members";
  channelInternal.AddPoolToChannel(user, cars);
  channelInternal.AddPoolToChannel(user, empty);
  channelInternal.AddPoolToChannel(user, trucks);
  channelInternal.AddChannelToPool(user, member);

  // "CHUP" 1 comes from SetIfUsePoolChannel. "CHNC" 3 counts the empty path too, kept in its place
  // as a lone "CHEN". The membership count and name follow.
  EXPECT_EQ(Hex(Save(*user)), Hex(Head("u", TVO_PRIVATE) + Int("CHLC", 0) + Byte("CHUP", 1) + Int("CHNC", 3) +
                                  Text("CHPN", "World@Cars") + Lone("CHEN") + Text("CHPN", "Trucks") +
                                  Int("CPNC", 1) + Text("CPNP", "Members")));
}

TEST_F(RecordLayoutTest, MembershipsAreWrittenWhenTheChannelUsesNoPool) {
  RecordChannel* member = Add("m");
  char first[] = "Cars";
  char empty[] = "";
  channelInternal.AddChannelToPool(member, first);
  channelInternal.AddChannelToPool(member, empty);
  // A channel that uses no pool writes no path count, but its memberships still follow the links.
  // The empty one is a lone "CPEN".
  EXPECT_EQ(Hex(Save(*member)),
            Hex(Head("m", TVO_PRIVATE) + NoLinks() + Int("CPNC", 2) + Text("CPNP", "Cars") + Lone("CPEN")));
}

}  // namespace
}  // namespace recordtest
