// Intersection and union of crisp tables: the rows of other tables combined
// into a target table, which can then be summarised and minimised.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "classic/classic_table.h"

namespace setcalc::classic {

// Longest table label; a longer combined label is cut to it.
inline constexpr std::size_t kLabelLimit = 80;

// A set of row kinds: bit c for code class c, and kUnmatchedKind for a row of
// the chosen 1 class that found no partner.
inline constexpr std::uint32_t kUnmatchedKind = 1u << 5;

// The kinds a class word names: "0", "1", "-" or "2", "C" or "c", and, when
// `unmatchedAllowed`, "U" or "u". Other characters are skipped.
std::uint32_t classSetFromWord(std::string_view word, bool unmatchedAllowed);

// The kinds the 1 word names: only its first character counts.
std::uint32_t oneClassFromWord(std::string_view word);

// Pools the rows of every operand into `target` as class L rows, equal rows
// merged. Needs at least one operand, each crisp. Returns false when the
// label had to be cut to kLabelLimit characters.
//
// Both combinations leave each configuration in one row of the target: rows
// with the same ones, zeros and don't-care sets, the target's own included,
// are merged into the first of them (cases added, outcomes united, its class
// kept).
bool uniteTables(ClassicTable& target, const std::vector<const ClassicTable*>& operands);

// Rows of the class `oneWord` names that the first two operands share become
// outcome 1 rows in front of the target's rows, with the cases of every
// operand; the other rows become outcome 0 or don't-care rows by the kinds of
// `zeroWord` and `dontCareWord`, or are dropped. Needs at least two crisp
// operands. Returns false when the label had to be cut.
bool intersectTables(ClassicTable& target, const std::vector<const ClassicTable*>& operands, std::string_view zeroWord,
                     std::string_view oneWord, std::string_view dontCareWord);

}  // namespace setcalc::classic
