// Random command lines and data blocks of any shape: the engine must keep its
// tables consistent (checked here) and never overflow or crash (checked by
// the sanitizer build running this test).
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "classic/classic_engine.h"

namespace setcalc::classic {
namespace {

// Command names, edge numbers (2^32, 1e999, −1), a stray quote, an empty word and the end word,
// mixed freely.
const std::vector<std::string> kWords = {
    "TTABLE",      "FUZZY",     "FILE",       "FTYPE",      "DV",       "IV",        "READ",       "READTK",
    "WRITE",       "SORT",      "DC",         "MINFREQ0",   "MINFREQ1", "MINFREQDC", "MINFREQALL", "MINPROP0",
    "MINPROP1",    "MINPROPDC", "MINPROPALL", "PROPTYPE",   "MINRECP0", "MINRECP1",  "RECALPHA",   "RECRATIO",
    "SUMMARY",     "FREQS",     "VFREQS",     "CTABS",      "PRINT",    "CLEARALL",  "TT",         "STRONG",
    "PRINT",       "RAW",       "ASC",        "TOTAL",      "NONAMES",  "n",         "0",          "1",
    "2",           "-",         "30",         "4294967296", "0.8",      ".05",       "-1",         "1e999",
    "01-CL",       "A",         "B",          "~A",         "Y",        "\"q,",      "x",          "",
    "LGXENDOFDATA"};

// Draws from zero up to maxWords words. Space is three of the six separators, and an empty word
// lets separators land side by side.
std::string randomText(std::mt19937& generator, std::size_t maxWords) {
    std::uniform_int_distribution<std::size_t> count(0, maxWords);
    std::uniform_int_distribution<std::size_t> pick(0, kWords.size() - 1);
    std::uniform_int_distribution<int> separator(0, 5);
    const char separators[] = {' ', ',', '=', '\t', ' ', ' '};
    std::string text;
    const std::size_t words = count(generator);
    for (std::size_t i = 0; i < words; ++i) {
        if (i > 0) text += separators[separator(generator)];
        text += kWords[pick(generator)];
    }
    return text;
}

// Runs the test inside a fresh directory: random WRITE commands create files.
class ScopedWorkingDirectory {
public:
    // The old path is saved before changing directory, so the destructor can go back to it.
    ScopedWorkingDirectory() : previous_(std::filesystem::current_path()) {
        directory_ = std::filesystem::temp_directory_path() /
                     ("setcalc_classic_robustness_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(directory_);
        std::filesystem::current_path(directory_);
    }
    // Restores the old directory before deleting the scratch one. The error_code overload keeps a
    // failed removal from throwing out of the destructor.
    ~ScopedWorkingDirectory() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path directory_;
};

// Valid 0/1 values, a missing mark, fuzzy values, junk, an empty field, a quoted value, an
// embedded space, an overflowing exponent and a 90-digit field.
const std::vector<std::string> kValues = {"0",   "1", "1", "0",     "-",  "2",   "0.5",   ".25",
                                          "1.0", "x", "",  "\"1\"", "99", "0 1", "1e999", std::string(90, '1')};

// One data line for READTK: a few values, now and then the end word.
std::string randomDataLine(std::mt19937& generator) {
    std::uniform_int_distribution<std::size_t> count(0, 5);
    std::uniform_int_distribution<std::size_t> pick(0, kValues.size() - 1);
    std::uniform_int_distribution<int> end(0, 9);
    // About one line in ten is the end word, so READTK blocks vary in length.
    if (end(generator) == 0) return "LGXENDOFDATA";
    std::string line;
    const std::size_t fields = count(generator);
    for (std::size_t i = 0; i < fields; ++i) line += (i > 0 ? "," : "") + kValues[pick(generator)];
    return line;
}

TEST(Robustness, RandomSessionsKeepTablesConsistent) {
    const ScopedWorkingDirectory scratch;
    std::size_t crispLines = 0;
    std::size_t fuzzyLines = 0;
    std::size_t classified = 0;
    // Forty fixed seeds make any failure reproducible from the reported seed.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 generator(seed);
        // A stream of random data lines, with an end word now and then, feeds READTK.
        std::string blocks;
        // All READTK commands of a session draw, in turn, from this one stream of 600 lines.
        for (int i = 0; i < 600; ++i) blocks += randomDataLine(generator) + "\n";
        std::istringstream in(blocks);
        LineReader reader(in);
        std::ostringstream out;
        std::ostringstream diagnostics;
        ClassicEngine engine(reader, out, diagnostics);
        std::uniform_int_distribution<int> percent(0, 99);
        for (int i = 0; i < 300; ++i) {
            // About one line in ten runs the full setup sequence instead of random text.
            if (percent(generator) < 10) {
                // A well-formed start now and then, so rows get read.
                for (const char* setup : {percent(generator) < 50 ? "TTABLE" : "FUZZY", "DV Y", "IV A B", "READTK"})
                    engine.executeClassicCommand(setup);
                continue;
            }
            std::string line = randomText(generator, 6);
            if (line.size() > 254) line.resize(254);
            engine.executeClassicCommand(line);
        }
        // After each session, every table must keep the invariants below, whatever the commands
        // did.
        const ClassicState& state = engine.state();
        EXPECT_LE(state.tables.size(), kListCapacity);
        for (const auto& table : state.tables) {
            // Every line a table counted is either a valid case or a dropped one.
            EXPECT_EQ(table->validCases + table->droppedCases, table->totalLines) << "seed " << seed;
            EXPECT_LE(table->conditions, kMaxConditions);
            (table->fuzzy ? fuzzyLines : crispLines) += table->totalLines;
            classified += table->rows;
            if (table->fuzzy) {
                EXPECT_EQ(table->fuzzyRows.size(), table->rows) << "seed " << seed;
            } else {
                // A crisp table keeps one row per distinct configuration.
                EXPECT_EQ(table->crispRows.size(), table->distinctRows) << "seed " << seed;
                std::uint32_t listed = 0;
                for (const ConfigRow& row : table->crispRows) {
                    EXPECT_LE(row.codeClass, kClassRemainder);
                    if (row.codeClass != kClassRemainder) ++listed;
                }
                // The row total cannot exceed the number of crisp rows listed outside the
                // remainder class.
                EXPECT_LE(table->rows, listed);
            }
        }
    }
    // The sessions did reach the row builders and the summary.
    EXPECT_GT(crispLines, 0u);
    EXPECT_GT(fuzzyLines, 0u);
    EXPECT_GT(classified, 0u);
}

}  // namespace
}  // namespace setcalc::classic
