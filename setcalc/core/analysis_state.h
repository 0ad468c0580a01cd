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
    // Set once a truth table analysis has chosen the conditions of the
    // current data set; the solutions above are coded for those conditions.
    bool conditionsChosen = false;

    // Called whenever another data set replaces the current one: solutions
    // coded for the old conditions, or measured on the old cases, are void.
    void forgetDataSet() {
        complexSolution.clear();
        parsimoniousSolution.clear();
        intermediateSolution.clear();
        conditionsChosen = false;
    }
};

}  // namespace setcalc
