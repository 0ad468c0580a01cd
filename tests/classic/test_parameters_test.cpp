// The tail test of the necessity and sufficiency tests, against tails worked
// out here: exact binomial sums and the normal tail from erfc.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "classic/test_parameters.h"

namespace setcalc::classic {
namespace {

// P(X >= k) for X binomial(m, p), summed with log-gamma binomial coefficients.
double exactBinomialTail(double p, unsigned k, unsigned m) {
    double sum = 0.0;
    for (unsigned j = k; j <= m; ++j) {
        const double logChoose = std::lgamma(m + 1.0) - std::lgamma(j + 1.0) - std::lgamma(m - j + 1.0);
        sum += std::exp(logChoose) * std::pow(p, j) * std::pow(1.0 - p, m - j);
    }
    return sum;
}

double normalTail(double z) { return 0.5 * std::erfc(z / std::sqrt(2.0)); }

struct TailCase {
    const char* name;
    unsigned count;
    unsigned trials;
    double proportion;
};

class TailTestTest : public ::testing::TestWithParam<TailCase> {};

TEST_P(TailTestTest, MatchesAnIndependentTail) {
    const TailCase& c = GetParam();
    const TailTest test = tailTest(c.count, c.trials, c.proportion);
    const double w = static_cast<double>(c.count) / c.trials;
    if (c.trials <= 30) {
        EXPECT_FALSE(test.normal);
        EXPECT_NEAR(test.p, exactBinomialTail(c.proportion, c.count, c.trials), 1e-12);
    } else {
        EXPECT_TRUE(test.normal);
        const double m = c.trials;
        const double z = w < c.proportion ? 0.0
                                          : (w - c.proportion - 1.0 / (2.0 * m)) /
                                                std::sqrt(c.proportion * (1.0 - c.proportion) / m);
        EXPECT_NEAR(test.z, z, 1e-12);
        EXPECT_NEAR(test.p, normalTail(z), 1e-9);
    }
    EXPECT_NEAR(TailTable(c.proportion).p(c.count, c.trials), test.p, 1e-15);
}

INSTANTIATE_TEST_SUITE_P(
    Tails, TailTestTest,
    ::testing::Values(TailCase{"AllOfThreeAtHalf", 3, 3, 0.5}, TailCase{"TwoOfThreeAtHalf", 2, 3, 0.5},
                      TailCase{"NineOfTenAtEightTenths", 9, 10, 0.8}, TailCase{"ThirtyOfThirty", 30, 30, 0.65},
                      TailCase{"TwelveOfThirty", 12, 30, 0.4}, TailCase{"NoneOfFive", 0, 5, 0.3},
                      TailCase{"ThirtySixOfForty", 36, 40, 0.8}, TailCase{"FortyOfForty", 40, 40, 0.8},
                      TailCase{"BelowTheProportion", 20, 40, 0.8}, TailCase{"ManyCases", 700, 1000, 0.65}),
    [](const ::testing::TestParamInfo<TailCase>& row) { return std::string(row.param.name); });

// Without spread the normal statistic is a signed infinity and p the exact
// tail of the degenerate binomial, never NaN.
TEST(TailTest, ProportionZeroOrOneGivesADefinedP) {
    const double inf = std::numeric_limits<double>::infinity();
    struct {
        unsigned count, trials;
        double proportion, z, p;
    } cases[] = {
        {40, 40, 1.0, -inf, 1.0}, {0, 40, 0.0, -inf, 1.0},
        {1, 40, 0.0, inf, 0.0},   {39, 40, 1.0, 0.0, 0.5},  // below the proportion: z = 0
        {3, 40, -1.0, inf, 0.0},                            // a negative proportion is tested as 0
        {0, 40, -1.0, -inf, 1.0},
    };
    for (const auto& c : cases) {
        const TailTest test = tailTest(c.count, c.trials, c.proportion);
        EXPECT_EQ(test.z, c.z) << c.count << " of " << c.trials << " at " << c.proportion;
        EXPECT_EQ(test.p, c.p) << c.count << " of " << c.trials << " at " << c.proportion;
    }
    EXPECT_EQ(tailTest(3, 3, 1.0).p, 1.0);
    EXPECT_EQ(tailTest(2, 3, 1.0).p, 1.0);  // every trial succeeds
    EXPECT_EQ(tailTest(0, 3, 0.0).p, 1.0);
    EXPECT_EQ(tailTest(1, 3, 0.0).p, 0.0);
    EXPECT_EQ(tailTest(1, 3, -1.0).p, 0.0);
}

TEST(ExcludedConfiguration, WordsSplitOnBlanksAndStars) {
    struct {
        const char* text;
        unsigned conditions;
        std::uint32_t ones, zeros;
    } cases[] = {
        {"~A*B", 3, 0b110, 0b001},        // the missing third word counts as present
        {"A ~B  * ~C", 3, 0b001, 0b110},  // runs of separators count as one
        {"", 2, 0b11, 0},
        {"~A,~B", 2, 0b10, 0b01},  // a comma does not separate: one word
        {"~A ~B ~C ~D", 2, 0, 0b11},
    };
    for (const auto& c : cases) {
        const Configuration configuration = parseExcludedConfiguration(c.text, c.conditions);
        EXPECT_EQ(configuration.ones, c.ones) << c.text;
        EXPECT_EQ(configuration.zeros, c.zeros) << c.text;
    }
}

}  // namespace
}  // namespace setcalc::classic
