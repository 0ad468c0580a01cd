// Solution measures, the combined score and the two solution reports. Expected
// values are hand computations (crisp data) or a separate single-precision
// calculation of the formulas (fuzzy data), noted beside each table.
#include "analysis/solution_measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "analysis/analysis_test_data.h"
#include "test_names.h"

namespace setcalc {
namespace {

// One calibrate anchor: the input and the value it must round to, checked within 1e-12, so the
// two-decimal rounding has to land exactly on it.
struct CalibrateCase {
    float value;
    double expected;
};

class Calibrate : public ::testing::TestWithParam<CalibrateCase> {};

TEST_P(Calibrate, RoundsTheLogisticToTwoDecimals) {
    EXPECT_NEAR(calibrate(GetParam().value), GetParam().expected, 1e-12);
}

// The rows cover the ends 0 and 1 as well as interior points, and each row is named from its input
// value through TextName.
INSTANTIATE_TEST_SUITE_P(Anchors, Calibrate,
                         ::testing::Values(CalibrateCase{0.34f, 0.5}, CalibrateCase{0.72f, 0.95},
                                           CalibrateCase{0.125f, 0.05}, CalibrateCase{0.5f, 0.78},
                                           CalibrateCase{1.0f, 0.99}, CalibrateCase{0.0f, 0.01}),
                         ::setcalc::testing::TextName([](const CalibrateCase& c) { return std::to_string(c.value); }));

// Crisp data: A covers cases 1-3, B cases 2 and 4; the outcome holds in cases 1, 2, 4 and 5.
DataSet crisp() {
    return testing::analysedData(
        "A,B,Y\n"
        "1,0,1\n"
        "1,1,1\n"
        "1,0,0\n"
        "0,1,1\n"
        "0,0,1\n",
        "Y", {"A", "B"});
}

// Dereferences each optional from buildTerm without checking, so every literal passed in must name
// a selected condition of the data.
TermList terms(const DataSet& data, const std::vector<std::vector<std::string>>& literals) {
    TermList list;
    for (const auto& term : literals) list.push_back(*buildTerm(term, data));
    return list;
}

TEST(Measures, CrispCoverageAndConsistencyAreShares) {
    const DataSet data = crisp();
    const TermList list = terms(data, {{"A"}, {"B"}});
    // The solution's sums run over cases 1 to 4, where A or B is 1; three of those four show the
    // outcome, and there are four outcome cases in all.
    const SolutionMeasures solution = measureSolution(list, data);
    // A + B covers cases 1, 2, 3, 4; three of them show the outcome, of four outcome cases.
    EXPECT_FLOAT_EQ(solution.coverage, 0.75f);
    EXPECT_FLOAT_EQ(solution.consistency, 0.75f);

    // measureTerm takes the whole list, the term's index and the solution measures, so a term is
    // judged against the rest of the list as well as on its own.
    const TermMeasures a = measureTerm(list, 0, data, solution);
    EXPECT_FLOAT_EQ(a.rawCoverage, 0.5f);         // cases 1, 2 of the four outcome cases
    EXPECT_FLOAT_EQ(a.consistency, 2.0f / 3.0f);  // two of A's three cases show the outcome
    // 0.25 equals the solution coverage 0.75 less the 0.5 that B alone covers (outcome cases 2 and
    // 4).
    EXPECT_NEAR(a.uniqueCoverage, 0.25, 1e-7);    // case 1 only
    // consistency^3 = 8/27 calibrates to 0.35
    EXPECT_NEAR(a.combined, std::sqrt(0.35 * 0.5), 1e-7);

    const TermMeasures b = measureTerm(list, 1, data, solution);
    EXPECT_FLOAT_EQ(b.rawCoverage, 0.5f);
    EXPECT_FLOAT_EQ(b.consistency, 1.0f);
    EXPECT_NEAR(b.uniqueCoverage, 0.25, 1e-7);  // case 4 only
    // Consistency 1 cubes to 1, which calibrates to 0.99 as in the anchor rows, so combined is
    // sqrt(0.495), about 0.7036, the figure the report test below prints.
    EXPECT_NEAR(b.combined, std::sqrt(0.99 * 0.5), 1e-7);
}

// For A, membership 3 counts cases 1 to 3, and the covered outcome 2 counts cases 1 and 2. The
// index 0 passed to solutionSums leaves A out, so only B's cases 2 and 4 count, and both show the
// outcome.
TEST(Measures, TermSumsAreSinglePrecisionRunningSums) {
    const DataSet data = crisp();
    const MembershipSums a = termSums(*buildTerm({"A"}, data), data);
    EXPECT_FLOAT_EQ(a.membership, 3.0f);
    EXPECT_FLOAT_EQ(a.coveredOutcome, 2.0f);
    const MembershipSums withoutA = solutionSums(terms(data, {{"A"}, {"B"}}), data, 0);
    EXPECT_FLOAT_EQ(withoutA.membership, 2.0f);
    EXPECT_FLOAT_EQ(withoutA.coveredOutcome, 2.0f);
}

// With one term, leaving it out leaves an empty list, so nothing of its coverage is shared and
// unique coverage must come out equal to raw.
TEST(Measures, OneTermHasUniqueCoverageEqualToRaw) {
    const DataSet data = testing::solutionData();
    const TermList list = terms(data, {{"A", "~B"}});
    const TermMeasures m = measureTerm(list, 0, data, measureSolution(list, data));
    EXPECT_NEAR(m.uniqueCoverage, m.rawCoverage, 1e-6);
    EXPECT_FLOAT_EQ(m.rawCoverage, 2.6f / 3.5f);
}

// The letters "ruc" and the true flag must reproduce the whole shared expected report, solution
// lines included.
TEST(CoverageReport, RucLayoutWithSolutionLines) {
    const DataSet data = testing::solutionData();
    std::ostringstream out;
    writeCoverageReport(out, terms(data, {{"A", "~B"}, {"B", "C"}}), data, "ruc", true);
    EXPECT_EQ(out.str(), testing::kSolutionReport);
}

TEST(CoverageReport, OtherLettersGiveTheCombinedScoreAndNoSolutionLines) {
    const DataSet data = crisp();
    std::ostringstream out;
    // Here the term column is ten wide. The longest term text, ~A*~B, has five characters, and
    // with no terms the empty-list test shows an indent of five. Values are printed with six
    // decimals.
    writeCoverageReport(out, terms(data, {{"B"}, {"~A", "~B"}}), data, "cx", false);
    // B: consistency 1, combined sqrt(0.99 * 0.5). ~A*~B: case 5 only, which
    // shows the outcome: consistency 1, raw 1/4, combined sqrt(0.99 * 0.25).
    EXPECT_EQ(out.str(),
              "          "
              "                      \n"
              "          "
              "consistency   combined  \n"
              "          "
              "----------  ----------  \n"
              "B         1.000000    0.703562\n"
              "~A*~B     1.000000    0.497494\n"
              "\n");
}

// With no terms the report still writes its header, a two-line raw coverage heading over dashes,
// and then one blank line.
TEST(CoverageReport, EmptyListKeepsFiveSpacesOfIndent) {
    const DataSet data = crisp();
    std::ostringstream out;
    writeCoverageReport(out, {}, data, "r", false);
    EXPECT_EQ(out.str(), "        raw     \n      coverage   \n     ----------  \n\n");
}

// Neither case shows the outcome, so solution coverage divides a zero covered sum by a zero
// outcome sum. The test only requires the report to finish and print -nan.
TEST(CoverageReport, ZeroOutcomeSumIsReportedNotTrapped) {
    const DataSet data = testing::analysedData("A,Y\n1,0\n0,0\n", "Y", {"A"});
    std::ostringstream out;
    writeCoverageReport(out, terms(data, {{"A"}}), data, "ruc", true);
    EXPECT_NE(out.str().find("solution coverage: -nan\n"), std::string::npos) << out.str();
}

// Cases report data: five named cases; A's members by membership are Arden .9,
// Cor .8, then Bell and Dun at .6 in data order.
struct CasesFixture {
    // Column 0, the names, is chosen first, so reports show Arden, Bell and so on until a test
    // picks another column.
    LabelTable labels = testing::labelTable("name,code\nArden,a1\nBell,b2\nCor,c3\nDun,d4\nEas,e5\n", 0);
    // The label table is handed to the data set, so labels line up with the analysed rows.
    DataSet data = testing::analysedData(
        "A,B,Y\n"
        "0.9,0.1,0.7\n"
        "0.6,0.2,0.4\n"
        "0.8,0.5,1\n"
        "0.6,0.3,0.25\n"
        "0.2,0.4,0\n",
        "Y", {"A", "B"}, &labels);
};

// Entries read "label (membership,outcome)", greatest membership first, with ties in data order.
// ~A qualifies only in Eas (1 - 0.2 = 0.8). B tops out at 0.5 in Cor, and the threshold is strict,
// so B has none.
TEST(CasesReport, NamesMembersGreatestFirstWithLineBreaks) {
    CasesFixture f;
    std::ostringstream out;
    writeCasesReport(out, terms(f.data, {{"A"}, {"~A"}, {"B"}}), f.data, &f.labels);
    EXPECT_EQ(out.str(),
              "\n"
              "Cases with greater than 0.5 membership in term A: Arden (0.9,0.7), \n"
              "  Cor (0.8,1), Bell (0.6,0.4), Dun (0.6,0.25)\n"
              "Cases with greater than 0.5 membership in term ~A: Eas (0.8,0)\n"
              "No cases with greater than 0.5 membership in term B\n");
}

// Column 1 gives the codes. Choosing -1, or passing no table at all, falls back to 1-based row
// numbers, so A's members print as 1, 3, 2, 4 in membership order.
TEST(CasesReport, ChosenLabelColumnAndRowNumbersWithoutOne) {
    CasesFixture f;
    f.labels.setChosenColumn(1);
    std::ostringstream coded;
    writeCasesReport(coded, terms(f.data, {{"~A"}}), f.data, &f.labels);
    EXPECT_EQ(coded.str(), "\nCases with greater than 0.5 membership in term ~A: e5 (0.8,0)\n");

    f.labels.setChosenColumn(-1);
    std::ostringstream numbered;
    writeCasesReport(numbered, terms(f.data, {{"A"}}), f.data, &f.labels);
    EXPECT_EQ(numbered.str(),
              "\nCases with greater than 0.5 membership in term A: 1 (0.9,0.7), \n"
              "  3 (0.8,1), 2 (0.6,0.4), 4 (0.6,0.25)\n");

    std::ostringstream noTable;
    writeCasesReport(noTable, terms(f.data, {{"~A"}}), f.data, nullptr);
    EXPECT_EQ(noTable.str(), "\nCases with greater than 0.5 membership in term ~A: 5 (0.8,0)\n");
}

TEST(CasesReport, RowNumbersCountTheAnalysedCases) {
    // The second case is missing and dropped; the third becomes row 2.
    const DataSet data = testing::analysedData("A,Y\n0.7,1\n99,1\n0.9,0\n", "Y", {"A"});
    std::ostringstream out;
    writeCasesReport(out, terms(data, {{"A"}}), data, nullptr);
    // Row 2 (0.9) comes before row 1 (0.7) because entries are ordered by membership, not by row.
    EXPECT_EQ(out.str(), "\nCases with greater than 0.5 membership in term A: 2 (0.9,0), \n  1 (0.7,1)\n");
}

// All 25 cases have membership 1, so the tie order is data order and the cut at twenty keeps c1 to
// c20.
TEST(CasesReport, AtMostTwentyCasesPerTerm) {
    std::string block = "A,Y\n";
    std::string names = "name\n";
    for (int i = 1; i <= 25; ++i) {
        block += "1,1\n";
        names += "c" + std::to_string(i) + "\n";
    }
    LabelTable labels = testing::labelTable(names, 0);
    const DataSet data = testing::analysedData(block, "Y", {"A"}, &labels);
    std::ostringstream out;
    writeCasesReport(out, terms(data, {{"A"}}), data, &labels);
    const std::string text = out.str();
    // c1 stands alone and c2 to c19 fill six lines of three, so c20 opens a seventh line by itself
    // and ends the list.
    EXPECT_NE(text.find(", \n  c20 (1,1)\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("c21"), std::string::npos) << text;
    // Twenty names: the first alone on its line, then lines of three.
    std::size_t breaks = 0;
    // Counts each newline followed by two spaces, which is where an entry line starts.
    for (std::size_t pos = text.find("\n  "); pos != std::string::npos; pos = text.find("\n  ", pos + 1)) ++breaks;
    EXPECT_EQ(breaks, 7u);
    EXPECT_NE(text.find(": c1 (1,1), \n  c2 (1,1), c3 (1,1), c4 (1,1), \n  c5 (1,1)"), std::string::npos) << text;
}

TEST(CasesReport, DefaultFloatFormatUsesSixSignificantDigits) {
    const DataSet data = testing::analysedData("A,Y\n0.654321987,0.0000123\n", "Y", {"A"});
    std::ostringstream out;
    out.setf(std::ios::fixed);  // a caller's format does not leak into the report
    writeCasesReport(out, terms(data, {{"A"}}), data, nullptr);
    // 0.654321987 prints as 0.654322 and 0.0000123 as 1.23e-05, the default stream notation, even
    // though the caller set fixed.
    EXPECT_EQ(out.str(), "\nCases with greater than 0.5 membership in term A: 1 (0.654322,1.23e-05)\n");
}

}  // namespace
}  // namespace setcalc
