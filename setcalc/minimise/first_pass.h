// The first pass of the prime implicant chart's reduction (essential rows,
// then column dominance), worked out from the configurations outside the true
// set without listing the prime implicants, so that the search can leave out
// the implicants that pass would let row dominance remove.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "minimise/progress.h"
#include "minimise/term_masks.h"

namespace setcalc::classic {

// What the first pass does, in the order it does it.
struct FirstPassPlan {
    // The prime implicant selected for each column it finds covered by one
    // prime implicant alone, in column order.
    std::vector<TermMasks> selected;
    // The columns settled because they dominate another, in the order settled.
    std::vector<std::uint32_t> dominating;
    // Per column, whether it is still unsettled after the pass.
    std::vector<std::uint8_t> live;
};

// The plan for the chart whose columns are `columns` (each a whole
// configuration of `conditions` conditions, inside the true set) and whose rows
// are every prime implicant covering one of them, the true set being every
// configuration but the sorted, distinct `outside` ones. Nothing when a column
// is not a whole configuration or `outside` is empty.
//
// The prime implicants covering column x are the minimal sets of conditions,
// taken with x's values, that meet each set of conditions where x and an
// outside configuration differ. A condition lies in such a minimal set exactly
// when it lies in a minimal one of those difference sets, so every prime
// implicant covering x also covers y exactly when the conditions where x and y
// differ avoid the union of x's minimal difference sets; and x has a single
// prime implicant exactly when each of its minimal difference sets is one
// condition, that implicant being their union.
// With `progress`, long work reports how far it is.
std::optional<FirstPassPlan> planFirstPass(unsigned conditions, const std::vector<std::uint32_t>& outside,
                                           const std::vector<TermMasks>& columns, Progress* progress = nullptr);

}  // namespace setcalc::classic
