// Minimal models of a prime implicant chart: every cover of the chart's
// columns by the fewest implicants, the fewest proven by an integer program
// when a plain search cannot settle it, within limits of work, time and memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "minimise/memory_budget.h"
#include "minimise/models_chart.h"

namespace setcalc::classic {

enum class ModelsStatus {
    Found,           // at least one cover (see sizeProven for whether it is minimal)
    NothingToCover,  // the chart has no column
    NoCover,         // some column is covered by no implicant
    TooLarge,        // the search would not fit in the memory budget; not run
};

struct MinimalModels {
    ModelsStatus status = ModelsStatus::Found;
    std::size_t size = 0;  // implicants per model
    // The first models in lexicographic order, each its implicants' indices
    // in increasing order; at most the limit asked for. When the count is not
    // complete, the first among the models found.
    std::vector<std::vector<std::uint32_t>> models;
    // How many models there are in all (saturates at UINT64_MAX); when
    // countComplete is false, how many were found: there are at least as many.
    std::uint64_t total = 0;
    bool countComplete = true;
    // False when the search stopped before proving that no cover has fewer
    // than `size` implicants: the models are covers, maybe not minimal ones.
    bool sizeProven = true;
    std::size_t lowerBound = 0;   // no cover has fewer implicants
    bool stopped = false;         // the stop request ended the search
    std::size_t bytesNeeded = 0;  // with TooLarge: the estimate that did not fit
    bool limitByMemory = false;   // fewer models kept than asked for, for the memory budget
};

// What the search is doing, handed to the progress callback now and then.
struct ModelsProgress {
    enum class Step { Searching, Proving, Counting };
    Step step = Step::Searching;
    std::size_t part = 1;  // the independent part of the chart worked on
    std::size_t parts = 1;
    std::uint64_t nodes = 0;        // search (or branch-and-cut) nodes in this part
    std::uint64_t coversFound = 0;  // covers of the size tried found so far in this part
    std::size_t sizeTried = 0;      // Searching, Counting: the cover size searched; Proving: the best found (0: none)
    std::size_t lowerBound = 0;     // Proving: no cover of the part has fewer classes
};

using ModelsProgressCallback = std::function<void(const ModelsProgress&)>;

// How the minimum size of a part of the chart is found.
enum class MinimumMethod {
    Automatic,     // the plain search first, the integer program when it runs long
    SearchOnly,    // the plain search alone, however long
    ProgramFirst,  // the integer program for every part that is not trivial
};

struct ModelsOptions {
    std::size_t limit = 100;  // models kept; 0 keeps none but still counts
    // Search nodes the count may take, over all parts, once the minimum size
    // is known; past them the count is a lower bound. A node of a part with
    // columns and classes c weighs 1 + c / 512.
    std::uint64_t countingNodes = std::uint64_t{1} << 23;
    // Asked now and then; true stops the search (a time limit).
    std::function<bool()> stopNow;
    // Seconds left before stopNow turns true (infinite for no limit), for the
    // integer program's own clock.
    double secondsLeft = 1e300;
    ModelsProgressCallback progress;
    const MemoryBudget* budget = nullptr;  // none: no limit
    MinimumMethod method = MinimumMethod::Automatic;
};

// Every cover of the columns by the fewest implicants, keeping the first
// `options.limit` in lexicographic order of their sorted indices.
MinimalModels findMinimalModels(const ImplicantClasses& chart, const ModelsOptions& options);
MinimalModels findMinimalModels(const ImplicantClasses& chart, std::size_t limit,
                                const ModelsProgressCallback& progress = {});
// The same for a chart given as rows of bits.
MinimalModels findMinimalModels(const CoverSets& chart, const ModelsOptions& options);
MinimalModels findMinimalModels(const CoverSets& chart, std::size_t limit, const ModelsProgressCallback& progress = {});

}  // namespace setcalc::classic
