// The sums of a whole solution list against the sums taken one term at a
// time (termSums and solutionSums, the running maximum over the list written
// out case by case): equal bit for bit on seeded random data, crisp and
// fuzzy, with ties, terms that cover nothing and terms that code nothing.
#include "analysis/list_measures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>

#include "analysis/analysis_test_data.h"
#include "analysis/solution_measures.h"
#include "test_names.h"

namespace setcalc {
namespace {

struct RandomList {
    const char* name;
    unsigned seed;
    int cases;
    int conditions;
    int terms;
    int levels;     // values are k / (levels - 1); 2 gives crisp data
    bool codeless;  // some terms code no condition (membership 2)
};

std::uint32_t bitsOf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// One term's sums taken case by case from termMembership: the reference
// for the column-at-a-time paths of listSums and termSums.
MembershipSums caseByCaseSums(const Term& term, const DataSet& data) {
    MembershipSums sums;
    const Column& outcome = data.outcomeColumn();
    for (std::size_t i = 0; i < analysedCaseCount(data); ++i) {
        const float x = termMembership(term, data, i);
        sums.membership += x;
        sums.coveredOutcome += std::min(x, outcome[i]);
    }
    return sums;
}

class ListSumsMatchOneTermSums : public ::testing::TestWithParam<RandomList> {};

TEST_P(ListSumsMatchOneTermSums, BitForBit) {
    const RandomList& row = GetParam();
    std::mt19937 rng(row.seed);
    std::ostringstream block;
    std::vector<std::string> names;
    for (int c = 0; c < row.conditions; ++c) {
        names.push_back("C" + std::to_string(c));
        block << names.back() << ",";
    }
    block << "Y\n";
    for (int i = 0; i < row.cases; ++i) {
        for (int c = 0; c <= row.conditions; ++c) {
            const int level = static_cast<int>(rng() % static_cast<unsigned>(row.levels));
            block << static_cast<double>(level) / (row.levels - 1) << (c < row.conditions ? "," : "\n");
        }
    }
    const DataSet data = testing::analysedData(block.str(), "Y", names);
    ASSERT_EQ(analysedCaseCount(data), static_cast<std::size_t>(row.cases));

    TermList list;
    for (int t = 0; t < row.terms; ++t) {
        Term term;
        for (int c = 0; c < row.conditions; ++c) {
            // Mostly short terms, so that several terms share their greatest
            // memberships; now and then one with no literal at all.
            const unsigned pick = rng() % 8;
            term.codes.push_back(pick < 5 ? -1 : pick == 5 ? 0 : 1);
        }
        if (row.codeless && t % 7 == 3) {
            term.codes.assign(static_cast<std::size_t>(row.conditions), -1);
        } else if (std::count(term.codes.begin(), term.codes.end(), -1) == row.conditions) {
            term.codes[rng() % static_cast<unsigned>(row.conditions)] = 1;
        }
        list.push_back(term);
    }
    // A term twice: neither copy adds coverage the other lacks.
    if (!list.empty()) list.push_back(list.front());

    if (row.levels == 2) {
        ASSERT_TRUE(CrispCases(data).crisp());
    }
    const ListSums sums = listSums(list, data);
    const MembershipSums whole = solutionSums(list, data);
    EXPECT_EQ(bitsOf(sums.membership), bitsOf(whole.membership));
    EXPECT_EQ(bitsOf(sums.coveredOutcome), bitsOf(whole.coveredOutcome));
    ASSERT_EQ(sums.termMembership.size(), list.size());
    ASSERT_EQ(sums.restCoveredOutcome.size(), list.size());
    for (std::size_t t = 0; t < list.size(); ++t) {
        const MembershipSums alone = caseByCaseSums(list[t], data);
        const MembershipSums byTerm = termSums(list[t], data);
        EXPECT_EQ(bitsOf(byTerm.membership), bitsOf(alone.membership)) << "term " << t;
        EXPECT_EQ(bitsOf(byTerm.coveredOutcome), bitsOf(alone.coveredOutcome)) << "term " << t;
        std::vector<float> memberships;
        termMemberships(list[t], data, analysedCaseCount(data), memberships);
        for (std::size_t i = 0; i < memberships.size(); ++i) {
            ASSERT_EQ(bitsOf(memberships[i]), bitsOf(termMembership(list[t], data, i)))
                << "term " << t << " case " << i;
        }
        const MembershipSums rest = solutionSums(list, data, t);
        EXPECT_EQ(bitsOf(sums.termMembership[t]), bitsOf(alone.membership)) << "term " << t;
        EXPECT_EQ(bitsOf(sums.termCoveredOutcome[t]), bitsOf(alone.coveredOutcome)) << "term " << t;
        EXPECT_EQ(bitsOf(sums.restCoveredOutcome[t]), bitsOf(rest.coveredOutcome)) << "term " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeded, ListSumsMatchOneTermSums,
                         ::testing::Values(RandomList{"CrispManyCases", 1, 300, 5, 12, 2, false},
                                           RandomList{"CrispOverAWord", 2, 65, 3, 9, 2, false},
                                           RandomList{"CrispWithCodelessTerms", 8, 100, 4, 10, 2, true},
                                           RandomList{"FuzzyTenths", 3, 200, 4, 15, 11, true},
                                           RandomList{"FuzzyThirds", 4, 150, 3, 10, 4, false},
                                           RandomList{"FuzzyFineGrain", 5, 120, 6, 25, 101, true},
                                           RandomList{"OneCase", 6, 1, 2, 4, 2, false},
                                           RandomList{"NoTerms", 7, 40, 3, 0, 5, false}),
                         testing::NamedRow());

// By hand on crisp data: A covers cases 1-3, B cases 2 and 4, the outcome
// holds in 1, 2, 4, 5. Without A the list covers the outcome in 2 and 4;
// without B in 1 and 2.
TEST(ListSums, CrispByHand) {
    const DataSet data = testing::analysedData("A,B,Y\n1,0,1\n1,1,1\n1,0,0\n0,1,1\n0,0,1\n", "Y", {"A", "B"});
    TermList list{*buildTerm({"A"}, data), *buildTerm({"B"}, data)};
    const ListSums sums = listSums(list, data);
    EXPECT_EQ(sums.membership, 4.0f);
    EXPECT_EQ(sums.coveredOutcome, 3.0f);
    EXPECT_EQ(sums.termMembership, (std::vector<float>{3.0f, 2.0f}));
    EXPECT_EQ(sums.termCoveredOutcome, (std::vector<float>{2.0f, 2.0f}));
    EXPECT_EQ(sums.restCoveredOutcome, (std::vector<float>{2.0f, 2.0f}));
}

TEST(CrispCases, OnlyZerosAndOnes) {
    EXPECT_TRUE(CrispCases(testing::analysedData("A,Y\n1,0\n0,1\n", "Y", {"A"})).crisp());
    EXPECT_FALSE(CrispCases(testing::analysedData("A,Y\n1,0\n0.5,1\n", "Y", {"A"})).crisp());
    EXPECT_FALSE(CrispCases(testing::analysedData("A,Y\n1,0.25\n0,1\n", "Y", {"A"})).crisp());
}

}  // namespace
}  // namespace setcalc

namespace setcalc {
namespace {

// The cases report on crisp data against the report built here from the
// term memberships case by case: for each term the first 20 cases of
// membership 1 in row order, three to a line after the first.
TEST(CasesReport, CrispCasesInRowOrder) {
    std::mt19937 rng(11);
    std::ostringstream block;
    block << "A,B,C,Y\n";
    for (int i = 0; i < 90; ++i) block << rng() % 2 << "," << rng() % 2 << "," << rng() % 2 << "," << rng() % 2 << "\n";
    const DataSet data = testing::analysedData(block.str(), "Y", {"A", "B", "C"});
    ASSERT_TRUE(CrispCases(data).crisp());
    const TermList list{*buildTerm({"A"}, data), *buildTerm({"~B", "C"}, data), *buildTerm({"A", "B", "~C"}, data),
                        *buildTerm({"A", "~A"}, data)};
    std::ostringstream expected;
    expected << "\n";
    for (const Term& term : list) {
        std::vector<std::size_t> rows;
        for (std::size_t i = 0; i < analysedCaseCount(data); ++i) {
            if (termMembership(term, data, i) > 0.5f) rows.push_back(i);
        }
        if (rows.empty()) {
            expected << "No cases with greater than 0.5 membership in term " << termText(term) << "\n";
            continue;
        }
        expected << "Cases with greater than 0.5 membership in term " << termText(term) << ": ";
        for (std::size_t j = 0; j < std::min<std::size_t>(rows.size(), 20); ++j) {
            if (j > 0) expected << ", ";
            if (j % 3 == 1) expected << "\n  ";
            expected << rows[j] + 1 << " (1," << data.outcomeColumn()[rows[j]] << ")";
        }
        expected << "\n";
    }
    std::ostringstream out;
    writeCasesReport(out, list, data, nullptr);
    EXPECT_EQ(out.str(), expected.str());
}

}  // namespace
}  // namespace setcalc
