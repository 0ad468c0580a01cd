// Dialog 136 "Select Conditions".
#include "relations/select_conditions_dialog.h"

#include "relations/necessary_conditions.h"

namespace setcalc {

// Controls open in the state before any choice: Run and the add button disabled, the second term
// disabled, the third and fourth terms with their "+" hidden; onSelChange reveals them one at a
// time.
SelectConditionsDialog::SelectConditionsDialog(DataSet& data, std::ostream& out)
    : ui::Dialog(kResource, "Select Conditions"), data_(data), out_(out) {
    addControl<ui::PushButton>(kRun, "Run").enable(false);
    addControl<ui::PushButton>(kCancel, "Cancel");
    addControl<ui::PushButton>(kReset, "Reset");
    addControl<ui::StaticText>(-1, "Outcome");
    addControl<ui::ComboBox>(kOutcome);
    addControl<ui::StaticText>(-1, "Conditions");
    addControl<ui::ListBox>(kConditions);
    addControl<ui::StaticText>(-1, "Add Condition");
    addControl<ui::ComboBox>(kTerm1);
    addControl<ui::StaticText>(kPlus2, "+");
    addControl<ui::ComboBox>(kTerm2).enable(false);
    addControl<ui::StaticText>(kPlus3, "+").show(false);
    addControl<ui::ComboBox>(kTerm3).show(false);
    addControl<ui::StaticText>(kPlus4, "+").show(false);
    addControl<ui::ComboBox>(kTerm4).show(false);
    addControl<ui::PushButton>(kAdd, "--->").enable(false);
}

void SelectConditionsDialog::onInitDialog() {
    // The outcome box and every term box list each variable followed by its negation, so "A" and
    // "~A" sit side by side.
    for (const int id : {kOutcome, kTerm1, kTerm2, kTerm3, kTerm4}) {
        ui::ComboBox& combo = comboBox(id);
        for (const std::string& name : data_.variableNames()) {
            combo.addString(name);
            combo.addString("~" + name);
        }
    }
    setTopmost(true);  // the engine has no main window to bring it forward
}

// Each chosen term opens the next: term 1 enables Add and term 2, term 2 shows term 3, term 3
// shows term 4. Run needs an outcome and at least one listed condition; this covers the outcome
// chosen last, addExpression the condition added last.
void SelectConditionsDialog::onSelChange(int id) {
    if (id == kTerm1 && comboBox(kTerm1).hasSelection()) {
        button(kAdd).enable();
        comboBox(kTerm2).enable();
    } else if (id == kTerm2 && comboBox(kTerm2).hasSelection()) {
        staticText(kPlus3).show();
        comboBox(kTerm3).show();
    } else if (id == kTerm3 && comboBox(kTerm3).hasSelection()) {
        staticText(kPlus4).show();
        comboBox(kTerm4).show();
    } else if (id == kOutcome && comboBox(kOutcome).hasSelection() && listBox(kConditions).count() > 0) {
        button(kRun).enable();
    }
}

// Add and Reset are handled here; everything else, Run and Cancel included, goes to ui::Dialog.
void SelectConditionsDialog::onCommand(int id) {
    if (id == kAdd) {
        addExpression();
    } else if (id == kReset) {
        reset();
    } else {
        ui::Dialog::onCommand(id);
    }
}

void SelectConditionsDialog::clearTerms() {
    comboBox(kTerm1).setCurSel(-1);
    comboBox(kTerm2).setCurSel(-1);
    comboBox(kTerm2).enable(false);
    staticText(kPlus3).show(false);
    comboBox(kTerm3).setCurSel(-1);
    comboBox(kTerm3).show(false);
    staticText(kPlus4).show(false);
    comboBox(kTerm4).setCurSel(-1);
    comboBox(kTerm4).show(false);
}

// The selected terms are joined with "+" in box order, skipping empty boxes: A, ~B and an empty
// third box give "A+~B". An expression already listed is added again.
void SelectConditionsDialog::addExpression() {
    if (!comboBox(kTerm1).hasSelection()) return;
    std::string expression = comboBox(kTerm1).selectedText();
    for (const int id : {kTerm2, kTerm3, kTerm4}) {
        if (comboBox(id).hasSelection()) expression += "+" + comboBox(id).selectedText();
    }
    listBox(kConditions).addString(expression);
    clearTerms();
    // Covers the order in which the outcome was chosen before any condition was listed.
    if (comboBox(kOutcome).hasSelection()) button(kRun).enable();
}

// Back to the opening state; Run is disabled because the list is now empty.
void SelectConditionsDialog::reset() {
    comboBox(kOutcome).setCurSel(-1);
    clearTerms();
    listBox(kConditions).resetContent();
    button(kRun).enable(false);
}

// Run is enabled only after an outcome is selected and a condition listed. The analysis changes
// data_ (outcome, dropped cases, added columns) before the report is written, and then the dialog
// closes with Ok.
void SelectConditionsDialog::onOK() {
    const std::string outcome = comboBox(kOutcome).selectedText();
    const std::vector<std::string> expressions = listBox(kConditions).items();
    const std::vector<NecessityResult> results = analyseNecessaryConditions(data_, outcome, expressions);
    writeNecessityReport(out_, outcome, results);
    endDialog(ui::DialogResult::Ok);
}

}  // namespace setcalc
