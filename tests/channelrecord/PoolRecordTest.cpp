// The pool part of the record: memberships that join their pools again when
// they are read, and pool names from files that hold anything.

#include <string>

#include <EngineCore/channel/ChannelInternal.h>
#include <EngineCore/channel/ChannelPoolManagement.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/foundation/Tvk_String.h>

#include "RecordTestSupport.h"

namespace recordtest {
namespace {

constexpr const char* kRefusal = "Error non channel group channel is not allowed to be a pool channel!";

class PoolRecordTest : public RecordTest {
 protected:
  ChannelPoolManagement* Pools() { return engine->engineInterfaceExt->GetChannelPoolManagement(); }
  Tvk_ChannelGroup* registered = engine->CreateNewGroup("Registered", false, 0);

  static std::string Memberships(std::initializer_list<const char*> paths) {
    std::string bytes = Int("CPNC", static_cast<std::int32_t>(paths.size()));
    for (const char* path : paths) bytes += Text("CPNP", path);
    return bytes;
  }
  static int NameCount(Tvk_List* names) { return names ? names->GetItemCount() : 0; }
};

// A record of a pool user that is a pool member as well keeps both lists.
TEST_F(PoolRecordTest, MembershipsReadIntoARegisteredGroupJoinTheirPools) {
  const std::string bytes = Head("Car", TVO_CUSTOMCHANNELGET) + Int("CHLC", 0) + Byte("CHUP", 1) + Int("CHNC", 1) +
                            Text("CHPN", "Vehicles") + Memberships({"Cars", "World@Fast"});
  RecordChannel* car = Add("before", TVO_PRIVATE, false, registered);
  ASSERT_TRUE(Load(*car, bytes, registered));

  EXPECT_TRUE(Sink().Messages().empty()) << Sink().Texts().front();
  for (const char* path : {"Cars", "World@Fast"}) {
    PoolItem* pool = Pools()->GetPoolItem(path);
    ASSERT_NE(pool, nullptr) << path;
    EXPECT_EQ(pool->channels.GetItem(0), car);
  }
  EXPECT_EQ(Hex(Save(*car)), Hex(bytes));
}

TEST_F(PoolRecordTest, MembershipsReadIntoAnUnregisteredGroupAreKeptButJoinNothing) {
  const std::string bytes = Head("Car", TVO_PRIVATE) + NoLinks() + Memberships({"Cars", "World@Fast"});
  RecordChannel* car = Add("before");
  ASSERT_TRUE(Load(*car, bytes));

  EXPECT_EQ(Sink().Texts(), std::vector<std::string>(2, kRefusal));
  EXPECT_EQ(Pools()->GetMainGroupPoolItemCount(), 0);
  EXPECT_EQ(Hex(Save(*car)), Hex(bytes));
}

// Names of any length, paths the registry refuses, more names than a channel
// may keep and more pools than the registry holds: the record loads, nothing
// grows without bound, and every channel leaves its pools when it goes.
TEST_F(PoolRecordTest, PoolNamesFromFilesAreBounded) {
  std::string deep = "d";
  for (int i = 0; i < 3000; ++i) deep += "@d";
  const std::string longName(5000, 'n');
  RecordChannel* odd = Add("odd", TVO_PRIVATE, false, registered);
  ASSERT_TRUE(Load(*odd, Head("Odd", TVO_PRIVATE) + NoLinks() +
                             Memberships({"", "@", "a@@b", deep.c_str(), longName.c_str(), "Fine"})));
  for (const char* refused : {"", "@", "a@@b"})
    EXPECT_TRUE(Sink().Contains(std::string("ChannelPoolManagement::CreatePoolItem invalid pool path: ") + refused))
        << refused;
  EXPECT_NE(Pools()->GetPoolItem("Fine"), nullptr);
  EXPECT_EQ(Pools()->GetPoolItem(longName.c_str()), Pools()->GetPoolItem(longName.substr(0, 19).c_str()));
  EXPECT_EQ(Pools()->GetPoolItem(deep.c_str()), nullptr);

  // Each record names 300 pools of its own; 256 of them are kept.
  constexpr int kRecords = 70;
  for (int r = 0; r < kRecords; ++r) {
    std::string names = Int("CPNC", 300);
    for (int n = 0; n < 300; ++n) names += Text("CPNP", "P" + std::to_string(r) + "_" + std::to_string(n));
    RecordChannel* member = Add("member", TVO_PRIVATE, false, registered);
    Sink().Clear();
    ASSERT_TRUE(Load(*member, Head("M", TVO_PRIVATE) + NoLinks() + names));
    EXPECT_TRUE(Sink().Contains("Tvk_Channel::LoadChannel: pool names beyond this number are ignored: 256"));
    EXPECT_NE(Save(*member).find(Int("CPNC", 256)), std::string::npos);
  }
  EXPECT_TRUE(Sink().Contains("ChannelPoolManagement::CreatePoolItem too many pools, refused: P69_255"));
  EXPECT_EQ(Pools()->GetMainGroupPoolItemCount(), kMaxPoolCount);

  engine->DeleteChannelGroup(registered->GetGroupIndex());
  EXPECT_EQ(Pools()->GetMainGroupPoolItemCount(), 0);
}

}  // namespace
}  // namespace recordtest
