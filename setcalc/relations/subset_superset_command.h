// The "subsuper" command: the selection, the analysis and its table dialog.
#pragma once

#include <ostream>

#include "core/data_set.h"
#include "ui/toolkit.h"

namespace setcalc {

// The whole command after its data block: dialog 132, the analysis, dialog
// 141, and "DONE" (or "CANCELED" when the selection is cancelled or asks for
// more than kMaxCombinationLiterals conditions, which is said on `diagnostics`).
void runSubsetSupersetCommand(DataSet& data, ui::Toolkit& toolkit, std::ostream& out, std::ostream& diagnostics);

}  // namespace setcalc
