// Reading, writing and sorting table rows; see data_files.h.
#include "classic/data_files.h"

#include <cmath>
#include <iterator>

#include "classic/gap_sort.h"
#include "classic/words.h"
#include "core/atomic_file.h"
#include "core/input_file.h"
#include "core/line_reader.h"

namespace setcalc::classic {

// Returns the next byte as 0 to 255, or -1 at input end. A CR directly followed by LF comes back
// as one '\n', while a lone CR is returned as it is. Once a read error is recorded, every later
// call returns -1.
int FieldReader::get() {
    using Traits = std::streambuf::traits_type;
    if (!readError_.empty()) return -1;
    try {
        const Traits::int_type c = source_.sbumpc();
        if (Traits::eq_int_type(c, Traits::eof())) return -1;
        if (c == '\r' && Traits::eq_int_type(source_.sgetc(), '\n')) {
            source_.sbumpc();
            return '\n';
        }
        return static_cast<unsigned char>(Traits::to_char_type(c));
    } catch (const std::exception& error) {
        // A file stream buffer throws when the system read fails: the input ends here.
        readError_ = readErrorText(error);
        return -1;
    }
}

// Reads one field up to a delimiter, a line end or input end. empty stays true only when input
// ended before any character, so a blank line gives a non-empty field ending at LineEnd. Example
// with ',': the input "a,b",1 starts quoted. The comma after a is kept because the character
// before it is not a quote, and the comma after the closing quote ends the field, leaving the text
// a,b.
Field FieldReader::next() {
    Field field;
    bool quoted = false;
    std::size_t length = 0;  // characters kept, counting those beyond the limit
    char last = '\0';
    bool firstWordEnded = false;
    for (;;) {
        const int c = get();
        if (c < 0) {
            field.end = FieldEnd::InputEnd;
            break;
        }
        field.empty = false;
        if (c == '\n') {
            field.end = FieldEnd::LineEnd;
            break;
        }
        const char ch = static_cast<char>(c);
        // firstWord collects the field's first word. Leading spaces and tabs are skipped,
        // delimiter characters are left out even inside quotes, and it is cut at kFieldLimit + 1
        // characters.
        if (ch != delimiter_ && !firstWordEnded) {
            if (ch == ' ' || ch == '\t') {
                firstWordEnded = !field.firstWord.empty();
            } else if (field.firstWord.size() <= kFieldLimit) {
                field.firstWord.push_back(ch);
            }
        }
        if (quoted) {
            if (ch == delimiter_ && length >= 2 && last == '"') {
                field.end = FieldEnd::Delimiter;
                break;
            }
        } else {
            if (ch == delimiter_) {
                field.end = FieldEnd::Delimiter;
                break;
            }
            // Unquoted spaces are dropped and not counted in length. So ' "x"' still opens a
            // quote, and ' 1 0 ' gives the text 10.
            if (ch == ' ') continue;
            if (length == 0 && ch == '"') quoted = true;
        }
        // Past kFieldLimit kept characters the text stops growing and the field is marked too
        // long; the quotes of such a field are not removed.
        if (length < kFieldLimit) {
            field.text.push_back(ch);
        } else {
            field.tooLong = true;
        }
        ++length;
        last = ch;
    }
    // A field of exactly two quotes becomes the empty text.
    if (!field.tooLong && field.text.size() >= 2 && field.text.front() == '"' && field.text.back() == '"') {
        field.text = field.text.substr(1, field.text.size() - 2);
    }
    return field;
}

// Comparing firstWord as well means the end word still ends the rows when other words follow it in
// the same field, or when the field is too long.
bool isEndOfRowsWord(const Field& field) {
    return (!field.tooLong && field.text == kEndOfRowsWord) || field.firstWord == kEndOfRowsWord;
}

// Returns true after a line feed, and false when the input ends first.
bool FieldReader::skipLine() {
    for (;;) {
        const int c = get();
        if (c < 0) return false;
        if (c == '\n') return true;
    }
}

// A one-character text is returned as it is, so '-' and any other letter pass on to buildCrispRow
// to be judged. Longer text is read as a number: "1.00" gives '1', "2.0" gives '2', and "0.5" or
// text that does not parse gives '.', which counts as missing.
char crispValueCode(const Field& field) {
    if (field.tooLong) return '.';
    if (field.text.size() == 1) return field.text[0];
    double value = 0.0;
    if (!parseReal(field.text, value)) return '.';
    if (value == 0.0) return '0';
    if (value == 1.0) return '1';
    if (value == 2.0) return '2';
    return '.';
}

// 99.0 marks a value that cannot be read; it scores 9900 percent and is then counted as missing.
double fuzzyValue(const Field& field) {
    double value = 0.0;
    if (field.tooLong || !parseReal(field.text, value)) return 99.0;
    return value;
}

namespace {

// A fuzzy value as a whole percentage; -1 for a value that cannot be one.
std::int32_t percentage(double value) {
    // Example: 0.7 gives 70, and 0.123 gives 12. NaN fails both comparisons and gives -1. A result
    // outside 0 to 100 is left for the caller to reject.
    const double scaled = value * 100.0;
    if (!(scaled > -1000.0 && scaled < 1000000.0)) return -1;  // also keeps lround in range
    return static_cast<std::int32_t>(std::lround(scaled));
}

}  // namespace

// Every line counts in totalLines. Each condition code sets its bit in ones, zeros or dontCares,
// with '2' taken as '-'; a code missing from a short vector counts as '.'. The outcome is judged
// only when all conditions are valid. Example with n 3: codes 1, 0, - and outcome 1 give ones
// 0b001, zeros 0b010, dontCares 0b100, outcomes 0b010 and cases[1] 1.
void buildCrispRow(ClassicTable& table, const std::vector<char>& conditionCodes, char outcomeCode) {
    ++table.totalLines;
    ConfigRow row;
    bool valid = true;
    const std::uint32_t n = table.conditions;
    for (std::uint32_t i = 0; i < n; ++i) {
        const char code = i < conditionCodes.size() ? conditionCodes[i] : '.';
        const CondSet bit = CondSet{1} << i;
        if (code == '0') {
            row.zeros |= bit;
        } else if (code == '1') {
            row.ones |= bit;
        } else if (code == '-' || code == '2') {
            row.dontCares |= bit;
            table.dontCareConditions = true;
        } else {
            // Every bad condition of the line raises its own count, not just the first one found.
            ++table.missingCounts[i];
            valid = false;
        }
    }
    if (valid) {
        std::uint32_t outcome = 0;
        if (outcomeCode == '0') {
            outcome = kOutcome0;
        } else if (outcomeCode == '1') {
            outcome = kOutcome1;
        } else if (outcomeCode == '-' || outcomeCode == '2') {
            outcome = kOutcomeDontCare;
        } else {
            ++table.missingCounts[n];
            valid = false;
        }
        if (valid) {
            row.outcomes = outcomeBit(outcome);
            row.cases[outcome] = 1;
            ++table.outcomeCases[outcome];
        }
    }
    if (!valid) {
        ++table.droppedCases;
        return;
    }
    // validCases counts cases, while merging with an equal row can leave the number of distinct
    // rows unchanged.
    table.placeCrispRow(row);
    ++table.validCases;
}

// Unlike the crisp case, the outcome is scored even when a condition failed, so one line can raise
// several missing counts, the outcome's at index n. Example: 0.75 is kept as 75, while 1.2 (120)
// and the unreadable 99.0 (9900) are counted as missing.
void buildFuzzyRow(ClassicTable& table, std::uint32_t caseNumber, const std::vector<double>& conditionValues,
                   double outcomeValue) {
    ++table.totalLines;
    FuzzyRow row;
    row.caseNumber = caseNumber;
    bool valid = true;
    const std::uint32_t n = table.conditions;
    auto score = [&](double value, std::size_t variable, std::int32_t& into) {
        const std::int32_t percent = percentage(value);
        if (percent < 0 || percent > 100) {
            ++table.missingCounts[variable];
            valid = false;
        } else {
            into = percent;
        }
    };
    for (std::uint32_t i = 0; i < n; ++i) {
        score(i < conditionValues.size() ? conditionValues[i] : 99.0, i, row.conditionScores[i]);
    }
    score(outcomeValue, n, row.outcomeScore);
    if (!valid) {
        ++table.droppedCases;
        return;
    }
    // In a fuzzy table, rows and cases both count rows.
    table.fuzzyRows.push_back(row);
    ++table.rows;
    ++table.cases;
    ++table.validCases;
}

namespace {

// The values of one data line while its fields are read; variable n is the outcome.
class PendingLine {
public:
    // Every variable starts as missing, '.' or 99.0, so a variable that no field sets makes the
    // case dropped.
    explicit PendingLine(const ClassicTable& table)
        : table_(table), codes_(table.conditions, '.'), values_(table.conditions, 99.0) {}

    // A later field for the same variable overwrites the earlier one.
    void set(std::size_t variable, const Field& field) {
        const std::size_t n = table_.conditions;
        if (table_.fuzzy) {
            (variable < n ? values_[variable] : outcomeValue_) = fuzzyValue(field);
        } else {
            (variable < n ? codes_[variable] : outcomeCode_) = crispValueCode(field);
        }
    }

    void handOn(ClassicTable& table, std::uint32_t caseNumber) const {
        if (table.fuzzy) {
            buildFuzzyRow(table, caseNumber, values_, outcomeValue_);
        } else {
            buildCrispRow(table, codes_, outcomeCode_);
        }
    }

private:
    const ClassicTable& table_;
    std::vector<char> codes_;
    char outcomeCode_ = '.';
    std::vector<double> values_;
    double outcomeValue_ = 99.0;
};

// Clears indices 0 to n, index n being the outcome.
void resetMissingCounts(ClassicTable& table) {
    for (std::size_t i = 0; i <= table.conditions; ++i) table.missingCounts[i] = 0;
}

void rewind(ClassicTable& table) {
    table.rewindCrisp();
    table.rewindFuzzy();
}

constexpr int kIgnoredColumn = -1;

}  // namespace

// When the file cannot be opened, the diagnostic is the only effect besides the reset missing
// counts. A heading maps each column to a variable by exact name; unnamed columns are ignored, and
// so are columns past kColumnLimit, whose data is never read. A name that is not found is only
// reported; a line then reaches n + 1 set fields only if some name appears in more than one
// column.
void readTableFile(ClassicTable& table, bool withHeading, std::ostream& diagnostics) {
    const std::size_t n = table.conditions;
    resetMissingCounts(table);
    InputFile file;
    std::string reason;
    if (!file.open(table.fileName, reason)) {
        diagnostics << "setcalc: READ: cannot read \"" << table.fileName << "\": " << reason << "\n";
        return;
    }
    FieldReader reader(file, table.delimiter);

    // The variable each column holds: a condition number, n for the outcome.
    std::vector<int> columns;
    bool inputEnded = false;
    if (withHeading) {
        for (std::size_t column = 0;; ++column) {
            const Field field = reader.next();
            // An empty field at column 0 means the input ended before the heading, so no data
            // lines are read.
            if (column == 0 && field.empty) {
                inputEnded = true;
                break;
            }
            int variable = kIgnoredColumn;
            if (!field.tooLong) {
                if (field.text == table.outcomeName) {
                    variable = static_cast<int>(n);
                } else {
                    for (std::size_t i = 0; i < n; ++i) {
                        if (field.text == table.conditionNames[i]) {
                            variable = static_cast<int>(i);
                            break;
                        }
                    }
                }
            }
            // Columns past the limit are reported only when they carry a name that was sought.
            if (column < kColumnLimit) {
                columns.push_back(variable);
            } else if (variable != kIgnoredColumn) {
                diagnostics << "setcalc: READ: column " << column + 1 << " (\"" << field.text << "\") lies beyond the "
                            << kColumnLimit << "-column limit and is ignored\n";
            }
            if (field.end != FieldEnd::Delimiter) {
                inputEnded = field.end == FieldEnd::InputEnd;
                break;
            }
        }
        for (std::size_t variable = 0; variable <= n; ++variable) {
            bool found = false;
            for (int v : columns) found = found || v == static_cast<int>(variable);
            if (!found) {
                diagnostics << "setcalc: READ: no column named \""
                            << (variable == n ? table.outcomeName : table.conditionNames[variable]) << "\" in "
                            << table.fileName << "\n";
            }
        }
    } else {
        // Without a heading the columns hold the conditions in their order, then the outcome.
        for (std::size_t variable = 0; variable <= n; ++variable) columns.push_back(static_cast<int>(variable));
    }

    // lineNumber counts every data line from 0, complete or not, and is the case number given to a
    // fuzzy row.
    std::uint32_t lineNumber = 0;
    while (!inputEnded) {
        PendingLine line(table);
        std::size_t marked = 0;
        bool complete = false;
        for (std::size_t column = 0;; ++column) {
            const Field field = reader.next();
            // An empty field arises only when the input ends at a line start. A blank line gives a
            // non-empty field ending at LineEnd and is counted as an incomplete line.
            if (column == 0 && field.empty) {
                inputEnded = true;
                break;
            }
            const int variable = column < columns.size() ? columns[column] : kIgnoredColumn;
            if (variable != kIgnoredColumn) {
                line.set(static_cast<std::size_t>(variable), field);
                ++marked;
            }
            // Once all n + 1 variables are set, the rest of the line is skipped unread. Example
            // with n 2 and columns [0, -1, 1, 2]: columns 0, 2 and 3 are set, and marked reaches 3
            // at column 3.
            if (marked == n + 1) {
                complete = true;
                if (field.end == FieldEnd::Delimiter) {
                    inputEnded = !reader.skipLine();
                } else {
                    inputEnded = field.end == FieldEnd::InputEnd;
                }
                break;
            }
            if (field.end != FieldEnd::Delimiter) {
                inputEnded = field.end == FieldEnd::InputEnd;
                break;
            }
        }
        // Incomplete lines never reach the table, so they count neither in totalLines nor in
        // droppedCases.
        if (complete) line.handOn(table, lineNumber);
        ++lineNumber;
    }
    // The rows read before the error stay in the table.
    if (!file.readError().empty()) {
        diagnostics << "setcalc: READ: reading \"" << table.fileName << "\" failed (" << file.readError()
                    << "); the rows read before are kept\n";
    }
    rewind(table);
}

// Rows come in a fixed order: the n conditions, the outcome, and for a fuzzy row a case number.
// Reading stops at the end word or at input end.
void readTableRows(ClassicTable& table, std::streambuf& source) {
    const std::size_t n = table.conditions;
    resetMissingCounts(table);
    FieldReader reader(source, table.delimiter);
    // Example with n 3: a crisp row uses 4 fields; a fuzzy row uses 5, the fifth being its case
    // number.
    const std::size_t fieldsUsed = table.fuzzy ? n + 2 : n + 1;  // a fuzzy row also has its case number
    std::uint32_t caseNumber = 0;
    for (;;) {
        PendingLine line(table);
        bool complete = false;
        bool endWord = false;
        bool lineFeed = false;
        for (std::size_t column = 0;; ++column) {
            const Field field = reader.next();
            if (column == 0 && field.empty) break;
            if (isEndOfRowsWord(field)) {
                endWord = true;
                // In the outcome place of a crisp row the end word still hands the
                // line on, as a case with a missing outcome.
                complete = !table.fuzzy && column == n;
                // The rest of this line is data, never a command: it is dropped.
                if (field.end == FieldEnd::Delimiter) reader.skipLine();
                break;
            }
            if (column <= n) {
                line.set(column, field);
            } else {
                std::uint32_t number = 0;
                // A case number that does not parse keeps the previous one, since caseNumber
                // carries over from line to line.
                if (!field.tooLong && parseWholeNumber(field.text, number) == NumberStatus::Ok) caseNumber = number;
            }
            if (column + 1 == fieldsUsed) {
                complete = true;
                // The line counts as ended by a line feed when one follows the last field used, or
                // when skipping the rest of the line finds one before input end.
                lineFeed = field.end == FieldEnd::Delimiter ? reader.skipLine() : field.end == FieldEnd::LineEnd;
                break;
            }
            if (field.end != FieldEnd::Delimiter) {
                // A fuzzy row without its case number keeps the previous one.
                complete = table.fuzzy && column == n;
                lineFeed = field.end == FieldEnd::LineEnd;
                break;
            }
        }
        if (endWord) {
            if (complete) line.handOn(table, caseNumber);
            break;
        }
        // This applies even to a complete line, which is then discarded.
        if (!lineFeed) break;  // end of input: a line without a line feed is not used
        if (complete) line.handOn(table, caseNumber);
    }
    rewind(table);
}

// The delimiter is always a comma here. Fields are discarded until the end word or input end, with
// the rest of the end word's line dropped.
void skipTableRows(std::streambuf& source) {
    FieldReader reader(source, ',');
    for (;;) {
        const Field field = reader.next();
        if (isEndOfRowsWord(field)) {
            if (field.end == FieldEnd::Delimiter) reader.skipLine();
            return;
        }
        if (field.end == FieldEnd::InputEnd) return;
    }
}

namespace {

// The heading and the case lines "WRITE" puts into its file.
void writeTableCases(const ClassicTable& table, char delimiter, std::ostream& out) {
    for (const std::string& name : table.conditionNames) out << name << delimiter;
    out << table.outcomeName << '\n';
    if (!table.fuzzy) {
        for (const ConfigRow& row : table.crispRows) {
            if (row.codeClass == kClassRemainder) continue;
            std::string conditions;
            for (std::uint32_t i = 0; i < table.conditions; ++i) {
                const CondSet bit = CondSet{1} << i;
                if (i > 0) conditions += delimiter;
                // A condition in neither ones nor zeros is written as 2.
                conditions += (row.ones & bit) ? '1' : (row.zeros & bit) ? '0' : '2';
            }
            auto lines = [&](std::uint32_t count, char outcome) {
                for (std::uint32_t k = 0; k < count; ++k) out << conditions << delimiter << outcome << '\n';
            };
            switch (row.codeClass) {
                case kClass0:
                    lines(row.cases[kOutcome0], '0');
                    break;
                case kClass1:
                    lines(row.cases[kOutcome1], '1');
                    break;
                case kClassDontCare:
                    lines(row.cases[kOutcomeDontCare], '2');
                    break;
                default:  // contradiction
                    lines(row.cases[kOutcome0], '0');
                    lines(row.cases[kOutcome1], '1');
                    if (table.strongDontCare) lines(row.cases[kOutcomeDontCare], '2');
                    break;
            }
        }
    }
}

}  // namespace

WriteResult writeTableFile(const ClassicTable& table, const std::string& fileName, char delimiter) {
    return writeFileAtomically(fileName, [&](std::ostream& out) { writeTableCases(table, delimiter, out); });
}

// A fuzzy table always sorts by outcome score, whatever the key. For a crisp table, keys 0 to 2
// sort by the cases of that outcome, and any other key sorts by class count. crispRowsChanged is
// needed because the new order no longer follows the ones sets the placement index relies on.
void sortTable(ClassicTable& table, std::uint32_t key, bool ascending) {
    if (table.fuzzy) {
        gapSort(table.fuzzyRows, table.rows, ascending, [](const FuzzyRow& row) { return row.outcomeScore; });
    } else {
        const std::uint32_t used = key <= 2 ? key : kClassCountKey;
        gapSort(table.crispRows, table.distinctRows, ascending,
                [used](const ConfigRow& row) { return rowCountByKey(row, used); });
        table.crispRowsChanged();
    }
}

}  // namespace setcalc::classic
