// Minimal models of rule-based tables: the outcome is the union of three
// seeded random conjunctions of two or three literals, observed on 2,000
// distinct configurations with one case each, remainders as don't cares.
// QMModels times "QMMODELS" alone after one "QM"; QMAndModels both commands.
// Counters: prime implicants, chart columns, models and their size, and for
// QMModels the peak resident memory of its runs above what the session held
// before them (Linux only).
//
// Charts researchers bring, each timed as "QMMODELS" alone after one "QM":
// Fuzzy12x10000 (the coded truth table of 12 fuzzy conditions and 10,000
// cases), CrispRule16x100000 (A*B + C*~D observed on 100,000 random cases),
// Random200Rows (200 random rows of 16 conditions, remainders as don't
// cares) and CyclicBlocks22 (22 independent cycles, 2^22 minimal models).
// Counters as above, plus proven (1 when the minimum size is proven),
// lower_bound, stopped (1 at the time limit) and at_least (1 when the count
// is a lower bound).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <bit>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "classic/classic_engine.h"

namespace {

using namespace setcalc::classic;

struct Literal {
    unsigned condition;
    bool plain;
};

// The table as "READTK" rows, in increasing order of configuration.
std::string tableSession(unsigned n) {
    std::mt19937 rng(4242u + n);
    std::vector<std::vector<Literal>> rule(3);
    for (auto& conjunction : rule) {
        std::vector<unsigned> conditions(n);
        std::iota(conditions.begin(), conditions.end(), 0u);
        std::shuffle(conditions.begin(), conditions.end(), rng);
        const unsigned size = 2 + rng() % 2;
        for (unsigned i = 0; i < size; ++i) conjunction.push_back({conditions[i], (rng() & 1u) != 0});
    }
    const auto outcome = [&](std::uint32_t c) {
        return std::any_of(rule.begin(), rule.end(), [c](const std::vector<Literal>& conjunction) {
            return std::all_of(conjunction.begin(), conjunction.end(),
                               [c](Literal l) { return (((c >> l.condition) & 1u) != 0) == l.plain; });
        });
    };
    std::vector<std::uint32_t> observed;
    std::vector<char> seen(std::size_t{1} << n, 0);
    while (observed.size() < 2000) {
        const auto c = static_cast<std::uint32_t>(rng() & ((1u << n) - 1));
        if (seen[c] == 0) {
            seen[c] = 1;
            observed.push_back(c);
        }
    }
    std::sort(observed.begin(), observed.end());
    std::ostringstream session;
    session << "TTABLE\nDV Y\nIV";
    for (unsigned i = 0; i < n; ++i) session << " C" << i;
    session << "\nREADTK\n";
    for (std::uint32_t c : observed) {
        for (unsigned i = 0; i < n; ++i) session << (((c >> i) & 1u) != 0 ? "1," : "0,");
        session << (outcome(c) ? "1" : "0") << '\n';
    }
    session << "LGXENDOFDATA\nSUMMARY\nMINIMIZE\n1MAT 1\n-MAT L\n";
    return session.str();
}

// Reads the table into a fresh engine and leaves it ready for "QM".
struct Session {
    explicit Session(unsigned n) : Session(tableSession(n)) {}
    explicit Session(const std::string& commands)
        : input(commands), reader(input), out(&text), engine(reader, out, diagnostics) {
        std::string line;
        while (reader.read(line, 254) == setcalc::LineStatus::Ok) engine.executeClassicCommand(line);
    }

    std::istringstream input;
    setcalc::LineReader reader;
    std::stringbuf text;  // emptied before each timed command
    std::ostream out;
    std::ostringstream diagnostics;
    ClassicEngine engine;
};

void countersOf(benchmark::State& state, Session& session) {
    MinResult* result = session.engine.state().currentResult();
    if (session.engine.state().stopped || result == nullptr || !result->allPrimesKnown) {
        state.SkipWithError("minimiser stopped");
        return;
    }
    std::size_t columns = 0;
    for (const ConfigRow& row : result->table->crispRows) columns += row.codeClass == kClass1 ? 1 : 0;
    state.counters["primes"] = static_cast<double>(result->allPrimes.size());
    state.counters["columns"] = static_cast<double>(columns);
    // The models of the last run: lines "Mk: term + term ...".
    std::istringstream lines(session.text.str());
    std::string line;
    std::size_t models = 0;
    std::size_t terms = 0;
    while (std::getline(lines, line)) {
        if (line.size() < 2 || line[0] != 'M' || line[1] < '0' || line[1] > '9') continue;
        ++models;
        terms = 1 + static_cast<std::size_t>(std::count(line.begin(), line.end(), '+'));
    }
    state.counters["models"] = static_cast<double>(models);
    state.counters["model_terms"] = static_cast<double>(terms);
    const std::string text = session.text.str();
    state.counters["stopped"] = text.find("\nSearch stopped at the time limit") != std::string::npos ? 1 : 0;
    state.counters["proven"] = text.find("\nMinimum size: not proven") == std::string::npos ? 1 : 0;
    state.counters["at_least"] = text.find("\nModels: at least") != std::string::npos ? 1 : 0;
    const std::size_t bound = text.find("no cover has fewer than ");
    if (bound != std::string::npos) state.counters["lower_bound"] = std::stod(text.substr(bound + 24));
}

// The process's resident memory ("VmRSS") or its peak ("VmHWM") in MiB, or -1.
double residentMiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    }
    return -1.0;
}

void QMModels(benchmark::State& state) {
    Session session(static_cast<unsigned>(state.range(0)));
    session.engine.executeClassicCommand("QM");
    // Hands freed memory back, then resets the peak to what is resident now.
    malloc_trim(0);
    const bool peakReset = static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5" << std::flush);
    const double before = residentMiB("VmRSS");
    for (auto _ : state) {
        session.text.str(std::string());
        session.engine.executeClassicCommand("QMMODELS");
    }
    countersOf(state, session);
    if (peakReset && before >= 0.0) state.counters["peak_extra_MiB"] = residentMiB("VmHWM") - before;
}

void QMAndModels(benchmark::State& state) {
    Session session(static_cast<unsigned>(state.range(0)));
    for (auto _ : state) {
        session.text.str(std::string());
        session.engine.executeClassicCommand("QM");
        session.engine.executeClassicCommand("QMMODELS");
    }
    countersOf(state, session);
}

BENCHMARK(QMModels)->Arg(16)->Arg(18)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(QMAndModels)->Arg(16)->Arg(18)->Arg(20)->Unit(benchmark::kMillisecond);

// ---- Charts researchers bring.

// "READTK" rows of `n` conditions "C0".."Cn-1" from configurations and codes.
std::string readRows(unsigned n, const std::vector<std::pair<std::uint32_t, char>>& rows, const std::string& matrices) {
    std::ostringstream session;
    session << "TTABLE\nDV Y\nIV";
    for (unsigned i = 0; i < n; ++i) session << " C" << i;
    session << "\nREADTK\n";
    for (const auto& [c, code] : rows) {
        for (unsigned i = 0; i < n; ++i) session << (((c >> i) & 1u) != 0 ? "1," : "0,");
        session << code << '\n';
    }
    session << "LGXENDOFDATA\nSUMMARY\nMINIMIZE\n" << matrices;
    return session.str();
}

// 12 conditions, 10,000 cases: memberships uniform in [0, 1] and the outcome
// max(min(C0, C1), min(C2, 1 - C3)) plus uniform noise in [-0.15, 0.15],
// clipped, all rounded to two decimals. A configuration with a case (all
// memberships off 0.5, the case in it above) is coded 1 when its raw
// consistency, the sum over all cases of min(membership, outcome) over the sum
// of memberships, is above 0.8, else 0; the rest are remainders, left out as
// for the complex solution.
std::string fuzzySession() {
    constexpr unsigned n = 12;
    constexpr unsigned cases = 10000;
    std::mt19937_64 rng(12);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> noise(-0.15, 0.15);
    const auto round2 = [](double v) { return std::round(v * 100.0) / 100.0; };
    std::vector<std::array<double, n>> member(cases);
    std::vector<double> outcome(cases);
    for (unsigned k = 0; k < cases; ++k) {
        for (double& m : member[k]) m = round2(unit(rng));
        const auto& m = member[k];
        const double y = std::max(std::min(m[0], m[1]), std::min(m[2], 1.0 - m[3])) + noise(rng);
        outcome[k] = round2(std::clamp(y, 0.0, 1.0));
    }
    std::vector<double> agree(1u << n, 0.0);
    std::vector<double> total(1u << n, 0.0);
    std::vector<unsigned> inRow(1u << n, 0);
    for (unsigned k = 0; k < cases; ++k) {
        std::uint32_t row = 0;
        bool placed = true;
        for (unsigned i = 0; i < n; ++i) {
            placed = placed && member[k][i] != 0.5;
            row |= (member[k][i] > 0.5 ? 1u : 0u) << i;
        }
        if (placed) ++inRow[row];
        for (std::uint32_t r = 0; r < (1u << n); ++r) {
            double m = 1.0;
            for (unsigned i = 0; i < n && m > 0.0; ++i)
                m = std::min(m, ((r >> i) & 1u) != 0 ? member[k][i] : 1.0 - member[k][i]);
            agree[r] += std::min(m, outcome[k]);
            total[r] += m;
        }
    }
    std::vector<std::pair<std::uint32_t, char>> rows;
    for (std::uint32_t r = 0; r < (1u << n); ++r)
        if (inRow[r] > 0) rows.push_back({r, agree[r] / total[r] > 0.8 ? '1' : '0'});
    return readRows(n, rows, "1MAT 1\n0MAT 0\n");
}

// 16 conditions, 100,000 random cases, outcome A*B + C*~D (A = C0 ...), each
// configuration observed once or more coded by the rule; complex solution.
std::string crispRuleSession() {
    constexpr unsigned n = 16;
    std::mt19937_64 rng(16);
    std::vector<char> seen(1u << n, 0);
    for (unsigned k = 0; k < 100000; ++k) seen[rng() & 0xFFFFu] = 1;
    std::vector<std::pair<std::uint32_t, char>> rows;
    for (std::uint32_t c = 0; c < (1u << n); ++c) {
        if (seen[c] == 0) continue;
        const bool a = (c & 1u) != 0, b = (c & 2u) != 0, cc = (c & 4u) != 0, d = (c & 8u) != 0;
        rows.push_back({c, (a && b) || (cc && !d) ? '1' : '0'});
    }
    return readRows(n, rows, "1MAT 1\n0MAT 0\n");
}

// 200 distinct random configurations of 16 conditions with random outcomes;
// remainders as don't cares.
std::string randomRowsSession() {
    constexpr unsigned n = 16;
    std::mt19937_64 rng(200);
    std::vector<char> seen(1u << n, 0);
    std::vector<std::uint32_t> configurations;
    while (configurations.size() < 200) {
        const auto c = static_cast<std::uint32_t>(rng() & 0xFFFFu);
        if (seen[c] != 0) continue;
        seen[c] = 1;
        configurations.push_back(c);
    }
    std::sort(configurations.begin(), configurations.end());
    std::vector<std::pair<std::uint32_t, char>> rows;
    for (std::uint32_t c : configurations) rows.push_back({c, ((rng() >> 7) & 1u) != 0 ? '1' : '0'});
    return readRows(n, rows, "1MAT 1\n0MAT 0\n-MAT L\n");
}

// 16 conditions X1..X16: for each of the first 22 13-bit codes of even
// parity, the rows X1X2X3 = 001, 010, 011, 100, 101, 110 followed by the
// code's bits, outcome 1. Each block is a cycle of six rows with two covers
// of three, independent of the others.
std::string cyclicBlocksSession() {
    std::ostringstream session;
    session << "TTABLE\nDV Y\nIV";
    for (unsigned i = 1; i <= 16; ++i) session << " X" << i;
    session << "\nREADTK\n";
    unsigned blocks = 0;
    for (std::uint32_t code = 0; blocks < 22; ++code) {
        if ((std::popcount(code) & 1) != 0) continue;
        ++blocks;
        for (std::uint32_t lead = 1; lead <= 6; ++lead) {
            for (int bit = 2; bit >= 0; --bit) session << (((lead >> bit) & 1u) != 0 ? "1," : "0,");
            for (int bit = 12; bit >= 0; --bit) session << (((code >> bit) & 1u) != 0 ? "1," : "0,");
            session << "1\n";
        }
    }
    session << "LGXENDOFDATA\nSUMMARY\nMINIMIZE\n1MAT 1\n";
    return session.str();
}

// Times `command` after one "QM" of the session.
void researchChart(benchmark::State& state, const std::string& commands, const std::string& command) {
    Session session(commands);
    session.engine.executeClassicCommand("QM");
    for (auto _ : state) {
        session.text.str(std::string());
        session.engine.executeClassicCommand(command);
    }
    countersOf(state, session);
}

void Fuzzy12x10000(benchmark::State& state) { researchChart(state, fuzzySession(), "QMMODELS 101 10"); }
void CrispRule16x100000(benchmark::State& state) { researchChart(state, crispRuleSession(), "QMMODELS 101 10"); }
void Random200Rows(benchmark::State& state) { researchChart(state, randomRowsSession(), "QMMODELS 101"); }
void CyclicBlocks22(benchmark::State& state) { researchChart(state, cyclicBlocksSession(), "QMMODELS"); }

BENCHMARK(Fuzzy12x10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CrispRule16x100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Random200Rows)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CyclicBlocks22)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
