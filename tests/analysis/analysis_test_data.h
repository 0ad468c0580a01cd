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

}  // namespace setcalc::testing
