// The dialog script reader and runner: any script against a fixed session
// that opens every dialog (the variables and conditions dialogs, the truth
// table editor, the expectations, the subset/superset table, coincidence).
#include <cstddef>
#include <cstdint>
#include <string>

#include "session_runner.h"

namespace {

const char kData[] =
    "data\n"
    "A,B,C,Y\n"
    "1,0.2,0,1\n"
    "0.6,1,1,0.8\n"
    "0,0.7,99,0.3\n"
    "1,1,1,0\n"
    "ENDOFDATA\n";

std::string session() {
    std::string s = std::string("elim fuzzy\n") + kData + "labels\nname\nc1\nc2\nc3\nc4\nENDOFDATA\n";
    s += "elimtt\nCOMPLEX\nA*B+ \n\nENDOFRESULTS\nintermediate\n";
    s += std::string("neccon\n") + kData;
    s += std::string("subsuper\n") + kData;
    s += std::string("setcoincidence\n") + kData + "FILE:c.csv\n";
    s += std::string("elim crisp\n") + kData + "labels\nENDOFDATA\nquit\n";
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setcalc::fuzz::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string kSession = session();
    setcalc::fuzz::runSession(kSession, std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
