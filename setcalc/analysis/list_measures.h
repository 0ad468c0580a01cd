// The sums behind a solution's coverage report, for every term of a list at
// once: each term alone, the whole list, and the list without each term. The
// results are the very floats the one-term functions of solution_measures.h
// give, in time linear in the terms rather than quadratic.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/solution_terms.h"
#include "core/data_set.h"

namespace setcalc {

struct ListSums {
    float membership = 0.0f;      // sum over the cases of the list membership S
    float coveredOutcome = 0.0f;  // sum of min(S, y)
    // Per term, in list order: sums of x and of min(x, y) for the term alone.
    std::vector<float> termMembership;
    std::vector<float> termCoveredOutcome;
    // Per term: the sum of min(S without the term, y).
    std::vector<float> restCoveredOutcome;
};

// Every sum is single precision, rounded after each addition, cases in row
// order, exactly as solutionSums and termSums add them.
ListSums listSums(const TermList& list, const DataSet& data);

// The analysed cases as bit sets, when every condition value and outcome value
// is exactly 0 or 1 and every sum of them is a whole number a float holds
// exactly; then sums in any order equal the sums in row order, and a term's
// membership is 1 on the cases of its bit set and 0 elsewhere.
class CrispCases {
public:
    // Empty (crisp() false) unless the data are crisp in that sense.
    explicit CrispCases(const DataSet& data);

    bool crisp() const { return crisp_; }
    // The cases with membership 1 in `term`; false for a term that codes no
    // condition (its membership is 2, not 0 or 1).
    bool termCases(const Term& term, std::vector<std::uint64_t>& cases) const;
    const std::vector<std::uint64_t>& outcomeCases() const { return outcome_; }
    std::size_t caseCount() const { return count_; }

private:
    bool crisp_ = false;
    std::size_t count_ = 0;
    std::vector<std::vector<std::uint64_t>> present_;  // per selected condition
    std::vector<std::vector<std::uint64_t>> absent_;
    std::vector<std::uint64_t> outcome_;
};

}  // namespace setcalc
