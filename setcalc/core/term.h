// A solution term: a conjunction of condition literals coded per selected condition.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace setcalc {

struct Term {
    // One code per selected condition, in selected order:
    // 1 present, 0 absent (negated literal), -1 not in the term.
    std::vector<std::int32_t> codes;
    // The literals as written; empty for a term built from codes alone.
    std::vector<std::string> literals;

    bool operator==(const Term&) const = default;
};

using TermList = std::vector<Term>;

}  // namespace setcalc
