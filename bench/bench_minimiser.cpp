// Minimisation of seeded random crisp tables, prime implicant chart included:
// (a) a realistic outcome, a fixed rule of three short terms, with a few
// hundred observed configurations; (b) coin-flip outcomes on a quarter of all
// configurations. Each as a parsimonious (remainders true) and a complex
// analysis. Counters: prime implicants, chart columns, peak resident memory.
// The Engine* cases run the whole "QM" command of the classic engine on the
// same tables read with "READTK", solution report included.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "classic/classic_engine.h"
#include "classic/memory_budget.h"
#include "classic/pi_chart.h"
#include "classic/prime_implicants.h"

namespace {

using namespace setcalc::classic;

struct Table {
    MinimiserInput input;
    std::vector<TermMasks> columns;  // the true rows
};

// The rule of the realistic tables: A*B + ~C*D + E*~F*G.
bool rule(std::uint32_t c) {
    const auto bit = [c](unsigned i) { return ((c >> i) & 1u) != 0; };
    return (bit(0) && bit(1)) || (!bit(2) && bit(3)) || (bit(4) && !bit(5) && bit(6));
}

Table makeTable(unsigned n, bool realistic, bool parsimonious) {
    std::mt19937 rng(1000u * n + (realistic ? 1u : 2u));
    const std::uint32_t configurations = 1u << n;
    const std::uint32_t full = configurations - 1;
    const std::uint32_t observed = realistic ? std::min<std::uint32_t>(300, configurations / 4) : configurations / 4;
    // A random sample of distinct configurations, in increasing order as the
    // table keeps its rows.
    std::vector<std::uint32_t> all(configurations);
    std::iota(all.begin(), all.end(), 0u);
    std::shuffle(all.begin(), all.end(), rng);
    all.resize(observed);
    std::sort(all.begin(), all.end());
    Table table;
    table.input.conditions = n;
    table.input.remaindersTrue = parsimonious;
    for (std::uint32_t c : all) {
        const bool outcome = realistic ? rule(c) : (rng() & 1u) != 0;
        table.input.rows.push_back({c, full & ~c, 0, outcome});
        if (outcome) table.columns.push_back({c, full & ~c});
    }
    return table;
}

// Peak resident memory since the last reset, in megabytes (Linux).
void resetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

double peakMemoryMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        unsigned long kilobytes = 0;
        if (std::sscanf(line.c_str(), "VmHWM: %lu kB", &kilobytes) == 1) return static_cast<double>(kilobytes) / 1024.0;
    }
    return 0.0;
}

void minimise(benchmark::State& state, bool realistic, bool parsimonious) {
    const auto n = static_cast<unsigned>(state.range(0));
    const Table table = makeTable(n, realistic, parsimonious);
    std::size_t primes = 0;
    std::size_t chosen = 0;
    resetPeakMemory();
    for (auto _ : state) {
        MemoryBudget budget = MemoryBudget::forThisMachine();
        const MinimiserOutput out = findPrimeImplicants(table.input, budget);
        if (out.status != MinimiserStatus::Ok) {
            state.SkipWithError("minimiser stopped");
            return;
        }
        std::optional<ChartMatrix> chart = ChartMatrix::build(out.primes, table.columns, budget);
        if (!chart) {
            state.SkipWithError("chart too large");
            return;
        }
        chart->reduce();
        const std::vector<ChartMatrix::Choice> choices = chart->automaticSelection();
        benchmark::DoNotOptimize(choices.data());
        primes = out.primes.size();
        chosen = choices.size();
    }
    state.counters["primes"] = static_cast<double>(primes);
    state.counters["columns"] = static_cast<double>(table.columns.size());
    state.counters["solution_terms"] = static_cast<double>(chosen);
    state.counters["peak_MB"] = peakMemoryMegabytes();
}

// Discards what it is given.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void engineQM(benchmark::State& state, bool realistic, bool parsimonious) {
    const auto n = static_cast<unsigned>(state.range(0));
    const Table table = makeTable(n, realistic, parsimonious);
    std::ostringstream session;
    session << "TTABLE\nDV Y\nIV";
    for (unsigned i = 0; i < n; ++i) session << " C" << i;
    session << "\nREADTK\n";
    for (const MinimiserRow& row : table.input.rows) {
        for (unsigned i = 0; i < n; ++i) session << (((row.ones >> i) & 1u) != 0 ? "1," : "0,");
        session << (row.inTrueSet ? "1" : "0") << '\n';
    }
    session << "LGXENDOFDATA\n";
    std::istringstream input(session.str());
    NullBuffer discard;
    std::ostream out(&discard);
    std::ostringstream diagnostics;
    setcalc::LineReader reader(input);
    ClassicEngine engine(reader, out, diagnostics);
    std::string line;
    while (reader.read(line, 254) == setcalc::LineStatus::Ok) engine.executeClassicCommand(line);
    for (const char* command : {"SUMMARY", "MINIMIZE", "1MAT 1"}) engine.executeClassicCommand(command);
    if (parsimonious) engine.executeClassicCommand("-MAT L");
    resetPeakMemory();
    for (auto _ : state) engine.executeClassicCommand("QM");
    const MinResult* result = engine.state().currentResult();
    if (engine.state().stopped || result == nullptr) {
        state.SkipWithError("minimiser stopped");
        return;
    }
    state.counters["solution_terms"] = static_cast<double>(result->implicants.size());
    state.counters["peak_MB"] = peakMemoryMegabytes();
}

void RealisticParsimonious(benchmark::State& state) { minimise(state, true, true); }
void RealisticComplex(benchmark::State& state) { minimise(state, true, false); }
void HardParsimonious(benchmark::State& state) { minimise(state, false, true); }
void HardComplex(benchmark::State& state) { minimise(state, false, false); }

BENCHMARK(RealisticParsimonious)->Arg(8)->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(RealisticComplex)->Arg(8)->Arg(12)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(HardParsimonious)->Arg(8)->Arg(10)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(HardComplex)->Arg(8)->Arg(10)->Arg(12)->Unit(benchmark::kMillisecond);

void EngineRealisticParsimonious(benchmark::State& state) { engineQM(state, true, true); }
void EngineHardParsimonious(benchmark::State& state) { engineQM(state, false, true); }
void EngineHardComplex(benchmark::State& state) { engineQM(state, false, false); }

BENCHMARK(EngineRealisticParsimonious)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineHardParsimonious)->Arg(12)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineHardComplex)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
