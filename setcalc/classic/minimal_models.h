// Minimal models of a prime implicant chart: every cover of the chart's
// columns by the fewest implicants, found exactly by branch and bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "classic/models_chart.h"

namespace setcalc::classic {

enum class ModelsStatus {
    Found,           // at least one model
    NothingToCover,  // the chart has no column
    NoCover,         // some column is covered by no implicant
};

struct MinimalModels {
    ModelsStatus status = ModelsStatus::Found;
    std::size_t size = 0;  // implicants per model
    // The first models in lexicographic order, each its implicants' indices
    // in increasing order; at most the limit asked for.
    std::vector<std::vector<std::uint32_t>> models;
    // How many models there are in all; saturates at UINT64_MAX.
    std::uint64_t total = 0;
};

// Search counts handed to the progress callback now and then.
struct ModelsProgress {
    std::uint64_t nodes = 0;         // branch-and-bound nodes visited
    std::uint64_t coversFound = 0;   // covers of the current size found so far
    std::size_t sizeTried = 0;       // the cover size being searched
};

using ModelsProgressCallback = std::function<void(const ModelsProgress&)>;

// Every cover of the columns by the fewest implicants, keeping the first
// `limit` in lexicographic order of their sorted indices (limit 0 keeps none
// but still counts them). `progress`, when given, is called every few tens of
// thousands of nodes.
MinimalModels findMinimalModels(const ImplicantClasses& chart, std::size_t limit,
                                const ModelsProgressCallback& progress = {});
// The same for a chart given as rows of bits.
MinimalModels findMinimalModels(const CoverSets& chart, std::size_t limit,
                                const ModelsProgressCallback& progress = {});

}  // namespace setcalc::classic
