// The subset/superset analysis ("subsuper"): every conjunction of the chosen
// condition literals with its consistency, raw coverage and combined score as
// a sufficient combination for the outcome, and its report.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/data_set.h"
#include "core/term.h"

namespace setcalc {

struct SubSuperRow {
    Term term;
    float consistency = 0.0f;
    float coverage = 0.0f;  // raw coverage
    double combined = 0.0;
};

// The rows of every non-empty conjunction of `literals` over `data`, longest
// term text first (equal lengths in depth-first enumeration order). `data`
// must have its outcome chosen, `literals` chosen as its conditions (in this
// order) and its missing cases dropped. The sums are single-precision running
// totals over the cases in row order, as for any term's measures.
std::vector<SubSuperRow> analyseSubsetSuperset(const DataSet& data, const std::vector<std::string>& literals);

// One line of the "Send to Output" report: a term and its three measures as
// the table shows them, which the user may have sorted, deleted or edited.
struct SubSuperReportLine {
    std::string term;
    std::string consistency;
    std::string coverage;  // raw coverage
    std::string combined;
};

// Writes the "Send to Output" report of `lines` in their order.
void writeSubSuperReport(std::ostream& out, const std::string& outcome, const std::vector<SubSuperReportLine>& lines);

}  // namespace setcalc
