// The set-relation paths over any data set: "subsuper" (conditions plain and
// negated, the table sorted, cut and saved), "setcoincidence" and "neccon".
// The input is the data set block's lines up to ENDOFDATA, read three times.
#include <cstddef>
#include <cstdint>
#include <string>

#include "session_runner.h"

namespace {

// Outcome and conditions are picked by position, so the script fits any names.
const char kScript[] =
    "dialog 132\n"
    "click 1010\nclick 1009\nclick 1013\nclick 1010\nclick 1010\nclick 1\n"
    "dialog 141\n"
    "focus 1 1\nmenu 32771\nfocus 2 0\nmenu 32772\nmenu 32779\nfocus 1 2\nmenu 32773\n"
    "menu 32777\nfile table.csv\nmenu 32778\nmenu 32781\nclick 1011\n"
    "dialog 142\n"
    "click 1010\nclick 1010\nclick 1013\nclick 1010\nclick 1\n"
    "dialog 136\n"
    "click 1028\nclick 1028\nclick 1\n";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setcalc::fuzz::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string block = "data\n" + std::string(reinterpret_cast<const char*>(data), size) + "\nENDOFDATA\n";
    setcalc::fuzz::runSession(
        "subsuper\n" + block + "setcoincidence\n" + block + "FILE:out.csv\nneccon\n" + block + "quit\n", kScript);
    return 0;
}
