// The command-line front end's option parser and CSV reader, run in an
// embedded Tcl interpreter: the script's procedures are loaded without its
// main part, and `exit` and `puts` are replaced, so a refused command line or
// data file ends one input instead of the process. The first input line is
// the command line (words split at blanks, after the data file's name), the
// rest the data file. Any Tcl error other than the script's own exits is a
// finding: the user would see a stack trace instead of one line.
#include <tcl.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "scratch_folder.h"

namespace {

Tcl_Interp* interp = nullptr;

const char kStubs[] =
    "rename exit tcl_exit\n"
    "proc exit {{code 0}} {return -code error -errorcode [list FRONTEND_EXIT $code] \"exit $code\"}\n"
    "rename puts tcl_puts\n"
    "proc puts args {}\n";

const char kRun[] =
    "set options [parseCommandLine $argv]\n"
    "set data [readData $options]\n"
    "expectations $options $data\n";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Tcl_FindExecutable(*argc > 0 ? (*argv)[0] : nullptr);
    interp = Tcl_CreateInterp();
    std::ifstream file(SETCALC_ANALYSE_SCRIPT);
    std::stringstream text;
    text << file.rdbuf();
    const std::string script = text.str();
    const std::size_t main = script.find("# --- main ---");
    if (main == std::string::npos || Tcl_Eval(interp, kStubs) != TCL_OK ||
        Tcl_Eval(interp, script.substr(0, main).c_str()) != TCL_OK) {
        std::fprintf(stderr, "cannot load %s: %s\n", SETCALC_ANALYSE_SCRIPT, Tcl_GetStringResult(interp));
        std::abort();
    }
    setcalc::fuzz::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = std::min(input.find('\n'), input.size());
    std::ofstream("data.csv", std::ios::binary) << input.substr(std::min(lineEnd + 1, input.size()));

    Tcl_Obj* argv = Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(nullptr, argv, Tcl_NewStringObj("data.csv", -1));
    std::size_t start = 0;
    while (start < lineEnd) {
        std::size_t end = std::min(input.find(' ', start), lineEnd);
        if (end > start)
            Tcl_ListObjAppendElement(nullptr, argv, Tcl_NewStringObj(input.data() + start, static_cast<int>(end - start)));
        start = end + 1;
    }
    Tcl_SetVar2Ex(interp, "argv", nullptr, argv, TCL_GLOBAL_ONLY);
    if (Tcl_Eval(interp, kRun) != TCL_OK) {
        const char* code = Tcl_GetVar2(interp, "errorCode", nullptr, TCL_GLOBAL_ONLY);
        if (code == nullptr || std::string(code).rfind("FRONTEND_EXIT", 0) != 0) {
            std::fprintf(stderr, "setcalc-analyse fails with a Tcl error: %s\n%s\n", Tcl_GetStringResult(interp),
                         Tcl_GetVar2(interp, "errorInfo", nullptr, TCL_GLOBAL_ONLY));
            std::abort();
        }
    }
    Tcl_ResetResult(interp);
    return 0;
}
