// The "subsuper" command.
#include "relations/subset_superset_command.h"

#include <vector>

#include "relations/combinations.h"
#include "relations/sub_super_solution_dialog.h"
#include "relations/subset_superset.h"
#include "selection/variables_dialogs.h"

namespace setcalc {

void runSubsetSupersetCommand(DataSet& data, ui::Toolkit& toolkit, std::ostream& out, std::ostream& diagnostics) {
    const ui::CancelReplyScope cancelSelection(toolkit, "CANCELED\n");
    SubsetVariablesDialog select(data);
    if (select.doModal(toolkit) != ui::DialogResult::Ok) {
        out << "CANCELED\n";
        return;
    }
    // Checked before anything changes, as a cancelled selection leaves it.
    if (select.conditions().size() > kMaxCombinationLiterals) {
        // An over-limit selection gets the same CANCELED reply as a cancelled dialog, so only the
        // diagnostics line tells the two apart.
        diagnostics << "setcalc: the subset/superset table can have at most " << kMaxCombinationLiterals
                    << " conditions; " << select.conditions().size() << " were chosen\n";
        out << "CANCELED\n";
        return;
    }
    // These three steps must come before the analysis, which needs the outcome chosen, the same
    // literals chosen as conditions in the same order, and missing cases dropped.
    data.chooseOutcome(select.outcome());
    data.chooseConditions(select.conditions());
    data.dropMissingCasesSelected(nullptr);
    // The literals passed here are the ones just given to chooseConditions, so they match in
    // content and order.
    const std::vector<SubSuperRow> rows = analyseSubsetSuperset(data, select.conditions());

    SubSuperSolutionDialog table(rows, data.outcomeName(), out, diagnostics);
    // However the table closes, the reply ends with DONE.
    const ui::CancelReplyScope cancelTable(toolkit, "DONE\n");
    // The dialog's result is ignored: Ok and Cancel both end with DONE, and anything the table
    // writes to `out` comes before it.
    table.doModal(toolkit);
    out << "DONE\n";
}

}  // namespace setcalc
