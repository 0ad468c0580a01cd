// The subset/superset analysis and its report.
#include "relations/subset_superset.h"

#include <algorithm>
#include <cassert>

#include "analysis/solution_measures.h"
#include "analysis/solution_terms.h"
#include "core/format.h"
#include "relations/combinations.h"

namespace setcalc {

namespace {

bool negated(const std::string& literal) { return !literal.empty() && literal.front() == '~'; }

// Width of the first two value cells of a report line.
constexpr std::size_t kValueWidth = 12;

}  // namespace

std::vector<SubSuperRow> analyseSubsetSuperset(const DataSet& data, const std::vector<std::string>& literals) {
    const std::size_t k = literals.size();
    const std::vector<Column>& columns = data.selectedColumns();
    assert(columns.size() == k);
    if (k == 0 || columns.size() != k) return {};
    const std::size_t n = analysedCaseCount(data);
    const Column& y = data.outcomeColumn();
    const float outcomeSum = data.outcomeSum();

    // Each literal's membership per case (1 - x when negated), worked out once.
    std::vector<Column> literalValues(k, Column(n));
    for (std::size_t i = 0; i < k; ++i) {
        const bool negate = negated(literals[i]);
        for (std::size_t j = 0; j < n; ++j) {
            const float x = columns[i][j];
            literalValues[i][j] = negate ? 1.0f - x : x;
        }
    }

    // The memberships of the combination of each length visited last: a term
    // is its prefix's memberships narrowed by one more literal. The minimum is
    // exact, so this equals the term membership taken over all its literals
    // from 2 down, and the cost per term is one pass over the cases.
    std::vector<Column> prefixes(k, Column(n));
    const Column start(n, 2.0f);  // the minimum over no literal
    std::vector<SubSuperRow> rows;
    rows.reserve((std::size_t{1} << k) - 1);
    forEachCombination(k, [&](const std::vector<std::size_t>& indices) {
        const std::size_t depth = indices.size() - 1;
        const Column& literal = literalValues[indices.back()];
        const Column& prefix = depth == 0 ? start : prefixes[depth - 1];
        Column& memberships = prefixes[depth];
        float sumX = 0.0f;
        float sumXY = 0.0f;
        for (std::size_t j = 0; j < n; ++j) {
            const float x = std::min(prefix[j], literal[j]);
            memberships[j] = x;
            sumX += x;
            sumXY += std::min(x, y[j]);
        }

        SubSuperRow row;
        // Coded by position: the literals are the selected conditions in
        // order, so names that differ only in letter case keep their own codes.
        row.term.codes.assign(k, -1);
        row.term.literals.reserve(indices.size());
        for (const std::size_t i : indices) {
            row.term.codes[i] = negated(literals[i]) ? 0 : 1;
            row.term.literals.push_back(literals[i]);
        }
        row.consistency = sumXY / sumX;
        row.coverage = sumXY / outcomeSum;
        row.combined = combinedScore(row.consistency, row.coverage);
        rows.push_back(std::move(row));
    });
    orderByTextLength(rows, [](const SubSuperRow& row) { return termTextLength(row.term); });
    return rows;
}

void writeSubSuperReport(std::ostream& out, const std::string& outcome, const std::vector<SubSuperReportLine>& lines) {
    out << "************************\nSUBSET/SUPERSET ANALYSIS\n************************\n\n";
    out << "Outcome: " << outcome << "\n\n";
    std::size_t longest = 0;
    for (const SubSuperReportLine& line : lines) longest = std::max(longest, line.term.size());
    const std::size_t width = longest + 5;
    const std::string indent(width, ' ');
    out << indent << "           "
        << "   raw     "
        << "           "
        << "\n";
    out << indent << "consistency "
        << " coverage   "
        << "  combined  "
        << "\n";
    out << indent << "----------  ----------  ----------  "
        << "\n";
    for (const SubSuperReportLine& line : lines) {
        out << padRight(line.term, width) << padRight(line.consistency, kValueWidth)
            << padRight(line.coverage, kValueWidth) << line.combined << "\n";
    }
}

}  // namespace setcalc
