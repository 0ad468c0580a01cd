// Handlers of the necessity and sufficiency analyses ("PELMO" and its kin).
#pragma once

#include "classic/classic_commands.h"

namespace setcalc::classic {

void commandPelmoNC(CommandContext& context);
void commandPelmoNCB(CommandContext& context);
void commandPelmoSelNCTK(CommandContext& context);

}  // namespace setcalc::classic
