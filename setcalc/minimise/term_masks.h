// A term as the minimiser keeps it: the conditions it takes plainly and those
// it takes negated, one bit per condition.
#pragma once

#include <cstdint>

namespace setcalc::classic {

// A conjunction of literals: conditions in `ones` appear plainly, conditions in
// `zeros` negated, the others not at all.
struct TermMasks {
    std::uint32_t ones = 0;
    std::uint32_t zeros = 0;

    bool operator==(const TermMasks&) const = default;
};

}  // namespace setcalc::classic
