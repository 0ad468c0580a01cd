// The "setcoincidence" command: the selection and the report.
#pragma once

#include <ostream>
#include <string>

#include "core/data_set.h"
#include "ui/toolkit.h"

namespace setcalc {

// The whole command after its data block and file line: dialog 142, then
// "File: " with `fileLine` from its sixth character on, the lines and
// "\nDONE\n"; "CANCELED" when the dialog is cancelled or asks for more than
// kMaxCombinationLiterals variables (said on `diagnostics`).
void runSetCoincidenceCommand(DataSet& data, const std::string& fileLine, ui::Toolkit& toolkit, std::ostream& out,
                              std::ostream& diagnostics);

}  // namespace setcalc
