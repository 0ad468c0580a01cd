// "QM" on a result: the list the chart selection builds, and the stop when a
// table does not fit in the memory at hand.
#include "classic/minimiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "classic/classic_test_tables.h"
#include "classic/data_files.h"
#include "classic/solution_report.h"

namespace setcalc::classic {
namespace {

using testing::crispTable;

// Classes the rows of the result's table by outcome and takes the 1 matrix
// "1" and the remainders in the - matrix. A result holds a cursor into its
// own list, so it is made in place.
void makeParsimonious(MinResult& result) {
    for (ConfigRow& row : result.table->crispRows) row.codeClass = row.cases[kOutcome1] > 0 ? kClass1 : kClass0;
    result.oneMatrixLetters = "1";
    result.oneMatrixClasses = 1u << kClass1;
    result.dontCareMatrixLetters = "L";
    result.dontCareMatrixClasses = 1u << kClassRemainder;
}

TEST(ChartSelection, ListHoldsSelectedThenAloneThenGroups) {
    // Six implicants A to F over six columns: A alone covers column 0; B and C
    // cover columns 1 and 2 alike; D, E and F cover columns 3 to 5 in a cycle.
    auto table = crispTable({"A", "B", "C", "D", "E", "F"});
    MinResult result(table.get());
    PiChart chart;
    chart.result = &result;
    chart.table = table.get();
    const std::vector<std::vector<int>> covers = {{0}, {1, 2}, {1, 2}, {3, 4}, {4, 5}, {3, 5}};
    chart.matrix = ChartMatrix(covers.size(), 6);
    for (std::size_t r = 0; r < covers.size(); ++r) chart.implicants.push_back({CondSet{1} << r, 0});
    // Cover lists must be given row by row in increasing order per column.
    for (std::size_t r = 0; r < covers.size(); ++r)
        for (int c : covers[r]) chart.matrix.setCovers(r, static_cast<std::size_t>(c));
    chart.matrix.finishBuilding();
    selectImplicants(chart);
    // A is essential (mark 0); B and C form a group (2, 3) but stand after the
    // lone D, E and F (mark 1), which go right after the essential one.
    std::string marks;
    for (const PrimeImplicant& p : result.implicants)
        marks += termText(p, *table) + std::to_string(p.selectionMark) + " ";
    EXPECT_EQ(marks, "A0 D1 E1 F1 B2 C3 ");
    EXPECT_EQ(result.implicantCount, 6u);
    std::ostringstream list;
    printSolutionList(list, result);
    EXPECT_EQ(list.str(),
              "A+\nD+\nE+\nF+\n\n----- One of the Following -----\nB+\nC\n--------------------------------\n\n");
}

TEST(Minimiser, TableTooLargeForTheMemoryStopsWithAMessage) {
    auto table = crispTable(
        {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T"});
    for (const char* line : {"10100101001010010100", "01100101001010010101"}) {
        std::vector<char> codes(line, line + 20);
        buildCrispRow(*table, codes, line[19] == '1' ? '1' : '0');
    }
    MinResult result(table.get());
    makeParsimonious(result);
    PrimeImplicant stale;
    result.addImplicant(stale);
    MemoryBudget budget(256);  // too little for any search over 20 conditions
    std::ostringstream out;
    std::ostringstream diagnostics;
    EXPECT_FALSE(runMinimiser(result, out, diagnostics, budget));
    EXPECT_TRUE(result.implicants.empty());
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("*** ERROR(Quine-McCluskey): Not Enough Memory for This Table. ***\n\n"
                         " Algorithm: Quine-McCluskey\n  1 Matrix: 1\n  - Matrix: L\n\n*** TRUTH TABLE SUMMARY ***\n",
                         0),
              0u)
        << text;
    EXPECT_EQ(text.substr(text.size() - 3), "\n\n\n");
}

TEST(Minimiser, ChartSkipsDominatedPrimesAndEveryPrimeComesBackWhenAsked) {
    // Seven conditions, remainders true, a few configurations false: the
    // direct search runs, and for the chart leaves out what its first pass
    // removes. The whole list, found again when asked, is every prime
    // implicant covering a true row, as found here by trying every term.
    constexpr unsigned n = 7;
    auto table = crispTable({"A", "B", "C", "D", "E", "F", "G"});
    std::mt19937 rng(4242u);
    std::vector<std::uint32_t> falseRows;
    std::vector<std::uint32_t> trueRows;
    while (trueRows.size() < 24 || falseRows.size() < 8) {
        const std::uint32_t x = rng() % (1u << n);
        const bool isTrue = (x & 3u) != 0;  // false only where A and B are both 0
        std::vector<std::uint32_t>& rows = isTrue ? trueRows : falseRows;
        if (rows.size() >= (isTrue ? 24u : 8u) || std::find(rows.begin(), rows.end(), x) != rows.end()) continue;
        rows.push_back(x);
        std::vector<char> codes;
        for (unsigned i = 0; i < n; ++i) codes.push_back(((x >> i) & 1u) != 0 ? '1' : '0');
        buildCrispRow(*table, codes, isTrue ? '1' : '0');
    }
    MinResult result(table.get());
    makeParsimonious(result);

    // Every term over the seven conditions: an implicant contains no false
    // configuration, a prime one loses that when any literal is dropped.
    const std::uint32_t full = (1u << n) - 1;
    const auto isImplicant = [&](std::uint32_t ones, std::uint32_t zeros) {
        return std::none_of(falseRows.begin(), falseRows.end(),
                            [&](std::uint32_t x) { return (ones & ~x) == 0 && (zeros & x) == 0; });
    };
    std::vector<TermMasks> expected;
    for (std::uint32_t ones = 0; ones <= full; ++ones) {
        for (std::uint32_t zeros = full & ~ones;; zeros = (zeros - 1) & full & ~ones) {
            if ((ones | zeros) != 0 && isImplicant(ones, zeros)) {
                bool prime = true;
                for (unsigned i = 0; i < n && prime; ++i) {
                    const std::uint32_t bit = 1u << i;
                    if ((ones & bit) != 0 && isImplicant(ones & ~bit, zeros)) prime = false;
                    if ((zeros & bit) != 0 && isImplicant(ones, zeros & ~bit)) prime = false;
                }
                const bool covers = std::any_of(trueRows.begin(), trueRows.end(),
                                                [&](std::uint32_t x) { return (ones & ~x) == 0 && (zeros & x) == 0; });
                if (prime && covers) expected.push_back({ones, zeros});
            }
            if (zeros == 0) break;
        }
    }
    std::sort(expected.begin(), expected.end(),
              [](const TermMasks& a, const TermMasks& b) { return comesBeforeInRounds(a, b, n); });

    MemoryBudget budget(std::size_t{1} << 28);
    std::ostringstream out;
    std::ostringstream diagnostics;
    std::optional<MinimiserOutput> found = findResultPrimes(result, out, diagnostics, budget, nullptr, true);
    ASSERT_TRUE(found.has_value());
    ASSERT_TRUE(found->firstPass.has_value());
    std::optional<PiChart> chart = buildChart(result, std::move(*found), budget);
    ASSERT_TRUE(chart.has_value());
    EXPECT_FALSE(chart->everyPrime);
    EXPECT_LT(chart->implicants.size(), expected.size());
    for (const TermMasks& term : chart->implicants)
        EXPECT_NE(std::find(expected.begin(), expected.end(), term), expected.end());
    selectImplicants(*chart);
    EXPECT_FALSE(result.implicants.empty());

    EXPECT_FALSE(result.allPrimesKnown);
    ASSERT_TRUE(findAllPrimes(result, budget));
    EXPECT_TRUE(result.allPrimesKnown);
    EXPECT_EQ(result.allPrimes, expected);
}

}  // namespace
}  // namespace setcalc::classic
