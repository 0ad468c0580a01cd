// The prime implicant chart as the minimal model search takes it: implicants
// grouped into classes by the columns they cover, built straight from terms
// and table rows without a row of bits per implicant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "minimise/term_masks.h"

namespace setcalc::classic {

// Lists in one array: list i is items[start[i] .. start[i + 1]).
struct PackedLists {
    std::vector<std::size_t> start{0};
    std::vector<std::uint32_t> items;

    std::size_t lists() const { return start.size() - 1; }
    void closeList() { start.push_back(items.size()); }
    const std::uint32_t* begin(std::size_t i) const { return items.data() + start[i]; }
    const std::uint32_t* end(std::size_t i) const { return items.data() + start[i + 1]; }
    std::size_t size(std::size_t i) const { return start[i + 1] - start[i]; }
};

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
        : implicants(implicantCount),
          columns(columnCount),
          wordsPerImplicant((columnCount + 63) / 64),
          bits(implicantCount * wordsPerImplicant, 0) {}

    void set(std::size_t implicant, std::size_t column) {
        bits[implicant * wordsPerImplicant + column / 64] |= std::uint64_t{1} << (column % 64);
    }
    bool covers(std::size_t implicant, std::size_t column) const {
        return (bits[implicant * wordsPerImplicant + column / 64] >> (column % 64)) & 1u;
    }
};

// Implicants that cover the same columns form one class; an implicant that
// covers no column is in none. Classes are numbered by their first column,
// then by their first implicant.
struct ImplicantClasses {
    std::size_t columns = 0;
    PackedLists columnsOf;  // each class's columns, in increasing order
    PackedLists members;    // each class's implicants, in increasing order

    std::size_t count() const { return members.lists(); }
};

// The classes of a chart given as rows of bits.
ImplicantClasses classesOfCoverSets(const CoverSets& chart);

// The classes of terms over table rows (both as ones and zeros sets), the
// implicants being the terms' indices: a term covers a row when its ones and
// zeros are subsets of the row's.
ImplicantClasses classesOfTerms(const std::vector<TermMasks>& terms, const std::vector<TermMasks>& rows);

// The classes with their columns cut to those set in `keep` (bit c of word
// c / 64 for column c): classes left with no column go, and classes left with
// the same columns merge.
ImplicantClasses restrictClasses(const ImplicantClasses& classes, const std::vector<std::uint64_t>& keep);

}  // namespace setcalc::classic
