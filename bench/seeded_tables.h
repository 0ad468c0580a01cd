// The seeded crisp tables of the minimiser benchmark's whole sessions, shared
// with the test that checks the direct prime search on one of them, so both
// always see the same table: `observed` distinct configurations of n
// conditions in the order drawn, the outcome an OR of three random
// conjunctions of 2 to 3 literals.
#pragma once

#include <bit>
#include <cstdint>
#include <random>
#include <unordered_set>
#include <vector>

namespace setcalc::bench {

struct SeededRow {
    std::uint32_t configuration = 0;  // bit i: condition i is 1
    bool outcome = false;
};

inline std::vector<SeededRow> seededRows(unsigned n, std::uint32_t observed, std::uint32_t seed) {
    std::mt19937 rng(seed);
    struct Conjunction {
        std::uint32_t ones = 0;
        std::uint32_t zeros = 0;
    };
    std::vector<Conjunction> conjunctions(3);
    for (Conjunction& term : conjunctions) {
        const unsigned literals = 2 + static_cast<unsigned>(rng() % 2);
        while (static_cast<unsigned>(std::popcount(term.ones | term.zeros)) < literals) {
            const std::uint32_t bit = 1u << (rng() % n);
            if (((term.ones | term.zeros) & bit) != 0) continue;
            ((rng() & 1u) != 0 ? term.ones : term.zeros) |= bit;
        }
    }
    const std::uint32_t mask = n >= 32 ? ~0u : (1u << n) - 1;
    std::unordered_set<std::uint32_t> seen;
    std::vector<SeededRow> rows;
    rows.reserve(observed);
    while (seen.size() < observed) {
        const std::uint32_t c = static_cast<std::uint32_t>(rng()) & mask;
        if (!seen.insert(c).second) continue;
        bool outcome = false;
        for (const Conjunction& term : conjunctions)
            outcome = outcome || ((c & term.ones) == term.ones && (c & term.zeros) == 0);
        rows.push_back({c, outcome});
    }
    return rows;
}

}  // namespace setcalc::bench
