// Handlers of "INTERSECT" and "UNION": the operands named by number and, for
// "INTERSECT", the class words after "0MAT", "1MAT" and "-MAT".
#pragma once

#include "classic/command_context.h"

namespace setcalc::classic {

void commandIntersect(CommandContext& context);
void commandUnion(CommandContext& context);

}  // namespace setcalc::classic
