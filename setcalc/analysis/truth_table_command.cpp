// The truth table command of the newer engine.
#include "analysis/truth_table_command.h"

#include "analysis/truth_table.h"
#include "analysis/truth_table_dialog.h"
#include "selection/variables_dialogs.h"
#include "ui/grid_text.h"

namespace setcalc {

void runTruthTableCommand(DataSet& data, LabelTable& labels, AnalysisState& state, ui::Toolkit& toolkit,
                          std::ostream& out, std::ostream& diagnostics) {
    // Both dialogs, and those the editor opens, are answered with this when cancelled.
    const ui::CancelReplyScope cancelReply(toolkit, "CANCELED\n");
    TableVariablesDialog select(data, labels.labelNames());
    if (select.doModal(toolkit) != ui::DialogResult::Ok) {
        out << "CANCELED\n";
        return;
    }
    // Checked before anything changes, so that a refused table leaves the
    // data set as a cancelled selection would.
    if (select.conditions().size() > kMaxTruthTableConditions) {
        diagnostics << "setcalc: a truth table can have at most " << kMaxTruthTableConditions << " conditions; "
                    << select.conditions().size() << " were chosen\n";
        out << "CANCELED\n";
        return;
    }

    state.showCases = select.showCases();
    labels.setChosenColumn(select.labelColumn());
    data.chooseOutcome(select.outcome());
    data.chooseConditions(select.conditions());
    state.conditionsChosen = true;
    data.dropMissingCasesSelected(&labels);
    if (buildTruthTable(data) == TableBuild::OutOfMemory) {
        diagnostics << "setcalc: not enough memory for the truth table of " << select.conditions().size()
                    << " conditions\n";
        out << "CANCELED\n";
        return;
    }
    sortTruthTable(data.truthTable());
    state.outcomeLabel = data.outcomeName();

    TruthTableDialog editor(data);
    if (editor.doModal(toolkit) != ui::DialogResult::Ok) {
        out << "CANCELED\n";
        return;
    }
    state.frequencyCutoff = editor.frequencyCutoff();
    state.consistencyCutoff = editor.consistencyCutoff();
    ui::writeGridRows(editor.table(), out);
    out << "ENDOFDATA\n" << (editor.standardAnalyses() ? "STANDARD\n" : "CONTINUE\n");
}

}  // namespace setcalc
