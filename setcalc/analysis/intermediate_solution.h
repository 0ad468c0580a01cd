// The intermediate solution: the complex solution simplified only where the
// parsimonious solution and the user's directional expectations agree.
#pragma once

#include <cstdint>
#include <vector>

#include "core/term.h"

namespace setcalc {

// For each complex term and each parsimonious term that covers it, the
// complex term without the literals whose sign contradicts the expectation
// (or the parsimonious term's own literal where it has one); a complex term no
// parsimonious term covers is passed on unchanged. The derived terms carry
// codes only.
TermList deriveIntermediateSolution(const TermList& complex, const TermList& parsimonious,
                                    const std::vector<std::int32_t>& expectations);

}  // namespace setcalc
