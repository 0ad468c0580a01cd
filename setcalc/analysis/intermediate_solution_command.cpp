// The "intermediate" command.
#include "analysis/intermediate_solution_command.h"

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/intermediate_solution.h"
#include "analysis/intermediate_solution_dialog.h"
#include "analysis/solution_terms.h"

namespace setcalc {

namespace {

// The terms of `list` coded for `conditions` conditions. A solution stored
// for another selection of conditions cannot be written as rows of this one.
TermList usableTerms(const TermList& list, std::size_t conditions, const char* name, std::ostream& diagnostics) {
    TermList usable;
    std::size_t skipped = 0;
    for (const Term& term : list) {
        // A term with more or fewer codes than there are selected conditions cannot be expanded
        // against this header, so it is counted and dropped.
        if (term.codes.size() == conditions) {
            usable.push_back(term);
        } else {
            ++skipped;
        }
    }
    if (skipped > 0) {
        diagnostics << "setcalc: intermediate: " << skipped << " term(s) of the stored " << name
                    << " solution were coded for another selection of conditions and are left out\n";
    }
    return usable;
}

}  // namespace

void runIntermediateSolution(const DataSet* data, AnalysisState& state, ui::Toolkit& toolkit, std::ostream& out,
                             std::ostream& diagnostics) {
    // Without selected conditions there is no column list for the dialog or the header, so the
    // command ends with CANCEL.
    if (data == nullptr || !state.conditionsChosen || data->selectedNames().empty()) {
        diagnostics << "setcalc: intermediate: no truth table analysis (\"elim crisp\" or \"elim fuzzy\") has "
                       "chosen the conditions\n";
        out << "CANCEL\n";
        return;
    }
    const std::vector<std::string>& names = data->selectedNames();
    IntermediateSolutionDialog dialog(names, state.outcomeLabel);
    const ui::CancelReplyScope cancelReply(toolkit, "CANCEL\n");
    if (dialog.doModal(toolkit) != ui::DialogResult::Ok) {
        out << "CANCEL\n";
        return;
    }

    // The dialog was built from `names`, and its OK handler stores one code per name, so indexing
    // by i stays in range.
    const std::vector<std::int32_t>& expectations = dialog.expectations();
    bool directional = false;
    // Assumptions are appended without clearing earlier ones, so repeated runs add to the same
    // list. An entry of -1 adds nothing.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (expectations[i] == 1) {
            state.assumptions.push_back(names[i] + " (present)");
            directional = true;
        } else if (expectations[i] == 0) {
            state.assumptions.push_back("~" + names[i] + " (absent)");
            directional = true;
        }
    }

    const TermList complex = usableTerms(state.complexSolution, names.size(), "complex", diagnostics);
    // The intermediate solution is cleared first, so a run with no directional choice leaves it
    // empty instead of keeping an earlier result.
    state.intermediateSolution.clear();
    if (directional) {
        const TermList parsimonious =
            usableTerms(state.parsimoniousSolution, names.size(), "parsimonious", diagnostics);
        state.intermediateSolution = deriveIntermediateSolution(complex, parsimonious, expectations);
    }

    // The header lists the condition names, then the outcome, each followed by a comma except the
    // last.
    for (const std::string& name : names) out << name << ",";
    out << data->outcomeName() << "\n";
    // When nothing was derived, because no expectation was directional or no usable complex term
    // exists, the usable complex terms are written instead.
    for (const Term& term : state.intermediateSolution.empty() ? complex : state.intermediateSolution) {
        expand(term, out);
    }
    // ENDOFDATA ends the rows whether or not any term was written.
    out << "ENDOFDATA\n";
}

}  // namespace setcalc
