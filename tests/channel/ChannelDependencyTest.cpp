// Collecting the channel types and libraries a channel needs.

#include <EngineCore/channel/ChannelDependency.h>
#include <EngineCore/foundation/Tvk_String.h>

#include "ChannelTestSupport.h"

namespace channeltest {
namespace {

// A type guid that no channel here reports. Adding it as a dependency must leave the list
// unchanged.
inline constexpr GUID kUnknownType{0x0BADC0DE, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};

// Records what a channel type would create or load while it runs.
class DependentChannel : public TestChannel {
 public:
  DependentChannel(ChannelType type, std::vector<const char*> libraries)
      : TestChannel("dependent", type), libraries_(std::move(libraries)) {}
  // Counts each call, then adds the libraries in their given order with duplicates kept, and
  // finally adds a dependency on kUnknownType.
  void DoDependencyInit(Tvk_List* dependencies) override {
    ++initCalls;
    for (const char* library : libraries_) AddDLLDepend(library, dependencies);
    AddChannelGuidDepend(kUnknownType, dependencies);
  }
  int initCalls = 0;

 private:
  std::vector<const char*> libraries_;
};

// The list as "GUIDTEXT:lib,lib" entries, and deletes its records.
class DependencyList {
 public:
  // The list holds raw ChannelDependency pointers, and this destructor deletes each of them.
  ~DependencyList() {
    for (int i = 0; i < list.GetItemCount(); ++i) delete static_cast<ChannelDependency*>(list.GetItem(i));
  }
  // For example, a record of type A with libraries x.dll and y.dll reads as A's GuidText, a colon,
  // then "x.dll,y.dll".
  std::vector<std::string> Entries() const {
    std::vector<std::string> entries;
    for (int i = 0; i < list.GetItemCount(); ++i) {
      const auto* dependency = static_cast<ChannelDependency*>(list.GetItem(i));
      std::string entry = GuidText(dependency->typeGuid) + ":";
      for (int n = 0; n < dependency->dllNames.GetItemCount(); ++n) {
        if (n) entry += ",";
        entry += static_cast<Tvk_String*>(dependency->dllNames.GetItem(n))->GetString();
      }
      entries.push_back(entry);
    }
    return entries;
  }
  Tvk_List list;
};

class ChannelDependencyTest : public ChannelTest {};

TEST_F(ChannelDependencyTest, EachTypeOnceInOrderWithItsLibraries) {
  auto* first = Make<DependentChannel>(MakeType(kTypeA, kBaseOfA), std::vector<const char*>{"x.dll", "x.dll"});
  auto* second = Make<DependentChannel>(MakeType(kTypeB, kTypeB), std::vector<const char*>{"y.dll"});
  DependencyList deps;
  // Calling first, second, then first again records one entry per type in first-seen order. The
  // third call finds type A's record already there and does not run DoDependencyInit again.
  channelInternal.GetChannelDepenency(first, &deps.list);
  channelInternal.GetChannelDepenency(second, &deps.list);
  channelInternal.GetChannelDepenency(first, &deps.list);
  const std::vector<std::string> expected = {GuidText(kTypeA) + ":x.dll,x.dll", GuidText(kTypeB) + ":y.dll"};
  EXPECT_EQ(deps.Entries(), expected) << "a library named twice is recorded twice; an unknown type not at all";
  EXPECT_EQ(first->initCalls, 1) << "a recorded type is not asked again";
}

// Channels of this base type are asked before their own record exists too.
TEST_F(ChannelDependencyTest, SpecialBaseTypeIsAskedFirst) {
  auto* channel = Make<DependentChannel>(MakeType(kTypeA, kDependencyFirstBaseType), std::vector<const char*>{"z.dll"});
  DependencyList deps;
  // Init runs twice, yet z.dll appears once, because the call made before type A's record exists
  // has nowhere to put its library.
  channelInternal.GetChannelDepenency(channel, &deps.list);
  EXPECT_EQ(channel->initCalls, 2);
  EXPECT_EQ(deps.Entries(), std::vector<std::string>{GuidText(kTypeA) + ":z.dll"});
}

TEST_F(ChannelDependencyTest, NothingToCollectInto) {
  auto* channel = Make<DependentChannel>(MakeType(kTypeA, kBaseOfA), std::vector<const char*>{"x.dll"});
  // With no list to fill, the channel is never asked for its dependencies.
  channelInternal.GetChannelDepenency(channel, nullptr);
  EXPECT_EQ(channel->initCalls, 0);
  DependencyList deps;
  // Direct adds into an empty list find no record of type A and are dropped, whether the library
  // is named or null, and the type dependency is dropped too.
  channel->AddDLLDepend("x.dll", &deps.list);
  channel->AddDLLDepend(nullptr, &deps.list);
  channel->AddChannelGuidDepend(kUnknownType, &deps.list);
  EXPECT_TRUE(deps.Entries().empty()) << "no record of the channel's own type to add to";
}

}  // namespace
}  // namespace channeltest
