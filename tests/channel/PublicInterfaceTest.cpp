// What passes through a public call: the link positions it offers (a
// placeholder while unresolved, one per parameter or interface item once
// resolved), the arguments its parent links there, which the called group's
// parameter channels answer during a call, and interface changes.

#include <EngineCore/channel/PublicCallInfo.h>
#include <EngineCore/foundation/BoundedText.h>

#include "ChannelTestSupport.h"

namespace channeltest {
namespace {

inline constexpr GUID kTypeC{0xC0000003, 0x0003, 0x0003, {3, 3, 3, 3, 3, 3, 3, 3}};

class PublicInterfaceTest : public ChannelTest {
 protected:
  // The component: pool "Parts" with parameters Stiffness (A), Target (B)
  // and Gain (C), and its public channel "Spring", which links a parameter
  // channel for Target.
  void BuildParts() {
    parts = engine->CreateNewGroup("Parts", false, 0);
    AddParameter("Stiffness", kTypeA);
    AddParameter("Target", kTypeB);
    AddParameter("Gain", kTypeC);
    spring = Add<TestChannel>(parts, "Spring");
    spring->SetChildCreateType(ChildCreation(), 0);
    target = Add<TestChannel>(parts, "target parameter");
    target->SetChannelInterfaceType(TVO_PARAMETER);
    channelInternal.SetParameterInfo(target, 1);
    spring->SetChild(target, -1, 0);
    spring->SetChannelInterfaceType(TVO_PUBLIC);
    parts->CheckPublicChannels();
  }
  void AddParameter(const char* name, const GUID& type) {
    ParameterInterfaceInfo info{};
    CopyText(info.name, name, kParameterNameMaxChars);
    info.typeGuid = type;
    parts->AddParameterInfo(info);
  }
  template <class T, class... Args>
  T* Add(Tvk_ChannelGroup* group, Args&&... args) {
    T* channel = new T(std::forward<Args>(args)...);
    group->AddChannel(channel);
    return channel;
  }
  TestChannel* Call(const char* pool = "Parts", const char* name = "Spring") {
    TestChannel* call = Add<TestChannel>(caller, "call");
    call->SetChannelInterfaceType(TVO_PUBLICCALL);
    PublicCallInfo info;
    CopyText(info.channelName, name, sizeof info.channelName - 1);
    CopyText(info.poolName, pool, sizeof info.poolName - 1);
    info.autoLoadGroup = 0;
    channelInternal.SetPublicCallInfo(call, info);
    return call;
  }
  // What the public channel's parameter channel answers while `call` is
  // being used by its parent.
  Tvk_Channel* ArgumentDuringCall(TestChannel* call) {
    TestChannel* parent = Add<TestChannel>(caller, "parent");
    parent->SetChildCreateType(ChildCreation(), 0);
    const int node = parent->SetChild(call, -1, 0);
    EXPECT_EQ(parent->GetChild(node), spring);
    return spring->GetChild(0);
  }
  std::string PositionName(Tvk_Channel* call, int position) {
    ChildCreation* creation = channelInternal.GetChildCreateType(call, position);
    return creation ? creation->childName : "(none)";
  }

  Tvk_ChannelGroup* caller = engine->CreateNewGroup("Caller", false, 0);
  Tvk_ChannelGroup* parts = nullptr;
  TestChannel* spring = nullptr;
  TestChannel* target = nullptr;
};

TEST_F(PublicInterfaceTest, EachParameterIsOfferedAtItsOwnPosition) {
  BuildParts();
  TestChannel* call = Call();
  ASSERT_EQ(channelInternal.GetChildCreationCount(call), 3);
  EXPECT_EQ(PositionName(call, 1), "Target");
  EXPECT_EQ(channelInternal.GetChildCreateType(call, 3), nullptr);

  TestChannel* wrongType = Add<TestChannel>(caller, "a");
  Sink().Clear();
  EXPECT_EQ(call->SetChild(wrongType, 0, 1), -1);
  EXPECT_TRUE(Sink().Contains("This channel was unable to be linked. The type of the channel was not accepted at "
                              "this link position"));
  TestChannel* argument = Add<TestChannel>(caller, "b", MakeType(kTypeB, kTypeB));
  EXPECT_EQ(call->SetChild(argument, 0, 1), 1);
  EXPECT_TRUE(HasValidNodeLayout(*call));

  EXPECT_EQ(spring->GetChild(0), nullptr) << "no call yet";
  EXPECT_EQ(ArgumentDuringCall(call), argument);

  channelInternal.ReCreateChildInterface(call);
  EXPECT_EQ(LayoutOf(*call), "S0 S1 S2") << "every position rebuilt, every link gone";
}

// An argument is itself resolved: here a public call into another group.
TEST_F(PublicInterfaceTest, AnArgumentMayItselfBeAPublicCall) {
  BuildParts();
  Tvk_ChannelGroup* other = engine->CreateNewGroup("Other", false, 0);
  TestChannel* level = Add<TestChannel>(other, "Level");
  level->SetChannelInterfaceType(TVO_PUBLIC);
  TestChannel* inner = Call("Other", "Level");
  TestChannel* call = Call();
  // A position checks the type of the channel linked there, the inner call
  // itself; a wildcard parameter takes it.
  ParameterInterfaceInfo any{};
  CopyText(any.name, "Any", kParameterNameMaxChars);
  any.typeGuid = kWildcardGuid;
  parts->SetParameterInfo(any, 1);
  ASSERT_EQ(call->SetChild(inner, 0, 1), 1);
  EXPECT_EQ(ArgumentDuringCall(call), level);
}

TEST_F(PublicInterfaceTest, AnInterfaceChoosesAndOrdersTheOfferedParameters) {
  BuildParts();
  channelInternal.AddInterfaceItem(spring, 2);
  channelInternal.AddInterfaceItem(spring, 0);
  ASSERT_TRUE(channelInternal.GetIfUsePublicInterface(spring));
  EXPECT_EQ(channelInternal.GetPublicInterfaceCount(spring), 2);
  EXPECT_EQ(channelInternal.GetPublicInterfaceItemNr(spring, 1), 0);
  EXPECT_EQ(channelInternal.GetPublicInterfaceItemNr(spring, 2), -1);

  TestChannel* call = Call();
  ASSERT_EQ(channelInternal.GetChildCreationCount(call), 2);
  EXPECT_EQ(PositionName(call, 0), "Gain");
  EXPECT_EQ(PositionName(call, 1), "Stiffness");
  EXPECT_EQ(channelInternal.GetChildCreateType(call, 2), nullptr);
  const std::pair<int, int> translations[] = {{2, 0}, {0, 1}, {1, -1}, {3, -1}};
  for (const auto& [parameter, position] : translations)
    EXPECT_EQ(channelInternal.TranslateGroupInterfaceNr(call, parameter), position) << parameter;
  EXPECT_EQ(ArgumentDuringCall(call), nullptr) << "Target is not offered";
}

// Links made while the public channel was missing wait in the placeholder
// run, each at the target channel naming its link position; they move there,
// with what the host stored on them, once the public channel appears.
TEST_F(PublicInterfaceTest, PlaceholderLinksMoveToTheirPositionsWithTheirData) {
  TestChannel* call = Call();
  EXPECT_EQ(channelInternal.GetChildCreationCount(call), 1);
  TestChannel* stiffness = Add<TestChannel>(caller, "stiffness");
  TestChannel* targetValue = Add<TestChannel>(caller, "targetValue", MakeType(kTypeB, kTypeB));
  ASSERT_EQ(call->SetChild(targetValue, -1, 1), 1);
  ASSERT_EQ(call->SetChild(stiffness, 5, 0), 0);
  EXPECT_EQ(LayoutOf(*call), "stiffness targetValue M0");
  call->GetChildInfo(0)->linkData = 10;
  call->GetChildInfo(1)->linkData = 11;

  BuildParts();
  EXPECT_EQ(channelInternal.GetChildCreationCount(call), 3);
  channelInternal.GetChildCreateType(call, 0);
  EXPECT_EQ(LayoutOf(*call), "S0=stiffness S1=targetValue");
  EXPECT_EQ(call->GetChildInfo(0)->linkData, 10);
  EXPECT_EQ(call->GetChildInfo(1)->linkData, 11);
  EXPECT_TRUE(HasValidNodeLayout(*call));
  EXPECT_EQ(ArgumentDuringCall(call), targetValue);
}

// The first call after the public channel appeared finds the waiting links
// at the positions the interface gives their parameters.
TEST_F(PublicInterfaceTest, TheFirstCallSeesWaitingLinksInInterfaceOrder) {
  TestChannel* call = Call();
  TestChannel* stiffness = Add<TestChannel>(caller, "stiffness");
  TestChannel* targetValue = Add<TestChannel>(caller, "targetValue", MakeType(kTypeB, kTypeB));
  ASSERT_EQ(call->SetChild(targetValue, -1, 0), 0);
  ASSERT_EQ(call->SetChild(stiffness, -1, 1), 1);
  BuildParts();
  channelInternal.AddInterfaceItem(spring, 1);
  channelInternal.AddInterfaceItem(spring, 0);
  EXPECT_EQ(ArgumentDuringCall(call), targetValue);
  EXPECT_EQ(LayoutOf(*call), "S0=targetValue S1=stiffness");
}

// A change of the interface of a pool throws away the positions and links
// of the calls into it; they are rebuilt from the new interface.
TEST_F(PublicInterfaceTest, InterfaceChangesDropThePositionsOfCallsIntoThePool) {
  BuildParts();
  for (int item : {4, 5, 6}) channelInternal.AddInterfaceItem(spring, item);
  TestChannel* call = Call();
  auto positionsKept = [&] {
    channelInternal.GetChildCreateType(call, 0);
    const bool kept = call->GetChildCount() > 0;
    call->SetChildCreationCount(0);
    return kept;
  };
  ASSERT_FALSE(positionsKept()) << "items naming no parameter offer nothing";

  channelInternal.SwapInterfaceItems(spring, 0, -2);
  std::vector<int> items;
  for (int i = 0; i < channelInternal.GetPublicInterfaceCount(spring); ++i)
    items.push_back(channelInternal.GetPublicInterfaceItemNr(spring, i));
  EXPECT_EQ(items, (std::vector<int>{5, 6, 4}));

  channelInternal.RemoveInterfaceItem(spring, 2);
  channelInternal.RemoveInterfaceItem(spring, 1);
  channelInternal.RemoveInterfaceItem(spring, 0);
  channelInternal.AddInterfaceItem(spring, 1);
  channelInternal.AddInterfaceItem(spring, 0);
  channelInternal.GetChildCreateType(call, 0);
  ASSERT_GT(call->GetChildCount(), 0);
  for (int second : {1, -1}) {
    channelInternal.SwapInterfaceItems(spring, 1, second);
    EXPECT_GT(call->GetChildCount(), 0) << "nothing swapped, nobody told";
  }
  channelInternal.SwapInterfaceItems(spring, 0, 1);
  EXPECT_EQ(call->GetChildCount(), 0);
  EXPECT_EQ(PositionName(call, 0), "Stiffness");

  channelInternal.RemoveInterfaceItem(spring, 0);
  EXPECT_EQ(call->GetChildCount(), 0);
  EXPECT_EQ(channelInternal.GetChildCreationCount(call), 1);
  EXPECT_EQ(PositionName(call, 0), "Target");
}

// An interface is valid only in the group it was made in: in another group
// it is reported and its calls fall back to that group's parameters.
TEST_F(PublicInterfaceTest, AnInterfaceFromAnotherGroupIsIgnored) {
  BuildParts();
  channelInternal.AddInterfaceItem(spring, 2);
  Tvk_ChannelGroup* moved = engine->CreateNewGroup("Moved", false, 0);
  ASSERT_TRUE(parts->TransferChannel(spring->GetChannelIDIndexNr(), moved));
  ParameterInterfaceInfo one{};
  one.typeGuid = kTypeA;
  moved->AddParameterInfo(one);
  Sink().Clear();
  TestChannel* call = Call("Moved");
  EXPECT_EQ(channelInternal.GetChildCreationCount(call), 1);
  EXPECT_TRUE(Sink().Contains("Error public channel has different channel group guid!"));
  EXPECT_EQ(channelInternal.GetChildCreateType(call, 0)->channelType.guid, kTypeA);

  // Adding an item replaces the stale interface, items and all.
  channelInternal.AddInterfaceItem(spring, 0);
  EXPECT_TRUE(channelInternal.GetIfUsePublicInterface(spring));
  EXPECT_EQ(channelInternal.GetPublicInterfaceCount(spring), 1);
}

TEST_F(PublicInterfaceTest, AChannelOutsideAnyGroupGetsNoInterface) {
  TestChannel* loose = Make<TestChannel>("loose");
  channelInternal.AddInterfaceItem(loose, 1);
  EXPECT_EQ(Sink().TextsOfType(kMessageError),
            std::vector<std::string>{
                "ChannelInternal::CreatePublicInterface error creating interface no channel group in channel"});
  EXPECT_EQ(channelInternal.GetPublicInterfaceCount(loose), 0);
  EXPECT_FALSE(channelInternal.GetIfUsePublicInterface(loose));
}

}  // namespace
}  // namespace channeltest
