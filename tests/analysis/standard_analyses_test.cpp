// "elimtt": reading the result block, the echo rules, the title, cutoffs and
// assumptions, the stored solutions and the failure paths.
#include "analysis/standard_analyses.h"

#include <gtest/gtest.h>

#include <sstream>

#include "analysis/analysis_test_data.h"
#include "analysis/solution_terms.h"

namespace setcalc {
namespace {

// The classic engine's report as the front end hands it back: every line
// followed by one blank.
const char* const kResult =
    "********************** \n"
    "*TRUTH TABLE ANALYSIS* \n"
    "********************** \n"
    " \n"
    " Algorithm: Quine-McCluskey \n"
    "      True: 1 \n"
    " \n"
    "*** TRUTH TABLE SUMMARY *** \n"
    " \n"
    "Total number of configurations: 8 \n"
    " \n"
    "** TRUTH TABLE SOLUTION ** \n"
    " \n"
    "A*~B+ \n"
    "B*C \n"
    " \n"
    " remark after the list \n";

// The lines of kResult that elimtt echoes. The echo stops at the summary line, so nothing from
// "*** TRUTH TABLE SUMMARY ***" to the solution line appears in the expected output.
const char* const kPreamble =
    "********************** \n"
    "*TRUTH TABLE ANALYSIS* \n"
    "********************** \n"
    " \n"
    " Algorithm: Quine-McCluskey \n"
    "      True: 1 \n"
    " \n";

// Everything one elimtt run leaves behind: the report, the diagnostics, and whatever input was
// still unread after the block, which shows where reading stopped.
struct Session {
    std::string out;
    std::string diagnostics;
    std::string unread;
};

// Runs "elimtt" on `data`, which stands for a data set whose conditions a
// truth table analysis has chosen (unless `chosen` says otherwise).
Session elimtt(const std::string& input, const DataSet* data, AnalysisState& state, const LabelTable* labels = nullptr,
               bool chosen = true) {
    // The flag is set on every call, so a test that passes false also leaves it false for any
    // later call on the same state.
    state.conditionsChosen = chosen;
    std::istringstream in(input);
    LineReader reader(in);
    std::ostringstream out;
    std::ostringstream diagnostics;
    // The block is read in full before the report runs, so the report only sees a ResultBlock and
    // never the stream; the reader stops right after the end line.
    const ResultBlock block = readResultBlock(reader, diagnostics);
    runStandardAnalysesReport(block, data, labels, state, out, diagnostics);
    std::ostringstream rest;
    // Drains what is left of the stream into a string, so tests can check that nothing past
    // "ENDOFRESULTS" was consumed.
    rest << in.rdbuf();
    return {out.str(), diagnostics.str(), rest.str()};
}

// Turns a term list into its printed texts, so tests compare solutions as strings such as "A*~B".
std::vector<std::string> texts(const TermList& list) {
    std::vector<std::string> result;
    for (const Term& term : list) result.push_back(termText(term));
    return result;
}

TEST(Elimtt, ComplexSolutionReportInLowerCaseKind) {
    const DataSet data = testing::solutionData();
    AnalysisState state;
    // The kind line "complex" is lower case and still selects the complex solution. kResult is
    // followed by the end line and one more line, which must stay unread.
    const Session run = elimtt(std::string("complex\n") + kResult + "ENDOFRESULTS\nnext\n", &data, state);
    EXPECT_EQ(run.out, std::string(kPreamble) + "--- COMPLEX SOLUTION ---\n" + " \n" + testing::kSolutionReport +
                           " \n remark after the list \nDONE\n");
    EXPECT_EQ(texts(state.complexSolution), (std::vector<std::string>{"A*~B", "B*C"}));
    // Codes go by condition A, B, C: A*~B holds A (1), negated B (0) and no C (-1).
    EXPECT_EQ(state.complexSolution[0].codes, (std::vector<std::int32_t>{1, 0, -1}));
    EXPECT_TRUE(state.parsimoniousSolution.empty());
    EXPECT_TRUE(state.intermediateSolution.empty());
    EXPECT_EQ(run.unread, "next\n");
    EXPECT_EQ(run.diagnostics, "");
}

// One kind line and what it must produce: the title the report prints, and the state member that
// receives the parsed terms. The name becomes the gtest case name.
struct KindCase {
    const char* name;
    std::string kind;
    std::string title;
    TermList AnalysisState::*target;
};

class ElimttKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(ElimttKind, SelectsTheSolutionByUpperCasedKind) {
    const KindCase& c = GetParam();
    const DataSet data = testing::solutionData();
    AnalysisState state;
    // Every list is preset to a marker term, so the test can tell the one list that was
    // overwritten from the two that must keep the marker.
    const TermList old = {Term{{1, 1, 1}, {"A", "B", "C"}}};
    state.complexSolution = state.parsimoniousSolution = state.intermediateSolution = old;
    const Session run = elimtt(c.kind + "\n" + kResult + "ENDOFRESULTS\n", &data, state);
    // The title is searched between newlines, so it must stand on a line of its own.
    EXPECT_NE(run.out.find("\n" + c.title + "\n"), std::string::npos) << run.out;
    for (TermList AnalysisState::*list : {&AnalysisState::complexSolution, &AnalysisState::parsimoniousSolution,
                                          &AnalysisState::intermediateSolution}) {
        if (list == c.target) {
            EXPECT_EQ(texts(state.*list), (std::vector<std::string>{"A*~B", "B*C"}));
        } else {
            EXPECT_EQ(state.*list, old);
        }
    }
}

// "Parsimonious" upper-cases to the parsimonious kind. Any other text, "my own kind" included,
// goes to the intermediate list and is printed upper-cased in the title.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ElimttKind,
    ::testing::Values(
        KindCase{"Complex", "COMPLEX", "--- COMPLEX SOLUTION ---", &AnalysisState::complexSolution},
        KindCase{"MixedParsimonious", "Parsimonious", "--- PARSIMONIOUS SOLUTION ---",
                 &AnalysisState::parsimoniousSolution},
        KindCase{"Intermediate", "Intermediate", "--- INTERMEDIATE SOLUTION ---", &AnalysisState::intermediateSolution},
        KindCase{"OtherText", "my own kind", "--- MY OWN KIND SOLUTION ---", &AnalysisState::intermediateSolution},
        // The comparison is over the whole line: a trailing blank is another kind.
        KindCase{"ComplexWithBlank", "complex ", "--- COMPLEX  SOLUTION ---", &AnalysisState::intermediateSolution}),
    [](const auto& row) { return std::string(row.param.name); });

// The cutoff lines appear only once frequencyCutoff is non-zero; a consistencyCutoff set on its
// own prints nothing. A bare "TRUTH TABLE SOLUTION" still counts as the solution line.
TEST(Elimtt, CutoffLinesOnlyWhenTheFrequencyCutoffIsNotZero) {
    const DataSet data = testing::solutionData();
    AnalysisState state;
    state.consistencyCutoff = 0.8;
    const std::string block = "complex\nTRUTH TABLE SOLUTION\n\nA \nENDOFRESULTS\n";
    EXPECT_EQ(elimtt(block, &data, state).out.find("cutoff"), std::string::npos);
    state.frequencyCutoff = 2;
    const Session run = elimtt(block, &data, state);
    // The blank line after the solution line is echoed and gives the first "\n\n", so only the
    // head before it is compared. Both cutoffs are printed with six decimals.
    EXPECT_EQ(run.out.substr(0, run.out.find("\n\n")),
              "TRUTH TABLE SOLUTION\n--- COMPLEX SOLUTION ---\nfrequency cutoff: 2.000000\n"
              "consistency cutoff: 0.800000");
}

// Assumptions live in AnalysisState and outlive a single run. The complex run leaves them alone,
// the first intermediate run prints and clears them, and the second prints only the heading.
TEST(Elimtt, AssumptionsArePrintedOnceThenEmptied) {
    const DataSet data = testing::solutionData();
    AnalysisState state;
    state.assumptions = {"B (present)", "~C (absent)"};
    // The assumptions go with the intermediate kind only.
    EXPECT_EQ(elimtt("COMPLEX\nENDOFRESULTS\n", &data, state).out, "--- COMPLEX SOLUTION ---\nDONE\n");
    EXPECT_EQ(state.assumptions.size(), 2u);
    EXPECT_EQ(elimtt("intermediate\nENDOFRESULTS\n", &data, state).out,
              "--- INTERMEDIATE SOLUTION ---\nAssumptions:\nB (present)\n~C (absent)\nDONE\n");
    EXPECT_TRUE(state.assumptions.empty());
    EXPECT_EQ(elimtt("intermediate\nENDOFRESULTS\n", &data, state).out,
              "--- INTERMEDIATE SOLUTION ---\nAssumptions:\nDONE\n");
}

// Neither input has a solution line, so the stored complex solution must come through unchanged,
// and the title is printed after the echoed lines.
TEST(Elimtt, WithoutSolutionLineTheStoredSolutionStays) {
    const DataSet data = testing::solutionData();
    AnalysisState state;
    state.complexSolution = {Term{{1, -1, -1}, {"A"}}};
    const TermList before = state.complexSolution;
    // No summary line: every line is echoed.
    EXPECT_EQ(
        elimtt("complex\nfirst\n\n*** ERROR(Quine-McCluskey): The 1 Matrix is Empty. ***\nENDOFRESULTS\n", &data, state)
            .out,
        "first\n\n*** ERROR(Quine-McCluskey): The 1 Matrix is Empty. ***\n--- COMPLEX SOLUTION ---\nDONE\n");
    // A summary line turns the echo off for good.
    EXPECT_EQ(elimtt("complex\nfirst\n*** TRUTH TABLE SUMMARY ***\ncounts\nENDOFRESULTS\n", &data, state).out,
              "first\n--- COMPLEX SOLUTION ---\nDONE\n");
    EXPECT_EQ(state.complexSolution, before);
}

// With no summary line before it, the solution line and the one line after it ("after") are
// echoed. The terms after that are replaced by the coverage report.
TEST(Elimtt, SolutionLineIsEchoedWhenNoSummaryCameBefore) {
    const DataSet data = testing::solutionData();
    AnalysisState state;
    const Session run =
        elimtt("PARSIMONIOUS\nhead\n** TRUTH TABLE SOLUTION **\nafter\nA*~B+ \nB*C \nENDOFRESULTS\n", &data, state);
    EXPECT_EQ(run.out, std::string("head\n** TRUTH TABLE SOLUTION **\n--- PARSIMONIOUS SOLUTION ---\nafter\n") +
                           testing::kSolutionReport + "DONE\n");
}

TEST(Elimtt, SeparatorLinesAreSkippedAndReported) {
    const DataSet data = testing::solutionData();
    AnalysisState state;
    const Session run = elimtt(
        "complex\n** TRUTH TABLE SOLUTION **\n\nA*~B+ \n\n----- One of the Following ----- \nB*C+ \nA*D \n"
        "-------------------------------- \n \nENDOFRESULTS\n",
        &data, state);
    EXPECT_EQ(texts(state.complexSolution), (std::vector<std::string>{"A*~B", "B*C"}));
    EXPECT_NE(run.out.find(testing::kSolutionReport), std::string::npos) << run.out;
    EXPECT_EQ(run.diagnostics,
              "setcalc: elimtt: result line 4 \"\" is not a term of the selected conditions and is skipped: it has an "
              "empty literal\n"
              "setcalc: elimtt: result line 5 \"----- One of the Following ----- \" is not a term of the selected "
              "conditions and is skipped: \"----- One of the Following -----\" names no selected condition\n"
              "setcalc: elimtt: result line 7 \"A*D \" is not a term of the selected conditions and is skipped: "
              "\"D\" names no selected condition\n"
              "setcalc: elimtt: result line 8 \"-------------------------------- \" is not a term of the selected "
              "conditions and is skipped: \"--------------------------------\" names no selected condition\n");
}

// With showCases set and a label table given, a cases list follows the coverage report for each
// term. It names cases by label in falling order of the first value in each pair.
TEST(Elimtt, CasesReportFollowsTheCoverageReportWhenAsked) {
    // Six labelled rows, one per case of the solution data, with column 0 chosen as the label
    // column.
    LabelTable labels = testing::labelTable("name\nc1\nc2\nc3\nc4\nc5\nc6\n", 0);
    const DataSet data = testing::solutionData(&labels);
    AnalysisState state;
    state.showCases = true;
    const Session run = elimtt(std::string("complex\n") + kResult + "ENDOFRESULTS\n", &data, state, &labels);
    // A*~B: c1 .8, c6 .7, c4 .6; B*C: c2 .7.
    EXPECT_EQ(run.out, std::string(kPreamble) + "--- COMPLEX SOLUTION ---\n \n" + testing::kSolutionReport +
                           "\nCases with greater than 0.5 membership in term A*~B: c1 (0.8,0.9), \n"
                           "  c6 (0.7,0.6), c4 (0.6,0.8)\n"
                           "Cases with greater than 0.5 membership in term B*C: c2 (0.7,0.7)\n"
                           " \n remark after the list \nDONE\n");
}

// An empty block prints only the title. A solution line with no terms after it empties the stored
// solution, prints an empty report and adds a diagnostic.
TEST(Elimtt, EmptyBlockAndSolutionLineAtTheEnd) {
    const DataSet data = testing::solutionData();
    AnalysisState state;
    EXPECT_EQ(elimtt("complex\nENDOFRESULTS\n", &data, state).out, "--- COMPLEX SOLUTION ---\nDONE\n");
    state.complexSolution = {Term{{1, -1, -1}, {"A"}}};
    const Session run = elimtt("complex\nTRUTH TABLE SOLUTION\nENDOFRESULTS\n", &data, state);
    EXPECT_TRUE(state.complexSolution.empty());
    // The report of an empty solution: no term rows, and 0 / 0 printed as the runtime prints it.
    EXPECT_EQ(run.out,
              "TRUTH TABLE SOLUTION\n--- COMPLEX SOLUTION ---\n"
              "        raw       unique              \n"
              "      coverage    coverage   consistency \n"
              "     ----------  ----------  ----------  \n"
              "solution coverage: 0.000000\nsolution consistency: -nan\n\n\nDONE\n");
    EXPECT_NE(run.diagnostics.find("no terms follow the solution line"), std::string::npos);
}

// Four incomplete inputs: the block stops inside kResult, after the kind line, at once, or at an
// end line with no newline after it. None of them stores a solution, prints a title or clears the
// assumptions; only "DONE" is written.
TEST(Elimtt, EndOfInputBeforeTheEndLineStoresNothing) {
    const DataSet data = testing::solutionData();
    AnalysisState state;
    state.assumptions = {"A (present)"};
    for (const std::string& input : {std::string("intermediate\n") + kResult, std::string("intermediate\n"),
                                     std::string(""), std::string("intermediate\nENDOFRESULTS")}) {
        const Session run = elimtt(input, &data, state);
        EXPECT_EQ(run.out, "DONE\n") << input;
        EXPECT_NE(run.diagnostics.find("the input ended before \"ENDOFRESULTS\""), std::string::npos);
    }
    EXPECT_TRUE(state.intermediateSolution.empty());
    // The assumption stays, because assumptions are cleared only when an intermediate report is
    // printed.
    EXPECT_EQ(state.assumptions.size(), 1u);
}

// Three ways for elimtt to have no analysis to report on: no data set, a data set with no selected
// conditions, and conditions not chosen by a truth table analysis. Each still consumes the block
// up to the end line and writes only "DONE".
TEST(Elimtt, WithoutAnalysedDataTheBlockIsConsumedAndOnlyDoneWritten) {
    AnalysisState state;
    state.assumptions = {"A (present)"};
    const std::string input = std::string("intermediate\n") + kResult + "ENDOFRESULTS\nquit\n";
    const Session none = elimtt(input, nullptr, state);
    EXPECT_EQ(none.out, "DONE\n");
    EXPECT_EQ(none.unread, "quit\n");
    EXPECT_NE(none.diagnostics.find("elimtt: no truth table analysis"), std::string::npos);

    // Outcome Y and an empty selection of conditions.
    const DataSet unselected = testing::analysedData("A,Y\n1,1\n", "Y", {});
    EXPECT_EQ(elimtt(input, &unselected, state).out, "DONE\n");
    EXPECT_TRUE(state.intermediateSolution.empty());
    EXPECT_EQ(state.assumptions.size(), 1u);

    // Selected names another analysis left ("neccon"'s expressions) are no
    // conditions a truth table analysis chose.
    const DataSet data = testing::solutionData();
    const Session other = elimtt(input, &data, state, nullptr, false);
    EXPECT_EQ(other.out, "DONE\n");
    EXPECT_NE(other.diagnostics.find("elimtt: no truth table analysis"), std::string::npos);
    EXPECT_TRUE(state.intermediateSolution.empty());
    EXPECT_EQ(state.assumptions.size(), 1u);
}

TEST(ElimttBlock, EndLineIsExactAndLongLinesAreCutAndNeverTerms) {
    std::istringstream in("complex\nendofresults\nENDOFRESULTS \n" + std::string(300, 'A') + "\nENDOFRESULTS\nrest\n");
    LineReader reader(in);
    std::ostringstream diagnostics;
    const ResultBlock block = readResultBlock(reader, diagnostics);
    ASSERT_TRUE(block.complete);
    EXPECT_EQ(block.kind, "complex");
    ASSERT_EQ(block.lines.size(), 3u);
    EXPECT_EQ(block.lines[0].text, "endofresults");
    EXPECT_EQ(block.lines[1].text, "ENDOFRESULTS ");
    EXPECT_EQ(block.lines[2].text, std::string(255, 'A'));
    EXPECT_TRUE(block.lines[2].tooLong);
    EXPECT_EQ(diagnostics.str(), "setcalc: elimtt: result line 3 longer than 255 characters; cut\n");

    // A cut term line would lose literals: it is skipped.
    const DataSet data = testing::analysedData("A,Y\n1,1\n", "Y", {"A"});
    AnalysisState state;
    // The second term line is 254 + 3 = 257 characters long, so it is cut and skipped; only "A"
    // from the first line is stored.
    const Session run =
        elimtt("complex\nTRUTH TABLE SOLUTION\n\nA+ \n" + std::string(254, 'A') + "*A \nENDOFRESULTS\n", &data, state);
    EXPECT_EQ(state.complexSolution.size(), 1u);
    EXPECT_NE(run.diagnostics.find("skipped: it was cut"), std::string::npos) << run.diagnostics;
}

}  // namespace
}  // namespace setcalc
