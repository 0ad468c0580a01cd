// "elim crisp" and "elim fuzzy": choose outcome and conditions, build and sort
// the truth table, let the user edit it, and hand the edited rows back.
#pragma once

#include <ostream>

#include "core/analysis_state.h"
#include "core/data_set.h"
#include "core/label_table.h"
#include "ui/toolkit.h"

namespace setcalc {

// Runs the command on a data set and label table already read: dialog 140,
// then the editor. Accepted, writes the table lines, "ENDOFDATA" and
// "STANDARD" or "CONTINUE" to `out` and stores the cutoffs in `state`;
// cancelled, or with more conditions than a truth table may have (reported
// on `diagnostics`), writes "CANCELED".
void runTruthTableCommand(DataSet& data, LabelTable& labels, AnalysisState& state, ui::Toolkit& toolkit,
                          std::ostream& out, std::ostream& diagnostics);

}  // namespace setcalc
