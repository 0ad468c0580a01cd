// Handlers of the necessity and sufficiency analyses ("PELMO" and its kin).
#pragma once

#include "classic/command_context.h"

namespace setcalc::classic {

void commandPelmo(CommandContext& context);
void commandPelmoNC(CommandContext& context);
void commandPelmoNCB(CommandContext& context);
void commandPelmoSelNCTK(CommandContext& context);
void commandPelmoSC(CommandContext& context);
void commandPelmoSCB(CommandContext& context);
void commandPelmoSelSATK(CommandContext& context);

}  // namespace setcalc::classic
