// One frame of a channel graph: 100,000 channels, fan-out 4 through one
// multi-link position each, a DAG in which most channels have two parents, so
// every channel is reached through GetChild up to twice and calculates once
// thanks to CheckRenderCount. Beside it the same shape built from plain C++
// objects with a virtual call and a visited stamp: the cost of the engine's
// child lookup and pass test over the bare minimum; and the engine's own
// channels walked by that plain code, which parts the cost of the channels'
// layout from the cost of the engine's code.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <EngineCore/channel/ChannelInternal.h>
#include <EngineCore/channel/ChildLinks.h>
#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/foundation/DllInterface.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>

#include "BenchEngine.h"

namespace {

constexpr int kFullGraph = 100000;
// A graph small enough to stay in the caches: the cost of the code path alone.
constexpr int kCachedGraph = 1000;
constexpr int kFanOut = 4;

// Children of channel i: 2i+1 .. 2i+4, so channel j > 2 is reached from two
// parents and the graph is a DAG rooted at 0.
template <class Link>
void ForEachEdge(int channelCount, Link link) {
  for (int parent = 0; parent < channelCount; ++parent)
    for (int k = 1; k <= kFanOut; ++k) {
      const int child = 2 * parent + k;
      if (child < channelCount) link(parent, child);
    }
}

std::uint64_t Mix(std::uint64_t sum, std::uint64_t value) { return sum * 31 + value; }

// ---- the engine's channels -----------------------------------------------------

class WalkChannel : public Tvk_Channel {
 public:
  explicit WalkChannel(std::uint64_t weight) : weight_(weight), value_(0) { SetChildCreateType(ChildCreation(), 0); }
  void CallChannel() override {
    if (!CheckRenderCount()) return;
    std::uint64_t sum = weight_;
    // With one multi-link position the run is nodes 0..n-1 and its position
    // node comes last.
    const int runLength = GetChildCount() - 1;
    for (int i = 0; i < runLength; ++i) {
      Tvk_Channel* child = GetChild(i);
      child->CallChannel();
      sum = Mix(sum, static_cast<WalkChannel*>(child)->value_);
    }
    value_ = sum;
  }
  // The same walk over the same objects with none of the engine's code: the
  // nodes are read directly and a stamp of its own marks the pass. Virtual,
  // as every call of a channel is. What this costs over the plain graph is
  // the cost of the channels' layout alone.
  virtual void LayoutOnlyCall(std::uint32_t pass) {
    if (visited_ == pass) return;
    visited_ = pass;
    std::uint64_t sum = weight_;
    const int runLength = GetChildCount() - 1;
    for (int i = 0; i < runLength; ++i) {
      auto* child = static_cast<WalkChannel*>(GetChildInfo(i)->channel);
      child->LayoutOnlyCall(pass);
      sum = Mix(sum, child->value_);
    }
    value_ = sum;
  }
  std::uint64_t Value() const { return value_; }

 private:
  std::uint64_t weight_;
  std::uint64_t value_;
  std::uint32_t visited_ = 0;
};

// A started engine with one registered group holding the graph.
class EngineGraph {
 public:
  explicit EngineGraph(int channelCount) {
    group_ = engine_.Get()->CreateNewGroup("walk", false, 0);
    channels_.reserve(channelCount);
    // Placed slot by slot, as the group file loader does: AddChannel looks for
    // the channel and for the lowest hole first, which for 100,000 channels
    // costs more than the whole measurement.
    for (int i = 0; i < channelCount; ++i) {
      auto* channel = new WalkChannel(static_cast<std::uint64_t>(i));
      group_->SetChannel(channel, i);
      channelInternal.SetChannelIDIndexNr(channel, i);
      channelInternal.SetChannelGroup(channel, group_);
      channels_.push_back(channel);
    }
    ForEachEdge(channelCount, [this](int parent, int child) { channels_[parent]->SetChild(channels_[child], -1, 0); });
    group_->SetStartChannel(0);
  }

  // The engine's frame: advance the count, then call the start channel.
  std::uint64_t Frame() {
    engine_.NextFrame();
    group_->CallStartChannel();
    return channels_[0]->Value();
  }
  std::uint64_t LayoutOnlyFrame() {
    channels_[0]->LayoutOnlyCall(++pass_);
    return channels_[0]->Value();
  }
  bool HasGroupIndex() const { return group_->GetGroupIndex() != -1; }

 private:
  BenchEngine engine_;
  Tvk_ChannelGroup* group_;
  std::vector<WalkChannel*> channels_;
  std::uint32_t pass_ = 0;
};

// ---- the plain baseline -----------------------------------------------------------

class PlainNode {
 public:
  explicit PlainNode(std::uint64_t weight) : weight_(weight) {}
  virtual ~PlainNode() = default;
  virtual void Call(std::uint32_t pass) {
    if (visited_ == pass) return;
    visited_ = pass;
    std::uint64_t sum = weight_;
    for (PlainNode* child : children_) {
      child->Call(pass);
      sum = Mix(sum, child->value_);
    }
    value_ = sum;
  }
  std::vector<PlainNode*> children_;
  std::uint64_t Value() const { return value_; }

 private:
  std::uint64_t weight_;
  std::uint64_t value_ = 0;
  std::uint32_t visited_ = 0;
};

class PlainGraph {
 public:
  explicit PlainGraph(int channelCount) {
    nodes_.reserve(channelCount);
    for (int i = 0; i < channelCount; ++i) nodes_.push_back(std::make_unique<PlainNode>(static_cast<std::uint64_t>(i)));
    ForEachEdge(channelCount, [this](int parent, int child) { nodes_[parent]->children_.push_back(nodes_[child].get()); });
  }
  std::uint64_t Frame() {
    nodes_[0]->Call(++pass_);
    return nodes_[0]->Value();
  }

 private:
  std::vector<std::unique_ptr<PlainNode>> nodes_;
  std::uint32_t pass_ = 0;
};

// The argument is the number of channels; items are channels calculated.
void BM_EngineChannelWalk(benchmark::State& state) {
  const int channelCount = static_cast<int>(state.range(0));
  EngineGraph graph(channelCount);
  if (!graph.HasGroupIndex()) state.SkipWithError("the group is not registered");
  // A fast walk that skips channels or calculates them twice gives another
  // sum than the plain graph of the same shape.
  if (graph.Frame() != PlainGraph(channelCount).Frame())
    state.SkipWithError("the walk's result differs from the plain graph's");
  for (auto _ : state) benchmark::DoNotOptimize(graph.Frame());
  state.SetItemsProcessed(state.iterations() * channelCount);
}

// The engine's channels, links and placement walked by plain code.
void BM_EngineLayoutPlainWalk(benchmark::State& state) {
  const int channelCount = static_cast<int>(state.range(0));
  EngineGraph graph(channelCount);
  if (graph.LayoutOnlyFrame() != PlainGraph(channelCount).Frame())
    state.SkipWithError("the walk's result differs from the plain graph's");
  for (auto _ : state) benchmark::DoNotOptimize(graph.LayoutOnlyFrame());
  state.SetItemsProcessed(state.iterations() * channelCount);
}

void BM_PlainObjectWalk(benchmark::State& state) {
  const int channelCount = static_cast<int>(state.range(0));
  PlainGraph graph(channelCount);
  for (auto _ : state) benchmark::DoNotOptimize(graph.Frame());
  state.SetItemsProcessed(state.iterations() * channelCount);
}

BENCHMARK(BM_EngineChannelWalk)->Arg(kFullGraph)->Arg(kCachedGraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineLayoutPlainWalk)->Arg(kFullGraph)->Arg(kCachedGraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainObjectWalk)->Arg(kFullGraph)->Arg(kCachedGraph)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
