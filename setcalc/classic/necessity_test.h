// The necessity test of the classic engine: every condition, plain and
// negated, tested as a necessary cause of the outcome, its report and the
// block that offers the necessary conditions to the front end.
#pragma once

#include <ostream>

#include "classic/min_result.h"

namespace setcalc::classic {

inline constexpr const char* kPelmoEmptyMatrixMessage = "*** ERROR(Pelmo): The 1 Matrix is Empty. ***";

// Runs the test on the result's table (crisp or fuzzy by the table) and stores
// the counts, statistics and the necessary sets in the result. Returns false
// when no case was tested, after printing the empty-matrix message (and, for a
// crisp table, the algorithm and summary blocks).
bool runNecessityTest(MinResult& result, std::ostream& out);

// The necessity report, from the stored statistics.
void printNecessityReport(std::ostream& out, const MinResult& result);

// "!PelmoSelNC" … "@PelmoSelNC": the conditions found necessary.
void printNecessaryConditionBlock(std::ostream& out, const MinResult& result);

}  // namespace setcalc::classic
