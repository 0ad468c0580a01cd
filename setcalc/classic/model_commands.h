// "QMMODELS": the minimal models of the current result, every cover of its
// chart by the fewest prime implicants.
#pragma once

#include "classic/classic_commands.h"

namespace setcalc::classic {

inline constexpr std::uint32_t kDefaultModelLimit = 100;

// "QMMODELS [limit]": after "QM", prints the block "*** MINIMAL MODELS ***"
// with the first `limit` models (0: all of them); says on the diagnostics
// stream when more exist, and reports progress there on long searches.
void commandQMModels(CommandContext& context);

}  // namespace setcalc::classic
