// Solution terms: coding literals, reading solution lines, memberships,
// subsumption and expansion.
#include "analysis/solution_terms.h"

#include <gtest/gtest.h>

#include <sstream>

#include "analysis/analysis_test_data.h"

namespace setcalc {
namespace {

using Codes = std::vector<std::int32_t>;

// Conditions A, B, C, D selected in that order; E is a variable that is not selected.
DataSet abcd() {
    return testing::analysedData(
        "A,B,C,D,E,Y\n"
        "0.8,0.6,0.3,1,0,1\n"
        "0.2,0.4,0.9,0,1,0\n",
        "Y", {"A", "B", "C", "D"});
}

// A term with codes but no stored spellings, so its text is empty. Codes are per selected
// condition: 1 plain, 0 negated, -1 absent.
Term codesOnly(Codes codes) { return Term{std::move(codes), {}}; }

struct LineCase {
    const char* name;
    std::string line;
    Codes codes;
    std::string text;
};

class ReadSolutionLine : public ::testing::TestWithParam<LineCase> {};

// The line's last character is always dropped and the rest is split on '*'. Names match any letter
// case but keep their spelling, and the coded term is appended to the list.
TEST_P(ReadSolutionLine, CodesTheTermAndKeepsItsSpelling) {
    const LineCase& c = GetParam();
    const DataSet data = abcd();
    TermList list;
    std::string error;
    ASSERT_TRUE(readSolutionLine(c.line, data, list, &error)) << error;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].codes, c.codes);
    EXPECT_EQ(termText(list[0]), c.text);
}

// "A*a" names A twice with the same sign: it codes A once and keeps both spellings in the text.
INSTANTIATE_TEST_SUITE_P(Lines, ReadSolutionLine,
                         ::testing::Values(LineCase{"NegatedLastLiteral", "A*~C ", {1, -1, 0, -1}, "A*~C"},
                                           LineCase{"PlusAndTrailingCharacter", "A*~B*C+ ", {1, 0, 1, -1}, "A*~B*C"},
                                           LineCase{"AnyTrailingCharacter", "A*~B*C#", {1, 0, 1, -1}, "A*~B*C"},
                                           LineCase{"LowerCaseKeepsSpelling", "a*~d ", {1, -1, -1, 0}, "a*~d"},
                                           LineCase{"SingleLiteral", "B+ ", {-1, 1, -1, -1}, "B"},
                                           LineCase{"ConditionNamedTwiceWithOneSign", "A*a ", {1, -1, -1, -1}, "A*a"},
                                           LineCase{"FollowedTermFromTheElimttExample", "A*B+ ", {1, 1, -1, -1}, "A*B"},
                                           LineCase{"LastTermFromTheElimttExample", "C*~D ", {-1, -1, 1, 0}, "C*~D"}),
                         [](const auto& row) { return std::string(row.param.name); });

struct RejectCase {
    const char* name;
    std::string line;
    std::string error;
};

class RejectSolutionLine : public ::testing::TestWithParam<RejectCase> {};

// A rejected line must leave the existing one-term list exactly as it was, and the error quotes
// the first literal that fails.
TEST_P(RejectSolutionLine, LeavesTheListAsItWasAndSaysWhy) {
    const RejectCase& c = GetParam();
    const DataSet data = abcd();
    TermList list = {codesOnly({1, 1, 1, 1})};
    const TermList before = list;
    std::string error;
    EXPECT_FALSE(readSolutionLine(c.line, data, list, &error));
    EXPECT_EQ(list, before);
    EXPECT_EQ(error, c.error);
}

// A header or dashed line has no '*', so once its last character is dropped the whole remainder is
// one literal, quoted in full.
INSTANTIATE_TEST_SUITE_P(
    Lines, RejectSolutionLine,
    ::testing::Values(RejectCase{"GroupHeader", "----- One of the Following ----- ",
                                 "\"----- One of the Following -----\" names no selected condition"},
                      RejectCase{"DashedLine", "-------------------------------- ",
                                 "\"--------------------------------\" names no selected condition"},
                      RejectCase{"UnselectedVariable", "A*E+ ", "\"E\" names no selected condition"},
                      RejectCase{"UnknownName", "A*~Q ", "\"~Q\" names no selected condition"},
                      RejectCase{"EmptyLine", "", "it has an empty literal"},
                      RejectCase{"DoubleSeparator", "A**B ", "it has an empty literal"},
                      // Without the trailing character the last letter is the one dropped.
                      RejectCase{"MissingTrailingCharacter", "A*~C", "\"~\" names no selected condition"},
                      RejectCase{"Contradiction", "A*~A ", "\"~A\" contradicts an earlier literal of its condition"},
                      RejectCase{"ContradictionInAnyCase", "~b*C*B+ ",
                                 "\"B\" contradicts an earlier literal of its condition"}),
    [](const auto& row) { return std::string(row.param.name); });

// Here a newline is the dropped last character. The membership is min(A, 1 - C) = min(0.8, 0.7) =
// 0.7.
TEST(ReadSolutionLine, WorkedExampleOverThreeConditions) {
    const DataSet data = testing::analysedData("A,B,C,Y\n0.8,0.5,0.3,1\n", "Y", {"A", "B", "C"});
    TermList list;
    ASSERT_TRUE(readSolutionLine("A*~C\n", data, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].codes, (Codes{1, -1, 0}));
    EXPECT_EQ(termText(list[0]), "A*~C");
    EXPECT_FLOAT_EQ(termMembership(list[0], data, 0), 0.7f);
}

TEST(BuildTerm, ReportsTheLiteralItCannotCode) {
    const DataSet data = abcd();
    std::string unknown;
    // Fails on the first literal it cannot code and returns that spelling, even though A before it
    // codes fine.
    EXPECT_FALSE(buildTerm({"A", "Z", "B"}, data, &unknown));
    EXPECT_EQ(unknown, "Z");
    const std::optional<Term> term = buildTerm({"~b", "C"}, data);
    ASSERT_TRUE(term);
    EXPECT_EQ(term->codes, (Codes{-1, 0, 1, -1}));
    EXPECT_EQ(term->literals, (std::vector<std::string>{"~b", "C"}));
}

// "A*~C" has four characters: literals of one and two plus one separator. A term with codes but no
// spellings has length 0.
TEST(TermText, LengthCountsLiteralsAndSeparators) {
    const Term term = *buildTerm({"A", "~C"}, abcd());
    EXPECT_EQ(termTextLength(term), 4u);
    EXPECT_EQ(termTextLength(*buildTerm({"~D"}, abcd())), 2u);
    EXPECT_EQ(termText(codesOnly({1, 0, 1, 1})), "");
    EXPECT_EQ(termTextLength(codesOnly({1, 0, 1, 1})), 0u);
}

TEST(Membership, MinimumOverTheCodedConditions) {
    const DataSet data = abcd();  // case 0: A = 0.8, B = 0.6, C = 0.3, D = 1
    EXPECT_FLOAT_EQ(termMembership(*buildTerm({"A", "~C"}, data), data, 0), 0.7f);
    EXPECT_FLOAT_EQ(termMembership(*buildTerm({"A", "B"}, data), data, 0), 0.6f);
    EXPECT_FLOAT_EQ(termMembership(*buildTerm({"~D"}, data), data, 0), 0.0f);
    // A term with no coded condition never lowers the running minimum, so it stays at its start of
    // 2.
    EXPECT_FLOAT_EQ(termMembership(codesOnly({-1, -1, -1, -1}), data, 0), 2.0f);
}

// Case 0 gives max(0.7, 0.6, 0.3) = 0.7, and leaving out term 0 drops it to 0.6. Case 1 gives
// max(0.1, 0.4, 0.9) = 0.9, and without term 2 it falls to 0.4. An empty list gives 0.
TEST(Membership, ListTakesTheMaximumAndCanLeaveATermOut) {
    const DataSet data = abcd();
    const TermList list = {*buildTerm({"A", "~C"}, data), *buildTerm({"B"}, data), *buildTerm({"C"}, data)};
    EXPECT_FLOAT_EQ(listMembership(list, data, 0), 0.7f);
    EXPECT_FLOAT_EQ(listMembership(list, data, 0, 0), 0.6f);
    EXPECT_FLOAT_EQ(listMembership(list, data, 1), 0.9f);
    EXPECT_FLOAT_EQ(listMembership(list, data, 1, 2), 0.4f);
    EXPECT_FLOAT_EQ(listMembership(TermList{}, data, 0), 0.0f);
}

// covers(a, b) holds when b codes every condition a codes, the same way. A condition that a leaves
// out (-1) places no demand on b.
TEST(Covers, EveryCodedConditionMustAgree) {
    const Term c = codesOnly({1, 0, 1});             // A*~B*C
    EXPECT_TRUE(covers(codesOnly({1, -1, -1}), c));  // A
    EXPECT_TRUE(covers(codesOnly({-1, 0, 1}), c));   // ~B*C
    EXPECT_FALSE(covers(codesOnly({1, 1, -1}), c));  // A*B
    EXPECT_TRUE(covers(c, c));
    EXPECT_TRUE(covers(codesOnly({-1, -1, -1}), c));  // the empty conjunction
    EXPECT_FALSE(covers(c, codesOnly({1, -1, -1})));  // a longer term never covers a shorter one
}

struct ExpandCase {
    const char* name;
    Codes codes;
    std::string lines;
};

class Expand : public ::testing::TestWithParam<ExpandCase> {};

// Each line gives a covered configuration's 0/1 per condition, followed by ",1". Free conditions
// run as a binary count with the first condition as the most significant bit.
TEST_P(Expand, WritesEveryConfigurationInBinaryOrder) {
    std::ostringstream out;
    expand(codesOnly(GetParam().codes), out);
    EXPECT_EQ(out.str(), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Terms, Expand,
    ::testing::Values(ExpandCase{"TwoFree", {1, -1, -1}, "1,0,0,1\n1,0,1,1\n1,1,0,1\n1,1,1,1\n"},
                      ExpandCase{"NoneFree", {1, 0, 1}, "1,0,1,1\n"},
                      ExpandCase{"FreeAroundFixed", {-1, 0, -1}, "0,0,0,1\n0,0,1,1\n1,0,0,1\n1,0,1,1\n"},
                      ExpandCase{"AllFree",
                                 {-1, -1, -1},
                                 "0,0,0,1\n0,0,1,1\n0,1,0,1\n0,1,1,1\n1,0,0,1\n1,0,1,1\n1,1,0,1\n1,1,1,1\n"}),
    [](const auto& row) { return std::string(row.param.name); });

// The count is the shortest of the selected and outcome columns: two rows here, and zero for a
// default data set.
TEST(AnalysedCaseCount, ShortestOfSelectedAndOutcomeColumns) {
    EXPECT_EQ(analysedCaseCount(abcd()), 2u);
    EXPECT_EQ(analysedCaseCount(DataSet()), 0u);
}

}  // namespace
}  // namespace setcalc
