// Data set intake and the data-handling operations the analyses call.
#include "core/data_set.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "core/label_table.h"
#include "core/text.h"

namespace setcalc {

namespace {

// A data line holds at most 2046 characters.
constexpr std::size_t kDataLineLimit = 2046;
const char* const kEndOfData = "ENDOFDATA";

std::string stripTilde(const std::string& name) {
    return (!name.empty() && name.front() == '~') ? name.substr(1) : name;
}

// A name the selections cannot find as written: one beginning with "~" (the
// lookups strip it as a negation) or one that an earlier column already has
// (the lookups find that column). The columns stay under their names.
void reportUnusableNames(const std::vector<std::string>& names, std::ostream& diagnostics) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!names[i].empty() && names[i].front() == '~') {
            diagnostics << "setcalc: data header: variable " << i + 1 << " \"" << names[i]
                        << "\" begins with \"~\", which reads as a negation; it cannot be chosen\n";
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (names[j] == names[i]) {
                diagnostics << "setcalc: data header: variable " << i + 1 << " \"" << names[i]
                            << "\" has the name of variable " << j + 1 << "; choosing it reads variable " << j + 1
                            << "\n";
                break;
            }
        }
    }
}

const Column& emptyColumn() {
    static const Column empty;
    return empty;
}

}  // namespace

std::vector<std::string> splitFields(const std::string& text, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t pos = text.find(separator, start);
        if (pos == std::string::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

bool parseValue(const std::string& field, float& value) {
    const char* begin = field.c_str();
    char* end = nullptr;
    errno = 0;
    const float parsed = std::strtof(begin, &end);
    if (end == begin) return false;
    while (*end != '\0' && std::isspace(static_cast<unsigned char>(*end))) ++end;
    if (*end != '\0' || !std::isfinite(parsed)) return false;
    value = parsed;  // underflow to zero or a denormal is still the nearest float
    return true;
}

int DataSet::read(LineReader& reader, std::ostream& diagnostics) {
    names_.clear();
    columns_.clear();
    std::string line;
    if (reader.read(line, kDataLineLimit) == LineStatus::End) return 0;  // first line: never interpreted

    LineStatus status = reader.read(line, kDataLineLimit);
    if (status == LineStatus::End || line == kEndOfData) return 0;
    int malformed = 0;
    if (status == LineStatus::TooLong) {
        // Truncated names would silently point at the wrong variables.
        diagnostics << "setcalc: data header longer than " << kDataLineLimit
                    << " characters; the data block is ignored\n";
        while (reader.read(line, kDataLineLimit) != LineStatus::End && line != kEndOfData) {
        }
        return 1;
    }
    names_ = splitFields(line, ',');
    columns_.assign(names_.size(), Column());
    reportUnusableNames(names_, diagnostics);

    std::size_t lineNumber = 2;
    for (;;) {
        status = reader.read(line, kDataLineLimit);
        ++lineNumber;
        if (status == LineStatus::End || line == kEndOfData) break;
        const std::size_t row = rowCount() + 1;
        if (status == LineStatus::TooLong) {
            diagnostics << "setcalc: data line " << lineNumber << " (case " << row << ") longer than " << kDataLineLimit
                        << " characters; all its values are taken as missing\n";
            for (Column& column : columns_) column.push_back(kMissing);
            ++malformed;
            continue;
        }
        const std::vector<std::string> fields = splitFields(line, ',');
        if (fields.size() != names_.size()) {
            diagnostics << "setcalc: data line " << lineNumber << " (case " << row << ") has " << fields.size()
                        << " values for " << names_.size() << " variables; all its values are taken as missing\n";
            for (Column& column : columns_) column.push_back(kMissing);
            ++malformed;
            continue;
        }
        bool lineOk = true;
        for (std::size_t v = 0; v < fields.size(); ++v) {
            float value = kMissing;
            const char* problem = nullptr;
            if (!parseValue(fields[v], value)) {
                problem = "is not a number";
            } else if (value != kMissing && (value < 0.0f || value > 1.0f)) {
                // A membership score outside [0, 1] gives consistencies outside it too.
                problem = "is outside [0, 1]";
            }
            if (problem != nullptr) {
                diagnostics << "setcalc: data line " << lineNumber << " (case " << row << "): value \"" << fields[v]
                            << "\" of " << names_[v] << " " << problem << "; taken as missing\n";
                value = kMissing;
                lineOk = false;
            }
            columns_[v].push_back(value);
        }
        if (!lineOk) ++malformed;
    }
    return malformed;
}

int DataSet::findVariable(const std::string& name) const {
    const std::string key = stripTilde(name);
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == key) return static_cast<int>(i);
    }
    return -1;
}

int DataSet::findSelectedCondition(const std::string& name) const {
    const std::string key = stripTilde(name);
    for (std::size_t i = 0; i < selectedNames_.size(); ++i) {
        if (equalsIgnoringCase(selectedNames_[i], key)) return static_cast<int>(i);
    }
    return -1;
}

const Column& DataSet::variableColumn(const std::string& name) const {
    const int index = findVariable(name);
    return index < 0 ? emptyColumn() : columns_[static_cast<std::size_t>(index)];
}

void DataSet::chooseOutcome(const std::string& name) {
    outcomeName_ = name;
    outcome_ = variableColumn(name);
    if (!name.empty() && name.front() == '~') {
        for (float& v : outcome_) {
            if (v != kMissing) v = 1.0f - v;
        }
    }
    outcomeSum_ = 0.0f;
    for (const float v : outcome_) outcomeSum_ += v;
}

void DataSet::chooseConditions(const std::vector<std::string>& names) {
    selectedNames_.clear();
    selectedColumns_.clear();
    for (const std::string& name : names) {
        selectedNames_.push_back(stripTilde(name));
        selectedColumns_.push_back(variableColumn(name));
    }
}

void DataSet::addSelectedColumn(const std::string& name, Column column) {
    selectedNames_.push_back(name);
    selectedColumns_.push_back(std::move(column));
}

namespace {

// Removes from `columns` and `outcome` every case that is missing in any of
// them, walking until the end of the first column, and sets `outcomeSum` to
// the sum of the remaining outcome values in row order. Returns the removed rows'
// original indices in ascending order. Columns shorter than the first are
// never read past their end.
template <typename ColumnRefs>
std::vector<std::size_t> dropMissing(ColumnRefs& columns, Column& outcome, float& outcomeSum) {
    std::vector<std::size_t> removed;
    if (columns.empty()) return removed;
    Column& first = *columns.front();
    const std::size_t n = first.size();
    std::vector<bool> drop(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        bool missing = i < outcome.size() && outcome[i] == kMissing;
        for (Column* column : columns) missing = missing || (i < column->size() && (*column)[i] == kMissing);
        drop[i] = missing;
    }
    auto compact = [&](Column& column) {
        std::size_t out = 0;
        for (std::size_t i = 0; i < column.size(); ++i) {
            if (i < n && drop[i]) continue;
            column[out++] = column[i];
        }
        column.resize(out);
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (drop[i]) removed.push_back(i);
    }
    for (Column* column : columns) compact(*column);
    compact(outcome);
    // Summed afresh rather than by subtracting the dropped values: a 99 added
    // into a single-precision total takes the low bits of the others with it.
    outcomeSum = 0.0f;
    for (const float v : outcome) outcomeSum += v;
    return removed;
}

}  // namespace

void DataSet::dropMissingCasesSelected(LabelTable* labels) {
    std::vector<Column*> columns;
    for (Column& column : selectedColumns_) columns.push_back(&column);
    const std::vector<std::size_t> removed = dropMissing(columns, outcome_, outcomeSum_);
    if (labels != nullptr) {
        for (auto it = removed.rbegin(); it != removed.rend(); ++it) labels->removeRow(*it);
    }
}

void DataSet::dropMissingCasesListed(const std::vector<int>& variables) {
    std::vector<Column*> columns;
    for (const int index : variables) {
        if (index >= 0 && static_cast<std::size_t>(index) < columns_.size()) {
            Column* column = &columns_[static_cast<std::size_t>(index)];
            bool seen = false;
            for (Column* c : columns) seen = seen || c == column;
            if (!seen) columns.push_back(column);
        }
    }
    dropMissing(columns, outcome_, outcomeSum_);
}

}  // namespace setcalc
