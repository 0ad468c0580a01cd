// The sufficiency analysis of the classic engine: every conjunction of the
// table's conditions tested as a sufficient cause of the outcome, reduced to a
// solution (by the prime implicant chart for a crisp table, by the cases each
// term fits best for a fuzzy one), its report and the blocks for the front end.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "minimise/memory_budget.h"
#include "minimise/progress.h"
#include "classic/min_result.h"

namespace setcalc::classic {

inline constexpr const char* kPelmoTooLargeMessage = "*** ERROR(Pelmo): Not Enough Memory for This Table. ***";

struct SufficiencyOptions {
    bool assume = false;   // collect the simplifying assumptions the solution relies on
    bool verbose = false;  // keep near misses, absorbed and redundant terms for the report
    bool yhat = false;     // report fitted values (fuzzy) or the outcome classification (crisp)
};

// Runs the analysis on the result's table, leaving the solution in the
// implicant list and the work lists in the result. Returns false, after
// printing why, when the terms would not fit in the memory budget; the
// solution is then empty. With `progress`, a long analysis reports how far
// it has come.
bool runSufficiencyAnalysis(MinResult& result, const SufficiencyOptions& options, MemoryBudget& budget,
                            Progress* progress = nullptr);

// The sufficiency report from the stored solution; it empties the extra list
// as it prints it.
void printSufficiencyReport(std::ostream& out, MinResult& result, const SufficiencyOptions& options);

// "!PelmoSelSA" … "@PelmoSelSA": the solution and the simplifying assumptions.
void printSolutionBlock(std::ostream& out, const MinResult& result);

// How absorption finds the terms it removes; both give the same answer.
enum class AbsorptionSearch { Automatic, Pairwise, Lattice };

// Absorption among `terms` (ones, zeros and literal count set): a term is
// absorbed (its literal count set to 0) when a shorter term with `absorbs` set
// covers it. `absorbs` has one entry per term.
void absorbTerms(std::vector<PrimeImplicant>& terms, const std::vector<bool>& absorbs, std::uint32_t conditions,
                 AbsorptionSearch search = AbsorptionSearch::Automatic);

}  // namespace setcalc::classic
