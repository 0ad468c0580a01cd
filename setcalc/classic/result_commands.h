// Handlers of the result frequency reports.
#pragma once

#include "classic/command_context.h"

namespace setcalc::classic {

void commandMFFreqs(CommandContext& context);
void commandMFFOut(CommandContext& context);
void commandSCFreqs(CommandContext& context);

}  // namespace setcalc::classic
