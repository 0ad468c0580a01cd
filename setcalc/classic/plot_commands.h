// Handlers of the plot and export commands: "PLOT", "STATA" and "JACAL".
#pragma once

#include "classic/command_context.h"

namespace setcalc::classic {

void commandPlot(CommandContext& context);
void commandStata(CommandContext& context);
void commandJacal(CommandContext& context);

}  // namespace setcalc::classic
