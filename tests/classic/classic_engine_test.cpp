// The engine through its entry point: READTK blocks from the input channel
// and the same analysis twice in one process.
#include "classic/classic_engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace setcalc::classic {
namespace {

// Members are built in declaration order: the stream before the reader that reads it, and both
// output streams before the engine that writes to them.
struct Session {
    explicit Session(const std::string& blocks) : in(blocks), reader(in), engine(reader, out, diagnostics) {}

    // Runs command lines; blocks after READTK come from the input given at construction.
    void run(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) engine.executeClassicCommand(line);
    }
    // Returns the input the engine left unread, which shows where a READTK block stopped.
    std::string rest() {
        std::ostringstream left;
        left << in.rdbuf();
        return left.str();
    }

    std::istringstream in;
    LineReader reader;
    std::ostringstream out;
    std::ostringstream diagnostics;
    ClassicEngine engine;
};

std::vector<std::uint32_t> caseNumbers(ClassicTable& table) {
    std::vector<std::uint32_t> numbers;
    for (const FuzzyRow& row : table.fuzzyRows) numbers.push_back(row.caseNumber);
    return numbers;
}

TEST(ReadTK, FuzzyCaseNumbersCarryOverAndTheBlockEndsAtTheEndWord) {
    // The "next" line lies past the end word and has to stay unread.
    Session s("0.1,0.2,0.3,4\r\n0.1,0.2,0.3,x\n0.1,0.2,0.3\n9,9,9,7\n0.5,0.5,0.5,8,more\nLGXENDOFDATA\nnext\n");
    s.run({"FUZZY", "IV A B", "DV Y", "READTK"});
    ClassicTable& table = *s.engine.state().currentTable();
    // The invalid line sets the case number it carries even though it is dropped.
    EXPECT_EQ(caseNumbers(table), (std::vector<std::uint32_t>{4, 4, 4, 8}));
    // Of the five data lines, exactly one is counted as dropped.
    EXPECT_EQ(table.droppedCases, 1u);
    EXPECT_EQ(s.rest(), "next\n");
}

TEST(ReadTK, LastLineWithoutLineFeedIsNotUsed) {
    // The second line has no line feed, so only the first counts toward the table.
    Session s("1,0,1\n0,0,1");
    s.run({"TTABLE", "IV A B", "DV Y", "READTK"});
    ClassicTable& table = *s.engine.state().currentTable();
    EXPECT_EQ(table.totalLines, 1u);
    EXPECT_EQ(table.crispRows.size(), 1u);
}

TEST(ReadTK, EndWordInAConditionPlaceAddsNothing) {
    // A line holding the end word in any field closes the block. The line after it must remain for
    // the next command.
    Session s("1,LGXENDOFDATA,1\nSUMMARY\n");
    s.run({"TTABLE", "IV A B", "DV Y", "READTK"});
    ClassicTable& table = *s.engine.state().currentTable();
    EXPECT_EQ(table.totalLines, 0u);
    EXPECT_EQ(s.rest(), "SUMMARY\n");
}

TEST(ReadTK, BlockIsConsumedWhenNoTableCanTakeIt) {
    // No TTABLE or FUZZY comes first, yet READTK still reads up to the end word, reports to
    // diagnostics and prints nothing.
    Session s("1,0,1\n0,1\nLGXENDOFDATA\nnext\n");
    s.run({"READTK"});
    EXPECT_EQ(s.rest(), "next\n");
    EXPECT_NE(s.diagnostics.str(), "");
    EXPECT_EQ(s.out.str(), "");
}

TEST(ClassicEngine, SameAnalysisTwiceInOneProcessPrintsTheSame) {
    // Each READTK takes one block, so the input holds the block twice, once for each run.
    const std::string rows = "1,0,1\n1,0,0\n0,1,1\n1,1,-\n0,0,0\nLGXENDOFDATA\n";
    Session s(rows + rows);
    const std::vector<std::string> analysis = {"TTABLE",        "DV Y",  "IV A B", "MINRECP1 0.5", "READTK",
                                               "SUMMARY PRINT", "FREQS", "VFREQS", "CTABS",        "PRINT 01-CL"};
    s.run(analysis);
    const std::string first = s.out.str();
    // Output is cleared, so the second run's text is compared on its own.
    s.out.str("");
    s.run({"CLEARALL"});
    s.run(analysis);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(s.out.str(), first);
    // CLEARALL leaves a single table after the rerun, not two.
    EXPECT_EQ(s.engine.state().tables.size(), 1u);
}

TEST(ClassicEngine, CommandsThatNeedATableLeaveTheStateAlone) {
    Session s("");
    // No command here creates a table, so none of them may change the state or print.
    s.run({"FILE x", "IV A", "SORT 1", "WRITE f.csv", "FREQS", "DC STRONG", "RECALPHA 0.1"});
    EXPECT_TRUE(s.engine.state().tables.empty());
    EXPECT_EQ(s.out.str(), "");
    EXPECT_NE(s.diagnostics.str().find("setcalc: SORT: ignored"), std::string::npos);
}

TEST(Read, FuzzyCaseNumbersCountEveryDataLine) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "setcalc_classic_case_numbers.csv";
    {
        std::ofstream out(file, std::ios::binary);
        out << "A,Y\n0.5,1\n\nx,1\n0.2\n0.2,0\n0.1,1";  // the last line has no line feed and is used
    }
    Session s("");
    s.run({"FUZZY", "FILE " + file.string(), "IV A", "DV Y", "READ"});
    // The file is removed before the table is checked.
    std::filesystem::remove(file);
    ClassicTable& table = *s.engine.state().currentTable();
    // Numbers are zero-based data-line indexes after the header: "0.5,1" is 0, "0.2,0" is 4,
    // "0.1,1" is 5. "x,1" is counted as missing, so totalLines is 4.
    EXPECT_EQ(caseNumbers(table), (std::vector<std::uint32_t>{0, 4, 5}));
    EXPECT_EQ(table.totalLines, 4u);  // the blank line and the short line are not handed on
    EXPECT_EQ(table.missingCount(0), 1u);
}

}  // namespace
}  // namespace setcalc::classic
