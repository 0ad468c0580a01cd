// Whole sessions as a front end would send them: standard input for the
// command loop and, after a line "=== script", the dialog script that answers
// its dialogs. The seeds are the transcripts' sessions.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "session_runner.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setcalc::fuzz::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setcalc::fuzz::runSessionInput(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
