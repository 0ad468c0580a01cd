// Handlers of the engine-wide commands, the table store commands and "SUMMARY".
#pragma once

#include "classic/command_context.h"

namespace setcalc::classic {

// The engine-wide handlers. Each takes the one CommandContext by non-const reference, so a handler
// can both read and change whatever state that context carries.
void commandClearAll(CommandContext& context);
void commandSetFrontEndMode(CommandContext& context);
void commandTruthTableMode(CommandContext& context);
void commandTempDir(CommandContext& context);

// The table store handlers, from here down to commandSort. They have the same signature as the
// engine-wide group above, so they can be called the same way.
void commandTTable(CommandContext& context);
void commandFuzzy(CommandContext& context);
void commandFile(CommandContext& context);
void commandFType(CommandContext& context);
void commandDV(CommandContext& context);
void commandIV(CommandContext& context);
void commandDC(CommandContext& context);
void commandMinFreq0(CommandContext& context);
void commandMinFreq1(CommandContext& context);
void commandMinFreqDC(CommandContext& context);
void commandMinFreqAll(CommandContext& context);
void commandMinProp0(CommandContext& context);
void commandMinProp1(CommandContext& context);
void commandMinPropDC(CommandContext& context);
void commandMinPropAll(CommandContext& context);
void commandPropType(CommandContext& context);
void commandMinRecP0(CommandContext& context);
void commandMinRecP1(CommandContext& context);
void commandRecAlpha(CommandContext& context);
void commandRecRatio(CommandContext& context);
void commandRead(CommandContext& context);
void commandReadTK(CommandContext& context);
void commandWrite(CommandContext& context);
void commandSort(CommandContext& context);
// The "SUMMARY" handler is kept apart from the store group by the header's own grouping. Its
// signature is the same as every other handler's.
void commandSummary(CommandContext& context);

}  // namespace setcalc::classic
