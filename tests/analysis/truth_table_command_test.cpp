// "elim crisp"/"elim fuzzy" from data read to reply: what the command leaves in
// the analysis state, the data set and the label table.
#include "analysis/truth_table_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ui/script_toolkit.h"

namespace setcalc {
namespace {

// Reads the data and label blocks once, at construction. run then plays a script against the
// command and returns false if the toolkit reports a failure after finish.
struct Session {
    Session(const std::string& dataBlock, const std::string& labelBlock) {
        std::istringstream dataIn(dataBlock);
        LineReader dataReader(dataIn);
        data.read(dataReader, diagnostics);
        std::istringstream labelIn(labelBlock);
        LineReader labelReader(labelIn);
        labels.read(labelReader, diagnostics);
        // Aligning gives the label table one row per data row, so the command can drop labels
        // together with their cases.
        labels.alignTo(data.rowCount(), diagnostics);
    }
    bool run(const std::string& script) {
        ui::ScriptToolkit toolkit(script, diagnostics);
        runTruthTableCommand(data, labels, state, toolkit, out, diagnostics);
        toolkit.finish();
        return !toolkit.failed();
    }
    DataSet data;
    LabelTable labels;
    AnalysisState state;
    std::ostringstream out;
    std::ostringstream diagnostics;
};

// Rows two and four hold 99, and the command is expected to drop exactly those two cases, leaving
// three.
const char* const kData = "data\nA,B,Y\n1,0,1\n1,99,1\n0,1,0\n1,0,99\n0,0,0.2\nENDOFDATA\n";
const char* const kLabels = "labels\nname,region\none,north\ntwo,south\nthree,east\nfour,west\nfive,up\nENDOFDATA\n";

// The preset consistency cutoff of 7.0 must be replaced by the cutoff the editor derives.
TEST(TruthTableCommand, DropsMissingCasesWithTheirLabelsAndStoresTheChoices) {
    Session s(kData, kLabels);
    s.state.consistencyCutoff = 7.0;
    ASSERT_TRUE(
        s.run("dialog 140\nselect 1031 region\ncheck 1030 1\nclick 1010\nclick 1010\nclick 1012\nclick 1\n"
              "dialog 102\nkey Ctrl+D\ndialog 135\nclick 1\nclick 1017\n"))
        << s.diagnostics.str();
    EXPECT_TRUE(s.state.showCases);
    // The script negates the outcome, so the stored label becomes "~Y".
    EXPECT_EQ(s.state.outcomeLabel, "~Y");
    EXPECT_EQ(s.labels.chosenColumn(), 1);
    ASSERT_EQ(s.labels.rowCount(), 3u);
    EXPECT_EQ(s.labels.label(0), "north");
    EXPECT_EQ(s.labels.label(1), "east");
    EXPECT_EQ(s.labels.label(2), "up");
    EXPECT_EQ(s.data.caseCount(), 3u);
    // The stored table keeps all four configurations of A and B, while the written table shows
    // only the three left after Delete and Code.
    ASSERT_EQ(s.data.truthTable().size(), 4u);
    // ~Y: case one has 0, case three 1, case five 0.8. Delete and Code keeps
    // configurations 0 (raw 0.8, coded 0), 1 (raw 0) and 2 (raw 1, coded 1).
    // Case five (x = 1, y = 0.8) gives raw 0.8 and r = 0.2: PRI = 0.6 / 0.8,
    // and SYM = PRI / (0 / 0.8 + PRI) = 1.
    EXPECT_EQ(s.state.frequencyCutoff, 1.0);
    EXPECT_EQ(s.state.consistencyCutoff, 1.0);
    EXPECT_EQ(s.out.str(),
              "B,A,number,~Y,raw consist.,PRI consist.,SYM consist\n"
              "1,0,1,1,1.000000,1.000000,1.000000\n"
              "0,0,1,0,0.800000,0.750000,1.000000\n"
              "0,1,1,0,0.000000,0.000000,0.000000\n"
              "ENDOFDATA\n"
              "STANDARD\n");
}

// Cancelling in the editor writes "CANCELED" and keeps the preset frequency cutoff. The outcome,
// label column and dropped cases chosen before the editor stay in place.
TEST(TruthTableCommand, CancelInTheEditorKeepsTheWorkButNotTheCutoffs) {
    Session s(kData, kLabels);
    s.state.frequencyCutoff = 3.0;
    ASSERT_TRUE(s.run("dialog 140\nclick 1010\nclick 1010\nclick 1009\nclick 1\ndialog 102\nclick 2\n"));
    EXPECT_EQ(s.out.str(), "CANCELED\n");
    EXPECT_EQ(s.state.frequencyCutoff, 3.0);
    EXPECT_EQ(s.state.outcomeLabel, "Y");
    EXPECT_EQ(s.labels.chosenColumn(), 0);  // "name" sorts first
    EXPECT_EQ(s.data.truthTable().size(), 4u);
    EXPECT_EQ(s.data.caseCount(), 3u);
}

// Cancelling at the first dialog leaves no selection, all five label rows, and no chosen label
// column (-1).
TEST(TruthTableCommand, CancelInTheSelectionChangesNothing) {
    Session s(kData, kLabels);
    ASSERT_TRUE(s.run("dialog 140\nclick 2\n"));
    EXPECT_EQ(s.out.str(), "CANCELED\n");
    EXPECT_TRUE(s.data.selectedNames().empty());
    EXPECT_EQ(s.labels.rowCount(), 5u);
    EXPECT_EQ(s.labels.chosenColumn(), -1);
}

}  // namespace
}  // namespace setcalc
