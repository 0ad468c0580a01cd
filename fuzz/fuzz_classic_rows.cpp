// Rows for the classic engine's tables: a "READ" data file (with or without a
// heading) or the "READTK" block, crisp or fuzzy, in any of the three
// delimiters, then the reports, the sort and "WRITE" over what was read. The
// first byte chooses how; the rest is the file or the block.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "classic/classic_engine.h"
#include "session_runner.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setcalc::fuzz::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace setcalc;
    if (size == 0) return 0;
    const std::uint8_t how = data[0];
    const std::string rows(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool fuzzy = how & 1;
    const bool fromFile = how & 2;
    const bool heading = how & 4;
    static const char* const kDelimiters[] = {"", "FTYPE TAB\n", "FTYPE SPACE\n", "FTYPE COMMA\n"};
    const int conditions = 1 + (how >> 5);  // 1 to 8

    std::string session = fuzzy ? "FUZZY\n" : "TTABLE\n";
    session += kDelimiters[(how >> 3) & 3];
    session += "DV Y\nIV";
    for (int c = 0; c < conditions; ++c) session += " " + std::string(1, static_cast<char>('A' + c));
    session += "\n";
    if (fromFile) {
        std::ofstream("rows.txt", std::ios::binary) << rows;
        session += heading ? "FILE rows.txt\nREAD\n" : "FILE rows.txt\nREAD NONAMES\n";
    } else {
        session += "READTK\n" + rows + "\nLGXENDOFDATA\n";
    }
    session += "SUMMARY PRINT\nFREQS\nVFREQS\nCTABS\nPRINT\nSORT 1\nWRITE out.csv\nMINIMIZE\nQM\nPELMO\n";
    fuzz::runSession(session, "");
    return 0;
}
