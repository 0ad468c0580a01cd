// The "neccon" command: dialog 136, which writes the report when run.
#pragma once

#include <ostream>

#include "core/data_set.h"
#include "ui/toolkit.h"

namespace setcalc {

// The whole command after its data block: dialog 136 on `data`, whose "Run"
// writes the report to `out`; "CANCELED" when it is cancelled.
void runNecessaryConditionsCommand(DataSet& data, ui::Toolkit& toolkit, std::ostream& out);

}  // namespace setcalc
