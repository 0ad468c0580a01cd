// The data set block (its first line, the command, is skipped as the
// engine skips it) and the label block that follows it, read as "elim"
// reads them, then a selection of the variables with the cases that have a
// missing value dropped, as every analysis does next.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "core/data_set.h"
#include "core/label_table.h"
#include "core/line_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace setcalc;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream diagnostics;
    LineReader reader(in);
    DataSet dataSet;
    dataSet.read(reader, diagnostics);
    LabelTable labels;
    labels.read(reader, diagnostics);
    labels.alignTo(dataSet.rowCount(), diagnostics);
    if (labels.rowCount() != dataSet.rowCount() && !labels.labelNames().empty()) __builtin_trap();
    for (const Column& column : dataSet.variableColumns())
        if (column.size() != dataSet.rowCount()) __builtin_trap();

    // The last variable is the outcome, up to 16 before it the conditions;
    // only names that name their own column, as the dialogs allow.
    const auto& names = dataSet.variableNames();
    std::vector<std::string> usable;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (dataSet.findVariable(names[i]) == static_cast<int>(i)) usable.push_back(names[i]);
    if (usable.size() < 2) return 0;
    dataSet.chooseOutcome(usable.back());
    std::vector<std::string> conditions;
    for (std::size_t i = 0; i + 1 < usable.size() && conditions.size() < 16; ++i) conditions.push_back(usable[i]);
    dataSet.chooseConditions(conditions);
    if (!labels.labelNames().empty()) labels.setChosenColumn(0);
    dataSet.dropMissingCasesSelected(&labels);
    for (std::size_t row = 0; row < dataSet.caseCount(); ++row) {
        for (const Column& column : dataSet.selectedColumns())
            if (column[row] == kMissing) __builtin_trap();
        (void)labels.label(row);
    }
    return 0;
}
