// "intermediate": dialog 139, then the intermediate solution derived from the
// stored complex and parsimonious solutions, written as truth table rows for
// the classic engine to minimise.
#pragma once

#include <ostream>

#include "core/analysis_state.h"
#include "core/data_set.h"
#include "ui/toolkit.h"

namespace setcalc {

// Runs "intermediate" on `data`: dialog 139 through `toolkit`, then the
// assumptions, the intermediate solution, and the header, configuration lines
// and "ENDOFDATA" on `out`; "CANCEL" when the dialog is cancelled. Without a
// data set whose conditions were selected it writes "CANCEL" and a diagnostic.
void runIntermediateSolution(const DataSet* data, AnalysisState& state, ui::Toolkit& toolkit, std::ostream& out,
                             std::ostream& diagnostics);

}  // namespace setcalc
