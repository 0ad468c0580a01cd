// The result block of "elimtt" (a classic engine report handed back), after a
// truth table analysis of four conditions, followed by "intermediate" on the
// stored solutions. The input is the block's lines up to ENDOFRESULTS.
#include <cstddef>
#include <cstdint>
#include <string>

#include "session_runner.h"

namespace {

const char kBefore[] =
    "elim crisp\n"
    "data\n"
    "A,B,C,D,Y\n"
    "1,1,0,0,1\n"
    "1,0,1,0,1\n"
    "0,1,1,1,0\n"
    "0,0,0,1,0\n"
    "1,1,1,1,1\n"
    "ENDOFDATA\n"
    "labels\n"
    "name\n"
    "c1\nc2\nc3\nc4\nc5\n"
    "ENDOFDATA\n"
    "elimtt\n";

const char kAfter[] = "\nENDOFRESULTS\nintermediate\nquit\n";

// Chooses A to D and Y, accepts the table, then answers the expectations of
// "intermediate" with "present" for A and B and runs it.
const char kScript[] =
    "dialog 140\n"
    "click 1010\nclick 1010\nclick 1010\nclick 1010\nclick 1009\nclick 1\n"
    "dialog 102\nclick 1011\n"
    "dialog 139\nclick 2003\nclick 2\n";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setcalc::fuzz::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string block(reinterpret_cast<const char*>(data), size);
    setcalc::fuzz::runSession(kBefore + block + kAfter, kScript);
    return 0;
}
