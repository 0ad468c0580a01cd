// The "Select Variables" dialogs 132, 140 and 142.
#include "selection/variables_dialogs.h"

namespace setcalc {

// Controls are created in a fixed order, which is also their tab and group order, and the variant
// decides which labels, outcome box and move buttons exist. Run and the move buttons start
// disabled; reset, run from onInitDialog, sets their real state.
VariablesDialog::VariablesDialog(int resourceId, const DataSet& data, Variant variant)
    : ui::Dialog(resourceId, "Select Variables"), data_(data), variant_(variant) {
    addControl<ui::PushButton>(kRun, "Run").enable(false);
    addControl<ui::PushButton>(kCancel, "Cancel");
    addControl<ui::PushButton>(kReset, "Reset");
    if (variant.outcomeBox) addControl<ui::StaticText>(-1, "Variables");
    addControl<ui::ListBox>(kVariables);
    if (variant.outcomeBox) {
        addControl<ui::StaticText>(-1, "Outcome");
        // Read-only: the outcome comes only from the list, so it always names
        // a variable of the data set (a typed name could name none).
        addControl<ui::EditBox>(kOutcome).setReadOnly(true);
    }
    if (variant.outcomeBox) addControl<ui::StaticText>(-1, "Causal Conditions");
    addControl<ui::ListBox>(kConditions);
    // A button the variant lacks is never created, so code must check variant_ before looking it
    // up, because button() on a missing id aborts.
    if (variant.set) addControl<ui::PushButton>(kSet, "Set").enable(false);
    if (variant.setNegated) addControl<ui::PushButton>(kSetNegated, "Set Negated").enable(false);
    addControl<ui::PushButton>(kAdd, "Add").enable(false);
    if (variant.addNegated) addControl<ui::PushButton>(kAddNegated, "Add Negated").enable(false);
}

// Lists only the move buttons this variant created, in creation order, so that updateMoveButtons
// never asks for a control that does not exist.
std::vector<int> VariablesDialog::moveButtons() const {
    std::vector<int> ids;
    if (variant_.set) ids.push_back(kSet);
    if (variant_.setNegated) ids.push_back(kSetNegated);
    ids.push_back(kAdd);
    if (variant_.addNegated) ids.push_back(kAddNegated);
    return ids;
}

void VariablesDialog::onInitDialog() {
    reset();
    setTopmost(true);  // the engine has no main window to bring it forward
}

// Run (1) and Cancel (2) go to the base class, which turns them into onOK and onCancel.
void VariablesDialog::onCommand(int id) {
    if (id == kReset) {
        reset();
    } else if (id == kSet || id == kSetNegated || id == kAdd || id == kAddNegated) {
        move(id);
    } else {
        ui::Dialog::onCommand(id);
    }
}

void VariablesDialog::onSelChange(int id) {
    // Only the variables list's selection matters; a selection in the conditions list enables
    // nothing.
    if (id == kVariables) updateMoveButtons();
}

void VariablesDialog::updateMoveButtons() {
    const bool on = listBox(kVariables).hasSelection();
    for (const int id : moveButtons()) button(id).enable(on);
}

// Returns every variable to the unsorted list in the data set's order, empties the outcome and the
// conditions, and selects the first variable so the move buttons work at once; Run stays off until
// there is both an outcome and a condition.
void VariablesDialog::reset() {
    ui::ListBox& variables = listBox(kVariables);
    variables.resetContent();
    listBox(kConditions).resetContent();
    for (const std::string& name : data_.variableNames()) variables.addString(name);
    if (variant_.outcomeBox) edit(kOutcome).setText("");
    if (variables.count() > 0) variables.setCurSel(0);
    updateMoveButtons();
    button(kRun).enable(false);
}

void VariablesDialog::move(int id) {
    ui::ListBox& variables = listBox(kVariables);
    // With an empty list or no selection, a move changes nothing.
    if (!variables.hasSelection()) return;
    const int index = variables.curSel();
    const std::string name = variables.selectedText();
    switch (id) {
        case kSet:
            edit(kOutcome).setText(name);
            break;
        case kSetNegated:
            edit(kOutcome).setText("~" + name);
            break;
        case kAdd:
            listBox(kConditions).addString(name);
            break;
        case kAddNegated:
            listBox(kConditions).addString("~" + name);
            break;
        default:
            return;
    }
    // The moved variable leaves the list, so each variable can be used only once, as the outcome
    // or as one condition, plain or negated, until Reset.
    variables.deleteString(index);
    if (variables.count() > 0) {
        // deleteString cleared the selection, so it is set again: the same index now holds the
        // next variable. Removing the last item moves it up one; for example, with three items and
        // index 2 removed, index 1 is selected.
        variables.setCurSel(index < variables.count() ? index : index - 1);
    }
    updateMoveButtons();

    // Run needs at least one condition, and an outcome when the dialog has an outcome box. Each
    // branch checks the part this move did not just supply, so setting the outcome with no
    // conditions yet leaves Run off.
    const bool setOutcome = id == kSet || id == kSetNegated;
    if (setOutcome) {
        button(kRun).enable(listBox(kConditions).count() > 0);
    } else {
        button(kRun).enable(!variant_.outcomeBox || !edit(kOutcome).text().empty());
    }
}

void VariablesDialog::onOK() {
    outcome_ = variant_.outcomeBox ? edit(kOutcome).text() : std::string();
    // Conditions come back in the order the user added them, each as a name or as "~" and a name.
    conditions_ = listBox(kConditions).items();
    endDialog(ui::DialogResult::Ok);
}

SubsetVariablesDialog::SubsetVariablesDialog(const DataSet& data)
    : VariablesDialog(kResource, data,
                      Variant{.outcomeBox = true, .set = true, .setNegated = true, .addNegated = true}) {}

CoincidenceVariablesDialog::CoincidenceVariablesDialog(const DataSet& data)
    : VariablesDialog(kResource, data,
                      Variant{.outcomeBox = false, .set = false, .setNegated = false, .addNegated = true}) {}

TableVariablesDialog::TableVariablesDialog(const DataSet& data, const std::vector<std::string>& labelNames)
    : VariablesDialog(kResource, data,
                      Variant{.outcomeBox = true, .set = true, .setNegated = true, .addNegated = false}),
      labelNames_(labelNames) {
    // These controls come after the base controls, so they are last in tab order. The combo is
    // sorted, so the label names appear alphabetically regardless of letter case rather than in
    // labelNames_ order.
    addControl<ui::CheckBox>(kShowCases, "show solution cases in output");
    addControl<ui::StaticText>(-1, "variable name column");
    addControl<ui::ComboBox>(kLabelColumn, true);
}

void TableVariablesDialog::onInitDialog() {
    ui::CheckBox& show = checkBox(kShowCases);
    ui::ComboBox& labels = comboBox(kLabelColumn);
    show.setChecked(false);
    labels.resetContent();
    for (const std::string& name : labelNames_) labels.addString(name);
    // On an empty combo this clears the selection instead of failing, and both controls are then
    // disabled.
    labels.setCurSel(0);
    const bool haveLabels = !labelNames_.empty();
    labels.enable(haveLabels);
    show.enable(haveLabels);
    // The base init runs last and does not touch the check box or the combo.
    VariablesDialog::onInitDialog();
}

void TableVariablesDialog::onOK() {
    showCases_ = checkBox(kShowCases).checked();
    labelColumn_ = -1;
    const ui::ComboBox& labels = comboBox(kLabelColumn);
    // Because the combo is sorted, its item index can differ from the index into labelNames_, so
    // the chosen text is looked up by name; with duplicate names the first match wins, and with no
    // selection the result stays -1.
    if (labels.hasSelection()) {
        const std::string& chosen = labels.selectedText();
        for (std::size_t i = 0; i < labelNames_.size(); ++i) {
            if (labelNames_[i] == chosen) {
                labelColumn_ = static_cast<int>(i);
                break;
            }
        }
    }
    VariablesDialog::onOK();
}

}  // namespace setcalc
