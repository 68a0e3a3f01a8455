// SortAscending of a 100,000-row value column in a table of four columns,
// run by a Lua script against the array table plug-in, beside its baseline:
// std::sort of the same values (largest first) with the same permutation
// applied to four plain vectors. Both start every iteration from the same
// shuffled rows.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <EngineCore/engine/EngineInterface.h>
#include <EngineCore/engine/EngineInterfaceExt.h>
#include <EngineCore/foundation/Diagnostics.h>
#include <EngineCore/group/Tvk_ChannelGroup.h>
#include <EngineCore/plugins/ArrayTables.h>
#include <EngineCore/plugins/Tvo_ArrayTableChannel.h>
#include <EngineCore/plugins/Tvo_Lua.h>

#include "BenchEngine.h"

namespace {

constexpr int kRows = 100000;

// The rows every iteration starts from.
struct Rows {
  std::vector<float> score;
  std::vector<std::int32_t> rank;
  std::vector<std::string> name;
  std::vector<float> time;
};

Rows MakeRows() {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(0.0f, 1000.0f);
  Rows rows;
  for (int i = 0; i < kRows; ++i) {
    rows.score.push_back(value(random));
    rows.rank.push_back(i);
    rows.name.push_back("player " + std::to_string(i));
    rows.time.push_back(value(random));
  }
  return rows;
}

const Rows& StartRows() {
  static const Rows rows = MakeRows();
  return rows;
}

// An engine over the build's engine directory with one array table of four
// columns and a Lua channel that sorts it.
class BenchWorld {
 public:
  BenchWorld() : bench_(VARNEL_ENGINE_DIR), engine_(bench_.Get()) {
    Tvk_ChannelGroup* group = engine_->CreateNewGroup("Bench", false, -1);
    auto* tableChannel = static_cast<Tvo_ArrayTableChannel*>(engine_->InitChannelFromType(kArrayTableType, group, true));
    lua_ = static_cast<Tvo_Lua*>(engine_->InitChannelFromType(kLuaScriptType, group, true));
    if (!tableChannel || !lua_) return;
    table_ = tableChannel->GetTable();
    table_->SetName("Scores");
    table_->AddColumn("Score", kValueColumnKind, kZeroGuid);
    table_->AddColumn("Rank", kWordColumnKind, kZeroGuid);
    table_->AddColumn("Name", kTextColumnKind, kZeroGuid);
    table_->AddColumn("Time", kValueColumnKind, kZeroGuid);
    Reset();
    ready_ = lua_->SetScript(
        "function CallChannel() local t = vlib.GetTable('Scores') t:SortAscending(t:GetColumn('Score')) end");
  }

  // Puts the start rows back into the table.
  void Reset() {
    const Rows& rows = StartRows();
    for (int i = 0; i < kRows; ++i) {
      const auto at = static_cast<std::size_t>(i);
      Cell(0, i)->SetData(&rows.score[at], sizeof(float));
      Cell(1, i)->SetValue(rows.rank[at]);
      Cell(2, i)->SetData(rows.name[at].c_str(), static_cast<int>(rows.name[at].size() + 1));
      Cell(3, i)->SetData(&rows.time[at], sizeof(float));
    }
  }
  bool Ready() const { return ready_; }
  bool Sort() { return lua_->RunScriptCall(); }
  float TopScore() {
    float top = 0;
    std::memcpy(&top, Cell(0, 0)->GetData(), sizeof top);
    return top;
  }

 private:
  ArrayCell* Cell(int column, int row) {
    ArrayColumn* c = table_->GetColumnAt(column);
    c->CreateCell(row);
    return c->GetCell(row);
  }

  BenchEngine bench_;
  EngineInterface* engine_;
  Tvo_Lua* lua_ = nullptr;
  ArrayTable* table_ = nullptr;
  bool ready_ = false;
};

void LuaSortAscending(benchmark::State& state) {
  BenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("the table or the Lua channel did not start");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    world.Reset();
    state.ResumeTiming();
    if (!world.Sort()) state.SkipWithError("the sort failed");
  }
  benchmark::DoNotOptimize(world.TopScore());
}
BENCHMARK(LuaSortAscending)->Unit(benchmark::kMillisecond);

template <class T>
void Permute(std::vector<T>& column, const std::vector<int>& order) {
  std::vector<T> moved(column.size());
  for (std::size_t k = 0; k < order.size(); ++k) moved[k] = std::move(column[static_cast<std::size_t>(order[k])]);
  column.swap(moved);
}

void StdSortWithPermutation(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Rows rows = StartRows();
    state.ResumeTiming();
    std::vector<int> order(kRows);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      return rows.score[static_cast<std::size_t>(a)] > rows.score[static_cast<std::size_t>(b)];
    });
    Permute(rows.score, order);
    Permute(rows.rank, order);
    Permute(rows.name, order);
    Permute(rows.time, order);
    benchmark::DoNotOptimize(rows.score.front());
  }
}
BENCHMARK(StdSortWithPermutation)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
