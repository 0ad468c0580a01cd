// The subset/superset table and the coincidence report for k = 14 chosen
// literals over 2,000 fuzzy cases: 16,383 terms, each one pass over the
// cases. The table is timed with the grid of dialog 141 filled, as the user
// first sees it.
#include <benchmark/benchmark.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "relations/set_coincidence.h"
#include "relations/sub_super_solution_dialog.h"
#include "relations/subset_superset.h"
#include "ui/script_toolkit.h"

namespace {

// The case count stays fixed while the number of literals varies, so only k changes the work.
constexpr std::size_t kCases = 2000;

// Conditions C0 .. C{k-1} and the outcome Y, scores uniform in [0, 1] with
// three decimals, every second condition chosen negated.
struct Setup {
    setcalc::DataSet data;
    std::vector<std::string> literals;
};

void makeData(Setup& setup, std::size_t k) {
    // Seeding with k gives each argument its own reproducible data set.
    std::mt19937 random(20240601u + static_cast<unsigned>(k));
    std::uniform_int_distribution<int> score(0, 1000);
    std::ostringstream block;
    block << "data\n";
    for (std::size_t c = 0; c < k; ++c) block << "C" << c << ",";
    block << "Y\n";
    for (std::size_t i = 0; i < kCases; ++i) {
        // The loop writes k + 1 columns, the last being Y; an integer draw of 0..1000 divided by
        // 1000 gives three decimals, so a draw of 437 becomes 0.437.
        for (std::size_t c = 0; c <= k; ++c) block << (c > 0 ? "," : "") << score(random) / 1000.0;
        block << "\n";
    }
    block << "ENDOFDATA\n";
    std::istringstream in(block.str());
    setcalc::LineReader reader(in);
    std::ostringstream diagnostics;
    // Reading stops at the ENDOFDATA line, and any complaints go to a local stream that nothing
    // reads.
    setup.data.read(reader, diagnostics);
    // Odd indices are negated, so k = 14 gives C0, ~C1, C2, ... ~C13.
    for (std::size_t c = 0; c < k; ++c) setup.literals.push_back((c % 2 == 1 ? "~C" : "C") + std::to_string(c));
}

void BM_SubsetSupersetTable(benchmark::State& state) {
    Setup setup;
    makeData(setup, static_cast<std::size_t>(state.range(0)));
    std::ostringstream sink;
    setcalc::ui::NoUserToolkit toolkit(sink);
    for (auto _ : state) {
        // Each iteration works on a copy, so the outcome, conditions and dropped cases of one pass
        // do not carry into the next; the copy is timed too.
        setcalc::DataSet data = setup.data;
        data.chooseOutcome("Y");
        data.chooseConditions(setup.literals);
        data.dropMissingCasesSelected(nullptr);
        const std::vector<setcalc::SubSuperRow> rows = setcalc::analyseSubsetSuperset(data, setup.literals);
        setcalc::SubSuperSolutionDialog dialog(rows, data.outcomeName(), sink, sink);
        dialog.attach(toolkit);
        // Filling the grid here is what this benchmark times beside the analysis.
        dialog.onInitDialog();
        benchmark::DoNotOptimize(dialog.table().rowCount());
    }
}

// The measures alone, without the grid.
void BM_SubsetSupersetMeasures(benchmark::State& state) {
    Setup setup;
    makeData(setup, static_cast<std::size_t>(state.range(0)));
    // The choices are made once before the loop, so only the analysis itself is timed.
    setup.data.chooseOutcome("Y");
    setup.data.chooseConditions(setup.literals);
    setup.data.dropMissingCasesSelected(nullptr);
    for (auto _ : state) {
        const std::vector<setcalc::SubSuperRow> rows = setcalc::analyseSubsetSuperset(setup.data, setup.literals);
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_SetCoincidence(benchmark::State& state) {
    Setup setup;
    makeData(setup, static_cast<std::size_t>(state.range(0)));
    // Coincidence takes the literals directly with no outcome or conditions chosen, and writing
    // the report lines is timed along with it.
    for (auto _ : state) {
        const std::vector<setcalc::CoincidenceResult> results =
            setcalc::analyseSetCoincidence(setup.data, setup.literals);
        std::ostringstream out;
        setcalc::writeCoincidenceLines(out, results);
        benchmark::DoNotOptimize(out.str().size());
    }
}

}  // namespace

// Real time is reported, wall clock rather than the CPU time of the main thread.
BENCHMARK(BM_SubsetSupersetTable)->Arg(14)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SubsetSupersetMeasures)->Arg(14)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetCoincidence)->Arg(14)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
