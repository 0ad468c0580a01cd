// The "setcoincidence" command.
#include "relations/set_coincidence_command.h"

#include <vector>

#include "relations/combinations.h"
#include "relations/set_coincidence.h"
#include "selection/variables_dialogs.h"

namespace setcalc {

void runSetCoincidenceCommand(DataSet& data, const std::string& fileLine, ui::Toolkit& toolkit, std::ostream& out,
                              std::ostream& diagnostics) {
    const ui::CancelReplyScope cancelReply(toolkit, "CANCELED\n");
    CoincidenceVariablesDialog select(data);
    if (select.doModal(toolkit) != ui::DialogResult::Ok) {
        out << "CANCELED\n";
        return;
    }
    const std::vector<std::string>& literals = select.conditions();
    if (literals.size() > kMaxCombinationLiterals) {
        diagnostics << "setcalc: set coincidence takes at most " << kMaxCombinationLiterals << " variables; "
                    << literals.size() << " were chosen\n";
        out << "CANCELED\n";
        return;
    }
    // The front end's first five characters are not part of the name.
    out << "File: " << (fileLine.size() > 5 ? fileLine.substr(5) : std::string());
    const std::vector<CoincidenceResult> results = analyseSetCoincidence(data, literals);
    writeCoincidenceLines(out, results);
    out << "\nDONE\n";

    // The data set is left as the last combination reduced it: its variables
    // selected, its cases without a missing value in them.
    if (results.empty()) {
        data.chooseConditions(literals);
    } else {
        data.chooseConditions(results.back().literals);
        data.dropMissingCasesSelected(nullptr);
    }
}

}  // namespace setcalc
