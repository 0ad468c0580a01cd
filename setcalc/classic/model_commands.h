// "QMMODELS": the minimal models of the current result, every cover of its
// chart by the fewest prime implicants.
#pragma once

#include <string>

#include "classic/command_context.h"
#include "minimise/memory_budget.h"

namespace setcalc::classic {

inline constexpr std::uint32_t kDefaultModelLimit = 100;

// "QMMODELS [limit [seconds]]": after "QM", prints the block
// "*** MINIMAL MODELS ***" with the first `limit` models (0: all of them);
// says on the diagnostics stream when more exist, and reports progress there
// on long searches. A time limit above 0 stops the search with the models
// found so far and a paragraph saying how far it came.
void commandQMModels(CommandContext& context);

// The work of "QMMODELS" on `result` with its words read: `limit` models
// at most (SIZE_MAX for all), the time limit as its word gives it (a number
// of seconds above 0; empty for none), within `budget`. A chart too large for
// the budget is refused on the diagnostics stream and the block says so.
void runQMModels(CommandContext& context, MinResult& result, std::size_t limit, const std::string& secondsWord,
                 const MemoryBudget& budget);

}  // namespace setcalc::classic
