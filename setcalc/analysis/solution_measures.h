// Coverage and consistency of solution terms and whole solutions, the
// combined score, and the two text reports written for a solution.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "analysis/solution_terms.h"
#include "core/data_set.h"
#include "core/label_table.h"
#include "core/term.h"

namespace setcalc {

// Single-precision sums over the analysed cases, rounded after every addition.
struct MembershipSums {
    float membership = 0.0f;      // sum of the memberships x
    float coveredOutcome = 0.0f;  // sum of min(x, y)
};

// With S the list membership (leaving out the term at `leaveOut`): sums of S and of min(S, y).
MembershipSums solutionSums(const TermList& list, const DataSet& data, std::size_t leaveOut = kNoTermLeftOut);
// With x the term membership: sums of x and of min(x, y).
MembershipSums termSums(const Term& term, const DataSet& data);

// Logistic calibration with the anchors 0.72 (full membership), 0.34
// (crossover) and 0.125 (full non-membership), rounded to two decimals.
double calibrate(float value);
// The combined score of a term: the square root of calibrate(consistency^3)
// times its raw coverage, the cube taken in double precision.
double combinedScore(float consistency, float rawCoverage);

struct TermMeasures {
    float rawCoverage = 0.0f;
    double uniqueCoverage = 0.0;
    float consistency = 0.0f;
    double combined = 0.0;
};

struct SolutionMeasures {
    float coverage = 0.0f;
    float consistency = 0.0f;
};

SolutionMeasures measureSolution(const TermList& list, const DataSet& data);
// The measures of the term at `index` of `list`; `solution` from measureSolution.
TermMeasures measureTerm(const TermList& list, std::size_t index, const DataSet& data,
                         const SolutionMeasures& solution);

// Writes the coverage table of `list`, one column per letter of `letters`
// ("r" raw coverage, "u" unique coverage, "c" consistency, any other the
// combined score), then, with `withSolution`, the solution's coverage and
// consistency.
void writeCoverageReport(std::ostream& out, const TermList& list, const DataSet& data, const std::string& letters,
                         bool withSolution);

// Writes, for each term, up to 20 cases with membership above 0.5, greatest
// first, named by the chosen label column of `labels`. Without a label table
// or a chosen label column a case is named by its row number among the
// analysed cases, counting from 1.
void writeCasesReport(std::ostream& out, const TermList& list, const DataSet& data, const LabelTable* labels);

}  // namespace setcalc
