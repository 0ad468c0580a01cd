// Sums for the coverage report of a whole solution list; see list_measures.h.
#include "analysis/list_measures.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <limits>

namespace setcalc {

namespace {

using Words = std::vector<std::uint64_t>;

// Whole numbers up to this many are exact in a float.
constexpr std::size_t kExactFloatCount = std::size_t{1} << 24;
constexpr std::size_t kNoTerm = std::numeric_limits<std::size_t>::max();

std::size_t wordCount(std::size_t bits) { return (bits + 63) / 64; }

float countOf(const Words& words) {
    std::size_t count = 0;
    for (const std::uint64_t w : words) count += static_cast<std::size_t>(std::popcount(w));
    return static_cast<float>(count);
}

float countOfBoth(const Words& a, const Words& b) {
    std::size_t count = 0;
    for (std::size_t w = 0; w < a.size(); ++w) count += static_cast<std::size_t>(std::popcount(a[w] & b[w]));
    return static_cast<float>(count);
}

bool termCodesACondition(const Term& term, std::size_t conditions) {
    const std::size_t n = std::min(term.codes.size(), conditions);
    return std::any_of(term.codes.begin(), term.codes.begin() + static_cast<std::ptrdiff_t>(n),
                       [](std::int32_t code) { return code != -1; });
}

// Crisp data: every sum is a count of cases, so bit sets give them.
ListSums crispListSums(const TermList& list, const CrispCases& cases) {
    ListSums sums;
    const std::size_t words = wordCount(cases.caseCount());
    const Words& outcome = cases.outcomeCases();
    Words once(words, 0);
    Words twice(words, 0);
    Words term;
    for (const Term& t : list) {
        cases.termCases(t, term);
        sums.termMembership.push_back(countOf(term));
        sums.termCoveredOutcome.push_back(countOfBoth(term, outcome));
        for (std::size_t w = 0; w < words; ++w) {
            twice[w] |= once[w] & term[w];
            once[w] |= term[w];
        }
    }
    sums.membership = countOf(once);
    sums.coveredOutcome = countOfBoth(once, outcome);
    // Without a term, the list loses the outcome cases only that term covers.
    for (const Term& t : list) {
        cases.termCases(t, term);
        std::size_t only = 0;
        for (std::size_t w = 0; w < words; ++w) {
            only += static_cast<std::size_t>(std::popcount(term[w] & ~twice[w] & outcome[w]));
        }
        sums.restCoveredOutcome.push_back(sums.coveredOutcome - static_cast<float>(only));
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
    for (std::size_t t = 0; t < list.size(); ++t) {
        float membership = 0.0f;
        float covered = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            const float x = termMembership(list[t], data, i);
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
    if (n >= kExactFloatCount) return;
    const auto zeroOrOne = [](float v) { return v == 0.0f || v == 1.0f; };
    const Column& outcome = data.outcomeColumn();
    for (std::size_t i = 0; i < n; ++i) {
        if (!zeroOrOne(outcome[i])) return;
    }
    for (const Column& column : data.selectedColumns()) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!zeroOrOne(column[i])) return;
        }
    }
    const std::size_t words = wordCount(n);
    const auto bitsOf = [&](const Column& column, bool one) {
        Words bits(words, 0);
        for (std::size_t i = 0; i < n; ++i) {
            if ((column[i] == 1.0f) == one) bits[i / 64] |= std::uint64_t{1} << (i % 64);
        }
        return bits;
    };
    for (const Column& column : data.selectedColumns()) {
        present_.push_back(bitsOf(column, true));
        absent_.push_back(bitsOf(column, false));
    }
    outcome_ = bitsOf(outcome, true);
    count_ = n;
    crisp_ = true;
}

bool CrispCases::termCases(const Term& term, Words& cases) const {
    const std::size_t words = wordCount(count_);
    cases.assign(words, ~std::uint64_t{0});
    if (count_ % 64 != 0 && words > 0) cases.back() = (std::uint64_t{1} << (count_ % 64)) - 1;
    bool coded = false;
    const std::size_t n = std::min(term.codes.size(), present_.size());
    for (std::size_t c = 0; c < n; ++c) {
        const std::int32_t code = term.codes[c];
        if (code == -1) continue;
        coded = true;
        const Words& literal = code == 1 ? present_[c] : absent_[c];
        for (std::size_t w = 0; w < words; ++w) cases[w] &= literal[w];
    }
    return coded;
}

ListSums listSums(const TermList& list, const DataSet& data) {
    const CrispCases cases(data);
    const std::size_t conditions = data.selectedColumns().size();
    const bool everyTermCoded = std::all_of(list.begin(), list.end(),
                                            [&](const Term& t) { return termCodesACondition(t, conditions); });
    if (cases.crisp() && everyTermCoded) return crispListSums(list, cases);
    return fuzzyListSums(list, data);
}

}  // namespace setcalc
