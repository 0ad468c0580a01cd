// The intermediate solution.
#include "analysis/intermediate_solution.h"

#include "analysis/solution_terms.h"

namespace setcalc {

TermList deriveIntermediateSolution(const TermList& complex, const TermList& parsimonious,
                                    const std::vector<std::int32_t>& expectations) {
    TermList result;
    for (const Term& cx : complex) {
        bool covered = false;
        for (const Term& p : parsimonious) {
            // Each covering parsimonious term yields its own derived term, so a complex term
            // covered twice appears twice.
            if (!covers(p, cx)) continue;
            covered = true;
            Term t;
            t.codes.resize(cx.codes.size());
            for (std::size_t i = 0; i < cx.codes.size(); ++i) {
                std::int32_t expected = i < expectations.size() ? expectations[i] : -1;
                // The parsimonious literal overrides the expectation. Example: cx {1,0},
                // expectations {1,1} and p {-1,-1} give {1,-1}; with p {-1,0} the second literal
                // stays 0.
                if (i < p.codes.size() && p.codes[i] != -1) expected = p.codes[i];
                t.codes[i] = (expected == -1 || expected == cx.codes[i]) ? cx.codes[i] : -1;
            }
            result.push_back(std::move(t));
        }
        // An uncovered complex term is kept whole, with all its fields.
        if (!covered) result.push_back(cx);
    }
    return result;
}

}  // namespace setcalc
