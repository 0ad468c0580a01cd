// Package initialisation: stubs, the command table, the package declaration,
// and the script callback every command uses.
#include <tcl.h>
#include <tk.h>

#include <vector>

#include "tclcommands.h"

namespace inkwell {
namespace {

// The version comes from the build, which writes it into pkgIndex.tcl too.
constexpr const char* kPackageName = "Inkwell";
constexpr const char* kPackageVersion = INKWELL_VERSION;

struct CommandRow {
  const char* name;
  Tcl_CmdProc* proc;
};

constexpr CommandRow kCommands[] = {
    {"PrintCanvas", PrintCanvasCmd},
    {"Print", PrintCmd},
    {"Capture", CaptureCmd},
    {"PrintWindow", PrintWindowCmd},
    {"PrinterCapabilities", PrinterCapabilitiesCmd},
    {"MetaFile", MetaFileCmd},
    {"PrintMetaFile", PrintMetaFileCmd},
};

}  // namespace

std::string EvalWords(Tcl_Interp* interp, std::initializer_list<std::string_view> words) {
  std::vector<Tcl_Obj*> objects;
  objects.reserve(words.size());
  for (std::string_view word : words) {
    Tcl_Obj* object = Tcl_NewStringObj(word.data(), static_cast<int>(word.size()));
    Tcl_IncrRefCount(object);
    objects.push_back(object);
  }
  Tcl_EvalObjv(interp, static_cast<int>(objects.size()), objects.data(), TCL_EVAL_GLOBAL);
  for (Tcl_Obj* object : objects) Tcl_DecrRefCount(object);
  int length = 0;
  const char* result = Tcl_GetStringFromObj(Tcl_GetObjResult(interp), &length);
  return std::string(result, static_cast<size_t>(length));
}

void AppendResult(Tcl_Interp* interp, std::initializer_list<std::string_view> pieces) {
  Tcl_Obj* result = Tcl_GetObjResult(interp);
  if (Tcl_IsShared(result)) {
    result = Tcl_DuplicateObj(result);
    Tcl_SetObjResult(interp, result);
  }
  for (std::string_view piece : pieces) Tcl_AppendToObj(result, piece.data(), static_cast<int>(piece.size()));
}

}  // namespace inkwell

extern "C" {

// Results: TCL_OK with the seven commands created and the package provided;
// TCL_ERROR with the stub library's message when Tcl or Tk cannot be used.
// Side effects: commands of the same names are replaced.
__attribute__((visibility("default"))) int Inkwell_Init(Tcl_Interp* interp) {
  if (Tcl_InitStubs(interp, "8.0", 0) == nullptr) return TCL_ERROR;
  if (Tk_InitStubs(interp, "8.0", 0) == nullptr) return TCL_ERROR;
  for (const inkwell::CommandRow& row : inkwell::kCommands) {
    if (Tcl_CreateCommand(interp, row.name, row.proc, nullptr, nullptr) == nullptr) return TCL_ERROR;
  }
  Tcl_PkgProvide(interp, inkwell::kPackageName, inkwell::kPackageVersion);
  return TCL_OK;
}

// A safe interpreter gets the same commands: they read no files but the
// ones the caller names for output.
__attribute__((visibility("default"))) int Inkwell_SafeInit(Tcl_Interp* interp) { return Inkwell_Init(interp); }

}  // extern "C"
