// Running out of memory while the truth table is built on several threads:
// every helper thread is joined on every path, whichever thread fails, and the
// command turns the failure into its cancel reply with a message. Allocations
// are made to fail by this test binary's own operator new, which does nothing
// unusual until a test arms it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analysis/truth_table.h"
#include "analysis/truth_table_command.h"
#include "ui/script_toolkit.h"

namespace {

enum class FailMode : int {
    Off,
    NthOnArmedThread,        // the n-th allocation of the armed thread, once
    EveryOtherThread,        // every allocation of any other thread
    FirstLargeOnArmedThread  // the armed thread's first allocation of at least kLarge bytes, once
};

constexpr std::size_t kLarge = std::size_t{1} << 16;

std::atomic<FailMode> gMode{FailMode::Off};
std::atomic<long> gCountdown{0};
std::atomic<int> gFailed{0};
std::thread::id gArmedThread;  // written before gMode is armed

bool shouldFail(std::size_t size) {
    const FailMode mode = gMode.load(std::memory_order_acquire);
    if (mode == FailMode::Off) return false;
    const bool armedThread = std::this_thread::get_id() == gArmedThread;
    bool fail = false;
    switch (mode) {
        case FailMode::NthOnArmedThread:
            fail = armedThread && gCountdown.fetch_sub(1) == 1;
            break;
        case FailMode::EveryOtherThread:
            fail = !armedThread;
            break;
        case FailMode::FirstLargeOnArmedThread:
            fail = armedThread && size >= kLarge && gCountdown.fetch_sub(1) == 1;
            break;
        case FailMode::Off:
            break;
    }
    if (fail) ++gFailed;
    return fail;
}

void arm(FailMode mode, long count = 1) {
    gArmedThread = std::this_thread::get_id();
    gCountdown = count;
    gFailed = 0;
    gMode.store(mode, std::memory_order_release);
}

void disarm() { gMode.store(FailMode::Off, std::memory_order_release); }

}  // namespace

// Replacements for the whole test binary; with the mode off they are plain
// malloc and free. Every form that is paired with a delete is replaced, so
// that allocation and release always match (which the compiler cannot see).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (shouldFail(size)) throw std::bad_alloc();
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace setcalc {
namespace {

struct Columns {
    std::vector<Column> conditions;
    Column outcome;
};

// k conditions: 2^k rows in blocks of 1024, enough for four threads at k = 12.
Columns randomColumns(unsigned k, std::size_t cases) {
    std::mt19937 generator(91u + k);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    Columns columns;
    columns.conditions.assign(k, Column(cases));
    columns.outcome.resize(cases);
    for (std::size_t i = 0; i < cases; ++i) {
        for (Column& column : columns.conditions) column[i] = value(generator);
        columns.outcome[i] = value(generator);
    }
    return columns;
}

bool sameRows(const std::vector<TruthTableRow>& a, const std::vector<TruthTableRow>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t j = 0; j < a.size(); ++j) {
        if (a[j].configuration != b[j].configuration || a[j].caseCount != b[j].caseCount || a[j].sumX != b[j].sumX ||
            a[j].sumXY != b[j].sumXY || a[j].sumXNotY != b[j].sumXNotY || a[j].sumXYNotY != b[j].sumXYNotY)
            return false;
    }
    return true;
}

TEST(TruthTableMemory, EveryAllocationFailureOfTheCallingThreadIsSurvived) {
    const Columns columns = randomColumns(12, 40);
    const std::vector<TruthTableRow> expected = computeTruthTableRows(columns.conditions, columns.outcome, 1);
    int failuresSurvived = 0;
    for (long n = 1; n < 1000; ++n) {
        std::vector<TruthTableRow> rows;
        bool threw = false;
        arm(FailMode::NthOnArmedThread, n);
        try {
            rows = computeTruthTableRows(columns.conditions, columns.outcome, 4);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        const bool failed = gFailed > 0;
        disarm();
        EXPECT_EQ(threw, failed) << "allocation " << n;
        if (!failed) {
            // Past the last allocation of the call: it ran to the end.
            EXPECT_TRUE(sameRows(rows, expected));
            break;
        }
        ++failuresSurvived;
    }
    // The rows, the helpers' records and the threads come before the work
    // vectors this thread allocates while its helpers run.
    EXPECT_GE(failuresSurvived, 8);
}

TEST(TruthTableMemory, AFailureInAHelperThreadReachesTheCaller) {
    const Columns columns = randomColumns(12, 40);
    bool threw = false;
    arm(FailMode::EveryOtherThread);
    try {
        computeTruthTableRows(columns.conditions, columns.outcome, 4);
    } catch (const std::bad_alloc&) {
        threw = true;
    }
    const int failed = gFailed;
    disarm();
    EXPECT_GE(failed, 1);
    EXPECT_TRUE(threw);
}

TEST(TruthTableMemory, BuildingReportsItAndLeavesTheTableEmpty) {
    const Columns columns = randomColumns(12, 10);
    DataSet data;
    for (unsigned c = 0; c < 12; ++c) data.addSelectedColumn("C" + std::to_string(c), columns.conditions[c]);
    arm(FailMode::FirstLargeOnArmedThread);
    const TableBuild result = buildTruthTable(data, 4);
    disarm();
    EXPECT_EQ(result, TableBuild::OutOfMemory);
    EXPECT_TRUE(data.truthTable().empty());
    EXPECT_EQ(buildTruthTable(data, 4), TableBuild::Built);
    EXPECT_EQ(data.truthTable().size(), 4096u);
}

TEST(TruthTableMemory, TheCommandRepliesCanceledWithAMessage) {
    std::string block = "data\n";
    for (int c = 1; c <= 12; ++c) block += "C" + std::string(c < 10 ? "0" : "") + std::to_string(c) + ",";
    block += "Y\n";
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c <= 12; ++c) block += std::string(c > 0 ? "," : "") + ((row + c) % 2 ? "1" : "0");
        block += "\n";
    }
    block += "ENDOFDATA\n";
    std::istringstream dataIn(block);
    LineReader dataReader(dataIn);
    std::ostringstream out;
    std::ostringstream diagnostics;
    DataSet data;
    data.read(dataReader, diagnostics);
    LabelTable labels;
    labels.alignTo(data.rowCount(), diagnostics);
    AnalysisState state;
    std::string script = "dialog 140\n";
    for (int c = 0; c < 12; ++c) script += "click 1010\n";
    script += "click 1009\nclick 1\n";
    ui::ScriptToolkit toolkit(script, diagnostics);
    arm(FailMode::FirstLargeOnArmedThread);
    runTruthTableCommand(data, labels, state, toolkit, out, diagnostics);
    const int failed = gFailed;
    disarm();
    toolkit.finish();
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(toolkit.failed()) << diagnostics.str();
    EXPECT_EQ(out.str(), "CANCELED\n");
    EXPECT_NE(diagnostics.str().find("setcalc: not enough memory for the truth table of 12 conditions\n"),
              std::string::npos)
        << diagnostics.str();
}

}  // namespace
}  // namespace setcalc
