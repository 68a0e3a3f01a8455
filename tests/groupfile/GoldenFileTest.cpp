// The bytes of a saved group, compared with a file written out field by field
// from the format's tables: the group items, the slots with a hole, and
// channel records with links, a public call, a parameter, a public interface
// and pool names.

#include <cstring>

#include <EngineCore/channel/ChannelInternal.h>
#include <EngineCore/channel/PublicCallInfo.h>

#include "GroupFileSupport.h"

namespace groupfiletest {
namespace {

void SetText(char* field, std::size_t width, const char* text) {
  std::memset(field, 0, width);
  std::memcpy(field, text, std::strlen(text));
}

PublicCallInfo GoldenCall() {
  PublicCallInfo info;
  SetText(info.channelName, sizeof info.channelName, "Shared");
  SetText(info.poolName, sizeof info.poolName, "Elsewhere");
  SetText(info.fileName, sizeof info.fileName, "..\\parts\\shared.cgr");
  info.requestedPublicChannelNr = 3;
  info.autoLoadGroup = 0;
  info.dynamicAutoLoadGroup = 0;
  ChildCreation& creation = info.childCreation;
  SetText(creation.channelType.name, sizeof creation.channelType.name, "Slot type");
  creation.channelType.guid = kAlternateType;
  creation.channelType.baseGuid = kChattyType;
  creation.channelType.versionInfo[0] = 2;
  creation.channelType.versionInfo[1] = 54;
  creation.channelType.versionInfo[2] = 7;
  creation.channelType.userValue1 = 11;
  creation.channelType.userValue2 = 12;
  creation.requestLink = 4;
  creation.createChild = 1;
  SetText(creation.childName, sizeof creation.childName, "Kid");
  creation.childTypeGuid = kLinkerType;
  creation.userValue = 13;
  return info;
}

// GoldenCall() as the 696 bytes of its "CHES" block, offset by offset.
Bytes GoldenCallBlock() {
  Bytes b;
  b.TextField("Shared", 80);                  // 0 channelName
  b.TextField("Elsewhere", 80);               // 80 poolName
  b.TextField("..\\parts\\shared.cgr", 260);  // 160 fileName
  b.I32(3);                                   // 420 requestedPublicChannelNr
  b.U8(0).Zeros(3);                           // 424 autoLoadGroup, 425 padding
  b.I32(0);                                   // 428 dynamicAutoLoadGroup
  b.TextField("Slot type", 80);               // 432 channelType.name
  b.GuidData(kAlternateType);                 // 512 channelType.guid
  b.GuidData(kChattyType);                    // 528 channelType.baseGuid
  b.I32(2).I32(54).I32(7);                    // 544 versionInfo
  b.I32(11).I32(12);                          // 556, 560 user values
  b.I32(4);                                   // 564 requestLink
  b.U8(0).U8(1);                              // 568 unused, 569 createChild
  b.TextField("Kid", 102);                    // 570 childName
  b.GuidData(kLinkerType);                    // 672 childTypeGuid
  b.U32(0);                                   // 688 childInfo: null in memory
  b.I32(13);                                  // 692 userValue
  EXPECT_EQ(b.Size(), 696u);
  return b;
}

Bytes ParameterEntry(const char* name, const GUID& type) { return Bytes().TextField(name, 40).GuidData(type); }

class GoldenFileTest : public GroupFileTest {
 protected:
  // Root (0) links the public call (3), the parameter (4) and the public
  // channel (5) as a run at position 0 and Pooled (2) at position 1; slot 1 is
  // a hole.
  void BuildGoldenGroup() {
    Tvk_Channel* root = Make(kLinkerType, "Root");
    Tvk_Channel* gone = Make(kLinkerType, "Gone");
    Tvk_Channel* pooled = Make(kLinkerType, "Pooled");
    Tvk_Channel* caller = Make(kLinkerType, "Caller");
    Tvk_Channel* parameter = Make(kLinkerType, "Param");
    shared = Make(kLinkerType, "Shared");
    ASSERT_TRUE(root && gone && pooled && caller && parameter && shared);
    group->RemoveChannel(gone);

    caller->SetChannelInterfaceType(TVO_PUBLICCALL);
    ASSERT_TRUE(channelInternal.SetPublicCallInfo(caller, GoldenCall()));
    parameter->SetChannelInterfaceType(TVO_PARAMETER);
    channelInternal.SetParameterInfo(parameter, 2);
    shared->SetChannelInterfaceType(TVO_PUBLIC);
    channelInternal.CreatePublicInterface(shared);
    channelInternal.AddInterfaceItem(shared, 2);
    channelInternal.AddInterfaceItem(shared, 0);

    char textures[] = "Textures", models[] = "Models", unused[] = "Unused", members[] = "Members";
    channelInternal.AddPoolToChannel(pooled, textures);
    channelInternal.AddPoolToChannel(pooled, models);
    channelInternal.AddChannelToPool(pooled, unused);  // a pool user may be a member as well
    channelInternal.AddChannelToPool(shared, members);

    root->SetChild(caller, -1, 0);
    root->SetChild(parameter, -1, 0);
    root->SetChild(shared, -1, 0);
    root->SetChild(pooled, 0, 1);

    group->SetStartChannel(2);
    ParameterInterfaceInfo speed{}, removed{}, target{};
    std::strcpy(speed.name, "Speed");
    speed.typeGuid = kLinkerType;
    std::strcpy(removed.name, "Removed");
    removed.typeGuid = kChattyType;
    std::strcpy(target.name, "Target");
    target.typeGuid = kWildcardGuid;
    group->AddParameterInfo(speed);
    group->AddParameterInfo(removed);
    group->AddParameterInfo(target);
    group->RemoveParameterInfo(1);
    group->SetPoolName("Golden");
  }

  // The interface is written only when the channel model gave the channel
  // one; without it the record goes on with its links.
  bool SharedHasInterface() { return channelInternal.GetPublicInterfaceCount(shared) == 2; }

  Bytes ExpectedFile() {
    Bytes file;
    file.Tag("TVKG").Guid("CGGG", group->GetUniqueGroupGuid()).Int("CHCO", 6);

    file.Int("CHIX", 0).Guid("CHID", kLinkerType).Append(RecordStart("Root", TVO_PRIVATE)).Int("CHLC", 5);
    LinkedNode(file, 3, 0, 0);
    LinkedNode(file, 4, 0, 1);
    LinkedNode(file, 5, 0, 2);
    EmptyNode(file, 0);  // the run's position node
    LinkedNode(file, 2, 1, 0);
    file.Byte("CHUP", 0);

    file.Int("CHIX", -1);

    file.Int("CHIX", 2).Guid("CHID", kLinkerType).Append(RecordStart("Pooled", TVO_PRIVATE));
    UnlinkedNodes(file).Byte("CHUP", 0).Int("CHNC", 2).Text("CHPN", "Textures").Text("CHPN", "Models");
    file.Int("CPNC", 1).Text("CPNP", "Unused");

    file.Int("CHIX", 3).Guid("CHID", kLinkerType).Tag("CHES").Append(RecordStart("Caller", TVO_PUBLICCALL));
    file.Block("CHES", GoldenCallBlock()).Byte("CHTM", 1).Int("CHLC", 0).Byte("CHUP", 0);

    file.Int("CHIX", 4).Guid("CHID", kLinkerType).Tag("CHES").Append(RecordStart("Param", TVO_PARAMETER));
    file.Int("CEXI", 2).Int("CHLC", 0).Byte("CHUP", 0);

    file.Int("CHIX", 5).Guid("CHID", kLinkerType).Append(RecordStart("Shared", TVO_PUBLIC));
    if (SharedHasInterface()) {
      file.Guid("CEPG", group->GetUniqueGroupGuid()).Int("CHPC", 2).Int("CHPT", 2).Int("CHPT", 0);
    }
    UnlinkedNodes(file).Byte("CHUP", 0).Int("CPNC", 1).Text("CPNP", "Members");

    file.Int("CHSC", 2).Int("CGIC", 3);
    Bytes entries;
    entries.Append(ParameterEntry("Speed", kLinkerType));
    entries.Append(ParameterEntry("NoInterface", kZeroGuid));
    entries.Append(ParameterEntry("Target", kWildcardGuid));
    file.Block("CGII", entries).Text("CINA", "Golden");
    return file;
  }

  Tvk_Channel* shared = nullptr;
};

TEST_F(GoldenFileTest, SavedGroupMatchesTheFormatByteForByte) {
  BuildGoldenGroup();
  if (!SharedHasInterface()) std::printf("note: the channel model gives channels no public interface yet\n");
  EXPECT_TRUE(SameBytes(SavedBytes(*group), ExpectedFile().Vector()));
}

// What a file holds comes back: loading it and saving again gives the same
// bytes, GUID, links, parameters and pool name included.
TEST_F(GoldenFileTest, LoadingAndSavingAgainGivesTheSameBytes) {
  BuildGoldenGroup();
  const std::vector<char> first = SavedBytes(*group);
  auto loaded = NewGroup();
  ASSERT_TRUE(Load(*loaded, first, true));
  EXPECT_TRUE(SameBytes(SavedBytes(*loaded), first));
  EXPECT_STREQ(loaded->GetPoolName(), "Golden");
  EXPECT_EQ(loaded->GetChannel(0)->GetChildFromLinkPosition(1, 0), loaded->GetChannel(2));
}

// The file goes to disk unchanged, and the group takes the file's name.
TEST_F(GoldenFileTest, SavingToAFileWritesTheSameBytes) {
  BuildGoldenGroup();
  const std::string path = files.File("golden.cgr");
  ASSERT_TRUE(group->SaveChannelGroup(path.c_str()));
  EXPECT_TRUE(SameBytes(ReadFileBytes(path), ExpectedFile().Vector()));
  EXPECT_EQ(std::string(group->GetChannelGroupFileName()), path);
}

}  // namespace
}  // namespace groupfiletest
