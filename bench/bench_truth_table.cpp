// Truth table construction for k = 12 and k = 16 conditions over 5,000 fuzzy
// cases: the engine's construction (on all cores and on one), and for scale
// the plain loop it must match (row by row, every case; k = 12 only, since it
// takes seconds at k = 16).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "analysis/truth_table.h"
#include "../tests/analysis/plain_truth_table.h"

namespace {

constexpr std::size_t kCases = 5000;

struct FuzzyData {
    std::vector<setcalc::Column> conditions;
    setcalc::Column outcome;
};

// Membership scores drawn uniformly from (0, 1): no case is ever fully out of
// a configuration, so nothing can be skipped.
FuzzyData makeData(std::size_t k) {
    std::mt19937 random(20240601u + static_cast<unsigned>(k));
    std::uniform_real_distribution<float> score(0.0f, 1.0f);
    FuzzyData data;
    data.conditions.assign(k, setcalc::Column(kCases));
    for (auto& column : data.conditions) {
        for (float& v : column) v = score(random);
    }
    data.outcome.resize(kCases);
    for (float& v : data.outcome) v = score(random);
    return data;
}

std::vector<setcalc::TruthTableRow> plainLoop(const FuzzyData& data) {
    return setcalc::testing::plainTruthTable(data.conditions, data.outcome);
}

void BM_TruthTable(benchmark::State& state) {
    const FuzzyData data = makeData(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto rows = setcalc::computeTruthTableRows(data.conditions, data.outcome);
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_TruthTableOneThread(benchmark::State& state) {
    const FuzzyData data = makeData(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto rows = setcalc::computeTruthTableRows(data.conditions, data.outcome, 1);
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_PlainLoop(benchmark::State& state) {
    const FuzzyData data = makeData(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto rows = plainLoop(data);
        benchmark::DoNotOptimize(rows.data());
    }
}

}  // namespace

BENCHMARK(BM_TruthTable)->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TruthTableOneThread)->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainLoop)->Arg(12)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
