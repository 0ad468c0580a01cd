// A minimisation result through the engine's commands: implicants that cover
// no observed row of the 1 matrix stay out of every path ("QM", "QM PICHART",
// "MFFREQS"), and "SCFREQS" counts on the result's own table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "classic/classic_engine.h"

namespace setcalc::classic {
namespace {

struct Session {
    explicit Session(const std::string& blocks) : in(blocks), reader(in), engine(reader, out, diagnostics) {}

    void run(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) engine.executeClassicCommand(line);
    }

    std::istringstream in;
    LineReader reader;
    std::ostringstream out;
    std::ostringstream diagnostics;
    ClassicEngine engine;
};

// The text after the last solution heading.
std::string solutionPart(const std::string& out) {
    const std::string heading = "*** CRISP-SET SOLUTION ***\n\n";
    const std::size_t at = out.rfind(heading);
    return at == std::string::npos ? "(no solution)" : out.substr(at + heading.size());
}

// A, B, C with the rows 000 -> 1, 100 -> 0, 010 -> 0, 001 -> 0 and 1, 011 -> 1;
// 110, 101 and 111 are remainders. With remainders true, the true
// configurations are 000, 011 and the three remainders, which give the prime
// implicants A*B, A*C, B*C and ~A*~B*~C. The 1 matrix rows are 000 and 011:
// A*B and A*C cover remainders only. ~A*~B*~C alone covers 000 and B*C alone
// covers 011, so both are essential: the solution is B*C, ~A*~B*~C.
const char kRemainderOnlyRows[] = "0,0,0,1\n1,0,0,0\n0,1,0,0\n0,0,1,0\n0,0,1,1\n0,1,1,1\nLGXENDOFDATA\n";
const std::vector<std::string> kAnalysis = {"TTABLE",  "IV A B C", "DV Y",   "READTK",
                                            "SUMMARY", "MINIMIZE", "1MAT 1", "-MAT L"};

TEST(ImplicantsWithoutColumns, StayOutOfTheAutomaticSolution) {
    Session s(kRemainderOnlyRows);
    s.run(kAnalysis);
    s.run({"QM"});
    EXPECT_EQ(solutionPart(s.out.str()), "B*C+\n~A*~B*~C\n\n");
}

TEST(ImplicantsWithoutColumns, StayOutOfTheChartForTheFrontEnd) {
    // Nothing is left undecided, so no chart goes to the front end.
    Session s(kRemainderOnlyRows);
    s.run({"SET_TKLGX_ON"});
    s.run(kAnalysis);
    s.run({"QM PICHART"});
    EXPECT_EQ(s.out.str().find("^createPIChart"), std::string::npos) << s.out.str();
    EXPECT_EQ(solutionPart(s.out.str()), "B*C+\n~A*~B*~C\n\n^showResults\n");
}

TEST(ImplicantsWithoutColumns, StayOutOfTheFunctionFrequencies) {
    Session s(kRemainderOnlyRows);
    s.run(kAnalysis);
    s.run({"QM"});
    s.out.str("");
    s.run({"MFFREQS"});
    const std::string report = s.out.str();
    // Each implicant's block opens with its term on a line of its own.
    std::vector<std::string> terms;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.find(':') == std::string::npos && line[0] != '*' && line[0] != '=' &&
            line.rfind("TOTAL", 0) != 0)
            terms.push_back(line);
    EXPECT_EQ(terms, (std::vector<std::string>{"B*C", "~A*~B*~C"})) << report;
}

TEST(CombinationFrequencies, CountOnTheResultsOwnTable) {
    // A -> 1 twice and ~A -> 0 once; a later, empty table must not be counted.
    Session s("1,1\n1,1\n0,0\nLGXENDOFDATA\n");
    s.run({"TTABLE", "IV A", "DV Y", "READTK", "SUMMARY", "MINIMIZE", "1MAT 1", "0MAT 0", "TTABLE", "IV P Q", "DV Z",
           "SCFREQS 1 1"});
    const std::string rule(56, '=');
    EXPECT_EQ(s.out.str(),
              "*********************************************\n"
              "* FREQUENCIES FOR COMBINATIONS OF VARIABLES *\n"
              "*********************************************\n\n"
              "TOTALS\n 1 Cases:       2               0 Cases:       1\n" +
                  rule +
                  "\n\n"
                  "=> Combinations of 1 Variables:\n"
                  "A\n 1 Cases:       2  100.0%       0 Cases:       0    0.0%\n\n" +
                  rule + "\n\n");
    EXPECT_TRUE(s.engine.state().results.empty());
}

}  // namespace
}  // namespace setcalc::classic
