// Absorption among passing terms: the pairwise loop as stated and the lattice
// pass must absorb exactly the same terms.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "classic/sufficiency.h"

namespace setcalc::classic {
namespace {

// Builds a term from its two masks and sets literals to the number of conditions it names. For
// example, A*~B*C (ones 0b101, zeros 0b010) gets 3.
PrimeImplicant term(CondSet ones, CondSet zeros) {
    PrimeImplicant t;
    t.ones = ones;
    t.zeros = zeros;
    t.literals = static_cast<std::uint32_t>(std::popcount(ones | zeros));
    return t;
}

// Takes the terms by value so each search works on its own copy. Returns the literal count left at
// each position; the expectations show an absorbed term as 0.
std::vector<std::uint32_t> literalsAfter(std::vector<PrimeImplicant> terms, const std::vector<bool>& absorbs,
                                         std::uint32_t conditions, AbsorptionSearch search) {
    absorbTerms(terms, absorbs, conditions, search);
    std::vector<std::uint32_t> literals;
    for (const PrimeImplicant& t : terms) literals.push_back(t.literals);
    return literals;
}

TEST(Absorption, ShorterTermAbsorbsTheLongerTermsItCovers) {
    // A, A*B, A*~B*C, ~A*B, B*C over three conditions (A = bit 0).
    const std::vector<PrimeImplicant> terms = {term(0b001, 0), term(0b011, 0), term(0b101, 0b010), term(0b010, 0b001),
                                               term(0b110, 0)};
    // A absorbs A*B and A*~B*C, which both contain it. ~A*B contradicts A, B*C lacks A, and
    // neither of these two absorbs the other, so both keep 2 literals.
    const std::vector<std::uint32_t> expected = {1, 0, 0, 2, 2};
    for (AbsorptionSearch search : {AbsorptionSearch::Pairwise, AbsorptionSearch::Lattice})
        EXPECT_EQ(literalsAfter(terms, std::vector<bool>(terms.size(), true), 3, search), expected);
    // Only absorbing terms absorb: without A, A*B and A*~B*C stay.
    const std::vector<bool> withoutA = {false, true, true, true, true};
    for (AbsorptionSearch search : {AbsorptionSearch::Pairwise, AbsorptionSearch::Lattice})
        EXPECT_EQ(literalsAfter(terms, withoutA, 3, search), (std::vector<std::uint32_t>{1, 2, 3, 2, 2}));
}

// Seed 5 makes the 200 rounds the same on every run. Each round draws 2 to 7 conditions and 1 to
// 40 terms; each condition is absent, negated or present with equal odds, and about three terms in
// four may absorb.
TEST(Absorption, PairwiseAndLatticeAgreeOnRandomTerms) {
    std::mt19937 rng(5);
    for (int round = 0; round < 200; ++round) {
        const auto n = static_cast<std::uint32_t>(2 + rng() % 6);
        std::vector<PrimeImplicant> terms;
        std::vector<bool> absorbs;
        const int count = 1 + static_cast<int>(rng() % 40);
        for (int i = 0; i < count; ++i) {
            CondSet ones = 0, zeros = 0;
            for (std::uint32_t c = 0; c < n; ++c) {
                const auto digit = rng() % 3;
                if (digit == 1) zeros |= CondSet{1} << c;
                if (digit == 2) ones |= CondSet{1} << c;
            }
            // A draw with no literal is replaced by the term A, so every term names at least one
            // condition.
            if ((ones | zeros) == 0) ones = 1;
            terms.push_back(term(ones, zeros));
            absorbs.push_back(rng() % 4 != 0);
        }
        EXPECT_EQ(literalsAfter(terms, absorbs, n, AbsorptionSearch::Pairwise),
                  literalsAfter(terms, absorbs, n, AbsorptionSearch::Lattice))
            << "round " << round;
    }
}

}  // namespace
}  // namespace setcalc::classic
