// The prime implicants of the minimiser: the starting terms taken from the
// table, and the combination rounds that turn them into prime implicants, in
// the order the rounds find them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "minimise/memory_budget.h"
#include "minimise/progress.h"
#include "minimise/term_masks.h"

namespace setcalc::classic {

// One table row as the minimiser sees it.
struct MinimiserRow {
    std::uint32_t ones = 0;
    std::uint32_t zeros = 0;
    std::uint32_t dontCares = 0;
    bool inTrueSet = false;  // its class is in the 1 or the - matrix classes
};

struct MinimiserInput {
    unsigned conditions = 0;          // n, at most kMaxMinimiserConditions
    std::vector<MinimiserRow> rows;   // in the table's list order
    bool dontCareConditions = false;  // the table has read a don't-care condition value
    bool remaindersTrue = false;      // class L is in the true set
    // The columns of the chart (the table rows of the 1 matrix). With
    // `onlyCoveringPrimes`, prime implicants that cover none of them are left
    // out, the others keeping their order: the chart never needs them.
    std::vector<TermMasks> columns;
    bool onlyCoveringPrimes = false;
    // With `onlyCoveringPrimes` too: where the search can work out the first
    // pass of the chart's reduction, the prime implicants that pass would let
    // row dominance remove are left out as well (see MinimiserOutput::firstPass).
    bool skipDominatedPrimes = false;
};

inline constexpr unsigned kMaxMinimiserConditions = 29;

enum class MinimiserStatus {
    Ok,
    EmptyTrueSet,       // no starting term
    AllConfigurations,  // as many starting terms as configurations, or more
    OutOfMemory,        // the work would not fit in the memory budget
    MismatchedRow,      // a row does not hold exactly one value for each condition
};

// True when the row gives each of the `conditions` conditions exactly one of
// the values 1, 0 and don't care, and names no other condition.
bool rowMatchesConditions(const MinimiserRow& row, unsigned conditions);

// How the prime implicants are found. Both give the same terms in the same
// order; Automatic picks the faster. The direct search applies only when the
// starting terms come in increasing order of configuration; otherwise the
// rounds run whatever is asked.
enum class PrimeSearch {
    Automatic,
    Rounds,       // the combination rounds, term by term
    Transversals  // the maximal terms that avoid every configuration outside the true set
};

// The first pass of the chart's reduction, worked out by the search: the rows
// (positions in `primes`) its essential-row step selects, and the columns its
// column dominance then settles, each in the order the pass takes them; and
// whether the search left out every row its row dominance removes.
struct ChartFirstPass {
    std::vector<std::uint32_t> selectedRows;
    std::vector<std::uint32_t> dominatingColumns;
    bool rowsReduced = false;
};

struct MinimiserOutput {
    MinimiserStatus status = MinimiserStatus::Ok;
    // In increasing order of literal count and, within one count, in the order
    // the rounds find them. Terms without literals are left out.
    std::vector<TermMasks> primes;
    // When the search learnt them on its way (with `onlyCoveringPrimes`),
    // the columns each prime covers, in increasing order: prime i's are
    // coverColumns[coverStart[i] .. coverStart[i + 1]). Otherwise both are empty.
    std::vector<std::uint32_t> coverStart;
    std::vector<std::uint32_t> coverColumns;
    // Set when `skipDominatedPrimes` took effect: `primes` then holds the
    // selected rows of that pass and every prime implicant its row dominance
    // keeps, with some it removes unless `rowsReduced`, and no others.
    std::optional<ChartFirstPass> firstPass;
};

// Finds the prime implicants of the starting terms of `input`:
// - with don't-care conditions in the table, or remainders in the true set,
//   every configuration that is true, or (with remainders in the true set) that
//   no row shows, in increasing order of configuration number;
// - otherwise the rows in the true set, in list order.
// The status tells why no prime implicants were found; rows that do not
// match the number of conditions are refused before any work.
// With `progress`, long searches report how far they are.
MinimiserOutput findPrimeImplicants(const MinimiserInput& input, MemoryBudget& budget,
                                    PrimeSearch search = PrimeSearch::Automatic, Progress* progress = nullptr);

// The order in which the rounds find prime implicants of one literal count
// when the starting terms come in increasing order of configuration number:
// by the number of plain conditions, then the plain conditions read as a binary
// number, then the absent conditions in increasing order, compared position by
// position. Terms of different literal counts compare by literal count.
bool comesBeforeInRounds(const TermMasks& a, const TermMasks& b, unsigned conditions);

}  // namespace setcalc::classic
