// The summary step: frequency rules, recoding and code classes.
#include "classic/summary.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classic/data_files.h"

namespace setcalc::classic {
namespace {

// One input pattern: the condition codes (one character for A, then one for B), the outcome code,
// and how many identical cases to add, each through its own buildCrispRow call.
struct Line {
    const char* conditions;
    char outcome;
    int repeat;
};

// Builds a two-condition table over A and B from the patterns. Lines with the same codes become
// one row, as the single-row scenarios show. The returned pointer owns the table.
std::unique_ptr<ClassicTable> tableOf(const std::vector<Line>& lines) {
    auto owner = std::make_unique<ClassicTable>(false, false);
    ClassicTable& table = *owner;
    table.setConditionNames({"A", "B"});
    for (const Line& l : lines) {
        const std::string codes = l.conditions;
        for (int k = 0; k < l.repeat; ++k)
            buildCrispRow(table, std::vector<char>(codes.begin(), codes.end()), l.outcome);
    }
    return owner;
}

// One summary scenario: its patterns, optional settings applied before summariseTable, and every
// tally the summary must produce. As the scenarios pair them, the five-slot arrays count class 0,
// class 1, don't-care, contradiction and remainder in that order. The split counts cases of
// outcome 0, outcome 1 and the don't-care outcome. The recode tallies use slots 0 and 1 for
// outcomes 0 and 1.
struct SummaryCase {
    const char* name;
    std::vector<Line> lines;
    std::function<void(ClassicTable&)> settings;
    std::vector<std::uint32_t> classes;  // per row in list order
    std::array<std::uint32_t, 5> classRows;
    std::array<std::uint32_t, 5> classCases;
    std::array<std::uint32_t, 3> split;
    std::array<std::uint32_t, 3> recodedRows;
    std::array<std::uint32_t, 3> recodedCases;
};

class SummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SummaryTest, Classifies) {
    const SummaryCase& c = GetParam();
    // Each scenario builds its own table, so settings never carry over from one scenario to
    // another.
    auto owner = tableOf(c.lines);
    ClassicTable& table = *owner;
    // An empty std::function tests false, so scenarios given nullptr keep the table's default
    // settings.
    if (c.settings) c.settings(table);
    summariseTable(table);
    std::vector<std::uint32_t> classes;
    for (const ConfigRow& row : table.crispRows) classes.push_back(row.codeClass);
    EXPECT_EQ(classes, c.classes);
    EXPECT_EQ(table.classRows, c.classRows);
    EXPECT_EQ(table.classCases, c.classCases);
    EXPECT_EQ(table.contradictionSplit, c.split);
    EXPECT_EQ(table.recodedRows, c.recodedRows);
    EXPECT_EQ(table.recodedCases, c.recodedCases);
    std::uint32_t rows = 0;
    std::uint32_t cases = 0;
    // Only the first four slots are summed, so the expected table.rows and table.cases leave
    // remainders out. For example, classRows {0,1,0,0,1} expects one row.
    for (std::size_t i = 0; i < 4; ++i) rows += c.classRows[i], cases += c.classCases[i];
    EXPECT_EQ(table.rows, rows);
    EXPECT_EQ(table.cases, cases);
}

// Row 11 with two cases of outcome 0 and three of the don't-care outcome '-'.
const std::vector<Line> kZeroAndDontCare = {{"11", '0', 2}, {"11", '-', 3}};
// Row 10 with nine cases of outcome 1 and one of outcome 0, a 0.9 share for outcome 1.
const std::vector<Line> kNineToOne = {{"10", '1', 9}, {"10", '0', 1}};

// Without settings, one 0 and one 1 on row 10 make a contradiction with split {1, 1, 0}. 0 with
// '-' stays class 0 counting only the two 0 cases, unless strongDontCare makes it a contradiction
// of all five cases with split {2, 0, 3}. 0, 1 and '-' together give a contradiction of three
// cases, and '-' alone gives a don't-care row. In the scenario with outcome '2', the four '2'
// cases add nothing to class 1's single case.
INSTANTIATE_TEST_SUITE_P(Rows, SummaryTest,
                         ::testing::Values(SummaryCase{"ZeroAndOneIsContradiction",
                                                       {{"10", '0', 1}, {"10", '1', 1}, {"01", '1', 2}},
                                                       nullptr,
                                                       {kClassContradiction, kClass1},
                                                       {0, 1, 0, 1, 0},
                                                       {0, 2, 0, 2, 0},
                                                       {1, 1, 0},
                                                       {},
                                                       {}},
                                           SummaryCase{"ZeroAndDontCareWithoutStrong",
                                                       kZeroAndDontCare,
                                                       nullptr,
                                                       {kClass0},
                                                       {1, 0, 0, 0, 0},
                                                       {2, 0, 0, 0, 0},
                                                       {},
                                                       {},
                                                       {}},
                                           SummaryCase{"ZeroAndDontCareWithStrong",
                                                       kZeroAndDontCare,
                                                       [](ClassicTable& target) { target.strongDontCare = true; },
                                                       {kClassContradiction},
                                                       {0, 0, 0, 1, 0},
                                                       {0, 0, 0, 5, 0},
                                                       {2, 0, 3},
                                                       {},
                                                       {}},
                                           SummaryCase{"OneAndDontCareWithoutStrong",
                                                       {{"00", '1', 1}, {"00", '2', 4}},
                                                       nullptr,
                                                       {kClass1},
                                                       {0, 1, 0, 0, 0},
                                                       {0, 1, 0, 0, 0},
                                                       {},
                                                       {},
                                                       {}},
                                           SummaryCase{"AllThreeWithoutStrong",
                                                       {{"00", '0', 1}, {"00", '1', 2}, {"00", '-', 4}},
                                                       nullptr,
                                                       {kClassContradiction},
                                                       {0, 0, 0, 1, 0},
                                                       {0, 0, 0, 3, 0},
                                                       {1, 2, 0},
                                                       {},
                                                       {}},
                                           SummaryCase{"OnlyDontCare",
                                                       {{"00", '-', 2}},
                                                       nullptr,
                                                       {kClassDontCare},
                                                       {0, 0, 1, 0, 0},
                                                       {0, 0, 2, 0, 0},
                                                       {},
                                                       {},
                                                       {}},
                                           SummaryCase{"MinFreq1DropsARowToRemainder",
                                                       {{"10", '1', 1}, {"01", '1', 2}},
                                                       [](ClassicTable& target) {
                                                           // Rule 1 compares a row's count of each outcome with
                                                           // minimumCounts for that outcome. Row 10 has one
                                                           // case of outcome 1, under 2, so it becomes a
                                                           // remainder; row 01 has two cases and stays class 1.
                                                           target.minimumCounts[1] = 2;
                                                           target.frequencyRule = 1;
                                                       },
                                                       {kClassRemainder, kClass1},
                                                       {0, 1, 0, 0, 1},
                                                       {0, 2, 0, 0, 1},
                                                       {},
                                                       {},
                                                       {}},
                                           SummaryCase{"MinFreqRemovesOneOutcomeOfAContradiction",
                                                       {{"10", '1', 3}, {"10", '0', 1}},
                                                       [](ClassicTable& target) {
                                                           // Two cases are needed for outcome 0, so the lone 0
                                                           // case on row 10 is removed and its three 1 cases
                                                           // keep the row in class 1. The expected remainder
                                                           // slot still counts one row and one case for the
                                                           // removed part, though no row is listed as a
                                                           // remainder.
                                                           target.minimumCounts[0] = 2;
                                                           target.frequencyRule = 1;
                                                       },
                                                       {kClass1},
                                                       {0, 1, 0, 0, 1},
                                                       {0, 3, 0, 0, 1},
                                                       {},
                                                       {},
                                                       {}},
                                           SummaryCase{"SharePerOutcome",  // row 10 holds 1 of 4 ones: 0.25 < 0.3
                                                       {{"10", '1', 1}, {"01", '1', 3}, {"00", '0', 1}},
                                                       [](ClassicTable& target) {
                                                           // Rule 2 takes a row's share of all cases with that
                                                           // outcome. The expected classes list row 00 first,
                                                           // then 10, then 01, so crispRows follows
                                                           // configuration order with A as the lower-order
                                                           // position, not arrival order.
                                                           target.minimumShares[1] = 0.3;
                                                           target.frequencyRule = 2;
                                                       },
                                                       {kClass0, kClassRemainder, kClass1},
                                                       {1, 1, 0, 0, 1},
                                                       {1, 3, 0, 0, 1},
                                                       {},
                                                       {},
                                                       {}},
                                           SummaryCase{
                                               "ShareOfAllValidCases",  // 3 of 5 valid: 0.6 < 0.7; the 0 row 0.2 passes
                                                                        // 0
                                               {{"10", '1', 1}, {"01", '1', 3}, {"00", '0', 1}},
                                               [](ClassicTable& target) {
                                                   // Rule 3 divides by all five valid cases instead.
                                                   // Row 01 gets 3/5 = 0.6 and row 10 gets 1/5 = 0.2,
                                                   // both below 0.7, so both become remainders holding
                                                   // 4 cases; row 00 stays class 0.
                                                   target.minimumShares[1] = 0.7;
                                                   target.frequencyRule = 3;
                                               },
                                               {kClass0, kClassRemainder, kClassRemainder},
                                               {1, 0, 0, 0, 2},
                                               {1, 0, 0, 0, 4},
                                               {},
                                               {},
                                               {}},
                                           SummaryCase{"TotalCount",
                                                       {{"10", '1', 1}, {"10", '0', 1}, {"01", '1', 3}},
                                                       [](ClassicTable& target) {
                                                           // Rule 4 checks a row's total cases against slot 3
                                                           // of minimumCounts. Row 10 has 2 cases, under 3, so
                                                           // it becomes a remainder with 2 cases. Row 01 has
                                                           // exactly 3 and passes, so equality is enough.
                                                           target.minimumCounts[3] = 3;
                                                           target.frequencyRule = 4;
                                                       },
                                                       {kClassRemainder, kClass1},
                                                       {0, 1, 0, 0, 1},
                                                       {0, 3, 0, 0, 2},
                                                       {},
                                                       {},
                                                       {}},
                                           SummaryCase{"TotalShare",  // 2 of 5 = 0.4 < 0.5
                                                       {{"10", '1', 1}, {"10", '0', 1}, {"01", '1', 3}},
                                                       [](ClassicTable& target) {
                                                           // Rule 5 is the share form of rule 4 and uses slot 3
                                                           // of minimumShares. Row 01 has 3 of 5 cases, 0.6,
                                                           // and stays class 1.
                                                           target.minimumShares[3] = 0.5;
                                                           target.frequencyRule = 5;
                                                       },
                                                       {kClassRemainder, kClass1},
                                                       {0, 1, 0, 0, 1},
                                                       {0, 3, 0, 0, 2},
                                                       {},
                                                       {},
                                                       {}},
                                           SummaryCase{"RecodeNineOfTenWithoutLevel",
                                                       kNineToOne,
                                                       [](ClassicTable& target) {
                                                           // Mode 1 without a level compares the plain share: 9
                                                           // of 10 gives 0.9, above 0.8. The row is recoded to
                                                           // class 1 with only its nine 1 cases, and the
                                                           // tallies record one row and nine cases for outcome
                                                           // 1. The single 0 case is counted nowhere.
                                                           target.recodeProportions[1] = 0.8;
                                                           target.recodeMode = 1;
                                                       },
                                                       {kClass1},
                                                       {0, 1, 0, 0, 0},
                                                       {0, 9, 0, 0, 0},
                                                       {},
                                                       {0, 1, 0},
                                                       {0, 9, 0}},
                                           SummaryCase{
                                               "RecodeNineOfTenFailsTheBinomialTest",  // P(X >= 9) = 0.376 > 0.05
                                               kNineToOne,
                                               [](ClassicTable& target) {
                                                   // With a level, the share alone is not enough. The
                                                   // chance of at least 9 successes in 10 trials at p =
                                                   // 0.8 is 10 * 0.8^9 * 0.2 + 0.8^10, about 0.268 +
                                                   // 0.107. That is above 0.05, so the row stays a
                                                   // contradiction of all ten cases.
                                                   target.recodeProportions[1] = 0.8;
                                                   target.recodeMode = 1;
                                                   target.recodeLevel = 0.05;
                                               },
                                               {kClassContradiction},
                                               {0, 0, 0, 1, 0},
                                               {0, 0, 0, 10, 0},
                                               {1, 9, 0},
                                               {},
                                               {}},
                                           SummaryCase{"RecodeNineOfTenPassesAWideLevel",
                                                       kNineToOne,
                                                       [](ClassicTable& target) {
                                                           // The same probability is below this level of 0.4,
                                                           // so the row is recoded. recodeMode is not set in
                                                           // this scenario.
                                                           target.recodeProportions[1] = 0.8;
                                                           target.recodeLevel = 0.4;
                                                       },
                                                       {kClass1},
                                                       {0, 1, 0, 0, 0},
                                                       {0, 9, 0, 0, 0},
                                                       {},
                                                       {0, 1, 0},
                                                       {0, 9, 0}},
                                           SummaryCase{"LaterOutcomeTakesTheRowOver",
                                                       {{"11", '0', 5}, {"11", '1', 5}},
                                                       [](ClassicTable& target) {
                                                           // Each outcome holds half the row's ten cases, which
                                                           // reaches its 0.4 proportion. Both recodes are
                                                           // tallied with five cases each, but the row ends in
                                                           // class 1, the later outcome.
                                                           target.recodeProportions[0] = 0.4;
                                                           target.recodeProportions[1] = 0.4;
                                                       },
                                                       {kClass1},
                                                       {0, 1, 0, 0, 0},
                                                       {0, 5, 0, 0, 0},
                                                       {},
                                                       {1, 1, 0},
                                                       {5, 5, 0}},
                                           SummaryCase{"DontCareOutcomeNotConsideredWithoutStrong",  // 4 of m = 4 ones
                                                       {{"11", '1', 4}, {"11", '-', 6}},
                                                       [](ClassicTable& target) { target.recodeProportions[1] = 0.9; },
                                                       {kClass1},
                                                       {0, 1, 0, 0, 0},
                                                       {0, 4, 0, 0, 0},
                                                       {},
                                                       {0, 1, 0},
                                                       {0, 4, 0}},
                                           SummaryCase{"DontCareCountsInMWithStrong",  // 4 of m = 10 ones
                                                       {{"11", '1', 4}, {"11", '-', 6}},
                                                       [](ClassicTable& target) {
                                                           // With strongDontCare, the six '-' cases join the
                                                           // denominator: 4 of 10 is 0.4, under 0.9. Nothing is
                                                           // recoded and the row is a contradiction with split
                                                           // {0, 4, 6}. In the scenario before, the denominator
                                                           // was the four 1 cases alone, giving 1.0.
                                                           target.recodeProportions[1] = 0.9;
                                                           target.strongDontCare = true;
                                                       },
                                                       {kClassContradiction},
                                                       {0, 0, 0, 1, 0},
                                                       {0, 0, 0, 10, 0},
                                                       {0, 4, 6},
                                                       {},
                                                       {}}),
                         [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// A negative recode proportion stands for the outcome's base rate. The first summary writes that
// rate into the slot, so later summaries see a non-negative value and keep it.
TEST(Summary, NegativeRecodeProportionBecomesTheBaseRateOnce) {
    auto owner = tableOf({{"10", '0', 3}, {"01", '1', 1}, {"11", '-', 4}});
    ClassicTable& table = *owner;
    table.recodeProportions[0] = -1.0;
    summariseTable(table);
    EXPECT_DOUBLE_EQ(table.recodeProportions[0], 0.75);  // 3 of the 4 cases with outcome 0 or 1
    // This extra outcome-1 case would make the rate 3 of 5, 0.6, if it were computed again, yet
    // the expectation stays 0.75.
    buildCrispRow(table, {'0', '0'}, '1');
    summariseTable(table);
    EXPECT_DOUBLE_EQ(table.recodeProportions[0], 0.75);
}

// With strongDontCare, the four '-' cases enter the base: outcome 1 has 1 of all 8 cases, 0.125.
// The size of the negative value plays no part, since -0.5 and -1.0 both yield a plain share.
TEST(Summary, StrongDontCareWidensTheBaseRate) {
    auto owner = tableOf({{"10", '0', 3}, {"01", '1', 1}, {"11", '-', 4}});
    ClassicTable& table = *owner;
    table.strongDontCare = true;
    table.recodeProportions[1] = -0.5;
    summariseTable(table);
    EXPECT_DOUBLE_EQ(table.recodeProportions[1], 0.125);
}

// Summarising twice must give the same class counts rather than adding them up.
TEST(Summary, RepeatedSummaryRecountsClassesAndKeepsRecodeTallies) {
    auto owner = tableOf(kNineToOne);
    ClassicTable& table = *owner;
    table.recodeProportions[1] = 0.8;
    summariseTable(table);
    summariseTable(table);
    EXPECT_EQ(table.classRows, (std::array<std::uint32_t, 5>{0, 1, 0, 0, 0}));
    EXPECT_EQ(table.recodedRows[1], 1u);  // the recoded row has one outcome now
    // New lines for the same row join it and are recoded again: the tallies add up.
    buildCrispRow(table, {'1', '0'}, '0');
    // The new 0 case mixes row 10 again, nine 1 cases and one 0, so it is recoded a second time.
    // The tallies become 1 + 1 = 2 rows and 9 + 9 = 18 cases.
    summariseTable(table);
    EXPECT_EQ(table.recodedRows[1], 2u);
    EXPECT_EQ(table.recodedCases[1], 18u);
    // Ten lines from kNineToOne plus the one added above give 11 valid cases.
    EXPECT_EQ(table.validCases, 11u);
}

// The line "1x" is the one not counted: three lines with one dropped leave two valid cases.
TEST(Summary, ValidCasesAreTotalLinesLessDropped) {
    auto owner = tableOf({{"10", '1', 2}, {"1x", '1', 1}});
    ClassicTable& table = *owner;
    // Zeroing validCases first shows that summariseTable sets it anew rather than keeping an old
    // value.
    table.validCases = 0;
    summariseTable(table);
    EXPECT_EQ(table.validCases, 2u);
}

}  // namespace
}  // namespace setcalc::classic
