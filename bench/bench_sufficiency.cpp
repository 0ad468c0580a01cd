// The sufficiency analysis on seeded random tables at 10 and 13 conditions:
// a crisp table of a few hundred cases in distinct configurations, and a
// fuzzy table of a few hundred cases, with an outcome that follows the rule
// A*B + ~C*D with some noise. Probabilistic test at proportion 0.65, with
// ASSUME and VERBOSE, report included. Counters: solution terms, extras.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "minimise/memory_budget.h"
#include "classic/min_result.h"
#include "classic/sufficiency.h"

namespace {

using namespace setcalc::classic;

// Builds the condition names C0, C1, ... up to C(n-1), in the same order as the bits of a
// configuration.
std::vector<std::string> names(unsigned n) {
    std::vector<std::string> result;
    for (unsigned i = 0; i < n; ++i) result.push_back("C" + std::to_string(i));
    return result;
}

// Bit i of c is condition i. The result is true when C0 and C1 are both 1, or when C2 is 0 and C3
// is 1. For example, c = 8 (only C3 set) gives true.
bool rule(std::uint32_t c) {
    const auto bit = [c](unsigned i) { return ((c >> i) & 1u) != 0; };
    return (bit(0) && bit(1)) || (!bit(2) && bit(3));
}

std::unique_ptr<ClassicTable> crispTable(unsigned n, unsigned cases) {
    // The seed depends on n, so the 10- and 13-condition tables differ but are the same on every
    // run.
    std::mt19937 rng(77u + n);
    auto table = std::make_unique<ClassicTable>(false, false);
    table->setConditionNames(names(n));
    table->setOutcomeName("Y");
    // Masks a random draw down to n bits; n = 10 gives 1023. This needs n below 32.
    const std::uint32_t full = (1u << n) - 1;
    for (unsigned i = 0; i < cases; ++i) {
        const auto c = static_cast<std::uint32_t>(rng()) & full;
        // The outcome is flipped from the rule when a second draw is a multiple of 10, about one
        // row in ten.
        const bool outcome = rule(c) != (rng() % 10 == 0);
        ConfigRow row;
        row.ones = c;
        // Each condition is in exactly one of ones and zeros.
        row.zeros = full & ~c;
        const std::uint32_t code = outcome ? kOutcome1 : kOutcome0;
        row.outcomes = outcomeBit(code);
        // Each row holds one case, counted under its outcome code.
        row.cases[code] = 1;
        row.codeClass = code;
        table->placeCrispRow(row);
        ++table->totalLines;
    }
    return table;
}

std::unique_ptr<ClassicTable> fuzzyTable(unsigned n, unsigned cases) {
    std::mt19937 rng(91u + n);
    auto table = std::make_unique<ClassicTable>(true, false);
    table->setConditionNames(names(n));
    table->setOutcomeName("Y");
    std::uniform_int_distribution<int> score(0, 100);
    for (unsigned i = 0; i < cases; ++i) {
        FuzzyRow row;
        row.caseNumber = i;
        for (unsigned j = 0; j < n; ++j) row.conditionScores[j] = score(rng);
        const auto& s = row.conditionScores;
        // The fuzzy form of the rule, using AND as min, OR as max and NOT as 100 minus. For scores
        // 40, 70, 90, 60 this gives max(40, min(10, 60)) = 40.
        const int fit = std::max(std::min(s[0], s[1]), std::min(100 - s[2], s[3]));
        // The noise score/5 - 5 runs from -5 to +15 before clamping, so a draw of 50 turns 40 into
        // 45.
        row.outcomeScore = std::clamp(fit + score(rng) / 5 - 5, 0, 100);
        table->fuzzyRows.push_back(row);
        ++table->rows;
        ++table->cases;
    }
    return table;
}

void runAnalysis(benchmark::State& state, bool fuzzy) {
    const auto n = static_cast<unsigned>(state.range(0));
    // The table is built once, outside the timed loop.
    auto table = fuzzy ? fuzzyTable(n, 300) : crispTable(n, 300);
    MinResult result(table.get());
    result.oneMatrixClasses = 1u << kClass1;
    result.sufficiencyProportion = 0.65;
    const SufficiencyOptions options{true, true, false};
    std::size_t solution = 0;
    std::size_t extras = 0;
    // Every iteration reruns the analysis and the report on the same result. The counters keep the
    // last iteration's sizes.
    for (auto _ : state) {
        MemoryBudget budget = MemoryBudget::forThisMachine();
        runSufficiencyAnalysis(result, options, budget);
        solution = result.implicants.size();
        extras = result.extras.size();
        std::ostringstream report;
        printSufficiencyReport(report, result, options);
        benchmark::DoNotOptimize(report.str());
    }
    state.counters["solution"] = static_cast<double>(solution);
    state.counters["extras"] = static_cast<double>(extras);
}

void BM_SufficiencyCrisp(benchmark::State& state) { runAnalysis(state, false); }
void BM_SufficiencyFuzzy(benchmark::State& state) { runAnalysis(state, true); }

BENCHMARK(BM_SufficiencyCrisp)->Arg(10)->Arg(13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SufficiencyFuzzy)->Arg(10)->Arg(13)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
