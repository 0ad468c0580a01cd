// Minimisation of seeded random crisp tables, prime implicant chart included:
// (a) a realistic outcome, a fixed rule of three short terms, with a few
// hundred observed configurations; (b) coin-flip outcomes on a quarter of all
// configurations. Each as a parsimonious (remainders true) and a complex
// analysis. Counters: prime implicants, chart columns, peak resident memory.
// The Engine* cases run the whole "QM" command of the classic engine on the
// same tables read with "READTK", solution report included.
// The Session* cases time a whole parsimonious session per iteration, from
// "READTK" to the printed solution, on tables whose outcome is an OR of three
// random conjunctions of 2 to 3 literals, one case per distinct observed
// configuration; Stages2000Rows times the stages of "QM" on the same tables
// apart; ReadRows times "READTK" alone on many distinct rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "classic/classic_engine.h"
#include "minimise/memory_budget.h"
#include "minimise/pi_chart.h"
#include "minimise/prime_implicants.h"
#include "seeded_tables.h"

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

// A seeded table of `observed` distinct configurations of n conditions, in
// random order, as "READTK" rows.
std::string sessionRows(unsigned n, std::uint32_t observed, std::uint32_t seed) {
    std::string rows;
    rows.reserve(static_cast<std::size_t>(observed) * (2 * n + 2));
    for (const setcalc::bench::SeededRow& row : setcalc::bench::seededRows(n, observed, seed)) {
        for (unsigned i = 0; i < n; ++i) rows += ((row.configuration >> i) & 1u) != 0 ? "1," : "0,";
        rows += row.outcome ? "1\n" : "0\n";
    }
    return rows;
}

std::string sessionHead(unsigned n) {
    std::string head = "TTABLE\nDV Y\nIV";
    for (unsigned i = 0; i < n; ++i) head += " C" + std::to_string(i);
    return head + "\nREADTK\n";
}

// Runs `session` through a fresh classic engine; the replies go to `out`.
ClassicEngine* runSession(const std::string& session, std::ostream& out, std::ostream& diagnostics,
                          std::unique_ptr<std::istringstream>& input, std::unique_ptr<setcalc::LineReader>& reader,
                          std::unique_ptr<ClassicEngine>& engine) {
    input = std::make_unique<std::istringstream>(session);
    reader = std::make_unique<setcalc::LineReader>(*input);
    engine = std::make_unique<ClassicEngine>(*reader, out, diagnostics);
    std::string line;
    while (reader->read(line, 254) == setcalc::LineStatus::Ok) engine->executeClassicCommand(line);
    return engine.get();
}

// Counts what it is given.
class CountingBuffer : public std::streambuf {
public:
    std::size_t bytes = 0;

protected:
    int overflow(int c) override {
        ++bytes;
        return c;
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        bytes += static_cast<std::size_t>(n);
        return n;
    }
};

void parsimoniousSession(benchmark::State& state, std::uint32_t observed) {
    const auto n = static_cast<unsigned>(state.range(0));
    const std::string session = sessionHead(n) + sessionRows(n, observed, 7000u + n) +
                                "LGXENDOFDATA\nSUMMARY\nMINIMIZE\n1MAT 1\n0MAT 0\n-MAT L\nQM\n";
    CountingBuffer counter;
    std::ostream out(&counter);
    std::size_t terms = 0;
    bool stopped = false;
    resetPeakMemory();
    for (auto _ : state) {
        std::ostringstream diagnostics;
        std::unique_ptr<std::istringstream> input;
        std::unique_ptr<setcalc::LineReader> reader;
        std::unique_ptr<ClassicEngine> engine;
        runSession(session, out, diagnostics, input, reader, engine);
        const MinResult* result = engine->state().currentResult();
        stopped = engine->state().stopped || result == nullptr;
        terms = result == nullptr ? 0 : result->implicants.size();
    }
    if (stopped) {
        state.SkipWithError("minimiser stopped");
        return;
    }
    state.counters["solution_terms"] = static_cast<double>(terms);
    state.counters["reply_bytes"] = static_cast<double>(counter.bytes / state.iterations());
    state.counters["peak_MB"] = peakMemoryMegabytes();
}

void Session2000Rows(benchmark::State& state) { parsimoniousSession(state, 2000); }
void Session300Rows(benchmark::State& state) { parsimoniousSession(state, 300); }

BENCHMARK(Session2000Rows)->Arg(16)->Arg(18)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(Session300Rows)->Arg(29)->Unit(benchmark::kMillisecond);

// The stages of "QM" on the tables of Session2000Rows, each timed apart:
// the prime search (in the rounds' order, with cover lists, leaving out the
// implicants the chart's first pass removes: `chart_rows` are the others),
// the chart made from the cover lists, its reduction, and the automatic
// selection. The `_ms` counters are milliseconds per iteration; the stages'
// sum is the time.
void Stages2000Rows(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto n = static_cast<unsigned>(state.range(0));
    std::vector<setcalc::bench::SeededRow> rows = setcalc::bench::seededRows(n, 2000, 7000u + n);
    // The table keeps its rows in increasing order of configuration.
    std::sort(rows.begin(), rows.end(), [](const setcalc::bench::SeededRow& a, const setcalc::bench::SeededRow& b) {
        return a.configuration < b.configuration;
    });
    const std::uint32_t full = (1u << n) - 1;
    MinimiserInput input;
    input.conditions = n;
    input.remaindersTrue = true;
    input.onlyCoveringPrimes = true;
    input.skipDominatedPrimes = true;
    for (const setcalc::bench::SeededRow& row : rows) {
        input.rows.push_back({row.configuration, full & ~row.configuration, 0, row.outcome});
        if (row.outcome) input.columns.push_back({row.configuration, full & ~row.configuration});
    }
    double search = 0, build = 0, reduce = 0, select = 0;
    std::size_t chartRows = 0;
    std::size_t chosen = 0;
    const auto millisecondsSince = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    resetPeakMemory();
    for (auto _ : state) {
        MemoryBudget budget = MemoryBudget::forThisMachine();
        Clock::time_point start = Clock::now();
        MinimiserOutput out = findPrimeImplicants(input, budget);
        search += millisecondsSince(start);
        if (out.status != MinimiserStatus::Ok) {
            state.SkipWithError("minimiser stopped");
            return;
        }
        start = Clock::now();
        std::optional<ChartMatrix> chart =
            ChartMatrix::fromCovers(std::move(out.coverStart), std::move(out.coverColumns), input.columns, budget,
                                    out.firstPass ? &*out.firstPass : nullptr);
        build += millisecondsSince(start);
        if (!chart) {
            state.SkipWithError("chart too large");
            return;
        }
        start = Clock::now();
        chart->reduce(nullptr, &out.primes);
        reduce += millisecondsSince(start);
        start = Clock::now();
        const std::vector<ChartMatrix::Choice> choices = chart->automaticSelection();
        select += millisecondsSince(start);
        benchmark::DoNotOptimize(choices.data());
        chartRows = out.primes.size();
        chosen = choices.size();
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["search_ms"] = search / iterations;
    state.counters["chart_ms"] = build / iterations;
    state.counters["reduce_ms"] = reduce / iterations;
    state.counters["select_ms"] = select / iterations;
    state.counters["chart_rows"] = static_cast<double>(chartRows);
    state.counters["solution_terms"] = static_cast<double>(chosen);
    state.counters["peak_MB"] = peakMemoryMegabytes();
}

BENCHMARK(Stages2000Rows)->Arg(16)->Arg(18)->Arg(20)->Unit(benchmark::kMillisecond);

// "READTK" of distinct 20-condition rows in random order.
void ReadRows(benchmark::State& state) {
    const auto rows = static_cast<std::uint32_t>(state.range(0));
    const std::string session = sessionHead(20) + sessionRows(20, rows, 424242u) + "LGXENDOFDATA\n";
    NullBuffer discard;
    std::ostream out(&discard);
    std::uint32_t distinct = 0;
    resetPeakMemory();
    for (auto _ : state) {
        std::ostringstream diagnostics;
        std::unique_ptr<std::istringstream> input;
        std::unique_ptr<setcalc::LineReader> reader;
        std::unique_ptr<ClassicEngine> engine;
        runSession(session, out, diagnostics, input, reader, engine);
        distinct = engine->state().currentTable()->distinctRows;
    }
    if (distinct != rows) state.SkipWithError("rows were merged or lost");
    state.counters["peak_MB"] = peakMemoryMegabytes();
}

BENCHMARK(ReadRows)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
