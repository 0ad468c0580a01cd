// How a minimisation result is written: the term text and pattern of an
// implicant, the solution list, and the crisp-set solution report.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "classic/classic_table.h"
#include "classic/min_result.h"

namespace setcalc::classic {

// The term's conditions in condition order, each as its name or "~" and its
// name, joined by "*" (for example A*~B*C); cut at 255 characters.
std::string termText(CondSet ones, CondSet zeros, const ClassicTable& table);
inline std::string termText(const PrimeImplicant& term, const ClassicTable& table) {
    return termText(term.ones, term.zeros, table);
}

// One character per condition 0 to n - 1: "1" plain, "0" negated, otherwise `filler`.
std::string termPattern(CondSet ones, CondSet zeros, std::uint32_t conditions, char filler);

// The implicants of the result in list order, one per line, joined by "+",
// with the groups of equally good implicants framed; then an empty line.
void printSolutionList(std::ostream& out, const MinResult& result);

// " Algorithm: " and the matrix letters of the result.
void printAlgorithmBlock(std::ostream& out, const MinResult& result);

// An empty line, "*** TRUTH TABLE SUMMARY ***", the counts block of the
// result's table and an empty line.
void printSummaryBlock(std::ostream& out, const MinResult& result);

// "PRINTCRISPSOL": banner, label block, algorithm and summary blocks and the
// solution list; "^showResults" when the table was made in front-end mode.
void printCrispSolution(std::ostream& out, const MinResult& result);

}  // namespace setcalc::classic
