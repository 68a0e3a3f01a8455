// A frame that passes through 1,000 resolved public calls, each handing one
// argument to the component group it calls, against the same walk through
// ordinary links. Both walks visit a reader channel 1,000 times, and each
// visit calculates (the public calls start a new pass in the component group
// every time) and reads one value channel: through a parameter channel of
// the component, or linked directly.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include <EngineCore/channel/ChannelInternal.h>
#include <EngineCore/channel/ChildLinks.h>
#include <EngineCore/channel/PublicCallInfo.h>
#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/foundation/BoundedText.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>

#include "BenchEngine.h"

namespace {

constexpr int kCalls = 1000;
constexpr GUID kValueType{0xBE7C0001, 0x0001, 0x0001, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kReaderType{0xBE7C0002, 0x0002, 0x0002, {1, 2, 3, 4, 5, 6, 7, 8}};

std::uint64_t Mix(std::uint64_t sum, std::uint64_t value) { return sum * 31 + value; }

// A channel of a chosen type with one multi-link position taking any type.
class BenchChannel : public Tvk_Channel {
 public:
  BenchChannel(const GUID& type, std::uint64_t value) : value_(value) {
    type_.guid = type;
    type_.baseGuid = type;
    SetChildCreateType(ChildCreation(), 0);
  }
  ChannelType GetChannelType() override { return type_; }
  std::uint64_t Value() const { return value_; }

 protected:
  ChannelType type_;
  std::uint64_t value_;
};

// Reads its one child once per pass.
class Reader : public BenchChannel {
 public:
  explicit Reader(std::uint64_t weight) : BenchChannel(kReaderType, weight), weight_(weight) {}
  void CallChannel() override {
    if (!CheckRenderCount()) return;
    auto* value = static_cast<BenchChannel*>(GetChild(0));
    value_ = Mix(weight_, value ? value->Value() : 0);
  }

 private:
  std::uint64_t weight_;
};

// Calls every child it links, in order, and mixes what they calculated.
class Root : public BenchChannel {
 public:
  Root() : BenchChannel(kReaderType, 0) {}
  void CallChannel() override {
    std::uint64_t sum = 0;
    const int runLength = GetChildCount() - 1;
    for (int i = 0; i < runLength; ++i) {
      auto* reader = static_cast<BenchChannel*>(GetChild(i));
      reader->CallChannel();
      sum = Mix(sum, reader->Value());
    }
    value_ = sum;
  }
};

template <class T, class... Args>
T* AddTo(Tvk_ChannelGroup* group, Args&&... args) {
  T* channel = new T(std::forward<Args>(args)...);
  group->AddChannel(channel);
  return channel;
}

// The root links 1,000 readers, each linking its own value channel.
class OrdinaryWalk {
 public:
  OrdinaryWalk() {
    Tvk_ChannelGroup* group = engine_.Get()->CreateNewGroup("Walk", false, 0);
    root_ = AddTo<Root>(group);
    for (int i = 0; i < kCalls; ++i) {
      auto* reader = AddTo<Reader>(group, 1);
      reader->SetChild(AddTo<BenchChannel>(group, kValueType, static_cast<std::uint64_t>(i)), -1, 0);
      root_->SetChild(reader, -1, 0);
    }
  }
  std::uint64_t Frame() {
    engine_.NextFrame();
    root_->CallChannel();
    return root_->Value();
  }

 private:
  BenchEngine engine_;
  Root* root_;
};

// The root links 1,000 public calls to the one reader of a component group,
// each passing its own value channel as the component's one parameter.
class PublicCallWalk {
 public:
  PublicCallWalk() {
    Tvk_ChannelGroup* component = engine_.Get()->CreateNewGroup("Component", false, 0);
    ParameterInterfaceInfo parameter{};
    CopyText(parameter.name, "Value", kParameterNameMaxChars);
    parameter.typeGuid = kValueType;
    component->AddParameterInfo(parameter);
    auto* reader = AddTo<Reader>(component, 1);
    auto* argument = AddTo<BenchChannel>(component, kValueType, 0);
    argument->SetChannelInterfaceType(TVO_PARAMETER);
    reader->SetChild(argument, -1, 0);
    reader->SetChannelName("Reader");
    reader->SetChannelInterfaceType(TVO_PUBLIC);

    Tvk_ChannelGroup* caller = engine_.Get()->CreateNewGroup("Caller", false, 0);
    root_ = AddTo<Root>(caller);
    PublicCallInfo info;
    CopyText(info.channelName, "Reader", sizeof info.channelName - 1);
    CopyText(info.poolName, "Component", sizeof info.poolName - 1);
    info.autoLoadGroup = 0;
    for (int i = 0; i < kCalls; ++i) {
      auto* call = AddTo<BenchChannel>(caller, kReaderType, 0);
      call->SetChannelInterfaceType(TVO_PUBLICCALL);
      channelInternal.SetPublicCallInfo(call, info);
      resolved_ += channelInternal.GetPublicChannelForPublicCall(call, false) == reader;
      call->SetChild(AddTo<BenchChannel>(caller, kValueType, static_cast<std::uint64_t>(i)), -1, 0);
      root_->SetChild(call, -1, 0);
    }
  }
  std::uint64_t Frame() {
    engine_.NextFrame();
    root_->CallChannel();
    return root_->Value();
  }
  bool AllResolved() const { return resolved_ == kCalls; }

 private:
  BenchEngine engine_;
  Root* root_;
  int resolved_ = 0;
};

// Items are reader visits.
void BM_WalkThroughOrdinaryLinks(benchmark::State& state) {
  OrdinaryWalk walk;
  for (auto _ : state) benchmark::DoNotOptimize(walk.Frame());
  state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_WalkThroughPublicCalls(benchmark::State& state) {
  PublicCallWalk walk;
  if (!walk.AllResolved()) state.SkipWithError("a public call did not resolve");
  for (auto _ : state) benchmark::DoNotOptimize(walk.Frame());
  state.SetItemsProcessed(state.iterations() * kCalls);
}

BENCHMARK(BM_WalkThroughOrdinaryLinks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalkThroughPublicCalls)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
