// The shared rules of the "Select Variables" dialogs 132, 140 and 142 and the
// extra controls of 140.
#include "selection/variables_dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

#include "ui/controls.h"

namespace setcalc {
namespace {

// Builds a data set from a header line only, with no cases, framed by a "data" line and ENDOFDATA.
DataSet dataWith(const std::string& header) {
    DataSet data;
    std::istringstream in("data\n" + header + "\nENDOFDATA\n");
    LineReader reader(in);
    std::ostringstream diagnostics;
    data.read(reader, diagnostics);
    return data;
}

// The cast is unchecked: the id must name a list box in the dialog.
ui::ListBox& list(ui::Dialog& dialog, int id) { return *dynamic_cast<ui::ListBox*>(dialog.find(id)); }
bool enabled(const ui::Dialog& dialog, int id) { return dialog.find(id)->enabled(); }
std::string outcomeText(ui::Dialog& dialog) { return dialog.find(VariablesDialog::kOutcome)->text(); }
// Selects the entry with exactly this text, then reports the change as the list would.
void select(ui::Dialog& dialog, const std::string& name) {
    ui::ListBox& variables = list(dialog, VariablesDialog::kVariables);
    variables.setCurSel(variables.findStringExact(name));
    dialog.onSelChange(VariablesDialog::kVariables);
}

// make builds one dialog variant from a data set; moveButtons are the ids that must be enabled
// while a variable is selectable and disabled when none is; absent are ids for which the variant
// has no control, so find returns nullptr.
struct Variant {
    const char* name;
    std::function<std::unique_ptr<VariablesDialog>(const DataSet&)> make;
    std::vector<int> moveButtons;
    std::vector<int> absent;
};

// An empty label list for TableVariablesDialog, which then has no label column to offer.
const std::vector<std::string> kNoLabels;

class SharedRules : public ::testing::TestWithParam<Variant> {};

TEST_P(SharedRules, ResetSelectsTheFirstVariableAndEnablesTheMoveButtons) {
    const DataSet data = dataWith("A,B,C");
    auto dialog = GetParam().make(data);
    dialog->onInitDialog();
    EXPECT_EQ(list(*dialog, VariablesDialog::kVariables).items(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(list(*dialog, VariablesDialog::kVariables).curSel(), 0);
    for (const int id : GetParam().moveButtons) EXPECT_TRUE(enabled(*dialog, id)) << id;
    for (const int id : GetParam().absent) EXPECT_EQ(dialog->find(id), nullptr) << id;
    EXPECT_FALSE(enabled(*dialog, VariablesDialog::kRun));
    EXPECT_TRUE(dialog->topmost());
}

// A default DataSet has no variables, so after onInitDialog nothing is selected and no move button
// may be enabled.
TEST_P(SharedRules, WithoutVariablesTheMoveButtonsStayDisabled) {
    const DataSet data;
    auto dialog = GetParam().make(data);
    dialog->onInitDialog();
    for (const int id : GetParam().moveButtons) EXPECT_FALSE(enabled(*dialog, id)) << id;
}

// From A,B,C,D: moving B selects its successor C; moving D, the last item, selects the new last
// item C; two more moves take C then A, leaving the list empty. The conditions keep the order of
// the moves, B,D,C,A.
TEST_P(SharedRules, MovingSelectsTheSuccessorOrTheNewLastItem) {
    const DataSet data = dataWith("A,B,C,D");
    auto dialog = GetParam().make(data);
    dialog->onInitDialog();
    ui::ListBox& variables = list(*dialog, VariablesDialog::kVariables);
    select(*dialog, "B");
    dialog->onCommand(VariablesDialog::kAdd);
    EXPECT_EQ(variables.selectedText(), "C");
    select(*dialog, "D");
    dialog->onCommand(VariablesDialog::kAdd);
    EXPECT_EQ(variables.selectedText(), "C");
    dialog->onCommand(VariablesDialog::kAdd);
    dialog->onCommand(VariablesDialog::kAdd);
    EXPECT_EQ(variables.count(), 0);
    for (const int id : GetParam().moveButtons) EXPECT_FALSE(enabled(*dialog, id)) << id;
    // With the list empty, Add must leave the conditions as they are.
    dialog->onCommand(VariablesDialog::kAdd);  // nothing selected: nothing happens
    EXPECT_EQ(list(*dialog, VariablesDialog::kConditions).items(), (std::vector<std::string>{"B", "D", "C", "A"}));
}

// The two Adds move A and then B; Reset must bring both back in header order and empty the
// conditions.
TEST_P(SharedRules, ResetRestoresEverything) {
    const DataSet data = dataWith("A,B");
    auto dialog = GetParam().make(data);
    dialog->onInitDialog();
    dialog->onCommand(VariablesDialog::kAdd);
    dialog->onCommand(VariablesDialog::kAdd);
    dialog->onCommand(VariablesDialog::kReset);
    EXPECT_EQ(list(*dialog, VariablesDialog::kVariables).items(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(list(*dialog, VariablesDialog::kConditions).count(), 0);
    EXPECT_FALSE(enabled(*dialog, VariablesDialog::kRun));
    for (const int id : GetParam().moveButtons) EXPECT_TRUE(enabled(*dialog, id)) << id;
}

// Coincidence142 has the fewest move buttons, and Table140 lacks 1013, which Subset132 has.
INSTANTIATE_TEST_SUITE_P(
    VariablesDialogs, SharedRules,
    ::testing::Values(Variant{"Subset132",
                              [](const DataSet& d) { return std::make_unique<SubsetVariablesDialog>(d); },
                              {1009, 1012, 1010, 1013},
                              {}},
                      Variant{"Table140",
                              [](const DataSet& d) { return std::make_unique<TableVariablesDialog>(d, kNoLabels); },
                              {1009, 1012, 1010},
                              {1013}},
                      Variant{"Coincidence142",
                              [](const DataSet& d) { return std::make_unique<CoincidenceVariablesDialog>(d); },
                              {1010, 1013},
                              {1007, 1009, 1012}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Set makes the selected A the outcome; SetNegated then makes the next selection, B, the outcome
// as ~B. A does not return to the variables, leaving only C.
TEST(VariablesDialogs, SetTwiceReplacesTheOutcomeAndDropsTheFirst) {
    const DataSet data = dataWith("A,B,C");
    SubsetVariablesDialog dialog(data);
    dialog.onInitDialog();
    dialog.onCommand(VariablesDialog::kSet);
    dialog.onCommand(VariablesDialog::kSetNegated);
    EXPECT_EQ(outcomeText(dialog), "~B");
    EXPECT_EQ(list(dialog, VariablesDialog::kVariables).items(), (std::vector<std::string>{"C"}));
    EXPECT_EQ(list(dialog, VariablesDialog::kConditions).count(), 0);
}

// AddNegated moves A as ~A, which leaves B selected for Set; Run is enabled only once both an
// outcome and a condition exist, and it closes with Ok and keeps both.
TEST(VariablesDialogs, RunNeedsAnOutcomeAndACondition) {
    const DataSet data = dataWith("A,B,C");
    SubsetVariablesDialog dialog(data);
    dialog.onInitDialog();
    dialog.onCommand(VariablesDialog::kAddNegated);  // ~A, before any outcome
    EXPECT_FALSE(enabled(dialog, VariablesDialog::kRun));
    dialog.onCommand(VariablesDialog::kSet);  // B
    EXPECT_TRUE(enabled(dialog, VariablesDialog::kRun));
    dialog.onCommand(VariablesDialog::kRun);
    EXPECT_TRUE(dialog.ended());
    EXPECT_EQ(dialog.result(), ui::DialogResult::Ok);
    EXPECT_EQ(dialog.outcome(), "B");
    EXPECT_EQ(dialog.conditions(), (std::vector<std::string>{"~A"}));
}

// Set takes A as the outcome; Run stays off until Add moves B into the conditions.
TEST(VariablesDialogs, SetWithoutConditionsLeavesRunDisabled) {
    const DataSet data = dataWith("A,B");
    TableVariablesDialog dialog(data, kNoLabels);
    dialog.onInitDialog();
    dialog.onCommand(VariablesDialog::kSet);
    EXPECT_FALSE(enabled(dialog, VariablesDialog::kRun));
    dialog.onCommand(VariablesDialog::kAdd);
    EXPECT_TRUE(enabled(dialog, VariablesDialog::kRun));
}

// This variant needs no outcome: one condition is enough to enable Run, and the stored outcome
// stays empty.
TEST(VariablesDialogs, CoincidenceRunsWithOneCondition) {
    const DataSet data = dataWith("A,B");
    CoincidenceVariablesDialog dialog(data);
    dialog.onInitDialog();
    dialog.onCommand(VariablesDialog::kAddNegated);
    EXPECT_TRUE(enabled(dialog, VariablesDialog::kRun));
    dialog.onCommand(VariablesDialog::kRun);
    EXPECT_EQ(dialog.outcome(), "");
    EXPECT_EQ(dialog.conditions(), (std::vector<std::string>{"~A"}));
}

// Although a condition and an outcome were chosen, Cancel leaves both accessors empty.
TEST(VariablesDialogs, CancelStoresNothing) {
    const DataSet data = dataWith("A,B");
    SubsetVariablesDialog dialog(data);
    dialog.onInitDialog();
    dialog.onCommand(VariablesDialog::kAdd);
    dialog.onCommand(VariablesDialog::kSet);
    dialog.onCommand(VariablesDialog::kCancel);
    EXPECT_EQ(dialog.result(), ui::DialogResult::Cancel);
    EXPECT_TRUE(dialog.conditions().empty());
    EXPECT_EQ(dialog.outcome(), "");
}

// Checked without onInitDialog, so the outcome box is read-only from construction.
TEST(VariablesDialogs, OutcomeBoxIsReadOnly) {
    const DataSet data = dataWith("A");
    TableVariablesDialog dialog(data, kNoLabels);
    EXPECT_TRUE(dynamic_cast<ui::EditBox*>(dialog.find(VariablesDialog::kOutcome))->readOnly());
}

// The combo shows the labels sorted and starts on the first, but labelColumn returns the index in
// the given list: "zeta" is 0 there, not 2 as in the combo.
TEST(TableVariablesDialog, LabelColumnsAreSortedAndTheChosenIndexIsReturned) {
    const DataSet data = dataWith("A,Y");
    const std::vector<std::string> labels{"zeta", "Alpha", "mid"};
    TableVariablesDialog dialog(data, labels);
    dialog.onInitDialog();
    auto* combo = dynamic_cast<ui::ComboBox*>(dialog.find(TableVariablesDialog::kLabelColumn));
    EXPECT_EQ(combo->items(), (std::vector<std::string>{"Alpha", "mid", "zeta"}));
    EXPECT_EQ(combo->selectedText(), "Alpha");
    EXPECT_TRUE(combo->enabled());
    EXPECT_TRUE(dialog.find(TableVariablesDialog::kShowCases)->enabled());
    combo->setCurSel(combo->findStringExact("zeta"));
    dynamic_cast<ui::CheckBox*>(dialog.find(TableVariablesDialog::kShowCases))->setChecked(true);
    dialog.onCommand(VariablesDialog::kAdd);
    dialog.onCommand(VariablesDialog::kSet);
    dialog.onCommand(VariablesDialog::kRun);
    EXPECT_EQ(dialog.labelColumn(), 0);
    EXPECT_TRUE(dialog.showCases());
    EXPECT_EQ(dialog.outcome(), "Y");
    EXPECT_EQ(dialog.conditions(), (std::vector<std::string>{"A"}));
}

// With no labels both label controls stay disabled, and after Run labelColumn is -1 and showCases
// is false.
TEST(TableVariablesDialog, WithoutLabelsTheLabelControlsAreOffAndTheFlagIsClear) {
    const DataSet data = dataWith("A,Y");
    TableVariablesDialog dialog(data, kNoLabels);
    dialog.onInitDialog();
    EXPECT_FALSE(dialog.find(TableVariablesDialog::kLabelColumn)->enabled());
    EXPECT_FALSE(dialog.find(TableVariablesDialog::kShowCases)->enabled());
    dialog.onCommand(VariablesDialog::kAdd);
    dialog.onCommand(VariablesDialog::kSet);
    dialog.onCommand(VariablesDialog::kRun);
    EXPECT_EQ(dialog.labelColumn(), -1);
    EXPECT_FALSE(dialog.showCases());
}

}  // namespace
}  // namespace setcalc
