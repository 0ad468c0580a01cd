// Set coincidence ("setcoincidence"): how far two or more sets, each plain
// or negated, coincide, for every combination of the chosen literals.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/data_set.h"

namespace setcalc {

struct CoincidenceResult {
    std::vector<std::string> literals;  // in the order of the chosen list
    float coincidence = 0.0f;
};

// The coincidence of every combination of two or more of `literals` over the
// variable columns of `data`, longest combination text first (equal lengths
// in depth-first enumeration order). Each combination uses the cases that
// have no missing value in its own variables: sum of the minima over sum of
// the maxima, both in double, the quotient rounded to single precision.
std::vector<CoincidenceResult> analyseSetCoincidence(const DataSet& data, const std::vector<std::string>& literals);

// Writes one line "\ncoincidence(A,~B) = V" per result, V in the stream's
// default float notation.
void writeCoincidenceLines(std::ostream& out, const std::vector<CoincidenceResult>& results);

}  // namespace setcalc
