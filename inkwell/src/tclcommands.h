// The Tcl side of Inkwell: the script callback every command uses and the
// command procedures registered by the package.
#pragma once

#include <tcl.h>

#include "choose_printer.h"
#include "options.h"
#include "printer.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace inkwell {

// Evaluates one command made of `words` (each word one argument, whatever it
// holds) and returns the interpreter's result afterwards, success or not.
std::string EvalWords(Tcl_Interp* interp, std::initializer_list<std::string_view> words);

// Appends the pieces of a message to the interpreter result.
void AppendResult(Tcl_Interp* interp, std::initializer_list<std::string_view> pieces);

// Sets the interpreter result to the pieces, with the error code INKWELL `code`; returns TCL_ERROR.
int Fail(Tcl_Interp* interp, const char* code, std::initializer_list<std::string_view> pieces);

int PrintCmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[]);
int CaptureCmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[]);
int PrintWindowCmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[]);
int PrinterCapabilitiesCmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[]);
int PrintCanvasCmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[]);
int MetaFileCmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[]);
int PrintMetaFileCmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[]);

}  // namespace inkwell
