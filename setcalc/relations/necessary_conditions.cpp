// The necessary-conditions analysis and its report.
#include "relations/necessary_conditions.h"

#include "core/data_set.h"
#include "core/format.h"

namespace setcalc {

namespace {

// An expression such as "A+~B" is a union of its terms, split at each '+'.
std::vector<std::string> splitTerms(const std::string& expression) { return splitFields(expression, '+'); }

// A leading '~' marks a negated term; an empty term counts as plain.
bool negated(const std::string& term) { return !term.empty() && term.front() == '~'; }

}  // namespace

std::vector<NecessityResult> analyseNecessaryConditions(DataSet& data, const std::string& outcome,
                                                        const std::vector<std::string>& expressions) {
    // The outcome is chosen before the cases are dropped and before outcomeColumn and outcomeSum
    // are read below.
    data.chooseOutcome(outcome);

    // Indices of the variables the terms name, each kept once in first-seen order; a term whose
    // findVariable index is negative is skipped here.
    std::vector<int> referenced;
    for (const std::string& expression : expressions) {
        for (const std::string& term : splitTerms(expression)) {
            const int index = data.findVariable(term);
            bool seen = false;
            // A linear scan over the list; it holds at most one entry per distinct variable.
            for (const int r : referenced) seen = seen || r == index;
            if (!seen && index >= 0) referenced.push_back(index);
        }
    }
    // Dropping happens once, before any column is read, so the case count taken from the outcome
    // column below already excludes those cases.
    data.dropMissingCasesListed(referenced);

    const Column& y = data.outcomeColumn();
    const std::size_t cases = y.size();
    std::vector<NecessityResult> results;
    for (const std::string& expression : expressions) {
        const std::vector<std::string> terms = splitTerms(expression);
        Column column(cases, 0.0f);
        for (std::size_t i = 0; i < cases; ++i) {
            float value = 0.0f;  // a union's maximum starts at 0; one term is taken as it is
            for (const std::string& term : terms) {
                const Column& source = data.variableColumn(term);
                // A case past the end of the term's column counts as 0.
                const float x = i < source.size() ? source[i] : 0.0f;
                const float member = negated(term) ? 1.0f - x : x;
                // With one term its value is taken as is; with more, the running maximum forms the
                // union: for A = 0.3 and ~B with B = 0.4, max(0.3, 0.6) = 0.6.
                value = terms.size() == 1 ? member : std::max(value, member);
            }
            column[i] = value;
        }
        double sumXY = 0.0;
        double sumX = 0.0;
        for (std::size_t i = 0; i < cases; ++i) {
            sumXY += static_cast<double>(std::min(column[i], y[i]));
            sumX += static_cast<double>(column[i]);
        }
        NecessityResult result;
        result.expression = expression;
        // Necessity consistency divides the overlap by the outcome's total: X = {1, 0.5} and Y =
        // {0.6, 0.4} give min sums 0.6 + 0.4 = 1.0 over 1.0, so 1.0.
        result.consistency = sumXY / static_cast<double>(data.outcomeSum());
        // Coverage divides the same overlap by the expression's total, both sums first rounded to
        // float: in the example 1.0 / 1.5 ≈ 0.667.
        result.coverage =
            static_cast<double>(static_cast<float>(sumXY)) / static_cast<double>(static_cast<float>(sumX));
        results.push_back(result);
        // The column is stored under the expression text after its measures are taken; it is
        // moved, so it is not read again here.
        data.addSelectedColumn(expression, std::move(column));
    }
    return results;
}

void writeNecessityReport(std::ostream& out, const std::string& outcome, const std::vector<NecessityResult>& results) {
    out << "\n\nAnalysis of Necessary Conditions\n\n";
    out << "Outcome variable: " << outcome << "\n\n";
    out << "Conditions tested:\n";
    // The 22 spaces match the 22-wide expression cell, and "Consistency" plus ten spaces is 21
    // wide, matching the consistency cell, so each value sits under its title.
    out << std::string(22, ' ') << "Consistency          Coverage\n";
    for (const NecessityResult& result : results) {
        const std::string consistency = formatF(result.consistency);
        out << padRight(result.expression, 22) << padRight(consistency, 21) << formatF(result.coverage) << "\n";
    }
    out << "DONE\n";
}

}  // namespace setcalc
