// One frame in which 1,000 parents each reach the 100 members of one pool
// through a single link to a pool user, beside the same frame over ordinary
// links (each parent linked to the 100 channels directly). A frame without a
// change of the pool resolves the laid-out links; a change of membership
// costs the frame that notices it and the next one, which lays the 1,000
// parents out again, so that case is measured as a pair of frames against a
// pair of ordinary frames.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <EngineCore/channel/ChannelInternal.h>
#include <EngineCore/channel/ChannelPoolManagement.h>
#include <EngineCore/channel/ChildLinks.h>
#include <EngineCore/channel/Tvk_Channel.h>
#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>

#include "BenchEngine.h"

namespace {

constexpr int kParents = 1000;
constexpr int kMembers = 100;

// A member calculates once per pass; a parent sums what its links reach.
class ValueChannel : public Tvk_Channel {
 public:
  explicit ValueChannel(std::uint64_t weight) : weight_(weight) {}
  std::uint64_t Value() {
    if (CheckRenderCount()) value_ = value_ * 31 + weight_;
    return value_;
  }

 private:
  std::uint64_t weight_;
  std::uint64_t value_ = 0;
};

class ParentChannel : public Tvk_Channel {
 public:
  ParentChannel() { SetChildCreateType(ChildCreation(), 0); }
  void CallChannel() override {
    std::uint64_t sum = 0;
    const int runLength = GetChildCount() - 1;  // the position node comes last
    for (int i = 0; i < runLength; ++i)
      if (auto* member = static_cast<ValueChannel*>(GetChild(i))) sum += member->Value();
    total_ = sum;
  }
  std::uint64_t Total() const { return total_; }

 private:
  std::uint64_t total_ = 0;
};

// The start channel calls every parent.
class RootChannel : public ParentChannel {
 public:
  void CallChannel() override {
    for (int i = 0; i < GetChildCount() - 1; ++i) GetChild(i)->CallChannel();
  }
};

enum class Links { kOrdinary, kPool };

// An engine with two registered groups: the members, and the parents with
// their root (and the pool user).
class PoolFrame {
 public:
  explicit PoolFrame(Links links) {
    EngineInterface* engine = engine_.Get();
    pools_ = engine->engineInterfaceExt->GetChannelPoolManagement();
    members_ = engine->CreateNewGroup("members", false, 0);
    for (int m = 0; m < kMembers; ++m) AddMember();
    Tvk_ChannelGroup* parents = engine->CreateNewGroup("parents", false, 0);
    auto* root = new RootChannel;
    parents->AddChannel(root);
    parents->SetStartChannel(root->GetChannelIDIndexNr());
    if (links == Links::kPool) {
      user_ = new ValueChannel(0);
      parents->AddChannel(user_);
      user_->SetChannelInterfaceType(TVO_CUSTOMCHANNELGET);
      user_->SetIfUsePoolChannel(true);
      channelInternal.AddPoolToChannel(user_, "Pool");
    }
    for (int p = 0; p < kParents; ++p) {
      auto* parent = new ParentChannel;
      parents->AddChannel(parent);
      root->SetChild(parent, -1, 0);
      if (links == Links::kPool) {
        parent->SetChild(user_, -1, 0);
      } else {
        for (ValueChannel* member : memberList_) parent->SetChild(member, -1, 0);
      }
      parents_.push_back(parent);
    }
    parentsGroup_ = parents;
    Frame();  // the pool links are laid out here ...
    Frame();  // ... and used from here on
  }

  std::uint64_t Frame() {
    engine_.NextFrame();
    parentsGroup_->CallStartChannel();
    return parents_.back()->Total();
  }

  // One member more, or the last one added less.
  void ChangeMembership() {
    if (extra_) {
      members_->RemoveChannel(extra_);
      extra_ = nullptr;
    } else {
      extra_ = AddMember();
    }
  }

  // What the frames reached: every parent one value per member.
  bool ReachesEveryMember() const { return parents_.front()->GetChildCount() - 1 == kMembers + (extra_ ? 1 : 0); }
  const void* FirstPoolChannelRecord() const {
    ChannelPoolInfo* info = user_ ? channelInternal.GetChannelPoolInfo(user_) : nullptr;
    return info ? info->items.GetItem(0) : nullptr;
  }

 private:
  ValueChannel* AddMember() {
    auto* member = new ValueChannel(static_cast<std::uint64_t>(memberList_.size() + 1));
    members_->AddChannel(member);
    pools_->CreatePoolItem("Pool", member);
    memberList_.push_back(member);
    return member;
  }

  BenchEngine engine_;
  ChannelPoolManagement* pools_;
  Tvk_ChannelGroup* members_;
  Tvk_ChannelGroup* parentsGroup_ = nullptr;
  ValueChannel* user_ = nullptr;
  ValueChannel* extra_ = nullptr;
  std::vector<ValueChannel*> memberList_;
  std::vector<ParentChannel*> parents_;
};

// Items are member values reached.
void BM_OrdinaryLinksFrame(benchmark::State& state) {
  PoolFrame frame(Links::kOrdinary);
  for (auto _ : state) benchmark::DoNotOptimize(frame.Frame());
  state.SetItemsProcessed(state.iterations() * kParents * kMembers);
}

void BM_PoolLinksFrame(benchmark::State& state) {
  PoolFrame frame(Links::kPool);
  if (!frame.ReachesEveryMember()) state.SkipWithError("the pool links were not laid out");
  const void* record = frame.FirstPoolChannelRecord();
  for (auto _ : state) benchmark::DoNotOptimize(frame.Frame());
  // The pool channels were looked up once, before the measured frames.
  if (frame.FirstPoolChannelRecord() != record) state.SkipWithError("a frame without a change rebuilt the pool");
  state.SetItemsProcessed(state.iterations() * kParents * kMembers);
}

void BM_OrdinaryLinksTwoFrames(benchmark::State& state) {
  PoolFrame frame(Links::kOrdinary);
  for (auto _ : state) {
    benchmark::DoNotOptimize(frame.Frame());
    benchmark::DoNotOptimize(frame.Frame());
  }
  state.SetItemsProcessed(state.iterations() * 2 * kParents * kMembers);
}

// A member joins or leaves before the first frame, which notices it; the
// second frame lays out the 1,000 parents again and reaches every member.
void BM_PoolLinksTwoFramesWithChange(benchmark::State& state) {
  PoolFrame frame(Links::kPool);
  for (auto _ : state) {
    frame.ChangeMembership();
    benchmark::DoNotOptimize(frame.Frame());
    benchmark::DoNotOptimize(frame.Frame());
  }
  if (!frame.ReachesEveryMember()) state.SkipWithError("the parents were not laid out again");
  state.SetItemsProcessed(state.iterations() * 2 * kParents * kMembers);
}

BENCHMARK(BM_OrdinaryLinksFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PoolLinksFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrdinaryLinksTwoFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PoolLinksTwoFramesWithChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
