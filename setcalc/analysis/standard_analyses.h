// "elimtt": the classic engine's solution report handed back by the front
// end, stored as the complex, parsimonious or intermediate solution and
// reported with its coverage and consistency on the current data set.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/analysis_state.h"
#include "core/data_set.h"
#include "core/label_table.h"
#include "core/line_reader.h"

namespace setcalc {

struct ResultLine {
    std::string text;
    bool tooLong = false;  // cut to the limit; echoed cut, never read as a term
};

struct ResultBlock {
    std::string kind;
    std::vector<ResultLine> lines;
    bool complete = false;  // false when the input ended before "ENDOFRESULTS"
};

// The longest kind or result line, in characters.
inline constexpr std::size_t kResultLineLimit = 255;

// Reads the kind line and the result lines up to and including "ENDOFRESULTS".
// Over-long lines are reported on `diagnostics`.
ResultBlock readResultBlock(LineReader& input, std::ostream& diagnostics);

// Writes the report of `block` and "DONE" to `out`, storing the solution it
// holds in `state`. Without a data set whose conditions were selected, or for
// a block cut short by the end of input, only "DONE" is written (with a
// diagnostic) and nothing is stored.
void runStandardAnalysesReport(const ResultBlock& block, const DataSet* data, const LabelTable* labels,
                               AnalysisState& state, std::ostream& out, std::ostream& diagnostics);

}  // namespace setcalc
