// The size of a minimum cover of a chart, proven by an integer program: one
// 0/1 variable per implicant class, one covering constraint per column,
// solved by COIN-OR CBC in a plugin (cover_solver.h) loaded on first use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "minimise/models_chart.h"

namespace setcalc::classic {

struct CoverProgramResult {
    bool proven = false;               // `cover` has the fewest classes any cover can have
    std::vector<std::uint32_t> cover;  // the best cover found, its classes in increasing order; empty when none
    std::size_t lowerBound = 0;        // no cover has fewer classes
};

struct CoverProgramProgress {
    std::uint64_t nodes = 0;  // branch-and-cut nodes so far
    std::size_t best = 0;     // classes in the best cover found, 0 when none yet
    std::size_t lowerBound = 0;
};

// Solves for the fewest of the classes whose columns (`classColumns`, each
// list in increasing order, every column below `columns` in some list) cover
// every column. `knownLowerBound` is a size no cover goes below. The solver
// runs in a child process: when `stopNow` says so (asked ten times a second)
// it is killed, and after `seconds` (when finite) it stops by itself; either
// way `proven` is false and `cover` the best cover it finished with (none
// when killed). `progress`, when given, is called with its reports a few
// times a second. Writes nothing to the standard streams but, once, the
// line that says the solver's plugin cannot be had; without it nothing is
// solved (`proven` false, no cover).
CoverProgramResult solveCoverProgram(const PackedLists& classColumns, std::size_t columns, std::size_t knownLowerBound,
                                     double seconds, const std::function<bool()>& stopNow,
                                     const std::function<void(const CoverProgramProgress&)>& progress);

// A dual solution of the program's linear relaxation: a weight per column,
// none negative, with which no class's columns weigh more than 1 in sum
// beyond rounding. Empty when the relaxation could not be solved within
// `seconds`, or without the solver's plugin.
std::vector<double> coverRelaxationDuals(const PackedLists& classColumns, std::size_t columns, double seconds);

// Bytes CBC is expected to need at most for a program with `entries`
// covering entries, `columns` constraints and `classes` variables.
std::size_t coverProgramBytes(std::size_t entries, std::size_t columns, std::size_t classes);

}  // namespace setcalc::classic
