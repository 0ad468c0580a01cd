// Values that tie the truth table commands together for the life of the process.
#pragma once

#include <string>
#include <vector>

#include "core/term.h"

namespace setcalc {

struct AnalysisState {
    TermList complexSolution;
    TermList parsimoniousSolution;
    TermList intermediateSolution;
    std::vector<std::string> assumptions;
    bool showCases = false;
    std::string outcomeLabel;
    double frequencyCutoff = 0.0;
    double consistencyCutoff = 0.0;
};

}  // namespace setcalc
