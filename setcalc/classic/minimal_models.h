// Minimal models of a prime implicant chart: every cover of the chart's
// columns by the fewest implicants, found exactly by branch and bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "classic/prime_implicants.h"

namespace setcalc::classic {

// Which columns each implicant covers: implicant i's columns are the set bits
// of words [i * wordsPerImplicant, (i + 1) * wordsPerImplicant), bit c of word
// c / 64 standing for column c. Bits at or beyond `columns` must be clear.
struct CoverSets {
    std::size_t implicants = 0;
    std::size_t columns = 0;
    std::size_t wordsPerImplicant = 0;
    std::vector<std::uint64_t> bits;

    // An empty chart of the given size.
    CoverSets(std::size_t implicantCount, std::size_t columnCount)
        : implicants(implicantCount), columns(columnCount), wordsPerImplicant((columnCount + 63) / 64),
          bits(implicantCount * wordsPerImplicant, 0) {}
    // A chart of `implicantBits.size() / words` implicants over `columnCount` columns.
    CoverSets(std::vector<std::uint64_t> implicantBits, std::size_t columnCount)
        : implicants(columnCount == 0 ? 0 : implicantBits.size() / ((columnCount + 63) / 64)), columns(columnCount),
          wordsPerImplicant((columnCount + 63) / 64), bits(std::move(implicantBits)) {}

    void set(std::size_t implicant, std::size_t column) {
        bits[implicant * wordsPerImplicant + column / 64] |= std::uint64_t{1} << (column % 64);
    }
    bool covers(std::size_t implicant, std::size_t column) const {
        return (bits[implicant * wordsPerImplicant + column / 64] >> (column % 64)) & 1u;
    }
};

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

// The chart of terms over table rows (both as ones and zeros sets): a term
// covers a row when its ones and zeros are subsets of the row's. Only terms
// that cover some row are kept, as no minimal model can hold another;
// `termOf` gives each kept term's index in `terms`, in increasing order.
struct TermChart {
    CoverSets sets{0, 0};
    std::vector<std::uint32_t> termOf;
};
TermChart chartOfTerms(const std::vector<TermMasks>& terms, const std::vector<TermMasks>& rows);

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
MinimalModels findMinimalModels(const CoverSets& chart, std::size_t limit,
                                const ModelsProgressCallback& progress = {});

}  // namespace setcalc::classic
