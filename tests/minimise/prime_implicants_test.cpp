// The minimiser's prime implicants: the worked examples, and random tables
// checked against a plain implementation of the combination loops.
#include "minimise/prime_implicants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "minimise/first_pass.h"
#include "seeded_tables.h"

namespace setcalc::classic {
namespace {

// ---- The reference: the combination loops exactly as they are described,
// every term of one group against every term of the next, duplicates found by
// searching the lists.

struct ReferenceTerm {
    // Conditions this term fixes to 1, one bit per condition with condition 0 the lowest bit.
    std::uint32_t ones;
    // Conditions this term fixes to 0; a condition in neither mask is absent from the term.
    std::uint32_t zeros;
    // Number of fixed conditions; only terms with equal counts are paired, so a combination always
    // joins two terms of the same size.
    int literals;
    // Set once the term has joined some combination in the current round; a term left unset after
    // all its comparisons becomes a prime.
    bool combined;
};

// Linear search by both masks: the reference finds duplicates by scanning the list rather than by
// hashing.
bool contains(const std::vector<ReferenceTerm>& list, std::uint32_t ones, std::uint32_t zeros) {
    for (const ReferenceTerm& t : list)
        if (t.ones == ones && t.zeros == zeros) return true;
    return false;
}

// Builds the starting terms, buckets them by their count of ones, and repeatedly merges
// neighbouring buckets until a round makes no combination; uncombined terms at each round are the
// primes, returned ordered by literal count.
MinimiserOutput referenceMinimiser(const MinimiserInput& input) {
    const unsigned n = input.conditions;
    // Number of complete configurations, 2^n; for n = 3 that is 8.
    const std::uint32_t configurations = 1u << n;
    std::vector<ReferenceTerm> starting;
    // With don't-care values read or remainders true, rows are expanded into complete
    // configurations; otherwise each true row is used as a term exactly as given.
    if (input.dontCareConditions || input.remaindersTrue) {
        // A configuration matched by a true row wins over one matched by a false row, because
        // isTrue is tested first below.
        std::vector<bool> isTrue(configurations), seen(configurations);
        for (const MinimiserRow& row : input.rows) {
            for (std::uint32_t c = 0; c < configurations; ++c) {
                // c comes from the row when it agrees with every value the row fixes.
                if ((c & row.ones) == row.ones && (c & row.zeros) == 0) (row.inTrueSet ? isTrue : seen)[c] = true;
            }
        }
        // The zeros mask is the complement of c within n bits, e.g. n = 2 and c = 01 gives zeros
        // 10, so each starting term has n literals.
        for (std::uint32_t c = 0; c < configurations; ++c)
            if (isTrue[c] || (!seen[c] && input.remaindersTrue))
                starting.push_back({c, (configurations - 1) & ~c, static_cast<int>(n), false});
    } else {
        // Rows keep their own literal count here, so a row with absent conditions starts with
        // fewer than n literals, and repeated rows each add a term.
        for (const MinimiserRow& row : input.rows)
            if (row.inTrueSet) starting.push_back({row.ones, row.zeros, std::popcount(row.ones | row.zeros), false});
    }
    MinimiserOutput output;
    // No starting term at all, for instance a table whose rows are all false, is reported as an
    // empty true set with no primes.
    if (starting.empty()) {
        output.status = MinimiserStatus::EmptyTrueSet;
        return output;
    }
    // As many starting terms as configurations means the true set is everything, reported without
    // any combination.
    if (starting.size() >= configurations) {
        output.status = MinimiserStatus::AllConfigurations;
        return output;
    }
    // Bucket k holds terms with exactly k ones; only terms in adjacent buckets can differ in one
    // condition set to 1 in one and 0 in the other.
    std::vector<std::vector<ReferenceTerm>> groups(n + 1);
    for (const ReferenceTerm& t : starting) groups[std::popcount(t.ones)].push_back(t);
    // Primes are kept per literal count so the output comes out fewest literals first.
    std::vector<std::vector<ReferenceTerm>> primes(n + 1);
    // The same prime can be reached along several paths, so it is stored only the first time.
    auto addPrime = [&](const ReferenceTerm& t) {
        if (!contains(primes[t.literals], t.ones, t.zeros)) primes[t.literals].push_back(t);
    };
    std::vector<std::vector<ReferenceTerm>> next(n + 1);
    for (;;) {
        // next still holds the buckets of two rounds ago after the swap below, so it is emptied
        // before being refilled.
        for (std::vector<ReferenceTerm>& group : next) group.clear();
        bool combinedAny = false;
        // Bucket n has no neighbour above it; its terms are only compared as the upper partner of
        // bucket n - 1.
        for (unsigned k = 0; k < n; ++k) {
            for (ReferenceTerm& r : groups[k]) {
                for (ReferenceTerm& s : groups[k + 1]) {
                    // Terms of different sizes can share a bucket in rounds after the first when
                    // starting rows had absent conditions; they are never combined.
                    if (s.literals != r.literals) continue;
                    // h is the conditions s fixes to 1 that r does not; l the conditions r fixes
                    // to 0 that s does not. With the one-more-one and equal size, a single shared
                    // bit means the two terms differ only there.
                    const std::uint32_t h = s.ones & ~r.ones;
                    const std::uint32_t l = r.zeros & ~s.zeros;
                    // Example: r = A~B (ones 01, zeros 10) and s = AB (ones 11, zeros 00) give h =
                    // l = 10, so they merge into A (ones 01, zeros 00).
                    if (h == l && std::popcount(h) == 1) {
                        r.combined = s.combined = true;
                        combinedAny = true;
                        // The merged term keeps r's ones, so it belongs in bucket k of the next
                        // round; several pairs can yield the same term, hence the check.
                        if (!contains(next[k], s.ones & ~h, r.zeros & ~l))
                            next[k].push_back({s.ones & ~h, r.zeros & ~l, r.literals - 1, false});
                    }
                }
                // By now r has been compared both as the lower partner here and as the upper
                // partner in the previous bucket, so its flag is final.
                if (!r.combined) addPrime(r);
            }
        }
        // Terms of the top bucket are never visited as r, so their fate is read here after all
        // pairs are done.
        for (const ReferenceTerm& r : groups[n])
            if (!r.combined) addPrime(r);
        // A round with no combination has already sent every term to the primes, so the loop
        // stops.
        if (!combinedAny) break;
        // The new terms become this round's buckets; their combined flags all start false.
        groups.swap(next);
    }
    // Output order: literal count from 1 up, and within a count the order in which primes were
    // first found.
    for (unsigned literals = 1; literals <= n; ++literals)
        for (const ReferenceTerm& t : primes[literals]) output.primes.push_back({t.ones, t.zeros});
    return output;
}

// ---- Helpers

std::string text(const TermMasks& t, unsigned n) {
    // One character per condition, lowest bit first: '1', '0', or '-' when absent. ~B over two
    // conditions (ones 00, zeros 10) prints "-0".
    std::string s;
    for (unsigned i = 0; i < n; ++i) s += (t.ones >> i) & 1 ? '1' : (t.zeros >> i) & 1 ? '0' : '-';
    return s;
}

// Each term followed by a space, so ~B then A prints "-0 1- ".
std::string text(const std::vector<TermMasks>& terms, unsigned n) {
    std::string s;
    for (const TermMasks& t : terms) s += text(t, n) + " ";
    return s;
}

// A row of a complete configuration; condition 0 is the lowest bit.
MinimiserRow row(std::uint32_t ones, unsigned n, bool inTrueSet) {
    // All n conditions fixed and none open; row(0b01, 2, ...) gives ones 01 and zeros 10.
    return {ones, ((1u << n) - 1) & ~ones, 0, inTrueSet};
}

// A budget large enough that no test here runs out of memory.
MemoryBudget plentyOfMemory() { return MemoryBudget(std::size_t{1} << 32); }

// The starting configurations, for the property checks.
std::vector<bool> startingSet(const MinimiserInput& input) {
    // Applies the same expansion rule as the reference on every row, regardless of the don't-care
    // flag, and returns one flag per configuration.
    const std::uint32_t configurations = 1u << input.conditions;
    std::vector<bool> isTrue(configurations), seen(configurations), start(configurations);
    for (const MinimiserRow& row : input.rows)
        for (std::uint32_t c = 0; c < configurations; ++c)
            if ((c & row.ones) == row.ones && (c & row.zeros) == 0) (row.inTrueSet ? isTrue : seen)[c] = true;
    for (std::uint32_t c = 0; c < configurations; ++c) start[c] = isTrue[c] || (!seen[c] && input.remaindersTrue);
    return start;
}

// Tries all 2^n configurations; a term is an implicant when none it agrees with lies outside the
// starting set.
bool isImplicant(std::uint32_t ones, std::uint32_t zeros, const std::vector<bool>& start) {
    for (std::uint32_t c = 0; c < start.size(); ++c)
        if ((c & ones) == ones && (c & zeros) == 0 && !start[c]) return false;
    return true;
}

// ---- Worked examples

TEST(PrimeImplicants, TwoRowsOfClassOneGiveA) {
    // Conditions A (bit 0) and B (bit 1): rows 11 and 10 are true, 01 is not.
    MinimiserInput input;
    // Row 00 has no row and remainders are false, so only 01 and 11 start; they differ in B and
    // merge into A.
    input.conditions = 2;
    input.rows = {row(0b01, 2, true), row(0b10, 2, false), row(0b11, 2, true)};
    MemoryBudget budget = plentyOfMemory();
    const MinimiserOutput out = findPrimeImplicants(input, budget);
    ASSERT_EQ(out.status, MinimiserStatus::Ok);
    EXPECT_EQ(out.primes, (std::vector<TermMasks>{{0b01, 0}}));
}

TEST(PrimeImplicants, RemaindersGiveNotBAndA) {
    // The same with remainders true: 00 has no row, so 00, 10 and 11 start;
    // they give ~B and A, in this order.
    MinimiserInput input;
    input.conditions = 2;
    input.remaindersTrue = true;
    input.rows = {row(0b01, 2, true), row(0b10, 2, false), row(0b11, 2, true)};
    // Each search strategy must give the same primes in the same order.
    for (PrimeSearch search : {PrimeSearch::Automatic, PrimeSearch::Rounds, PrimeSearch::Transversals}) {
        MemoryBudget budget = plentyOfMemory();
        const MinimiserOutput out = findPrimeImplicants(input, budget, search);
        ASSERT_EQ(out.status, MinimiserStatus::Ok);
        EXPECT_EQ(text(out.primes, 2), "-0 1- ");
    }
}

TEST(PrimeImplicants, ErrorsForEmptyAndFullTrueSets) {
    struct Case {
        const char* name;
        MinimiserInput input;
        MinimiserStatus status;
    };
    MinimiserInput empty;
    empty.conditions = 2;
    // The only row is false, so nothing starts.
    empty.rows = {row(0b01, 2, false)};
    MinimiserInput noRows;
    noRows.conditions = 3;
    MinimiserInput full;
    full.conditions = 1;
    // One condition, both configurations true: 2 starting terms for 2 configurations.
    full.rows = {row(0, 1, true), row(1, 1, true)};
    MinimiserInput fullByRemainders;
    fullByRemainders.conditions = 2;
    fullByRemainders.remaindersTrue = true;
    // 11 is true and 00, 01, 10 have no row, so remainders make all four start.
    fullByRemainders.rows = {row(0b11, 2, true)};
    MinimiserInput fullByDontCares;
    fullByDontCares.conditions = 2;
    fullByDontCares.dontCareConditions = true;
    // This row fixes no condition, its two don't-care bits cover both, so it expands to all four
    // configurations.
    fullByDontCares.rows = {{0, 0, 0b11, true}};
    const Case cases[] = {
        {"no true row", empty, MinimiserStatus::EmptyTrueSet},
        {"no rows", noRows, MinimiserStatus::EmptyTrueSet},
        {"every configuration a true row", full, MinimiserStatus::AllConfigurations},
        {"remainders fill the rest", fullByRemainders, MinimiserStatus::AllConfigurations},
        {"one row of don't cares", fullByDontCares, MinimiserStatus::AllConfigurations},
    };
    for (const Case& c : cases) {
        MemoryBudget budget = plentyOfMemory();
        const MinimiserOutput out = findPrimeImplicants(c.input, budget);
        EXPECT_EQ(out.status, c.status) << c.name;
        // Error statuses carry no primes.
        EXPECT_TRUE(out.primes.empty()) << c.name;
    }
}

TEST(PrimeImplicants, TooLittleMemoryIsReported) {
    MinimiserInput input;
    // Twenty conditions with remainders true start from nearly 2^20 configurations, far beyond a
    // budget of 1024 bytes.
    input.conditions = 20;
    input.remaindersTrue = true;
    input.rows = {row(5, 20, true), row(6, 20, false)};
    MemoryBudget budget(1024);
    const MinimiserOutput out = findPrimeImplicants(input, budget);
    EXPECT_EQ(out.status, MinimiserStatus::OutOfMemory);
    EXPECT_TRUE(out.primes.empty());
}

TEST(PrimeImplicants, OrderOfOneLiteralCount) {
    const unsigned n = 4;
    // Plain count, then plain set as a number, then absent conditions position by position.
    const TermMasks a{0b0000, 0b0011};  // absent {2,3}
    const TermMasks b{0b0000, 0b0101};  // absent {1,3}
    const TermMasks c{0b0000, 0b1001};  // absent {1,2}
    const TermMasks d{0b0100, 0b0001};  // plain {2}
    const TermMasks e{0b0001, 0b0100};  // plain {0}
    const TermMasks f{0b0001, 0b0000};  // one literal
    // f has one literal and a has two, so the one-literal term comes first.
    EXPECT_TRUE(comesBeforeInRounds(f, a, n));
    // c, b and a all fix two conditions to 0 and none to 1; they are ordered by which conditions
    // are absent.
    EXPECT_TRUE(comesBeforeInRounds(c, b, n));
    EXPECT_TRUE(comesBeforeInRounds(b, a, n));
    // a fixes nothing to 1 while e fixes condition 0, so a comes first; then e (plain set 1)
    // before d (plain set 4).
    EXPECT_TRUE(comesBeforeInRounds(a, e, n));
    EXPECT_TRUE(comesBeforeInRounds(e, d, n));
    // The order is strict: no term comes before itself.
    EXPECT_FALSE(comesBeforeInRounds(a, a, n));
    // a before c would contradict c before b before a.
    EXPECT_FALSE(comesBeforeInRounds(a, c, n));
}

// ---- Random tables against the reference

enum class Shape {
    Complex,       // rows only, complete, in configuration order
    Parsimonious,  // remainders true
    DontCareRows,  // don't-care condition values read
    Reordered,     // rows in another order, as after sorting
    OddRows,       // rows with absent conditions and repeats, as after an intersection
};

// Names show up in failure messages and, through the instantiation below, in the test names.
const char* shapeName(Shape s) {
    switch (s) {
        case Shape::Complex:
            return "complex";
        case Shape::Parsimonious:
            return "parsimonious";
        case Shape::DontCareRows:
            return "don't-care rows";
        case Shape::Reordered:
            return "reordered";
        case Shape::OddRows:
            return "odd rows";
    }
    // Reached only for a value outside the listed shapes.
    return "";
}

// Observes each configuration with a random probability, in ascending order, and makes each
// observed row true with a second random share, then reshapes the rows according to shape.
MinimiserInput randomInput(std::mt19937& rng, unsigned n, Shape shape) {
    MinimiserInput input;
    input.conditions = n;
    const std::uint32_t configurations = 1u << n;
    const std::uint32_t full = configurations - 1;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Parsimonious tables observe fewer configurations, leaving more remainders to become true.
    const double observed = shape == Shape::Parsimonious ? 0.1 + 0.5 * unit(rng) : 0.2 + 0.7 * unit(rng);
    const double trueShare = 0.2 + 0.6 * unit(rng);
    for (std::uint32_t c = 0; c < configurations; ++c)
        if (unit(rng) < observed) input.rows.push_back(row(c, n, unit(rng) < trueShare));
    if (shape == Shape::Parsimonious) input.remaindersTrue = true;
    if (shape == Shape::DontCareRows) {
        input.dontCareConditions = true;
        input.remaindersTrue = unit(rng) < 0.5;
        for (MinimiserRow& r : input.rows) {
            if (unit(rng) < 0.2) {
                // ANDing two random words leaves each of the n conditions open with probability
                // about one in four.
                const std::uint32_t dc = static_cast<std::uint32_t>(rng()) & full & static_cast<std::uint32_t>(rng());
                r.dontCares = dc;
                // Opened conditions are cleared from both masks so the row fixes only the rest.
                r.ones &= ~dc;
                r.zeros &= ~dc;
            }
        }
    }
    if (shape == Shape::Reordered) std::shuffle(input.rows.begin(), input.rows.end(), rng);
    // Don't-care values are set but dontCareConditions stays false, so the reference takes these
    // rows as shorter terms instead of expanding them.
    if (shape == Shape::OddRows) {
        for (MinimiserRow& r : input.rows) {
            if (unit(rng) < 0.2) {
                const std::uint32_t dc = static_cast<std::uint32_t>(rng()) & full & static_cast<std::uint32_t>(rng());
                r.dontCares = dc;
                r.ones &= ~dc;
                r.zeros &= ~dc;
            }
        }
        const std::size_t size = input.rows.size();
        // About a quarter more rows, each a copy of a random earlier one, so repeated terms reach
        // the minimiser.
        for (std::size_t i = 0; i < size / 4; ++i) input.rows.push_back(input.rows[rng() % size]);
        std::shuffle(input.rows.begin(), input.rows.end(), rng);
    }
    return input;
}

// One run of the test below for each table shape.
class RandomTables : public ::testing::TestWithParam<Shape> {};

TEST_P(RandomTables, PrimeImplicantsAndOrderEqualTheLoops) {
    const Shape shape = GetParam();
    // A different fixed seed per shape, so every shape sees its own tables and reruns repeat
    // exactly.
    std::mt19937 rng(20240611u + static_cast<unsigned>(shape));
    int checked = 0;
    int coverListsChecked = 0;
    for (unsigned n = 1; n <= 10; ++n) {
        // Forty tables for each size up to six conditions, twelve for seven and eight, four for
        // nine and ten.
        const int repeats = n <= 6 ? 40 : n <= 8 ? 12 : 4;
        for (int repeat = 0; repeat < repeats; ++repeat) {
            const MinimiserInput input = randomInput(rng, n, shape);
            const MinimiserOutput expected = referenceMinimiser(input);
            for (PrimeSearch search : {PrimeSearch::Automatic, PrimeSearch::Rounds, PrimeSearch::Transversals}) {
                MemoryBudget budget = plentyOfMemory();
                const MinimiserOutput out = findPrimeImplicants(input, budget, search);
                ASSERT_EQ(out.status, expected.status) << shapeName(shape) << " n=" << n;
                // Comparing the printed lists checks both the terms and their order.
                ASSERT_EQ(text(out.primes, n), text(expected.primes, n))
                    << shapeName(shape) << " n=" << n << " search=" << static_cast<int>(search);
            }
            // Tables with an empty or full true set have no primes to check further.
            if (expected.status != MinimiserStatus::Ok) continue;
            ++checked;
            {
                // With the chart's columns given (here every other true row),
                // the primes that cover none of them are left out, the others
                // keep their order.
                MinimiserInput withColumns = input;
                withColumns.onlyCoveringPrimes = true;
                bool take = false;
                for (const MinimiserRow& r : input.rows)
                    if (r.inTrueSet && (take = !take)) withColumns.columns.push_back({r.ones, r.zeros});
                // Expected primes keep the reference order; the break adds each prime once even
                // when it covers several columns.
                std::vector<TermMasks> wanted;
                for (const TermMasks& p : expected.primes)
                    for (const TermMasks& c : withColumns.columns)
                        if ((p.ones & ~c.ones) == 0 && (p.zeros & ~c.zeros) == 0) {
                            wanted.push_back(p);
                            break;
                        }
                for (PrimeSearch search : {PrimeSearch::Automatic, PrimeSearch::Rounds, PrimeSearch::Transversals}) {
                    MemoryBudget budget = plentyOfMemory();
                    const MinimiserOutput out = findPrimeImplicants(withColumns, budget, search);
                    ASSERT_EQ(text(out.primes, n), text(wanted, n))
                        << shapeName(shape) << " n=" << n << " covering only, search=" << static_cast<int>(search);
                    // Cover lists, when the search gives them, are each
                    // prime's columns counted out one by one.
                    if (out.coverStart.empty()) {
                        EXPECT_TRUE(out.coverColumns.empty());
                        continue;
                    }
                    // Layout: prime i's columns sit at coverColumns[coverStart[i]] up to but not
                    // including coverColumns[coverStart[i + 1]].
                    ASSERT_EQ(out.coverStart.size(), out.primes.size() + 1);
                    ASSERT_EQ(out.coverStart.front(), 0u);
                    ASSERT_EQ(out.coverStart.back(), out.coverColumns.size());
                    for (std::size_t i = 0; i < out.primes.size(); ++i) {
                        // Built in ascending column order, so the given lists must be ascending as
                        // well.
                        std::vector<std::uint32_t> columns;
                        for (std::uint32_t c = 0; c < withColumns.columns.size(); ++c)
                            if ((out.primes[i].ones & ~withColumns.columns[c].ones) == 0 &&
                                (out.primes[i].zeros & ~withColumns.columns[c].zeros) == 0)
                                columns.push_back(c);
                        const std::vector<std::uint32_t> given(out.coverColumns.begin() + out.coverStart[i],
                                                               out.coverColumns.begin() + out.coverStart[i + 1]);
                        ASSERT_EQ(given, columns)
                            << shapeName(shape) << " n=" << n << " prime " << text(out.primes[i], n);
                    }
                    ++coverListsChecked;
                }
            }
            // Every prime implicant is an implicant and is prime; together they
            // cover every starting configuration. Rows with absent conditions
            // start from their own terms, so these checks apply to the others.
            if (shape == Shape::OddRows) continue;
            const std::vector<bool> start = startingSet(input);
            std::vector<bool> covered(start.size());
            for (const TermMasks& p : expected.primes) {
                ASSERT_TRUE(isImplicant(p.ones, p.zeros, start)) << text(p, n);
                // rest &= rest - 1 drops the lowest set bit each step; rest & (~rest + 1) isolates
                // it, e.g. rest = 0110 gives bit 0010. Removing any one literal must give a
                // non-implicant.
                for (std::uint32_t rest = p.ones | p.zeros; rest != 0; rest &= rest - 1) {
                    const std::uint32_t bit = rest & (~rest + 1);
                    ASSERT_FALSE(isImplicant(p.ones & ~bit, p.zeros & ~bit, start)) << text(p, n);
                }
                // Marks every configuration the prime agrees with, for the coverage check after
                // the loop.
                for (std::uint32_t c = 0; c < start.size(); ++c)
                    if ((c & p.ones) == p.ones && (c & p.zeros) == 0) covered[c] = true;
            }
            for (std::uint32_t c = 0; c < start.size(); ++c) {
                if (start[c]) {
                    ASSERT_TRUE(covered[c]) << "configuration " << c << " uncovered";
                }
            }
        }
    }
    // Enough tables must reach Ok for the checks to mean something.
    EXPECT_GT(checked, 50);
    // The direct search runs on the ordered shapes, and gives cover lists there.
    if (shape == Shape::Complex || shape == Shape::Parsimonious) {
        EXPECT_GT(coverListsChecked, 20);
    }
}

// Sparse tables of 12 to 16 conditions: a few hundred observed rows, the
// remainders false, so that the loops stay quick; and parsimonious tables of
// 12 conditions, where the rounds are compared with the direct search.
TEST(SparseRandomTables, PrimeImplicantsAndOrderEqualTheLoops) {
    // Fixed seed so any failure repeats.
    std::mt19937 rng(913u);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int checked = 0;
    for (unsigned n = 12; n <= 16; ++n) {
        const std::uint32_t full = (1u << n) - 1;
        for (Shape shape : {Shape::Complex, Shape::DontCareRows, Shape::Reordered, Shape::OddRows}) {
            for (int repeat = 0; repeat < 2; ++repeat) {
                MinimiserInput input;
                input.conditions = n;
                // Between 40 and 299 draws, fewer after duplicates are removed.
                const std::size_t observed = 40 + rng() % 260;
                const double trueShare = 0.2 + 0.6 * unit(rng);
                for (std::size_t i = 0; i < observed; ++i)
                    input.rows.push_back(row(static_cast<std::uint32_t>(rng()) & full, n, unit(rng) < trueShare));
                // Rows fix every condition here, so equal ones masks mean equal rows; sorting then
                // unique keeps one of each.
                std::sort(input.rows.begin(), input.rows.end(),
                          [](const MinimiserRow& a, const MinimiserRow& b) { return a.ones < b.ones; });
                input.rows.erase(
                    std::unique(input.rows.begin(), input.rows.end(),
                                [](const MinimiserRow& a, const MinimiserRow& b) { return a.ones == b.ones; }),
                    input.rows.end());
                if (shape == Shape::DontCareRows || shape == Shape::OddRows) {
                    // Only the don't-care shape expands open conditions; odd rows keep them as
                    // shorter terms.
                    input.dontCareConditions = shape == Shape::DontCareRows;
                    for (MinimiserRow& r : input.rows) {
                        if (unit(rng) < 0.2) {
                            // One or two conditions left open, so that the expansion stays small.
                            const std::uint32_t dc = (1u << (rng() % n)) | (1u << (rng() % n));
                            r.dontCares = dc;
                            r.ones &= ~dc;
                            r.zeros &= ~dc;
                        }
                    }
                }
                if (shape == Shape::Reordered || shape == Shape::OddRows)
                    std::shuffle(input.rows.begin(), input.rows.end(), rng);
                const MinimiserOutput expected = referenceMinimiser(input);
                for (PrimeSearch search : {PrimeSearch::Automatic, PrimeSearch::Rounds, PrimeSearch::Transversals}) {
                    MemoryBudget budget = plentyOfMemory();
                    const MinimiserOutput out = findPrimeImplicants(input, budget, search);
                    ASSERT_EQ(out.status, expected.status) << shapeName(shape) << " n=" << n;
                    ASSERT_EQ(text(out.primes, n), text(expected.primes, n))
                        << shapeName(shape) << " n=" << n << " search=" << static_cast<int>(search);
                }
                // Only tables giving at least two primes count, since the order is then tested
                // too.
                if (expected.status == MinimiserStatus::Ok && expected.primes.size() > 1) ++checked;
            }
        }
    }
    // About 5% of 4096 configurations observed; the reference is not run, the rounds search
    // provides the expected list.
    for (int repeat = 0; repeat < 3; ++repeat) {
        const unsigned n = 12;
        MinimiserInput input;
        input.conditions = n;
        input.remaindersTrue = true;
        for (std::uint32_t c = 0; c < (1u << n); ++c)
            if (unit(rng) < 0.05) input.rows.push_back(row(c, n, unit(rng) < 0.5));
        MemoryBudget roundsBudget = plentyOfMemory();
        const MinimiserOutput expected = findPrimeImplicants(input, roundsBudget, PrimeSearch::Rounds);
        ASSERT_EQ(expected.status, MinimiserStatus::Ok);
        for (PrimeSearch search : {PrimeSearch::Automatic, PrimeSearch::Transversals}) {
            MemoryBudget budget = plentyOfMemory();
            const MinimiserOutput out = findPrimeImplicants(input, budget, search);
            ASSERT_EQ(out.status, expected.status);
            ASSERT_EQ(text(out.primes, n), text(expected.primes, n)) << "parsimonious n=12";
        }
        ++checked;
    }
    EXPECT_GT(checked, 30);
}

// The benchmark's seeded table of 16 conditions: 2,000 distinct observed
// configurations, the outcome an OR of three random conjunctions of 2 to 3
// literals, remainders true. The direct search that QM uses there must give
// the terms and order of the hashed combination rounds.
TEST(SeededBenchmarkTable, SixteenConditionsDirectSearchEqualsTheRounds) {
    // Rows come from the benchmark's seeded generator with seed 7000 + n.
    const unsigned n = 16;
    MinimiserInput input;
    input.conditions = n;
    input.remaindersTrue = true;
    input.onlyCoveringPrimes = true;
    for (const bench::SeededRow& seeded : bench::seededRows(n, 2000, 7000u + n))
        input.rows.push_back(row(seeded.configuration, n, seeded.outcome));
    // Rows as reading keeps them: ascending.
    std::sort(input.rows.begin(), input.rows.end(),
              [](const MinimiserRow& a, const MinimiserRow& b) { return a.ones < b.ones; });
    // Columns are every true row, in the ascending order just set.
    for (const MinimiserRow& r : input.rows)
        if (r.inTrueSet) input.columns.push_back({r.ones, r.zeros});
    MemoryBudget roundsBudget = plentyOfMemory();
    const MinimiserOutput expected = findPrimeImplicants(input, roundsBudget, PrimeSearch::Rounds);
    ASSERT_EQ(expected.status, MinimiserStatus::Ok);
    // More than a thousand primes, so the order comparison covers a large list.
    EXPECT_GT(expected.primes.size(), 1000u);
    MemoryBudget budget = plentyOfMemory();
    const MinimiserOutput out = findPrimeImplicants(input, budget, PrimeSearch::Automatic);
    ASSERT_EQ(out.status, MinimiserStatus::Ok);
    // The size check fails first with a short message; the vector comparison through EXPECT_TRUE
    // does not print thousands of terms on failure.
    ASSERT_EQ(out.primes.size(), expected.primes.size());
    EXPECT_TRUE(out.primes == expected.primes);
}

// Seeded tables of 14 and 15 conditions, as the benchmark makes them. Asked
// to skip what the chart's first pass removes, the search must give exactly
// the covering prime implicants that pass keeps, worked out here term by term
// from all of them: a term covering live columns S is removed when S and one
// more live column share literals that avoid every configuration outside the
// true set; the pass's selected terms join. The verdicts on S come back many
// times in one search, from a table that grows and overwrites.
TEST(SeededBenchmarkTable, SkippingSearchKeepsWhatRowDominanceKeeps) {
    // Totals over all four tables, checked at the end.
    std::size_t removed = 0;
    std::size_t kept = 0;
    for (const unsigned n : {14u, 15u}) {
        for (std::uint32_t seed = 1; seed <= 2; ++seed) {
            const std::uint32_t full = (1u << n) - 1;
            MinimiserInput input;
            input.conditions = n;
            input.remaindersTrue = true;
            input.onlyCoveringPrimes = true;
            // Configurations of false rows; with remainders true, only these lie outside the true
            // set.
            std::vector<std::uint32_t> outside;
            for (const bench::SeededRow& seeded : bench::seededRows(n, 1200, seed * 31u + n)) {
                input.rows.push_back(row(seeded.configuration, n, seeded.outcome));
                if (!seeded.outcome) outside.push_back(seeded.configuration);
            }
            std::sort(input.rows.begin(), input.rows.end(),
                      [](const MinimiserRow& a, const MinimiserRow& b) { return a.ones < b.ones; });
            std::sort(outside.begin(), outside.end());
            for (const MinimiserRow& r : input.rows)
                if (r.inTrueSet) input.columns.push_back({r.ones, r.zeros});
            // Every covering prime implicant, from the search that tests no dominance.
            MemoryBudget allBudget = plentyOfMemory();
            const MinimiserOutput all = findPrimeImplicants(input, allBudget, PrimeSearch::Transversals);
            ASSERT_EQ(all.status, MinimiserStatus::Ok);
            // The pass's plan marks live columns with non-zero live entries and lists the terms it
            // selects.
            const std::optional<FirstPassPlan> plan = planFirstPass(n, outside, input.columns);
            ASSERT_TRUE(plan.has_value());

            // A term covers a column when the column fixes every literal the term fixes, the same
            // way.
            const auto holds = [](const TermMasks& term, const TermMasks& column) {
                return (term.ones & ~column.ones) == 0 && (term.zeros & ~column.zeros) == 0;
            };
            // True when no false configuration agrees with the given literals.
            const auto avoidsOutside = [&outside](std::uint32_t ones, std::uint32_t zeros) {
                return std::none_of(outside.begin(), outside.end(),
                                    [&](std::uint32_t q) { return (q & ones) == ones && (q & zeros) == 0; });
            };
            std::vector<TermMasks> expected = plan->selected;
            for (const TermMasks& term : all.primes) {
                std::vector<std::size_t> covers;
                // Start from every condition and AND in each covered live column, leaving the
                // literals all of S share.
                std::uint32_t sharedOnes = full;
                std::uint32_t sharedZeros = full;
                for (std::size_t c = 0; c < input.columns.size(); ++c) {
                    if (plan->live[c] == 0 || !holds(term, input.columns[c])) continue;
                    covers.push_back(c);
                    sharedOnes &= input.columns[c].ones;
                    sharedZeros &= input.columns[c].zeros;
                }
                // A term covering no live column is neither kept nor counted as removed.
                if (covers.empty()) continue;
                bool dominated = false;
                // Each other live column is tried until one makes the shared literals avoid every
                // false configuration.
                for (std::size_t c = 0; c < input.columns.size() && !dominated; ++c) {
                    if (plan->live[c] == 0 || std::find(covers.begin(), covers.end(), c) != covers.end()) continue;
                    dominated = avoidsOutside(sharedOnes & input.columns[c].ones, sharedZeros & input.columns[c].zeros);
                }
                if (dominated) {
                    ++removed;
                } else {
                    ++kept;
                    expected.push_back(term);
                }
            }

            // The same input again, now asking the search to skip dominated terms.
            input.skipDominatedPrimes = true;
            MemoryBudget budget = plentyOfMemory();
            const MinimiserOutput skipping = findPrimeImplicants(input, budget, PrimeSearch::Transversals);
            ASSERT_EQ(skipping.status, MinimiserStatus::Ok);
            std::vector<TermMasks> found = skipping.primes;
            // Only the set of terms is compared, so both lists are sorted by masks first.
            const auto byMasks = [](const TermMasks& a, const TermMasks& b) {
                return a.ones != b.ones ? a.ones < b.ones : a.zeros < b.zeros;
            };
            std::sort(found.begin(), found.end(), byMasks);
            std::sort(expected.begin(), expected.end(), byMasks);
            ASSERT_EQ(text(found, n), text(expected, n)) << "n=" << n << " seed " << seed;
        }
    }
    // Both verdicts, many times over.
    EXPECT_GT(removed, 50000u);
    EXPECT_GT(kept, 10000u);
}

// Each of the five shapes is instantiated; gtest test names must be letters, digits or '_', so
// "don't-care rows" becomes "don_t_care_rows".
INSTANTIATE_TEST_SUITE_P(Shapes, RandomTables,
                         ::testing::Values(Shape::Complex, Shape::Parsimonious, Shape::DontCareRows, Shape::Reordered,
                                           Shape::OddRows),
                         [](const ::testing::TestParamInfo<Shape>& param) {
                             std::string name = shapeName(param.param);
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

}  // namespace
}  // namespace setcalc::classic
