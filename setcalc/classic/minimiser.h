// "QM" on a minimisation result: the prime implicants of its table, the
// prime implicant chart, and the choice of implicants by the engine or by the
// front end.
#pragma once

#include <optional>
#include <ostream>
#include <vector>

#include "minimise/memory_budget.h"
#include "classic/min_result.h"
#include "minimise/progress.h"

namespace setcalc::classic {

inline constexpr const char* kEmptyMatrixMessage = "*** ERROR(Quine-McCluskey): The 1 Matrix is Empty. ***";
inline constexpr const char* kFullMatrixMessage =
    "*** ERROR(Quine-McCluskey): The 1 Matrix Contains All Configurations. ***";
inline constexpr const char* kTooLargeMessage = "*** ERROR(Quine-McCluskey): Not Enough Memory for This Table. ***";

// The prime implicants of the result's table (in increasing order of
// literal count); empties the result's implicant list and sets its algorithm
// text. Nothing when it stops without them, after printing why together with
// the algorithm and summary blocks; a table whose rows do not match its
// number of conditions is refused with a line on `diagnostics` alone.
// Implicants that cover no table row of the 1 matrix classes are left out:
// the chart would remove them at once; the columns each prime covers come
// along when the search learnt them. With `progress`, a long search reports
// how far it is.
// With `forChart`, the implicants the chart's first reduction pass would
// remove may be left out too (see MinimiserInput::skipDominatedPrimes); the
// result then keeps the search's input for findAllPrimes.
std::optional<MinimiserOutput> findResultPrimes(MinResult& result, std::ostream& out, std::ostream& diagnostics,
                                                MemoryBudget& budget, Progress* progress = nullptr,
                                                bool forChart = false);

// Fills the result's list of every prime implicant of its last "QM" when
// that search left some out; false when they do not fit in the budget.
bool findAllPrimes(MinResult& result, MemoryBudget& budget, Progress* progress = nullptr);

// As findResultPrimes, but puts the prime implicants into the result's
// implicant list (mark 0); false when it stops without them.
bool runMinimiser(MinResult& result, std::ostream& out, std::ostream& diagnostics, MemoryBudget& budget,
                  Progress* progress = nullptr);

// The chart of the primes `found` over the table rows of the result's 1
// matrix classes, from their cover lists when it has them; nothing when it
// would not fit in the budget. The primes move into the chart; the result's
// list stays empty until the chart's selection rebuilds it.
std::optional<PiChart> buildChart(MinResult& result, MinimiserOutput found, MemoryBudget& budget,
                                  Progress* progress = nullptr);

// Prints `message` and the blocks of a stopped minimisation, and empties the
// result's implicant list.
void reportStop(std::ostream& out, MinResult& result, const char* message);

// Reduces the chart and rebuilds the result's list from it: the selected
// implicants (mark 0), then the undecided ones alone (mark 1) or in groups
// with the same columns (marks 2 and 3).
void selectImplicants(PiChart& chart, Progress* progress = nullptr);

// Reduces the chart and rebuilds the result's list from the selected
// implicants only. When undecided implicants remain, writes the chart for the
// front end and returns true.
bool writeChartForFrontEnd(PiChart& chart, std::ostream& out, Progress* progress = nullptr);

}  // namespace setcalc::classic
