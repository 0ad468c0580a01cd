// Case labels read after the data set block of "elim crisp"/"elim fuzzy".
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/line_reader.h"

namespace setcalc {

class LabelTable {
public:
    LabelTable() = default;
    virtual ~LabelTable() = default;

    // Fills names and columns from a label block. A line with more fields than
    // names loses the extra fields, one with fewer gets empty ones, and an
    // over-long line gets empty fields; each is reported on `diagnostics`.
    void read(LineReader& reader, std::ostream& diagnostics);

    // Makes every column hold exactly `rows` labels (empty ones added, extra
    // ones dropped) so that labels stay aligned with the data rows.
    void alignTo(std::size_t rows, std::ostream& diagnostics);

    const std::vector<std::string>& labelNames() const { return names_; }
    const std::vector<std::vector<std::string>>& labelColumns() const { return columns_; }
    std::size_t rowCount() const { return columns_.empty() ? 0 : columns_.front().size(); }

    std::int32_t chosenColumn() const { return chosen_; }
    void setChosenColumn(std::int32_t column) { chosen_ = column; }

    // The label of case `row` in the chosen column, or "" when there is none.
    std::string label(std::size_t row) const;

    // Removes the row at `row` from every column (nothing when out of range).
    void removeRow(std::size_t row);

private:
    std::int32_t chosen_ = -1;
    std::vector<std::vector<std::string>> columns_;
    std::vector<std::string> names_;
};

}  // namespace setcalc
