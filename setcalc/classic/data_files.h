// Case data in and out of a ClassicTable: the field reader, value codes, the
// row builders, reading a data file or the "READTK" block, writing a data
// file, and sorting the rows.
#pragma once

#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "classic/classic_table.h"
#include "core/atomic_file.h"

namespace setcalc::classic {

// Longest field the reader keeps; a longer field is read to its end and
// flagged, and never counts as a value or a name.
inline constexpr std::size_t kFieldLimit = 80;
// Columns of a heading line that can name a variable.
inline constexpr std::size_t kColumnLimit = 2048;
// The word that ends the rows after "READTK".
inline constexpr char kEndOfRowsWord[] = "LGXENDOFDATA";

enum class FieldEnd { Delimiter, LineEnd, InputEnd };

struct Field {
    std::string text;
    FieldEnd end = FieldEnd::InputEnd;
    bool tooLong = false;
    bool empty = true;  // no character at all was read before the end (blanks count)
    // The field's first word as typed: blanks and tabs before it skipped, ended
    // by the next blank or tab (which `text` would have dropped or kept).
    std::string firstWord;
};

// True when the field is the end word of a "READTK" block, alone or as the
// first word of what the field holds ("LGXENDOFDATA done").
bool isEndOfRowsWord(const Field& field);

// Reads delimited fields one character at a time: blanks are dropped outside
// quotes (unless the blank is the delimiter), a field opened by a double quote
// runs on until a delimiter that follows a closing quote, and enclosing quotes
// are removed. A carriage return before a line feed belongs to the line end.
class FieldReader {
public:
    FieldReader(std::streambuf& source, char delimiter) : source_(source), delimiter_(delimiter) {}

    Field next();

    // Consumes the rest of the current line; returns false when the input
    // ended before a line feed.
    bool skipLine();

    // Empty unless a read failed, which ended the input; then the reason.
    const std::string& readError() const { return readError_; }

private:
    // The next character, with "\r\n" folded into '\n'; -1 at the end of input.
    int get();

    std::streambuf& source_;
    char delimiter_;
    std::string readError_;
};

// The code of a crisp field: a one-character field is its own code; otherwise
// a number exactly 0, 1 or 2 gives '0', '1' or '2', anything else '.' (missing).
char crispValueCode(const Field& field);

// The value of a fuzzy field, or 99 (missing) when it is not a number.
double fuzzyValue(const Field& field);

// Hands one line to the crisp row builder: condition codes, then the outcome code.
void buildCrispRow(ClassicTable& table, const std::vector<char>& conditionCodes, char outcomeCode);

// Hands one line to the fuzzy row builder.
void buildFuzzyRow(ClassicTable& table, std::uint32_t caseNumber, const std::vector<double>& conditionValues,
                   double outcomeValue);

// Reads the table's data file ("READ"). Silent when the file cannot be
// opened; remarks on the heading go to `diagnostics`.
void readTableFile(ClassicTable& table, bool withHeading, std::ostream& diagnostics);

// Reads rows up to the end word from `source` ("READTK"). A last line that
// ends without a line feed is not used.
void readTableRows(ClassicTable& table, std::streambuf& source);

// Consumes a "READTK" block that no table can take, up to the end word.
void skipTableRows(std::streambuf& source);

// Writes the table's cases to `fileName` ("WRITE"), all or nothing; the
// result says why when the file cannot be written.
WriteResult writeTableFile(const ClassicTable& table, const std::string& fileName, char delimiter);

// Sorts the rows in place by the diminishing-gap exchange sort, descending
// unless `ascending`. Crisp: by rowCountByKey(key) for keys 0 to 2, else by
// the class count; fuzzy: by the outcome score.
void sortTable(ClassicTable& table, std::uint32_t key, bool ascending);

}  // namespace setcalc::classic
