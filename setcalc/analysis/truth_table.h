// Truth table construction: one row per configuration of the selected
// conditions with its case count, membership sums and consistency scores.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/data_set.h"

namespace setcalc {

// The most conditions a truth table may have. 2^16 = 65,536 rows keep the
// table (24 bytes a row) and the editor's grid (k + 5 cells a row, about
// 80 MB at the limit) within memory, and within what a user can scroll
// through; one condition more would double both.
inline constexpr std::size_t kMaxTruthTableConditions = 16;

// Computes the 2^k rows for the condition columns `conditions` (k of them)
// and the outcome column `outcome`, in configuration order: bit c of a row's
// configuration number is set when condition c is present. A case's
// membership x in a configuration is the minimum, starting from 2, of its
// value in each present condition and 1 minus its value in each absent one;
// the row counts the cases with x > 0.5 and sums x, min(x, y), min(x, 1 - y)
// and min(x, y, 1 - y) in single precision, case by case in row order.
// The cases are the first N, N the length of the shortest column (the data
// set keeps them equal). `threads` = 0 picks the number of threads by the
// size of the work; the result does not depend on it. No rows at all when
// there are more than kMaxTruthTableConditions conditions. Throws
// std::bad_alloc when memory runs out, in this thread or a helper, and only
// after every helper thread has ended.
std::vector<TruthTableRow> computeTruthTableRows(const std::vector<Column>& conditions, const Column& outcome,
                                                 unsigned threads = 0);

enum class TableBuild { Built, TooManyConditions, OutOfMemory };

// Replaces the data set's truth table by the rows of its selected columns and
// outcome column. The table is left empty when more than
// kMaxTruthTableConditions conditions are selected or memory runs out.
TableBuild buildTruthTable(DataSet& data, unsigned threads = 0);

// Orders rows by case count, highest first; equal counts by configuration
// number, lowest first.
void sortTruthTable(std::vector<TruthTableRow>& rows);

// The consistency scores of a row. Nothing when its sum of x or its case
// count is 0.
struct RowConsistency {
    float raw = 0.0f;           // S_xy / S_x in single precision
    double pri = 0.0;           // (raw - r) / (1 - r), r = S_xyn / S_x in single precision
    std::optional<double> sym;  // nothing when S_x - S_xyn or the denominator is 0
};
std::optional<RowConsistency> rowConsistency(const TruthTableRow& row);

// The texts of the raw, PRI and SYM cells of a row: "%f" or "".
std::array<std::string, 3> consistencyTexts(const TruthTableRow& row);

}  // namespace setcalc
