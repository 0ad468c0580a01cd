// Sums for the coverage report of a whole solution list; see list_measures.h.
#include "analysis/list_measures.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace setcalc {

namespace {

// Whole numbers up to this many are exact in a float.
constexpr std::size_t kExactFloatCount = std::size_t{1} << 24;
constexpr std::size_t kNoTerm = std::numeric_limits<std::size_t>::max();

bool termCodesACondition(const Term& term, std::size_t conditions) {
    const std::size_t n = std::min(term.codes.size(), conditions);
    return std::any_of(term.codes.begin(), term.codes.begin() + static_cast<std::ptrdiff_t>(n),
                       [](std::int32_t code) { return code != -1; });
}

// Crisp data: every sum is a count of cases, taken per configuration.
ListSums crispListSums(const TermList& list, const CrispCases& cases) {
    ListSums sums;
    // How many terms cover each configuration, up to two.
    std::vector<std::uint8_t> covering(cases.configurationCount(), 0);
    for (const Term& t : list) {
        std::size_t membership = 0;
        std::size_t covered = 0;
        cases.forEachConfiguration(t, [&](std::uint32_t c) {
            membership += cases.cases(c);
            covered += cases.outcomeCases(c);
            if (covering[c] < 2) ++covering[c];
        });
        sums.termMembership.push_back(static_cast<float>(membership));
        sums.termCoveredOutcome.push_back(static_cast<float>(covered));
    }
    std::size_t membership = 0;
    std::size_t covered = 0;
    for (std::uint32_t c = 0; c < cases.configurationCount(); ++c) {
        if (covering[c] == 0) continue;
        membership += cases.cases(c);
        covered += cases.outcomeCases(c);
    }
    sums.membership = static_cast<float>(membership);
    sums.coveredOutcome = static_cast<float>(covered);
    // Without a term, the list loses the outcome cases only that term covers.
    for (const Term& t : list) {
        std::size_t only = 0;
        cases.forEachConfiguration(t, [&](std::uint32_t c) {
            if (covering[c] == 1) only += cases.outcomeCases(c);
        });
        sums.restCoveredOutcome.push_back(static_cast<float>(covered - only));
    }
    return sums;
}

// Any data: per case the greatest membership, the greatest of the other terms
// and the term that gives the first; the list without a term differs from the
// whole list only on the cases where that term alone gives the greatest.
ListSums fuzzyListSums(const TermList& list, const DataSet& data) {
    ListSums sums;
    const Column& outcome = data.outcomeColumn();
    const std::size_t n = analysedCaseCount(data);
    std::vector<float> best(n, 0.0f);
    std::vector<float> second(n, 0.0f);
    std::vector<std::size_t> bestTerm(n, kNoTerm);
    std::vector<float> memberships;
    for (std::size_t t = 0; t < list.size(); ++t) {
        float membership = 0.0f;
        float covered = 0.0f;
        termMemberships(list[t], data, n, memberships);
        for (std::size_t i = 0; i < n; ++i) {
            const float x = memberships[i];
            membership += x;
            covered += std::min(x, outcome[i]);
            // Strict comparisons keep the earlier value on ties, as the
            // running maximum over the list does.
            if (x > best[i]) {
                second[i] = best[i];
                best[i] = x;
                bestTerm[i] = t;
            } else if (x > second[i]) {
                second[i] = x;
            }
        }
        sums.termMembership.push_back(membership);
        sums.termCoveredOutcome.push_back(covered);
    }

    // The whole list, with the sum before each case kept so that a term's
    // own sum can start where it first differs.
    std::vector<float> before(n);
    std::vector<float> value(n);
    std::vector<std::size_t> differing(list.size() + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        sums.membership += best[i];
        value[i] = std::min(best[i], outcome[i]);
        before[i] = sums.coveredOutcome;
        sums.coveredOutcome += value[i];
        if (bestTerm[i] != kNoTerm && std::min(second[i], outcome[i]) != value[i]) ++differing[bestTerm[i] + 1];
    }
    for (std::size_t t = 0; t < list.size(); ++t) differing[t + 1] += differing[t];
    std::vector<std::size_t> at(differing.begin(), differing.end() - 1);
    std::vector<std::size_t> cases(differing.back());
    for (std::size_t i = 0; i < n; ++i) {
        if (bestTerm[i] != kNoTerm && std::min(second[i], outcome[i]) != value[i]) cases[at[bestTerm[i]]++] = i;
    }

    sums.restCoveredOutcome.assign(list.size(), sums.coveredOutcome);
    for (std::size_t t = 0; t < list.size(); ++t) {
        std::size_t next = differing[t];
        const std::size_t end = differing[t + 1];
        if (next == end) continue;
        float covered = before[cases[next]];
        for (std::size_t i = cases[next]; i < n; ++i) {
            if (next < end && cases[next] == i) {
                covered += std::min(second[i], outcome[i]);
                ++next;
            } else {
                covered += value[i];
            }
        }
        sums.restCoveredOutcome[t] = covered;
    }
    return sums;
}

}  // namespace

CrispCases::CrispCases(const DataSet& data) {
    const std::size_t n = analysedCaseCount(data);
    const std::size_t k = data.selectedColumns().size();
    if (n >= kExactFloatCount || k > kMaxConditions) return;
    const auto zeroOrOne = [](float v) { return v == 0.0f || v == 1.0f; };
    const Column& outcome = data.outcomeColumn();
    for (std::size_t i = 0; i < n; ++i) {
        if (!zeroOrOne(outcome[i])) return;
    }
    std::vector<std::uint32_t> configurationOf(n, 0);
    for (std::size_t c = 0; c < k; ++c) {
        const Column& column = data.selectedColumns()[c];
        for (std::size_t i = 0; i < n; ++i) {
            if (!zeroOrOne(column[i])) return;
            if (column[i] == 1.0f) configurationOf[i] |= std::uint32_t{1} << c;
        }
    }
    const std::size_t configurations = std::size_t{1} << k;
    cases_.assign(configurations, 0);
    outcomeCases_.assign(configurations, 0);
    for (std::size_t i = 0; i < n; ++i) {
        ++cases_[configurationOf[i]];
        if (outcome[i] == 1.0f) ++outcomeCases_[configurationOf[i]];
    }
    start_.assign(configurations + 1, 0);
    for (std::size_t c = 0; c < configurations; ++c) start_[c + 1] = start_[c] + cases_[c];
    rows_.resize(n);
    std::vector<std::uint32_t> next(start_.begin(), start_.end() - 1);
    for (std::size_t i = 0; i < n; ++i) rows_[next[configurationOf[i]]++] = static_cast<std::uint32_t>(i);
    conditions_ = k;
    crisp_ = true;
}

ListSums listSums(const TermList& list, const DataSet& data) {
    const CrispCases cases(data);
    const std::size_t conditions = data.selectedColumns().size();
    const bool everyTermCoded =
        std::all_of(list.begin(), list.end(), [&](const Term& t) { return termCodesACondition(t, conditions); });
    if (cases.crisp() && everyTermCoded) return crispListSums(list, cases);
    return fuzzyListSums(list, data);
}

}  // namespace setcalc
