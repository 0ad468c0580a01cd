// Binomial and normal tails against independently computed values.
#include "classic/classic_stats.h"

#include <gtest/gtest.h>

#include <cmath>

#include "classic/summary.h"
#include "test_names.h"

namespace setcalc::classic {
namespace {

TEST(BinomialUpperTail, KnownValues) {
    // P(X >= 9) for 10 trials at 0.8: 10 * 0.8^9 * 0.2 + 0.8^10.
    EXPECT_NEAR(binomialUpperTail(0.8, 9, 10), 0.3758096384, 1e-12);
    EXPECT_NEAR(binomialUpperTail(0.5, 15, 30), 0.572232224047184, 1e-12);
    EXPECT_NEAR(binomialUpperTail(0.3, 0, 5), 1.0, 1e-12);
    EXPECT_EQ(binomialUpperTail(0.3, 6, 5), 0.0);
}

TEST(BinomialUpperTail, ZeroToThePowerZeroIsOne) {
    EXPECT_EQ(binomialUpperTail(1.0, 10, 10), 1.0);  // (1 - p)^0
    EXPECT_EQ(binomialUpperTail(1.0, 3, 10), 1.0);
    EXPECT_EQ(binomialUpperTail(0.0, 0, 10), 1.0);  // p^0
    EXPECT_EQ(binomialUpperTail(0.0, 1, 10), 0.0);
    EXPECT_EQ(binomialUpperTail(0.0, 0, 0), 1.0);
}

struct NormalCase {
    double z;
    double q;  // 0.5 * erfc(z / sqrt(2)), computed independently
};

class NormalTailTest : public ::testing::TestWithParam<NormalCase> {};

TEST_P(NormalTailTest, MatchesTheNormalDistribution) {
    const double q = normalUpperTail(GetParam().z);
    // The approximation is accurate to double precision in absolute terms and
    // to about 1e-8 relative in the far tail.
    EXPECT_NEAR(q, GetParam().q, 1e-15) << "z = " << GetParam().z;
    EXPECT_NEAR(q, GetParam().q, GetParam().q * 2e-8) << "z = " << GetParam().z;
}

INSTANTIATE_TEST_SUITE_P(
    KnownValues, NormalTailTest,
    ::testing::Values(NormalCase{0.0, 0.5}, NormalCase{0.5, 0.3085375387259869}, NormalCase{1.0, 0.15865525393145707},
                      NormalCase{1.959963984540054, 0.025}, NormalCase{-1.0, 0.8413447460685429},
                      NormalCase{3.0, 0.0013498980316300957}, NormalCase{-3.0, 0.9986501019683699},
                      NormalCase{5.0, 2.866515718791946e-07}, NormalCase{7.0, 1.279812543885835e-12},
                      NormalCase{7.5, 3.19089167291092e-14}, NormalCase{8.0, 6.220960574271819e-16},
                      NormalCase{10.0, 7.619853024160593e-24}, NormalCase{20.0, 2.7536241186063314e-89},
                      NormalCase{36.9, 2.3105244811407056e-298}),
    ::setcalc::testing::TextName([](const NormalCase& c) { return std::to_string(c.z); }));

TEST(NormalUpperTail, BeyondThirtySevenIsExact) {
    EXPECT_EQ(normalUpperTail(37.5), 0.0);
    EXPECT_EQ(normalUpperTail(-37.5), 1.0);
    EXPECT_EQ(normalUpperTail(INFINITY), 0.0);
    EXPECT_EQ(normalUpperTail(-INFINITY), 1.0);
}

TEST(RecodePValue, ExactUpToThirtyCasesNormalAbove) {
    EXPECT_NEAR(recodePValue(0.8, 9, 10), 0.3758096384, 1e-12);
    // 40 cases, 36 of one outcome, p = 0.8: z = (0.9 - 0.8 - 1/80) / sqrt(0.8 * 0.2 / 40) = 1.3833...
    const double z = (0.9 - 0.8 - 1.0 / 80.0) / std::sqrt(0.8 * 0.2 / 40.0);
    EXPECT_NEAR(recodePValue(0.8, 36, 40), 0.5 * std::erfc(z / std::sqrt(2.0)), 1e-12);
    // A recode proportion of 1 leaves the normal approximation without spread.
    EXPECT_EQ(recodePValue(1.0, 40, 40), 1.0);
}

}  // namespace
}  // namespace setcalc::classic
