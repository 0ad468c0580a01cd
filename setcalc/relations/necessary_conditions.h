// The necessary-conditions analysis: consistency and coverage of single
// conditions, negations and unions as necessary for an outcome.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/data_set.h"

namespace setcalc {

struct NecessityResult {
    std::string expression;
    double consistency = 0.0;
    double coverage = 0.0;
};

// Chooses `outcome`, drops the cases missing in the outcome or in any variable
// the expressions name, appends one selected column per expression to `data`
// and returns the measures in list order.
std::vector<NecessityResult> analyseNecessaryConditions(DataSet& data, const std::string& outcome,
                                                        const std::vector<std::string>& expressions);

// Writes the report of `results` (ending with "DONE").
void writeNecessityReport(std::ostream& out, const std::string& outcome, const std::vector<NecessityResult>& results);

}  // namespace setcalc
