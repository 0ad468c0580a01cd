// Data sets for the analysis tests, prepared the way a truth table command
// prepares them: read a block, choose outcome and conditions, drop missing cases.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "core/data_set.h"
#include "core/label_table.h"

namespace setcalc::testing {

// `block` is the header line and the data lines (without the ignored first
// line and the end line).
inline DataSet analysedData(const std::string& block, const std::string& outcome,
                            const std::vector<std::string>& conditions, LabelTable* labels = nullptr) {
    std::istringstream in("data\n" + block + "ENDOFDATA\n");
    LineReader reader(in);
    std::ostringstream diagnostics;
    DataSet data;
    data.read(reader, diagnostics);
    data.chooseOutcome(outcome);
    data.chooseConditions(conditions);
    data.dropMissingCasesSelected(labels);
    return data;
}

// A label table read from `block` (header and label lines), with `chosen` as
// its label column.
inline LabelTable labelTable(const std::string& block, int chosen) {
    std::istringstream in("labels\n" + block + "ENDOFDATA\n");
    LineReader reader(in);
    std::ostringstream diagnostics;
    LabelTable labels;
    labels.read(reader, diagnostics);
    labels.setChosenColumn(chosen);
    return labels;
}

// Fuzzy data over A, B, C for the solution A*~B + B*C. By hand: A*~B has
// memberships .8 .3 .3 .6 .1 .7 (sum 2.8, min with Y 2.6); B*C .2 .7 .2 .4 .4 .3
// (sum 2.2, min 2.1); the solution .8 .7 .3 .6 .4 .7 (sum 3.5, min 3.2); Y sums to 3.5.
inline DataSet solutionData(LabelTable* labels = nullptr) {
    return analysedData(
        "A,B,C,Y\n"
        "0.8,0.2,0.3,0.9\n"
        "0.6,0.7,0.9,0.7\n"
        "0.3,0.6,0.2,0.2\n"
        "0.9,0.4,0.6,0.8\n"
        "0.1,0.8,0.4,0.3\n"
        "0.7,0.3,0.8,0.6\n",
        "Y", {"A", "B", "C"}, labels);
}

// The "ruc" report of A*~B + B*C on solutionData(), with the solution lines:
// raw 2.6/3.5, 2.1/3.5; unique 3.2/3.5 - 2.1/3.5 and 3.2/3.5 - 2.6/3.5;
// consistency 2.6/2.8, 2.1/2.2; solution 3.2/3.5 twice.
inline constexpr const char* kSolutionReport =
    "            raw       unique              \n"
    "          coverage    coverage   consistency \n"
    "         ----------  ----------  ----------  \n"
    "A*~B     0.742857    0.314286    0.928571\n"
    "B*C      0.600000    0.171429    0.954545\n"
    "solution coverage: 0.914286\n"
    "solution consistency: 0.914286\n"
    "\n"
    "\n";

}  // namespace setcalc::testing
