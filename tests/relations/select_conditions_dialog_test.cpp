// Enabling rules and the analysis of dialog 136, driven through its handlers.
#include "relations/select_conditions_dialog.h"

#include <gtest/gtest.h>

#include <sstream>

#include "relations/necessary_conditions.h"
#include "ui/script_toolkit.h"

namespace setcalc {
namespace {

using D = SelectConditionsDialog;

// Frames the header and rows with a leading "x" line and an ENDOFDATA line before handing them to
// DataSet::read; whatever the read writes to diagnostics goes to a local stream that is dropped.
DataSet makeData(const std::string& rows) {
    std::istringstream in("x\n" + rows + "ENDOFDATA\n");
    LineReader reader(in);
    std::ostringstream diag;
    DataSet data;
    data.read(reader, diag);
    return data;
}

// Dialog 136 opened on a data set, without a backend that would run it.
struct OpenDialog {
    // Members are initialised in declaration order, so data, out and diag already exist when the
    // toolkit and the dialog take references to them; attach is called before onInitDialog.
    explicit OpenDialog(const std::string& rows) : data(makeData(rows)), toolkit(diag), dialog(data, out) {
        dialog.attach(toolkit);
        dialog.onInitDialog();
    }
    DataSet data;
    std::ostringstream out;
    std::ostringstream diag;
    ui::NoUserToolkit toolkit;
    D dialog;
};

// A user action: select an entry of a combo box, or click a button.
struct Action {
    // A Select uses both id and text; a Click uses only id.
    enum Kind { Select, Click } kind;
    int id;
    std::string text;
};
Action sel(int id, std::string text) { return {Action::Select, id, std::move(text)}; }
// A click carries an empty text, which apply never reads.
Action click(int id) { return {Action::Click, id, {}}; }

// Plays one action the way a user would, so a case fails as soon as it touches a control the rules
// have disabled or hidden. A selection is found by exact text, made current, then reported through
// onSelChange; a click goes to onCommand.
void apply(ui::Dialog& dialog, const Action& action) {
    ui::Control* control = dialog.find(action.id);
    ASSERT_NE(control, nullptr);
    // This check is what makes each case prove that every control it uses is reachable at that
    // step, not just that the final states match.
    ASSERT_TRUE(control->enabled() && control->visible()) << "a user cannot use control " << action.id;
    if (action.kind == Action::Select) {
        auto* items = dynamic_cast<ui::ItemControl*>(control);
        ASSERT_NE(items, nullptr);
        const int index = items->findStringExact(action.text);
        // A negative index means the text is not among the combo's entries.
        ASSERT_GE(index, 0) << action.text;
        items->setCurSel(index);
        dialog.onSelChange(action.id);
    } else {
        dialog.onCommand(action.id);
    }
}

// run, add and term2 are compared with enabled(); plus3, term3, plus4 and term4 with visible();
// list is the exact content of the conditions list box.
struct Expected {
    bool run, add, term2;
    bool plus3, term3, plus4, term4;
    std::vector<std::string> list;
};

struct RuleCase {
    const char* name;
    std::vector<Action> actions;
    Expected expected;
};

// Lets gtest show the case name rather than the raw bytes of the struct.
void PrintTo(const RuleCase& row, std::ostream* os) { *os << row.name; }

class SelectConditionsRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(SelectConditionsRules, ControlStatesFollowTheRules) {
    OpenDialog open("A,B,Y\n1,0,1\n");
    D& dialog = open.dialog;
    std::ostringstream& out = open.out;
    for (const Action& action : GetParam().actions) {
        apply(dialog, action);
        // An ASSERT failing inside apply returns only from apply, so the loop must stop here
        // itself.
        if (::testing::Test::HasFatalFailure()) return;
    }
    const Expected& e = GetParam().expected;
    EXPECT_EQ(dialog.find(D::kRun)->enabled(), e.run);
    EXPECT_EQ(dialog.find(D::kAdd)->enabled(), e.add);
    EXPECT_EQ(dialog.find(D::kTerm2)->enabled(), e.term2);
    EXPECT_EQ(dialog.find(D::kPlus3)->visible(), e.plus3);
    EXPECT_EQ(dialog.find(D::kTerm3)->visible(), e.term3);
    EXPECT_EQ(dialog.find(D::kPlus4)->visible(), e.plus4);
    EXPECT_EQ(dialog.find(D::kTerm4)->visible(), e.term4);
    // The second plus sign is expected visible in every case, whatever the other controls show.
    EXPECT_TRUE(dialog.find(D::kPlus2)->visible());
    EXPECT_EQ(dynamic_cast<ui::ListBox*>(dialog.find(D::kConditions))->items(), e.list);
    // None of the action sequences may close the dialog or write any output.
    EXPECT_FALSE(dialog.ended());
    EXPECT_EQ(out.str(), "");
}

// As the expected states show, 1019 is the outcome combo, 1021, 1022, 1024 and 1023 are the four
// term combos in the order they appear, 1028 is Add and 1011 is Reset. Add joins the chosen terms
// with "+" and clears them, so a second Add adds nothing; Run needs an outcome and a non-empty
// list in either order; after Reset, Add stays enabled.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectConditionsRules,
    ::testing::Values(
        RuleCase{"Initial", {}, {false, false, false, false, false, false, false, {}}},
        RuleCase{"FirstTermEnablesAddAndSecond", {sel(1021, "A")}, {false, true, true, false, false, false, false, {}}},
        RuleCase{"SecondTermShowsThird",
                 {sel(1021, "A"), sel(1022, "~B")},
                 {false, true, true, true, true, false, false, {}}},
        RuleCase{"ThirdTermShowsFourth",
                 {sel(1021, "A"), sel(1022, "~B"), sel(1024, "Y")},
                 {false, true, true, true, true, true, true, {}}},
        RuleCase{
            "OutcomeAloneLeavesRunDisabled", {sel(1019, "Y")}, {false, false, false, false, false, false, false, {}}},
        RuleCase{"AddWithoutOutcome",
                 {sel(1021, "A"), sel(1022, "B"), sel(1024, "~A"), sel(1023, "~B"), click(1028)},
                 {false, true, false, false, false, false, false, {"A+B+~A+~B"}}},
        RuleCase{"OutcomeAfterAddEnablesRun",
                 {sel(1021, "A"), click(1028), sel(1019, "~Y")},
                 {true, true, false, false, false, false, false, {"A"}}},
        RuleCase{"AddAfterOutcomeEnablesRun",
                 {sel(1019, "Y"), sel(1021, "~A"), click(1028)},
                 {true, true, false, false, false, false, false, {"~A"}}},
        RuleCase{"AddWithoutFirstTermAddsNothing",
                 {sel(1021, "A"), click(1028), click(1028)},
                 {false, true, false, false, false, false, false, {"A"}}},
        RuleCase{"DuplicatesAllowed",
                 {sel(1021, "B"), click(1028), sel(1021, "B"), click(1028)},
                 {false, true, false, false, false, false, false, {"B", "B"}}},
        RuleCase{
            "ResetClearsEverything",
            {sel(1019, "Y"), sel(1021, "A"), click(1028), sel(1021, "B"), sel(1022, "A"), sel(1024, "Y"), click(1011)},
            {false, true, false, false, false, false, false, {}}}),
    [](const auto& row) { return std::string(row.param.name); });

// With header B,A,Y every combo lists each variable, then its negation, in header order, and none
// starts with a selection.
TEST(SelectConditionsDialog, CombosListEachVariablePlainThenNegatedInHeaderOrder) {
    OpenDialog open("B,A,Y\n1,0,1\n");
    D& dialog = open.dialog;
    const std::vector<std::string> expected{"B", "~B", "A", "~A", "Y", "~Y"};
    for (const int id : {D::kOutcome, D::kTerm1, D::kTerm2, D::kTerm3, D::kTerm4}) {
        EXPECT_EQ(dynamic_cast<ui::ComboBox*>(dialog.find(id))->items(), expected) << id;
        EXPECT_FALSE(dynamic_cast<ui::ComboBox*>(dialog.find(id))->hasSelection());
    }
    EXPECT_TRUE(dialog.topmost());
}

// Reset must clear the selection of every combo, not only the list and the enabling states.
TEST(SelectConditionsDialog, ResetClearsSelectionsOfOutcomeAndTerms) {
    OpenDialog open("A,Y\n1,1\n");
    D& dialog = open.dialog;
    for (const Action& a :
         {sel(1019, "Y"), sel(1021, "A"), sel(1022, "~A"), sel(1024, "Y"), sel(1023, "~Y"), click(1011)}) {
        apply(dialog, a);
    }
    for (const int id : {D::kOutcome, D::kTerm1, D::kTerm2, D::kTerm3, D::kTerm4}) {
        EXPECT_FALSE(dynamic_cast<ui::ComboBox*>(dialog.find(id))->hasSelection()) << id;
    }
}

TEST(NecessaryConditions, UnionTakesTheMaximumAndNegationComplements) {
    // A = .2,.9  B = .6,.1  Y = .5,1
    DataSet data = makeData("A,B,Y\n0.2,0.6,0.5\n0.9,0.1,1\n");
    // Results come back in the order the conditions are given, and each condition is also appended
    // to the data set as a selected column.
    const auto results = analyseNecessaryConditions(data, "Y", {"A+B", "~A+B", "~A"});
    ASSERT_EQ(results.size(), 3u);
    // Appended columns: max(A,B) = .6,.9; max(1-A,B) = .8,.1; 1-A = .8,.1
    ASSERT_EQ(data.selectedColumns().size(), 3u);
    EXPECT_EQ(data.selectedNames(), (std::vector<std::string>{"A+B", "~A+B", "~A"}));
    EXPECT_EQ(data.selectedColumns()[0], (Column{0.6f, 0.9f}));
    EXPECT_EQ(data.selectedColumns()[1], (Column{1.0f - 0.2f, 1.0f - 0.9f}));
    // ~A+B equals ~A here because B never exceeds 1-A: max(.8,.6) = .8 and max(.1,.1) = .1.
    EXPECT_EQ(data.selectedColumns()[2], data.selectedColumns()[1]);
    // A+B: min = .5,.9 -> 1.4 / 1.5; coverage 1.4 / 1.5
    EXPECT_NEAR(results[0].consistency, 1.4 / 1.5, 1e-6);
    EXPECT_NEAR(results[0].coverage, 1.4 / 1.5, 1e-6);
    // ~A: min = .5,.1 -> 0.6 / 1.5 = 0.4; coverage 0.6 / 0.9
    EXPECT_NEAR(results[2].consistency, 0.4, 1e-6);
    EXPECT_NEAR(results[2].coverage, 0.6 / 0.9, 1e-6);
}

// Names are padded to 22 characters and consistency to 21, so columns start at 23 and 44; a name
// of 24 characters is neither cut nor followed by a space, and pushes the rest of its line right
// by two.
TEST(NecessaryConditions, ReportColumnsStartAt23And44) {
    std::ostringstream out;
    writeNecessityReport(out, "~Y", {{"A", 1.0, 0.5}, {"ABCDEFGHIJKLMNOPQRSTUVWX", 0.25, 0.125}});
    EXPECT_EQ(out.str(),
              "\n\nAnalysis of Necessary Conditions\n\n"
              "Outcome variable: ~Y\n\n"
              "Conditions tested:\n"
              "                      Consistency          Coverage\n"
              "A                     1.000000             0.500000\n"
              "ABCDEFGHIJKLMNOPQRSTUVWX0.250000             0.125000\n"
              "DONE\n");
}

}  // namespace
}  // namespace setcalc
