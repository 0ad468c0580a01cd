// Reading many cases into a crisp table and summarising it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "classic/classic_table.h"
#include "classic/data_files.h"
#include "classic/summary.h"

namespace {

using setcalc::classic::ClassicTable;

// Cases with `conditions` random crisp values and a random outcome.
std::vector<std::vector<char>> randomCases(std::size_t cases, std::size_t conditions) {
    // A fixed seed gives the same cases on every run.
    std::mt19937 generator(42);
    std::bernoulli_distribution coin(0.5);
    std::vector<std::vector<char>> lines(cases);
    for (auto& line : lines) {
        // The loop runs conditions + 1 times, and the extra last character is the outcome, so 8
        // conditions give lines of 9 characters.
        for (std::size_t i = 0; i <= conditions; ++i) line.push_back(coin(generator) ? '1' : '0');
    }
    return lines;
}

void BM_BuildCrispRows(benchmark::State& state) {
    const auto conditions = static_cast<std::size_t>(state.range(1));
    const auto lines = randomCases(static_cast<std::size_t>(state.range(0)), conditions);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < conditions; ++i) names.push_back("C" + std::to_string(i));
    for (auto _ : state) {
        // A fresh table each iteration keeps rows from piling up across iterations, so each pass
        // reads the same number of cases.
        auto table = std::make_unique<ClassicTable>(false, false);
        table->setConditionNames(names);
        for (const auto& line : lines) {
            // All but the last character become the condition values and the last is the outcome;
            // copying that prefix happens inside the timed loop.
            setcalc::classic::buildCrispRow(*table, std::vector<char>(line.begin(), line.end() - 1), line.back());
        }
        setcalc::classic::summariseTable(*table);
        benchmark::DoNotOptimize(table->rows);
    }
    // Items are cases, so the first argument pair counts 10,000 per iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildCrispRows)->Args({10000, 8})->Args({100000, 12})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
