// The outcome classification table: the cases of a crisp table by observed
// outcome (in the 1 matrix or not) and predicted outcome (covered by the
// solution or not).
#pragma once

#include <ostream>

#include "classic/min_result.h"

namespace setcalc::classic {

void printOutcomeClassificationTable(std::ostream& out, const MinResult& result);

}  // namespace setcalc::classic
