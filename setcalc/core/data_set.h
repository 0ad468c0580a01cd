// The data matrix of the newer engine: variables, the chosen outcome, the
// selected conditions and the truth table built from them.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "core/line_reader.h"

namespace setcalc {

using Column = std::vector<float>;

// The missing-value code, recognised by exact equality.
inline constexpr float kMissing = 99.0f;

// One configuration of the truth table: bit c of `configuration` is set when
// the c-th selected condition is present.
struct TruthTableRow {
    std::int32_t configuration = 0;
    std::int32_t caseCount = 0;
    float sumX = 0.0f;       // sum of x
    float sumXY = 0.0f;      // sum of min(x, y)
    float sumXNotY = 0.0f;   // sum of min(x, 1 - y)
    float sumXYNotY = 0.0f;  // sum of min(x, y, 1 - y)
};

class LabelTable;

class DataSet {
public:
    DataSet() = default;
    virtual ~DataSet() = default;

    // Fills names and columns from a data set block. Returns the number of
    // malformed data lines (each reported on `diagnostics`); such a line
    // becomes a case whose values are all missing, and a value that is not a
    // number or lies outside [0, 1] (99 aside) becomes missing, so every
    // column keeps one value per data line. Header names that begin with "~"
    // or repeat an earlier name are reported; their columns stay.
    int read(LineReader& reader, std::ostream& diagnostics);

    const std::vector<std::string>& variableNames() const { return names_; }
    const std::vector<Column>& variableColumns() const { return columns_; }
    std::size_t rowCount() const { return columns_.empty() ? 0 : columns_.front().size(); }

    // Index of the variable named `name` after one leading "~" is dropped;
    // exact, case-sensitive; -1 when there is none.
    int findVariable(const std::string& name) const;
    // Index among the selected names after one leading "~" is dropped; letter
    // case ignored; -1 when there is none.
    int findSelectedCondition(const std::string& name) const;
    // The column of findVariable(name); empty when there is none.
    const Column& variableColumn(const std::string& name) const;

    void chooseOutcome(const std::string& name);
    void chooseConditions(const std::vector<std::string>& names);
    void addSelectedColumn(const std::string& name, Column column);

    // Removes every case with a missing value in a selected column or the
    // outcome from those columns and, when given, the labels; the outcome sum
    // becomes the single-precision sum of the remaining outcome values.
    void dropMissingCasesSelected(LabelTable* labels);
    // The same walk over the listed variable columns and the outcome.
    void dropMissingCasesListed(const std::vector<int>& variables);

    const std::string& outcomeName() const { return outcomeName_; }
    const Column& outcomeColumn() const { return outcome_; }
    float outcomeSum() const { return outcomeSum_; }

    const std::vector<std::string>& selectedNames() const { return selectedNames_; }
    const std::vector<Column>& selectedColumns() const { return selectedColumns_; }
    // Number of cases analysed: the length of the first selected column.
    std::size_t caseCount() const { return selectedColumns_.empty() ? 0 : selectedColumns_.front().size(); }

    std::vector<TruthTableRow>& truthTable() { return truthTable_; }
    const std::vector<TruthTableRow>& truthTable() const { return truthTable_; }

private:
    std::vector<std::string> names_;
    std::vector<Column> columns_;
    std::string outcomeName_;
    Column outcome_;
    float outcomeSum_ = 0.0f;
    std::vector<std::string> selectedNames_;
    std::vector<Column> selectedColumns_;
    std::vector<TruthTableRow> truthTable_;
};

// Splits `text` at every `separator`; adjacent separators give empty fields.
std::vector<std::string> splitFields(const std::string& text, char separator);

// Converts one data value as "%f" input would, but only when the whole field
// (surrounding white space aside) is a finite number.
bool parseValue(const std::string& field, float& value);

}  // namespace setcalc
