// Minimal models of rule-based tables: the outcome is the union of three
// seeded random conjunctions of two or three literals, observed on 2,000
// distinct configurations with one case each, remainders as don't cares.
// QMModels times "QMMODELS" alone after one "QM"; QMAndModels both commands.
// Counters: prime implicants, chart columns, models and their size, and for
// QMModels the peak resident memory of its runs above what the session held
// before them (Linux only).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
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
            return std::all_of(conjunction.begin(), conjunction.end(), [c](Literal l) {
                return (((c >> l.condition) & 1u) != 0) == l.plain;
            });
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
    explicit Session(unsigned n) : input(tableSession(n)), reader(input), out(&text), engine(reader, out, diagnostics) {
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

}  // namespace

BENCHMARK_MAIN();
