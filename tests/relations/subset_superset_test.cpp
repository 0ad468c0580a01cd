// The combinations the subset/superset table and the coincidence report
// share, the table's measures against the per-term measures of the
// solution reports, dialog 141's grid, and the coincidence of chosen sets.
#include "relations/subset_superset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "analysis/analysis_test_data.h"
#include "analysis/solution_measures.h"
#include "analysis/solution_terms.h"
#include "relations/combinations.h"
#include "relations/set_coincidence.h"
#include "relations/sub_super_solution_dialog.h"
#include "ui/script_toolkit.h"

namespace setcalc {
namespace {

std::vector<std::vector<std::size_t>> allCombinations(std::size_t k) {
    std::vector<std::vector<std::size_t>> seen;
    forEachCombination(k, [&](const std::vector<std::size_t>& indices) { seen.push_back(indices); });
    return seen;
}

TEST(Combinations, DepthFirstInListOrder) {
    using Lists = std::vector<std::vector<std::size_t>>;
    EXPECT_EQ(allCombinations(3), (Lists{{0}, {0, 1}, {0, 1, 2}, {0, 2}, {1}, {1, 2}, {2}}));
    EXPECT_TRUE(allCombinations(0).empty());
    EXPECT_EQ(allCombinations(1), (Lists{{0}}));
}

TEST(Combinations, EveryNonEmptySubsetOnce) {
    const std::vector<std::vector<std::size_t>> seen = allCombinations(10);
    ASSERT_EQ(seen.size(), 1023u);
    std::vector<int> count(1024, 0);
    for (const auto& indices : seen) {
        unsigned mask = 0;
        for (std::size_t i = 0; i < indices.size(); ++i) {
            if (i > 0) {
                EXPECT_LT(indices[i - 1], indices[i]);  // list order within a combination
            }
            mask |= 1u << indices[i];
        }
        ++count[mask];
    }
    EXPECT_EQ(count[0], 0);
    for (unsigned mask = 1; mask < 1024; ++mask) EXPECT_EQ(count[mask], 1) << mask;
}

TEST(Combinations, LengthOrderKeepsEqualLengthsInOrderBeyondSixteen) {
    // 40 rows of four lengths: a stable order, whatever the sort does with
    // many equal keys.
    std::vector<std::pair<std::size_t, int>> rows;
    for (int i = 0; i < 40; ++i) rows.push_back({static_cast<std::size_t>(i % 4), i});
    orderByTextLength(rows, [](const std::pair<std::size_t, int>& row) { return row.first; });
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_GE(rows[i - 1].first, rows[i].first);
        if (rows[i - 1].first == rows[i].first) {
            EXPECT_LT(rows[i - 1].second, rows[i].second);
        }
    }
}

// Random fuzzy data with a few 99s, outcome Y and conditions C0..C{k-1}.
std::string randomBlock(std::size_t k, std::size_t cases, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> score(0, 100);
    std::ostringstream block;
    for (std::size_t c = 0; c < k; ++c) block << "C" << c << ",";
    block << "Y\n";
    for (std::size_t i = 0; i < cases; ++i) {
        for (std::size_t c = 0; c <= k; ++c) {
            const int s = score(random);
            if (c > 0) block << ",";
            if (s == 100)
                block << "99";
            else
                block << s / 100.0;
        }
        block << "\n";
    }
    return block.str();
}

TEST(SubsetSuperset, MeasuresEqualThoseOfEachTermTakenAlone) {
    // Each term measured on its own with the solution reports' functions must
    // give exactly what the table computes from its running prefixes.
    const std::vector<std::string> literals{"C0", "~C1", "C2", "~C3", "C4"};
    const DataSet data = testing::analysedData(randomBlock(5, 300, 7u), "~Y", literals);
    ASSERT_LT(data.caseCount(), 300u);  // some cases had a 99
    const std::vector<SubSuperRow> rows = analyseSubsetSuperset(data, literals);
    ASSERT_EQ(rows.size(), 31u);
    for (const SubSuperRow& row : rows) {
        const std::optional<Term> term = buildTerm(row.term.literals, data);
        ASSERT_TRUE(term.has_value());
        EXPECT_EQ(row.term, *term);
        const MembershipSums sums = termSums(*term, data);
        EXPECT_EQ(row.consistency, sums.coveredOutcome / sums.membership) << termText(row.term);
        EXPECT_EQ(row.coverage, sums.coveredOutcome / data.outcomeSum()) << termText(row.term);
        const TermList alone{*term};
        const TermMeasures measures = measureTerm(alone, 0, data, measureSolution(alone, data));
        EXPECT_EQ(row.combined, measures.combined) << termText(row.term);
    }
}

TEST(SubsetSuperset, LongestTermFirstThenEnumerationOrder) {
    const DataSet data = testing::analysedData("A,B,C,Y\n1,0,1,1\n0.6,0.2,0.4,0.8\n", "Y", {"A", "~B", "C"});
    const std::vector<SubSuperRow> rows = analyseSubsetSuperset(data, {"A", "~B", "C"});
    std::vector<std::string> texts;
    for (const SubSuperRow& row : rows) texts.push_back(termText(row.term));
    EXPECT_EQ(texts, (std::vector<std::string>{"A*~B*C", "A*~B", "~B*C", "A*C", "~B", "A", "C"}));
    // Codes per selected condition: 1 plain, 0 negated, -1 absent.
    EXPECT_EQ(rows[1].term.codes, (std::vector<std::int32_t>{1, 0, -1}));
}

TEST(SubsetSuperset, NamesDifferingOnlyInCaseKeepTheirOwnColumns) {
    // The lookup by name ignores letter case; the table codes by position.
    const DataSet data = testing::analysedData("a,A,Y\n1,0,1\n0,1,1\n", "Y", {"a", "A"});
    const std::vector<SubSuperRow> rows = analyseSubsetSuperset(data, {"a", "A"});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(termText(rows[1].term), "a");
    EXPECT_EQ(rows[1].coverage, 0.5f);
    EXPECT_EQ(termText(rows[2].term), "A");
    EXPECT_EQ(rows[2].term.codes, (std::vector<std::int32_t>{-1, 1}));
    EXPECT_EQ(rows[2].coverage, 0.5f);
    EXPECT_EQ(rows[0].coverage, 0.0f);  // a*A: no case is in both
}

class Dialog141 : public ::testing::Test {
protected:
    Dialog141()
        : data_(testing::analysedData("A,B,Y\n1,0,1\n0.6,0.2,0.8\n", "Y", {"A", "~B"})),
          rows_(analyseSubsetSuperset(data_, {"A", "~B"})),
          toolkit_(diagnostics_),
          dialog_(rows_, "Y", out_, diagnostics_) {
        dialog_.attach(toolkit_);
        dialog_.onInitDialog();
    }

    DataSet data_;
    std::vector<SubSuperRow> rows_;
    std::ostringstream out_;
    std::ostringstream diagnostics_;
    ui::NoUserToolkit toolkit_;
    SubSuperSolutionDialog dialog_;
};

TEST_F(Dialog141, TermColumnIsAsWideAsTheWidestTerm) {
    const ui::GridControl& grid = dialog_.table();
    ASSERT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.itemText(1, 0), "A*~B");
    EXPECT_EQ(grid.columnWidth(0), toolkit_.textExtent("A*~B").width);
    EXPECT_EQ(grid.columnWidth(1), 0);
    EXPECT_FALSE(grid.rangeSelection());
    EXPECT_EQ(grid.fixedRowCount(), 1);
}

TEST_F(Dialog141, ButtonsSitCentredBelowTheGrid) {
    // Default client 640 x 480, base units 8 x 16: buttons 100 x 28 at
    // x = 320 - 105 and 320 - 105 + 110, y = 480 - 28 - 10; the grid from
    // (10, 0) down to 9 pixels above them.
    const ui::Rect send = dialog_.find(SubSuperSolutionDialog::kSendToOutput)->rect();
    const ui::Rect cancel = dialog_.find(ui::kIdCancel)->rect();
    const ui::Rect grid = dialog_.find(SubSuperSolutionDialog::kGrid)->rect();
    EXPECT_EQ(send, (ui::Rect{215, 442, 100, 28}));
    EXPECT_EQ(cancel, (ui::Rect{325, 442, 100, 28}));
    EXPECT_EQ(grid, (ui::Rect{10, 0, 620, 433}));
}

TEST_F(Dialog141, SendToOutputWritesTheReportAndCloses) {
    dialog_.onCommand(SubSuperSolutionDialog::kSendToOutput);
    EXPECT_TRUE(dialog_.ended());
    EXPECT_EQ(dialog_.result(), ui::DialogResult::Ok);
    EXPECT_NE(out_.str().find("Outcome: Y\n\n"), std::string::npos);
    EXPECT_NE(out_.str().find("\nA*~B     "), std::string::npos);  // 4 + 5 wide
}

// The report writes the texts as the table shows them: a cell the user
// edited, in the order left after a deletion.
TEST_F(Dialog141, ReportTakesTheTableAsTheUserLeftIt) {
    ui::GridControl& grid = dialog_.table();
    ASSERT_EQ(grid.rowCount(), 4);
    grid.setItemText(3, 1, "edited");
    ASSERT_TRUE(grid.deleteRow(1));  // A*~B
    dialog_.onCommand(SubSuperSolutionDialog::kSendToOutput);
    const std::string report = out_.str();
    EXPECT_EQ(report.find("A*~B"), std::string::npos);
    // Left: ~B, then A with its edited consistency; terms 2 + 5 wide.
    const std::size_t first = report.find("\n~B     ");
    const std::size_t second = report.find("\nA      edited      ");
    EXPECT_NE(first, std::string::npos) << report;
    EXPECT_NE(second, std::string::npos) << report;
    EXPECT_LT(first, second);
}

TEST(SubSuperReport, LinesAsGiven) {
    std::ostringstream out;
    writeSubSuperReport(out, "~Y", {{"A*~B", "0.912000", "0.456000", "0.684000"}, {"C", "1", "", "0.625000"}});
    // Terms padded to the longest (4) plus 5; the first two values to 12.
    EXPECT_EQ(out.str(),
              "************************\nSUBSET/SUPERSET ANALYSIS\n************************\n\n"
              "Outcome: ~Y\n\n"
              "                       raw                \n"
              "         consistency  coverage     combined  \n"
              "         ----------  ----------  ----------  \n"
              "A*~B     0.912000    0.456000    0.684000\n"
              "C        1                       0.625000\n");
}

TEST(SetCoincidence, NegatedLiteralAndZeroDenominator) {
    DataSet data;
    std::istringstream in("data\nA,Z\n0.2,0\n0.9,0\n0.5,0\nENDOFDATA\n");
    LineReader reader(in);
    std::ostringstream diagnostics;
    data.read(reader, diagnostics);
    const std::vector<CoincidenceResult> results = analyseSetCoincidence(data, {"A", "~A", "Z"});
    // Longest first: A,~A,Z; A,~A; ~A,Z; A,Z.
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[1].literals, (std::vector<std::string>{"A", "~A"}));
    // min(x, 1 - x) over max(x, 1 - x): (0.2 + 0.1 + 0.5) / (0.8 + 0.9 + 0.5).
    EXPECT_FLOAT_EQ(results[1].coincidence, 0.8f / 2.2f);
    EXPECT_EQ(results[3].literals, (std::vector<std::string>{"A", "Z"}));
    EXPECT_EQ(results[3].coincidence, 0.0f);  // Z is empty: no overlap
    EXPECT_EQ(results[0].coincidence, 0.0f);
    // ~A,Z: min 0 over max 1 - x.
    EXPECT_EQ(results[2].coincidence, 0.0f);

    const std::vector<CoincidenceResult> empty = analyseSetCoincidence(data, {"Z", "Z"});
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_TRUE(std::isnan(empty[0].coincidence));  // 0 / 0
}

}  // namespace
}  // namespace setcalc
