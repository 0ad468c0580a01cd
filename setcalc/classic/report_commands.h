// Handlers of the table reports: frequencies, cross tabulations and listings.
#pragma once

#include "classic/command_context.h"

namespace setcalc::classic {

void commandFreqs(CommandContext& context);
void commandVFreqs(CommandContext& context);
void commandCTabs(CommandContext& context);
void commandPrint(CommandContext& context);

}  // namespace setcalc::classic
