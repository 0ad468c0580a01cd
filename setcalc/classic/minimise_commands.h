// Handlers of minimisation: results, matrix choices, "QM", the implicants the
// front end chooses, and the solution report.
#pragma once

#include "classic/command_context.h"

namespace setcalc::classic {

void commandMinimize(CommandContext& context);
void commandZeroMatrix(CommandContext& context);
void commandOneMatrix(CommandContext& context);
void commandDontCareMatrix(CommandContext& context);
void commandQM(CommandContext& context);
void commandPrintCrispSol(CommandContext& context);
void commandAddPrime(CommandContext& context);

}  // namespace setcalc::classic
