// The sums behind a solution's coverage report, for every term of a list at
// once: each term alone, the whole list, and the list without each term. The
// results are the very floats the one-term functions of solution_measures.h
// give, in time linear in the terms rather than quadratic.
#pragma once

#include <algorithm>
#include <cstddef>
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

// The analysed cases grouped by configuration, when every condition value
// and outcome value is exactly 0 or 1 and every sum of them is a whole number
// a float holds exactly: then sums in any order equal the sums in row order,
// and a term's membership is 1 on the cases of the configurations it covers
// and 0 elsewhere.
class CrispCases {
public:
    // Empty (crisp() false) unless the data are crisp in that sense and have
    // at most kMaxConditions selected conditions.
    explicit CrispCases(const DataSet& data);

    static constexpr std::size_t kMaxConditions = 20;

    bool crisp() const { return crisp_; }
    // Calls visit(configuration) for every configuration `term` covers that
    // holds a case, in increasing order; false (and no call) for a term that
    // codes no condition, whose membership is 2, not 0 or 1.
    template <typename Visit>
    bool forEachConfiguration(const Term& term, Visit&& visit) const;
    // Cases and outcome cases of a configuration.
    std::uint32_t cases(std::uint32_t configuration) const { return cases_[configuration]; }
    std::uint32_t outcomeCases(std::uint32_t configuration) const { return outcomeCases_[configuration]; }
    // The rows of a configuration's cases, in increasing order.
    const std::uint32_t* rowsBegin(std::uint32_t configuration) const { return rows_.data() + start_[configuration]; }
    const std::uint32_t* rowsEnd(std::uint32_t configuration) const { return rows_.data() + start_[configuration + 1]; }
    std::uint32_t configurationCount() const { return static_cast<std::uint32_t>(cases_.size()); }

private:
    bool crisp_ = false;
    std::size_t conditions_ = 0;
    std::vector<std::uint32_t> cases_;         // per configuration
    std::vector<std::uint32_t> outcomeCases_;  // per configuration
    std::vector<std::uint32_t> start_;         // per configuration, and one past the last
    std::vector<std::uint32_t> rows_;          // case rows, grouped by configuration
};

template <typename Visit>
bool CrispCases::forEachConfiguration(const Term& term, Visit&& visit) const {
    // Bit c of a configuration is selected condition c.
    std::uint32_t care = 0;
    std::uint32_t value = 0;
    const std::size_t n = std::min(term.codes.size(), conditions_);
    for (std::size_t c = 0; c < n; ++c) {
        if (term.codes[c] == -1) continue;
        care |= std::uint32_t{1} << c;
        if (term.codes[c] == 1) value |= std::uint32_t{1} << c;
    }
    if (care == 0) return false;
    const std::uint32_t free = (configurationCount() - 1) & ~care;
    // The subsets of the free bits, from none up, in increasing order.
    std::uint32_t subset = 0;
    do {
        const std::uint32_t configuration = value | subset;
        if (cases_[configuration] != 0) visit(configuration);
        subset = (subset - free) & free;
    } while (subset != 0);
    return true;
}

}  // namespace setcalc
