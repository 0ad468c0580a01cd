// The command-line front end, run in an embedded Tcl interpreter: the
// script is sourced for its procedures (its main part runs only as a
// program) with its client library, and `exit` and the `puts` to the
// terminal are replaced, so a refused command line or data file ends one
// input instead of the process. The first input line is the command line
// (words split at blanks, after the data file's name), the rest the data
// file. A command line and data the front end accepts are then analysed in
// the steps of its main part, by the setcalc built beside this target
// (whatever --setcalc says), with every option's report, and written to
// --output and --write-data (in the scratch folder: slashes in their names
// become underscores). Any Tcl error other than the script's own exits is a
// finding: the user would see a stack trace instead of one line; so is a
// sanitizer report of setcalc.
#include <tcl.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "scratch_folder.h"

namespace {

Tcl_Interp* interp = nullptr;

const char kStubs[] =
    "rename exit tcl_exit\n"
    "proc exit {{code 0}} {return -code error -errorcode [list FRONTEND_EXIT $code] \"exit $code\"}\n"
    "rename puts tcl_puts\n"
    "proc puts args {\n"
    "  set words [lsearch -all -inline -not -exact $args -nonewline]\n"
    "  if {[llength $words] == 2 && [lindex $words 0] ni {stdout stderr}} {tcl_puts {*}$args}\n"
    "}\n";

// After the procedures: a failing setcalc is a finding when a sanitizer stopped it.
const char kEngineCheck[] =
    "rename setcalc::client::EngineError setcalc::client::FrontendEngineError\n"
    "proc setcalc::client::EngineError {id kind message} {\n"
    "  set errors [join [setcalc::client::errors $id 40] \\n]\n"
    "  if {[regexp {Sanitizer|runtime error} $errors]} {\n"
    "    setcalc::client::Terminate $id\n"
    "    error \"setcalc stopped: $errors\"\n"
    "  }\n"
    "  tailcall setcalc::client::FrontendEngineError $id $kind $message\n"
    "}\n";

// The main part's steps, with this build's setcalc and the output file in
// the scratch folder.
const char kRun[] =
    "set options [parseCommandLine $argv]\n"
    "dict set options setcalc $fuzzSetcalc\n"
    "dict set options output [string map {/ _} [dict get $options output]]\n"
    "dict set options writeData [string map {/ _} [dict get $options writeData]]\n"
    "if {[dict get $options output] ne {}} {outputTarget [dict get $options output]}\n"
    "if {[dict get $options writeData] ne {}} {outputTarget [dict get $options writeData]}\n"
    "set report [analyse $options]\n"
    "set text [[dict get $options report]Report $options $report]\n"
    "cleanUp\n"
    "writeReport $options $text\n";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Tcl_FindExecutable(*argc > 0 ? (*argv)[0] : nullptr);
    interp = Tcl_CreateInterp();
    // init.tcl: the script uses the math functions and commands it defines.
    if (Tcl_Init(interp) != TCL_OK) {
        std::fprintf(stderr, "cannot initialise Tcl: %s\n", Tcl_GetStringResult(interp));
        std::abort();
    }
    Tcl_Obj* source = Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(nullptr, source, Tcl_NewStringObj("source", -1));
    Tcl_ListObjAppendElement(nullptr, source, Tcl_NewStringObj(SETCALC_ANALYSE_SCRIPT, -1));
    Tcl_IncrRefCount(source);
    const bool loaded = Tcl_Eval(interp, kStubs) == TCL_OK && Tcl_EvalObjEx(interp, source, 0) == TCL_OK &&
                        Tcl_Eval(interp, kEngineCheck) == TCL_OK;
    Tcl_DecrRefCount(source);
    if (!loaded) {
        std::fprintf(stderr, "cannot load %s: %s\n", SETCALC_ANALYSE_SCRIPT, Tcl_GetStringResult(interp));
        std::abort();
    }
    Tcl_SetVar(interp, "fuzzSetcalc", SETCALC_BINARY, TCL_GLOBAL_ONLY);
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
            Tcl_ListObjAppendElement(nullptr, argv,
                                     Tcl_NewStringObj(input.data() + start, static_cast<int>(end - start)));
        start = end + 1;
    }
    Tcl_SetVar2Ex(interp, "argv", nullptr, argv, TCL_GLOBAL_ONLY);
    const int status = Tcl_Eval(interp, kRun);
    if (status != TCL_OK) {
        const char* code = Tcl_GetVar2(interp, "errorCode", nullptr, TCL_GLOBAL_ONLY);
        if (code == nullptr || std::string(code).rfind("FRONTEND_EXIT", 0) != 0) {
            std::fprintf(stderr, "setcalc-analyse fails with a Tcl error: %s\n%s\n", Tcl_GetStringResult(interp),
                         Tcl_GetVar2(interp, "errorInfo", nullptr, TCL_GLOBAL_ONLY));
            std::abort();
        }
    }
    // What a refused analysis leaves is removed, as the process's exit
    // would; the library ends its engines on every path itself.
    Tcl_Eval(interp, "cleanUp\n");
    Tcl_ResetResult(interp);
    setcalc::fuzz::clearScratchFolder();
    return 0;
}
