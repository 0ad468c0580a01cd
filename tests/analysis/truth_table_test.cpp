// Truth table construction: known answers from hand computation, the
// consistency scores, the sort, and identity with the plain loop on random data.
#include "analysis/truth_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>
#include <sstream>

#include "analysis/plain_truth_table.h"

namespace setcalc {
namespace {

// A data set read from "ignored line, header, rows" with the outcome and
// conditions chosen and missing cases dropped, as the command does.
DataSet prepared(const std::string& rows, const std::string& outcome, const std::vector<std::string>& conditions) {
    DataSet data;
    // Callers pass only the header and rows, each ending in a line feed; the wrapper supplies the
    // ignored first line and the closing end word.
    std::istringstream in("data\n" + rows + "ENDOFDATA\n");
    LineReader reader(in);
    std::ostringstream diagnostics;
    // Read problems go to a stream that is thrown away, so a malformed input shows up only as
    // wrong rows in the checks.
    data.read(reader, diagnostics);
    data.chooseOutcome(outcome);
    data.chooseConditions(conditions);
    // Called after both choices so that the drop works on the selected outcome and conditions.
    data.dropMissingCasesSelected(nullptr);
    return data;
}

// One expected row, braced as case count, sumX, sumXY, sumXNotY, sumXYNotY, listed in
// configuration order.
struct Expected {
    std::int32_t count;
    float sumX, sumXY, sumXNotY, sumXYNotY;
};

// Floats are compared exactly, so the expected sums must be the same float values the table holds.
// Row j must carry configuration j, so the table is checked before any sort.
void expectRows(const std::vector<TruthTableRow>& rows, const std::vector<Expected>& expected) {
    // ASSERT stops the test on a size mismatch before the loop could index past the shorter
    // vector.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t j = 0; j < rows.size(); ++j) {
        SCOPED_TRACE("configuration " + std::to_string(j));
        EXPECT_EQ(rows[j].configuration, static_cast<std::int32_t>(j));
        EXPECT_EQ(rows[j].caseCount, expected[j].count);
        EXPECT_EQ(rows[j].sumX, expected[j].sumX);
        EXPECT_EQ(rows[j].sumXY, expected[j].sumXY);
        EXPECT_EQ(rows[j].sumXNotY, expected[j].sumXNotY);
        EXPECT_EQ(rows[j].sumXYNotY, expected[j].sumXYNotY);
    }
}

TEST(TruthTable, CrispCountsAndSumsPerConfiguration) {
    // Bit 0 is A, bit 1 is B: configuration 1 is A present, B absent.
    DataSet data = prepared("A,B,Y\n1,0,1\n1,0,1\n1,0,0\n0,1,1\n1,1,0\n0,0,0\n", "Y", {"A", "B"});
    // Case 1,0,1 twice plus 1,0,0 gives configuration 1 three cases with sumX 3, sumXY 2 and
    // sumXNotY 1. sumXYNotY stays 0 because min(x, y, 1 − y) is 0 for crisp values.
    ASSERT_EQ(buildTruthTable(data), TableBuild::Built);
    expectRows(data.truthTable(), {{1, 1, 0, 1, 0}, {3, 3, 2, 1, 0}, {1, 1, 1, 0, 0}, {1, 1, 0, 1, 0}});
    // raw = sumXY / sumX = 2/3, and with sumXYNotY 0 nothing is taken away, so PRI and SYM equal
    // raw.
    EXPECT_EQ(consistencyTexts(data.truthTable()[1]), (std::array<std::string, 3>{"0.666667", "0.666667", "0.666667"}));
    // sumXY equals sumX in configuration 2, so every score is 1.
    EXPECT_EQ(consistencyTexts(data.truthTable()[2]), (std::array<std::string, 3>{"1.000000", "1.000000", "1.000000"}));
    // sumXY is 0 in configuration 3, so every score is 0.
    EXPECT_EQ(consistencyTexts(data.truthTable()[3]), (std::array<std::string, 3>{"0.000000", "0.000000", "0.000000"}));
}

TEST(TruthTable, FuzzyCaseAddsItsFourMemberships) {
    // x = 0.7, y = 0.4 adds 0.7, 0.4, 0.6 and 0.4; its complement x = 0.3 adds 0.3 four times.
    DataSet data = prepared("A,Y\n0.7,0.4\n", "Y", {"A"});
    ASSERT_EQ(buildTruthTable(data), TableBuild::Built);
    // Computed in float, so the exact checks expect the rounded complement rather than the literal
    // 0.3.
    const float x0 = 1.0f - 0.7f;
    // Configuration 0 receives 0.3 in all four sums but a count of 0, because only a membership
    // above 0.5 counts the case. Configuration 1 gets count 1 and sumXYNotY = min(0.7, 0.4, 0.6) =
    // 0.4.
    expectRows(data.truthTable(), {{0, x0, x0, x0, x0}, {1, 0.7f, 0.4f, 1.0f - 0.4f, 0.4f}});
    // raw = 0.4 / 0.7; r equals raw, so PRI and SYM are 0.
    EXPECT_EQ(consistencyTexts(data.truthTable()[1]), (std::array<std::string, 3>{"0.571429", "0.000000", "0.000000"}));
    // A row with no counted case prints empty texts even though its sumX is 0.3.
    EXPECT_EQ(consistencyTexts(data.truthTable()[0]), (std::array<std::string, 3>{"", "", ""}));
}

TEST(TruthTable, MembershipOfExactlyHalfIsNotCounted) {
    DataSet data = prepared("A,Y\n0.5,1\n", "Y", {"A"});
    ASSERT_EQ(buildTruthTable(data), TableBuild::Built);
    // At exactly 0.5 the case and its complement both add 0.5, and neither configuration counts
    // it. With y = 1 both NotY sums are 0.
    expectRows(data.truthTable(), {{0, 0.5f, 0.5f, 0, 0}, {0, 0.5f, 0.5f, 0, 0}});
    // Count 0 gives empty texts, as in the NoCases parameter.
    EXPECT_EQ(consistencyTexts(data.truthTable()[1]), (std::array<std::string, 3>{"", "", ""}));
}

TEST(TruthTable, OutcomeAllOnesGivesConsistencyOne) {
    DataSet data = prepared("A,Y\n0.8,1\n0.9,1\n", "Y", {"A"});
    ASSERT_EQ(buildTruthTable(data), TableBuild::Built);
    // The float sum of the two memberships, taken in case order.
    const float sum = 0.8f + 0.9f;
    // y = 1 makes 1 − y exactly 0, so both NotY sums stay 0 and every score is 1.
    EXPECT_EQ(data.truthTable()[1].sumXNotY, 0.0f);
    EXPECT_EQ(data.truthTable()[1].sumXYNotY, 0.0f);
    EXPECT_EQ(data.truthTable()[1].sumX, sum);
    EXPECT_EQ(consistencyTexts(data.truthTable()[1]), (std::array<std::string, 3>{"1.000000", "1.000000", "1.000000"}));
}

TEST(TruthTable, NegatedOutcomeAndMissingCases) {
    // ~Y turns 0.3 into 0.7; the case with 99 in B is dropped.
    DataSet data = prepared("A,B,Y\n1,1,0.3\n1,99,0\n", "~Y", {"A", "B"});
    ASSERT_EQ(buildTruthTable(data), TableBuild::Built);
    const TruthTableRow& both = data.truthTable()[3];
    // A count of 1 shows that only the first case reached the table.
    EXPECT_EQ(both.caseCount, 1);
    // The negated outcome is expected as the float 1.0f − 0.3f, not as 0.7f.
    EXPECT_EQ(both.sumXY, 1.0f - 0.3f);
    // Neither case has A present with B absent.
    EXPECT_EQ(data.truthTable()[1].caseCount, 0);
}

struct ConsistencyCase {
    const char* name;
    TruthTableRow row;
    std::array<std::string, 3> texts;
};

class Consistency : public ::testing::TestWithParam<ConsistencyCase> {};

TEST_P(Consistency, Texts) { EXPECT_EQ(consistencyTexts(GetParam().row), GetParam().texts); }

// Rows are braced as configuration, case count, sumX, sumXY, sumXNotY, sumXYNotY. NoCases has sums
// but no counted case, ZeroSumOfX has a case but sumX 0, and both give empty texts.
INSTANTIATE_TEST_SUITE_P(
    TruthTable, Consistency,
    ::testing::Values(ConsistencyCase{"NoCases", {0, 0, 1.0f, 1.0f, 0, 0}, {"", "", ""}},
                      ConsistencyCase{"ZeroSumOfX", {0, 1, 0.0f, 0, 0, 0}, {"", "", ""}},
                      // x = 1, y = 0.5: raw = r = 0.5, PRI = 0, and the SYM denominator is 0 + 0.
                      ConsistencyCase{
                          "SymDenominatorZero", {0, 1, 1.0f, 0.5f, 0.5f, 0.5f}, {"0.500000", "0.000000", ""}},
                      // raw = 0.75, r = 0.25: PRI = 0.5 / 0.75; t = (1 - 0.5) / 1.5 + PRI.
                      ConsistencyCase{"Fuzzy", {0, 2, 2.0f, 1.5f, 1.0f, 0.5f}, {"0.750000", "0.666667", "0.666667"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Counts {2, 0, 5, 2, 0} must sort to 2, 0, 3, 1, 4: larger counts first, ties by ascending
// configuration.
TEST(TruthTable, SortByCountThenConfiguration) {
    std::vector<TruthTableRow> rows(5);
    const std::int32_t counts[] = {2, 0, 5, 2, 0};
    for (std::int32_t j = 0; j < 5; ++j) {
        rows[static_cast<std::size_t>(j)].configuration = j;
        rows[static_cast<std::size_t>(j)].caseCount = counts[j];
    }
    // Reversing the input means the tie order 0 before 3 and 1 before 4 cannot come from the input
    // position.
    std::reverse(rows.begin(), rows.end());
    sortTruthTable(rows);
    std::vector<std::int32_t> order;
    for (const TruthTableRow& row : rows) order.push_back(row.configuration);
    EXPECT_EQ(order, (std::vector<std::int32_t>{2, 0, 3, 1, 4}));
}

TEST(TruthTable, RefusesMoreConditionsThanTheLimit) {
    std::string header;
    std::string row;
    // The loop runs to the limit inclusive, so it builds one condition more than allowed.
    for (std::size_t c = 0; c <= kMaxTruthTableConditions; ++c) {
        header += "C" + std::to_string(c) + ",";
        row += "1,";
    }
    std::vector<std::string> names;
    for (std::size_t c = 0; c <= kMaxTruthTableConditions; ++c) names.push_back("C" + std::to_string(c));
    DataSet data = prepared(header + "Y\n" + row + "1\n", "Y", names);
    // Stale rows are planted so the check below shows that a refused build empties the table.
    data.truthTable().resize(3);
    EXPECT_EQ(buildTruthTable(data), TableBuild::TooManyConditions);
    EXPECT_TRUE(data.truthTable().empty());
}

struct RandomCase {
    std::size_t k;
    std::size_t cases;
    unsigned threads;
    bool unusual;  // include values outside [0, 1] and -0
};

class SameAsPlainLoop : public ::testing::TestWithParam<RandomCase> {};

TEST_P(SameAsPlainLoop, BitIdentical) {
    const RandomCase p = GetParam();
    // The seed mixes all three parameters, so each instance draws its own fixed data.
    std::mt19937 random(static_cast<unsigned>(p.k * 1000 + p.cases + p.threads));
    std::uniform_real_distribution<float> score(0.0f, 1.0f);
    std::uniform_int_distribution<int> kind(0, 9);
    // Calibrated data have many full and zero memberships and some at 0.5.
    auto draw = [&]() {
        switch (kind(random)) {
            case 0:
                return 0.0f;
            case 1:
                return 1.0f;
            case 2:
                return 0.5f;
            case 3:
                // Unusual runs swap the ordinary 0.25, 0.75 and 0.9 for −0, 1.25 and −0.5.
                return p.unusual ? -0.0f : 0.25f;
            case 4:
                return p.unusual ? 1.25f : 0.75f;
            case 5:
                return p.unusual ? -0.5f : 0.9f;
            default:
                return score(random);
        }
    };
    std::vector<Column> conditions(p.k, Column(p.cases));
    Column outcome(p.cases);
    for (std::size_t i = 0; i < p.cases; ++i) {
        for (Column& column : conditions) column[i] = draw();
        outcome[i] = draw();
    }
    // The reference rows come from the plain single loop. The code under test must match it for
    // every thread count listed, 0 included.
    const std::vector<TruthTableRow> expected = testing::plainTruthTable(conditions, outcome);
    const std::vector<TruthTableRow> actual = computeTruthTableRows(conditions, outcome, p.threads);
    ASSERT_EQ(actual.size(), expected.size());
    std::size_t mismatches = 0;
    for (std::size_t j = 0; j < expected.size(); ++j) {
        const TruthTableRow& a = actual[j];
        const TruthTableRow& e = expected[j];
        // bit_cast compares bit patterns, so a −0 sum against a +0 sum counts as a mismatch, which
        // == would let pass.
        const bool same = a.configuration == e.configuration && a.caseCount == e.caseCount &&
                          std::bit_cast<std::uint32_t>(a.sumX) == std::bit_cast<std::uint32_t>(e.sumX) &&
                          std::bit_cast<std::uint32_t>(a.sumXY) == std::bit_cast<std::uint32_t>(e.sumXY) &&
                          std::bit_cast<std::uint32_t>(a.sumXNotY) == std::bit_cast<std::uint32_t>(e.sumXNotY) &&
                          std::bit_cast<std::uint32_t>(a.sumXYNotY) == std::bit_cast<std::uint32_t>(e.sumXYNotY);
        // Every mismatch is counted, but only the first three are reported, which keeps the output
        // short.
        if (!same && ++mismatches <= 3) ADD_FAILURE() << "row " << j << " differs";
    }
    EXPECT_EQ(mismatches, 0u);
}

// The cases reach 13 conditions (8192 rows) and 0 to 3 threads; half of them include unusual
// values.
INSTANTIATE_TEST_SUITE_P(TruthTable, SameAsPlainLoop,
                         ::testing::Values(RandomCase{1, 50, 1, false}, RandomCase{2, 300, 1, true},
                                           RandomCase{3, 300, 1, false}, RandomCase{4, 400, 2, true},
                                           RandomCase{7, 400, 0, false}, RandomCase{10, 300, 1, true},
                                           RandomCase{11, 300, 2, false}, RandomCase{12, 250, 2, true},
                                           RandomCase{12, 250, 3, false}, RandomCase{13, 200, 0, true}),
                         [](const ::testing::TestParamInfo<RandomCase>& row) {
                             // Each name is built from k, cases and threads and so is unique and
                             // readable, e.g. Conditions12_Cases250_Threads2_Unusual.
                             const RandomCase& c = row.param;
                             return "Conditions" + std::to_string(c.k) + "_Cases" + std::to_string(c.cases) +
                                    "_Threads" + std::to_string(c.threads) + (c.unusual ? "_Unusual" : "");
                         });

}  // namespace
}  // namespace setcalc
