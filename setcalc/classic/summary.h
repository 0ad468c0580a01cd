// The summary step of a crisp table: frequency rule, recoding test and code
// classes of every row, and the class counters the reports print.
#pragma once

#include "classic/classic_table.h"

namespace setcalc::classic {

// Applies the frequency rule and the recoding test to every crisp row, gives
// each row its code class and recomputes the class counters. The rows change
// for good; the recode tallies add up over repeated summaries.
void summariseTable(ClassicTable& table);

// The p-value of the recoding test for `count` cases of one outcome among `m`
// at recode proportion p: exact binomial tail up to 30 cases, normal
// approximation above.
double recodePValue(double p, std::uint32_t count, std::uint32_t m);

}  // namespace setcalc::classic
