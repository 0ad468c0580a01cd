// "intermediate": the derivation from complex and parsimonious terms, dialog
// 139, and the command's rows, assumptions and cancel path.
#include "analysis/intermediate_solution.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "analysis/analysis_test_data.h"
#include "analysis/intermediate_solution_command.h"
#include "analysis/intermediate_solution_dialog.h"
#include "analysis/solution_terms.h"
#include "ui/script_toolkit.h"

namespace setcalc {
namespace {

using Codes = std::vector<std::int32_t>;

// Builds a term with codes only and no literal texts; in these cases 1 is present, 0 absent and -1
// a condition the term leaves out.
Term codes(Codes c) { return Term{std::move(c), {}}; }

// Compares results by codes alone, so literal texts play no part in the Derive expectations.
std::vector<Codes> codesOf(const TermList& list) {
    std::vector<Codes> result;
    for (const Term& term : list) result.push_back(term.codes);
    return result;
}

// Conditions A, B, C throughout; the complex term is A*~B*C.
struct DeriveCase {
    const char* name;
    std::vector<Codes> parsimonious;
    // One code per condition: 1 expected present, 0 expected absent, -1 no expectation.
    Codes expectations;
    // One result term per parsimonious term that covers the complex term, in the parsimonious
    // order, or the complex term itself when none covers it.
    std::vector<Codes> expected;
};

class Derive : public ::testing::TestWithParam<DeriveCase> {};

// A literal of the complex term that is outside the covering parsimonious term goes when its
// expectation contradicts it; e.g. parsimonious A with B expected present drops ~B from A*~B*C,
// giving {1, -1, 1}.
TEST_P(Derive, DropsOnlyLiteralsAgainstTheExpectations) {
    const DeriveCase& c = GetParam();
    TermList parsimonious;
    for (const Codes& p : c.parsimonious) parsimonious.push_back(codes(p));
    const TermList result = deriveIntermediateSolution({codes({1, 0, 1})}, parsimonious, c.expectations);
    EXPECT_EQ(codesOf(result), c.expected);
    for (const Term& term : result) EXPECT_TRUE(term.literals.empty());
}

// The name lambda gives each case its own test name, such as Terms/Derive.BAbsent.
INSTANTIATE_TEST_SUITE_P(
    Terms, Derive,
    ::testing::Values(
        // Parsimonious A; B and C expected present: ~B goes, C stays.
        DeriveCase{"BAndCPresent", {{1, -1, -1}}, {-1, 1, 1}, {{1, -1, 1}}},
        DeriveCase{"BAbsent", {{1, -1, -1}}, {-1, 0, 1}, {{1, 0, 1}}},
        DeriveCase{"CoveredByTwo", {{1, -1, -1}, {-1, -1, 1}}, {-1, 1, 1}, {{1, -1, 1}, {1, -1, 1}}},
        DeriveCase{"CoveredByTwoDifferently", {{1, -1, -1}, {-1, 0, -1}}, {0, 1, 0}, {{1, -1, -1}, {-1, 0, -1}}},
        DeriveCase{"CoveredByNone", {{-1, 1, -1}, {0, -1, -1}}, {0, 1, 0}, {{1, 0, 1}}},
        // ~B is in the covering parsimonious term: the expectation on B has no effect.
        DeriveCase{"ExpectationOnParsimoniousLiteral", {{-1, 0, -1}}, {-1, 1, -1}, {{1, 0, 1}}},
        DeriveCase{"NoParsimonious", {}, {0, 1, 0}, {{1, 0, 1}}}),
    [](const auto& row) { return std::string(row.param.name); });

// B does not cover A*~B*C, so the complex term comes back equal to itself, literal texts included,
// although every condition is expected present.
TEST(Derive, UncoveredComplexTermKeepsItsLiterals) {
    const Term cx{{1, 0, 1}, {"A", "~B", "C"}};
    const TermList result = deriveIntermediateSolution({cx}, {codes({-1, 1, -1})}, {1, 1, 1});
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0], cx);
}

const std::vector<std::string> kNames = {"A", "B", "C"};

// The script answers the dialog; finish() reports unused script lines, so an empty error text also
// proves the whole script was consumed.
ui::DialogResult runDialog(IntermediateSolutionDialog& dialog, const std::string& script,
                           std::string* errors = nullptr) {
    std::ostringstream diagnostics;
    ui::ScriptToolkit toolkit(script, diagnostics);
    const ui::DialogResult result = dialog.doModal(toolkit);
    toolkit.finish();
    if (errors != nullptr) *errors = diagnostics.str();
    return result;
}

// The radio ids run 2000 + 3 * row + column, with columns present, absent, either; every row
// starts on "either" and 2009 does not exist for three conditions. Clicking 2003 then 2004 moves
// row B to absent, and 2007 sets C absent, giving {-1, 0, 0}.
TEST(Dialog139, RowsOfThreeRadioButtonsStartAtPresentOrAbsent) {
    IntermediateSolutionDialog dialog(kNames, "~Y");
    std::string errors;
    EXPECT_EQ(runDialog(dialog,
                        "dialog 139\n"
                        "expect 2000 unchecked\nexpect 2001 unchecked\nexpect 2002 checked\n"
                        "expect 2008 checked\n"
                        "click 2003\nclick 2007\nclick 2004\n"
                        "expect 2003 unchecked\nexpect 2002 checked\n"
                        "click 1\n",
                        &errors),
              ui::DialogResult::Ok)
        << errors;
    EXPECT_EQ(errors, "");
    EXPECT_EQ(dialog.expectations(), (Codes{-1, 0, 0}));
    EXPECT_EQ(dialog.find(2009), nullptr);
}

// The outcome name is spliced into the question text, and the texts come in control order.
TEST(Dialog139, TextsNameTheOutcomeAndTheConditions) {
    IntermediateSolutionDialog dialog(kNames, "~Y");
    runDialog(dialog, "click 2\n");
    std::vector<std::string> texts;
    for (const auto& control : dialog.controls()) {
        if (control->kind() == ui::ControlKind::StaticText) texts.push_back(control->text());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Causal Conditions:", "Should contribute to ~Y when cause is: ",
                                               "Present", "Absent", "Present or Absent", "A", "B", "C"}));
    EXPECT_EQ(dialog.caption(), "Intermediate Solution");
}

// Records a failure on a miss and returns the first control, so the test runs on without a null
// dereference; the dialog must have at least one control.
const ui::Control& byText(const ui::Dialog& dialog, const std::string& text) {
    for (const auto& control : dialog.controls()) {
        if (control->text() == text) return *control;
    }
    ADD_FAILURE() << "no control with text " << text;
    return *dialog.controls().front();
}

// A long outcome name makes the question the widest control, so the window must grow to hold it.
TEST(Dialog139, ColumnsUnderTheirHeadsRowsDownwardsButtonsCentredBelow) {
    IntermediateSolutionDialog dialog(kNames, "an outcome with a long name");
    std::ostringstream diagnostics;
    ui::ScriptToolkit toolkit("click 2\n", diagnostics);  // outlives the resize below
    dialog.doModal(toolkit);
    const ui::Rect present = byText(dialog, "Present").rect();
    const ui::Rect absent = byText(dialog, "Absent").rect();
    const ui::Rect either = byText(dialog, "Present or Absent").rect();
    const ui::Rect question = byText(dialog, "Should contribute to an outcome with a long name when cause is: ").rect();
    const ui::Rect heading = byText(dialog, "Causal Conditions:").rect();
    EXPECT_LT(question.y, present.y);
    EXPECT_EQ(heading.y, present.y);
    EXPECT_LT(heading.x + heading.width, present.x);
    EXPECT_LT(present.x, absent.x);
    EXPECT_LT(absent.x, either.x);

    int previousY = present.y;
    for (std::size_t row = 0; row < kNames.size(); ++row) {
        const ui::Rect name = byText(dialog, kNames[row]).rect();
        const ui::Rect yes = dialog.find(IntermediateSolutionDialog::radioId(row, 0))->rect();
        const ui::Rect no = dialog.find(IntermediateSolutionDialog::radioId(row, 1))->rect();
        const ui::Rect any = dialog.find(IntermediateSolutionDialog::radioId(row, 2))->rect();
        EXPECT_GT(name.y, previousY);
        EXPECT_EQ(yes.y, name.y);
        EXPECT_EQ(any.y, name.y);
        EXPECT_EQ(name.x, heading.x);
        // Each button sits under its own column head, left to right.
        EXPECT_GE(yes.x, present.x);
        EXPECT_LT(yes.x, absent.x);
        EXPECT_GE(no.x, absent.x);
        EXPECT_LT(no.x, either.x);
        EXPECT_GE(any.x, either.x);
        EXPECT_EQ(yes.width, 20);
        EXPECT_EQ(yes.height, 14);
        previousY = name.y;
    }

    const ui::Rect window = dialog.windowRect();
    EXPECT_GE(window.width, question.x + question.width);
    // Three condition rows at 20 pixels each plus 130 give 190.
    EXPECT_EQ(window.height, 20 * 3 + 130);
    const ui::Rect ok = dialog.find(ui::kIdOk)->rect();
    const ui::Rect cancel = dialog.find(ui::kIdCancel)->rect();
    EXPECT_GT(ok.y, previousY + 14);
    EXPECT_EQ(ok.y, cancel.y);
    // The buttons sit 10 pixels above the bottom edge, and Cancel sits 10 pixels right of OK.
    EXPECT_EQ(ok.y + ok.height + 10, window.height);
    EXPECT_EQ(cancel.x, ok.x + ok.width + 10);
    // Equal left and right margins m give ok.x + (W - m) = W, since ok.x = m; one pixel is allowed
    // for an odd spare width.
    EXPECT_LE(std::abs((ok.x + cancel.x + cancel.width) - window.width), 1);  // centred

    // A resize keeps the buttons centred along the bottom edge.
    dialog.onSize(900, 500);
    const ui::Rect movedOk = dialog.find(ui::kIdOk)->rect();
    const ui::Rect movedCancel = dialog.find(ui::kIdCancel)->rect();
    EXPECT_EQ(movedOk.y + movedOk.height + 10, 500);
    EXPECT_EQ(movedCancel.y, movedOk.y);
    EXPECT_LE(std::abs(movedOk.x + movedCancel.x + movedCancel.width - 900), 1);
}

// A condition name wider than the "Causal Conditions:" heading must push the button columns right
// rather than overlap them.
TEST(Dialog139, LongConditionNamesEndLeftOfTheirButtons) {
    const std::vector<std::string> names{"A", "A_CONDITION_NAME_LONGER_THAN_ITS_HEADING"};
    IntermediateSolutionDialog dialog(names, "Y");
    std::ostringstream diagnostics;
    ui::ScriptToolkit toolkit("click 2\n", diagnostics);
    dialog.doModal(toolkit);
    const ui::Rect present = byText(dialog, "Present").rect();
    for (std::size_t row = 0; row < names.size(); ++row) {
        const ui::Rect name = byText(dialog, names[row]).rect();
        const ui::Rect yes = dialog.find(IntermediateSolutionDialog::radioId(row, 0))->rect();
        EXPECT_LT(name.x + name.width, present.x) << names[row];
        EXPECT_LT(name.x + name.width, yes.x) << names[row];
    }
    const ui::Rect either = byText(dialog, "Present or Absent").rect();
    EXPECT_GE(dialog.windowRect().width, either.x + either.width);
}

struct Command {
    std::string out;
    std::string diagnostics;
};

// Runs "intermediate" on `data`, which stands for a data set whose conditions
// a truth table analysis has chosen (unless `chosen` says otherwise).
Command intermediate(const DataSet* data, AnalysisState& state, const std::string& script, bool chosen = true) {
    // The flag is set before the run, so a test can say the selection came from another analysis.
    state.conditionsChosen = chosen;
    std::ostringstream out;
    std::ostringstream diagnostics;
    ui::ScriptToolkit toolkit(script, diagnostics);
    runIntermediateSolution(data, state, toolkit, out, diagnostics);
    toolkit.finish();
    return {out.str(), diagnostics.str()};
}

// One case, A=1, B=0, C=1, Y=0, analysed with outcome ~Y.
DataSet abcNotY() { return testing::analysedData("A,B,C,Y\n1,0,1,0\n", "~Y", {"A", "B", "C"}); }

// Clicking 2003 and 2006 expects B and C present, so ~B goes and A*C results; its rows 1,0,1 and
// 1,1,1 are the two configurations A*C covers, each with outcome 1.
TEST(Intermediate, ExpectationsGiveAssumptionsAndTheDerivedRows) {
    const DataSet data = abcNotY();
    AnalysisState state;
    state.outcomeLabel = "~Y";
    state.complexSolution = {Term{{1, 0, 1}, {"A", "~B", "C"}}};
    state.parsimoniousSolution = {Term{{1, -1, -1}, {"A"}}};
    const Command run = intermediate(&data, state, "dialog 139\nclick 2003\nclick 2006\nclick 1\n");
    EXPECT_EQ(run.out, "A,B,C,~Y\n1,0,1,1\n1,1,1,1\nENDOFDATA\n");
    EXPECT_EQ(state.assumptions, (std::vector<std::string>{"B (present)", "C (present)"}));
    EXPECT_EQ(codesOf(state.intermediateSolution), (std::vector<Codes>{{1, -1, 1}}));
    EXPECT_EQ(run.diagnostics, "");

    // A second run adds to the assumptions and replaces the solution.
    const Command again = intermediate(&data, state, "click 2001\nclick 1\n");
    EXPECT_EQ(again.out, "A,B,C,~Y\n1,0,1,1\nENDOFDATA\n");
    EXPECT_EQ(state.assumptions, (std::vector<std::string>{"B (present)", "C (present)", "~A (absent)"}));
}

// With every row left on "either", the rows come from the complex terms: A covers 1,0 and 1,1,
// ~A*B covers 0,1; the stale intermediate solution is cleared.
TEST(Intermediate, WithoutDirectionalExpectationsTheComplexRowsAreWritten) {
    const DataSet data = testing::analysedData("A,B,Y\n1,0,1\n", "~Y", {"A", "B"});
    AnalysisState state;
    state.complexSolution = {Term{{1, -1}, {"A"}}, Term{{0, 1}, {"~A", "B"}}};
    state.parsimoniousSolution = {Term{{1, -1}, {"A"}}};
    state.intermediateSolution = {Term{{1, 1}, {"A", "B"}}};
    const Command run = intermediate(&data, state, "click 1\n");
    EXPECT_EQ(run.out, "A,B,~Y\n1,0,1\n1,1,1\n0,1,1\nENDOFDATA\n");
    EXPECT_TRUE(state.assumptions.empty());
    EXPECT_TRUE(state.intermediateSolution.empty());
}

TEST(Intermediate, WithoutComplexSolutionOnlyTheHeader) {
    const DataSet data = abcNotY();
    AnalysisState state;
    // The chosen expectation is recorded as an assumption although no rows follow the header.
    EXPECT_EQ(intermediate(&data, state, "click 2000\nclick 1\n").out, "A,B,C,~Y\nENDOFDATA\n");
    EXPECT_EQ(state.assumptions, (std::vector<std::string>{"A (present)"}));
}

// Cancel writes "CANCEL" and leaves the solution and the assumptions as they were.
TEST(Intermediate, CancelChangesNothing) {
    const DataSet data = abcNotY();
    AnalysisState state;
    state.complexSolution = {Term{{1, 0, 1}, {"A", "~B", "C"}}};
    state.intermediateSolution = {Term{{1, 1, 1}, {"A", "B", "C"}}};
    state.assumptions = {"old"};
    const AnalysisState before = state;
    EXPECT_EQ(intermediate(&data, state, "click 2003\nclick 2\n").out, "CANCEL\n");
    EXPECT_EQ(state.intermediateSolution, before.intermediateSolution);
    EXPECT_EQ(state.assumptions, before.assumptions);
}

TEST(Intermediate, WithoutAnalysedDataNoDialogOpens) {
    AnalysisState state;
    // An empty script would fail any dialog that opened, so "CANCEL" here must come before one
    // opens.
    Command run = intermediate(nullptr, state, "");
    EXPECT_EQ(run.out, "CANCEL\n");
    EXPECT_NE(run.diagnostics.find("intermediate: no truth table analysis"), std::string::npos);
    // A data set with no chosen conditions is refused the same way.
    const DataSet unselected = testing::analysedData("A,Y\n1,1\n", "Y", {});
    EXPECT_EQ(intermediate(&unselected, state, "").out, "CANCEL\n");
}

// "neccon" leaves its expressions as the selected names; they are no
// conditions a truth table analysis chose.
TEST(Intermediate, SelectionOfAnotherAnalysisOpensNoDialog) {
    const DataSet data = abcNotY();
    AnalysisState state;
    state.complexSolution = {Term{{1, 0, 1}, {"A", "~B", "C"}}};
    const Command run = intermediate(&data, state, "", false);
    EXPECT_EQ(run.out, "CANCEL\n");
    EXPECT_NE(run.diagnostics.find("intermediate: no truth table analysis"), std::string::npos) << run.diagnostics;
}

// Only the data-bound parts are reset; assumptions and cutoffs survive.
TEST(AnalysisState, ANewDataSetForgetsSolutionsAndConditions) {
    AnalysisState state;
    state.complexSolution = {Term{{1}, {"A"}}};
    state.parsimoniousSolution = {Term{{1}, {"A"}}};
    state.intermediateSolution = {Term{{1}, {}}};
    state.conditionsChosen = true;
    state.assumptions = {"A (present)"};
    state.frequencyCutoff = 2.0;
    state.forgetDataSet();
    EXPECT_TRUE(state.complexSolution.empty());
    EXPECT_TRUE(state.parsimoniousSolution.empty());
    EXPECT_TRUE(state.intermediateSolution.empty());
    EXPECT_FALSE(state.conditionsChosen);
    // The assumptions wait for the next intermediate report; the cutoffs for the next editor.
    EXPECT_EQ(state.assumptions, (std::vector<std::string>{"A (present)"}));
    EXPECT_EQ(state.frequencyCutoff, 2.0);
}

// The three-code terms do not fit two conditions and are left out with a count in the diagnostics;
// A, covering 1,0 and 1,1, remains.
TEST(Intermediate, TermsStoredForAnotherSelectionAreLeftOut) {
    const DataSet data = testing::analysedData("A,B,Y\n1,0,1\n", "Y", {"A", "B"});
    AnalysisState state;
    state.complexSolution = {Term{{1, 0, 1}, {"A", "~B", "C"}}, Term{{1, -1}, {"A"}}};
    state.parsimoniousSolution = {Term{{-1, -1, 1}, {"C"}}};
    const Command run = intermediate(&data, state, "click 2003\nclick 1\n");
    // A alone, covered by no usable parsimonious term, is passed on.
    EXPECT_EQ(run.out, "A,B,Y\n1,0,1\n1,1,1\nENDOFDATA\n");
    EXPECT_NE(run.diagnostics.find("1 term(s) of the stored complex solution"), std::string::npos) << run.diagnostics;
    EXPECT_NE(run.diagnostics.find("1 term(s) of the stored parsimonious solution"), std::string::npos);
}

}  // namespace
}  // namespace setcalc
