// Solution terms over the selected conditions of a data set: coding literals,
// reading the classic engine's solution lines, memberships, subsumption and
// expansion into truth table configurations.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/data_set.h"
#include "core/term.h"

namespace setcalc {

// Passed as the left-out term when no term is left out.
inline constexpr std::size_t kNoTermLeftOut = static_cast<std::size_t>(-1);

// Codes `literals` against the selected conditions of `data` (one leading "~"
// negates; letter case is ignored; a condition named twice keeps the code of
// its last literal). The literals are kept as given. Returns nothing when a
// literal names no selected condition, which is then stored in `*unknown`
// when given: such a term cannot be coded without giving it wrong codes.
std::optional<Term> buildTerm(const std::vector<std::string>& literals, const DataSet& data,
                              std::string* unknown = nullptr);

// Reads one line of a solution list (literals joined by "*", a "+" when
// another term follows, and one trailing character that is dropped) and
// appends its term to `list`. Returns false, leaving `list` unchanged and the
// reason in `*error` when given, for a line that is not a term of the selected
// conditions: separator lines between alternative solutions, empty lines,
// literals that name no selected condition, a condition both present and
// absent (A*~A).
bool readSolutionLine(const std::string& line, const DataSet& data, TermList& list, std::string* error = nullptr);

// The literals joined by "*" in written order ("" for a term built from codes).
std::string termText(const Term& term);
// The length of termText(term).
std::size_t termTextLength(const Term& term);

// Minimum over the coded conditions of x (code 1) or 1 - x (code 0) for case
// `row`, in single precision, starting from 2 (so a term without codes gives 2).
// The row must be below analysedCaseCount(data).
float termMembership(const Term& term, const DataSet& data, std::size_t row);

// termMembership for the rows 0 to n - 1 into `out`, a column at a time:
// the same values, at a fraction of the cost for long lists of terms.
void termMemberships(const Term& term, const DataSet& data, std::size_t n, std::vector<float>& out);

// Maximum of the term memberships of all terms of `list` but the one at index
// `leaveOut`, starting from 0.
float listMembership(const TermList& list, const DataSet& data, std::size_t row, std::size_t leaveOut = kNoTermLeftOut);

// True when every condition coded in `p` has the same code in `c`.
bool covers(const Term& p, const Term& c);

// Writes one line per configuration of `term`: its codes with every -1
// replaced by 0 or 1, joined by ",", followed by ",1". Configurations come in
// ascending binary order of the free positions, the leftmost most significant.
void expand(const Term& term, std::ostream& out);

// Number of cases the memberships may be asked for: the shortest of the
// selected columns and the outcome column (they are equal after an analysis
// has dropped its missing cases).
std::size_t analysedCaseCount(const DataSet& data);

}  // namespace setcalc
