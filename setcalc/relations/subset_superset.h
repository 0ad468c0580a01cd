// The subset/superset analysis ("subsuper"): every conjunction of the chosen
// condition literals with its consistency, raw coverage and combined score as
// a sufficient combination for the outcome.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/atomic_file.h"
#include "core/data_set.h"
#include "core/term.h"
#include "ui/grid.h"
#include "ui/toolkit.h"

namespace setcalc {

struct SubSuperRow {
    Term term;
    float consistency = 0.0f;
    float coverage = 0.0f;  // raw coverage
    double combined = 0.0;
};

// The rows of every non-empty conjunction of `literals` over `data`, longest
// term text first (equal lengths in depth-first enumeration order). `data`
// must have its outcome chosen, `literals` chosen as its conditions (in this
// order) and its missing cases dropped. The sums are single-precision running
// totals over the cases in row order, as for any term's measures.
std::vector<SubSuperRow> analyseSubsetSuperset(const DataSet& data, const std::vector<std::string>& literals);

// Writes the "Send to Output" report of the rows `grid` holds now, in their
// current order: column 0 the term texts, columns 1 to 3 the measure texts.
void writeSubSuperReport(std::ostream& out, const std::string& outcome, const ui::GridControl& grid);

// The whole command after its data block: dialog 132, the analysis, dialog
// 141, and "DONE" (or "CANCELED" when the selection is cancelled or asks for
// more than kMaxCombinationLiterals conditions, which is said on `diagnostics`).
void runSubsetSupersetCommand(DataSet& data, ui::Toolkit& toolkit, std::ostream& out, std::ostream& diagnostics);

}  // namespace setcalc
