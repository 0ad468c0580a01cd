// "QM" on a result: the list the chart selection builds, and the stop when a
// table does not fit in the memory at hand.
#include "classic/minimiser.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "classic/classic_test_tables.h"
#include "classic/data_files.h"
#include "classic/solution_report.h"

namespace setcalc::classic {
namespace {

using testing::crispTable;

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
    for (const PrimeImplicant& p : result.implicants) marks += termText(p, *table) + std::to_string(p.selectionMark) + " ";
    EXPECT_EQ(marks, "A0 D1 E1 F1 B2 C3 ");
    EXPECT_EQ(result.implicantCount, 6u);
    std::ostringstream list;
    printSolutionList(list, result);
    EXPECT_EQ(list.str(),
              "A+\nD+\nE+\nF+\n\n----- One of the Following -----\nB+\nC\n--------------------------------\n\n");
}

TEST(Minimiser, TableTooLargeForTheMemoryStopsWithAMessage) {
    auto table = crispTable({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                             "S", "T"});
    for (const char* line : {"10100101001010010100", "01100101001010010101"}) {
        std::vector<char> codes(line, line + 20);
        buildCrispRow(*table, codes, line[19] == '1' ? '1' : '0');
    }
    for (ConfigRow& row : table->crispRows) row.codeClass = row.cases[kOutcome1] > 0 ? kClass1 : kClass0;
    MinResult result(table.get());
    result.oneMatrixLetters = "1";
    result.oneMatrixClasses = 1u << kClass1;
    result.dontCareMatrixLetters = "L";
    result.dontCareMatrixClasses = 1u << kClassRemainder;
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

}  // namespace
}  // namespace setcalc::classic
