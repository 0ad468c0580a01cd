// Label block intake.
#include "core/label_table.h"

#include "core/data_set.h"

namespace setcalc {

namespace {
constexpr std::size_t kLabelLineLimit = 2046;
const char* const kEndOfData = "ENDOFDATA";
}  // namespace

// Clears all state first so a block that ends early leaves no labels from an earlier read, and the
// chosen column goes back to -1, for which label() returns "".
void LabelTable::read(LineReader& reader, std::ostream& diagnostics) {
    names_.clear();
    columns_.clear();
    chosen_ = -1;
    std::string line;
    if (reader.read(line, kLabelLineLimit) == LineStatus::End) return;  // first line: never interpreted

    LineStatus status = reader.read(line, kLabelLineLimit);
    // One empty line before the header is skipped; a second one would be taken as a header with a
    // single empty name.
    if (status == LineStatus::Ok && line.empty()) status = reader.read(line, kLabelLineLimit);
    // With no header, names and columns stay empty, so alignTo later does nothing and every label
    // is "".
    if (status == LineStatus::End || line == kEndOfData) return;
    if (status == LineStatus::TooLong) {
        diagnostics << "setcalc: label header longer than " << kLabelLineLimit
                    << " characters; the label block is ignored\n";
        // Drains the block up to ENDOFDATA so that its remaining lines are not read as command
        // lines afterwards.
        while (reader.read(line, kLabelLineLimit) != LineStatus::End && line != kEndOfData) {
        }
        return;
    }
    names_ = splitFields(line, ',');
    columns_.assign(names_.size(), {});

    std::size_t row = 0;
    for (;;) {
        status = reader.read(line, kLabelLineLimit);
        if (status == LineStatus::End || line == kEndOfData) break;
        ++row;
        std::vector<std::string> fields;
        if (status == LineStatus::TooLong) {
            diagnostics << "setcalc: label line of case " << row << " longer than " << kLabelLineLimit
                        << " characters; its labels are left empty\n";
        } else {
            fields = splitFields(line, ',');
            if (fields.size() != names_.size()) {
                diagnostics << "setcalc: label line of case " << row << " has " << fields.size() << " fields for "
                            << names_.size() << " label names; "
                            << (fields.size() > names_.size() ? "extra fields dropped\n"
                                                              : "missing fields left empty\n");
            }
        }
        // Pads or cuts each row to the name count, keeping all columns the same length; with names
        // a,b,c the line "x,y" gives x, y and "". An over-long line's fields stay empty, so every
        // column gets "".
        fields.resize(names_.size());
        for (std::size_t c = 0; c < names_.size(); ++c) columns_[c].push_back(std::move(fields[c]));
    }
}

void LabelTable::alignTo(std::size_t rows, std::ostream& diagnostics) {
    // Without a label block there is nothing to align, and no diagnostic is written.
    if (columns_.empty() || rowCount() == rows) return;
    diagnostics << "setcalc: the label block has " << rowCount() << " rows for " << rows << " cases; "
                << (rowCount() > rows ? "extra labels dropped\n" : "missing labels left empty\n");
    for (auto& column : columns_) column.resize(rows);
}

std::string LabelTable::label(std::size_t row) const {
    if (chosen_ < 0 || static_cast<std::size_t>(chosen_) >= columns_.size()) return {};
    const auto& column = columns_[static_cast<std::size_t>(chosen_)];
    return row < column.size() ? column[row] : std::string();
}

void LabelTable::removeRow(std::size_t row) {
    // A column shorter than `row` is left as it is instead of failing.
    for (auto& column : columns_) {
        if (row < column.size()) column.erase(column.begin() + static_cast<std::ptrdiff_t>(row));
    }
}

}  // namespace setcalc
