// The Print command: prints the text a Tk text widget's application hands
// over through GetTextToPrint, after the print dialog (or INKWELL_PRINT_TO).
#include <cstdlib>
#include <memory>
#include <variant>
#include <vector>

#include "choose_printer.h"
#include "options.h"
#include "printer.h"
#include "printjob.h"
#include "tclcommands.h"
#include "textprint.h"

namespace inkwell {
namespace {

// The print dialog, built in the interpreter so that it is modal to the
// application's own windows. Answers {queue NAME from to copies},
// {file PATH from to copies} or {cancel}.
constexpr const char* kPrintDialog = R"TCL(
apply {{dests chosen from to copies} {
    set w .inkwellPrint
    set n 0
    while {[winfo exists $w]} {set w .inkwellPrint[incr n]}
    toplevel $w
    wm title $w "Print"
    if {[winfo ismapped .]} {wm transient $w .}
    set v ::inkwellPrintDialog$n
    upvar #0 $v state
    array set state [list answer {} range all from $from to $to copies [expr {$copies > 0 ? $copies : 1}] \
        file [file join [pwd] print.pdf]]
    ttk::frame $w.f -padding 8
    pack $w.f -fill both -expand 1
    ttk::label $w.f.plabel -text "Printer:"
    listbox $w.f.printers -height 6 -width 36 -exportselection 0
    foreach d $dests {$w.f.printers insert end $d}
    $w.f.printers insert end "Print to file (PDF)"
    $w.f.printers selection set $chosen
    $w.f.printers see $chosen
    ttk::label $w.f.flabel -text "File:"
    ttk::entry $w.f.file -textvariable ${v}(file) -width 30
    ttk::button $w.f.browse -text "Browse..." -command [list apply {{w v} {
        set f [tk_getSaveFile -parent $w -defaultextension .pdf -filetypes {{PDF .pdf} {PostScript .ps}}]
        if {$f ne ""} {set ${v}(file) $f; $w.f.printers selection clear 0 end; $w.f.printers selection set end}
    }} $w $v]
    ttk::labelframe $w.f.range -text "Print range" -padding 4
    ttk::radiobutton $w.f.range.all -text "All" -variable ${v}(range) -value all
    ttk::radiobutton $w.f.range.pages -text "Pages" -variable ${v}(range) -value pages
    ttk::label $w.f.range.fromlabel -text "from:"
    ttk::entry $w.f.range.from -textvariable ${v}(from) -width 5
    ttk::label $w.f.range.tolabel -text "to:"
    ttk::entry $w.f.range.to -textvariable ${v}(to) -width 5
    grid $w.f.range.all - - - -sticky w
    grid $w.f.range.pages $w.f.range.fromlabel $w.f.range.from $w.f.range.tolabel $w.f.range.to -sticky w
    ttk::label $w.f.clabel -text "Copies:"
    ttk::spinbox $w.f.copies -from 1 -to 999 -textvariable ${v}(copies) -width 5
    ttk::frame $w.f.buttons
    ttk::button $w.f.buttons.print -text "Print" -default active -command [list set ${v}(answer) print]
    ttk::button $w.f.buttons.cancel -text "Cancel" -command [list set ${v}(answer) cancel]
    pack $w.f.buttons.print $w.f.buttons.cancel -side left -padx 4
    grid $w.f.plabel - - -sticky w
    grid $w.f.printers - - -sticky nsew
    grid $w.f.flabel $w.f.file $w.f.browse -sticky w
    grid $w.f.range - - -sticky we -pady 4
    grid $w.f.clabel $w.f.copies -sticky w
    grid $w.f.buttons - - -sticky e -pady 4
    bind $w <Return> [list $w.f.buttons.print invoke]
    bind $w <Escape> [list $w.f.buttons.cancel invoke]
    wm protocol $w WM_DELETE_WINDOW [list set ${v}(answer) cancel]
    # Modal: the application's windows get no events until the dialog is answered.
    catch {tkwait visibility $w}
    catch {grab set $w}
    focus $w.f.printers
    # A button may have been pressed while the dialog was being mapped.
    if {$state(answer) eq ""} {vwait ${v}(answer)}
    set index [$w.f.printers curselection]
    set result [list cancel]
    if {$state(answer) eq "print" && $index ne ""} {
        if {$index >= [llength $dests]} {
            set result [list file $state(file)]
        } else {
            set result [list queue [lindex $dests $index]]
        }
        if {$state(range) eq "all"} {lappend result $from $to} else {lappend result $state(from) $state(to)}
        lappend result $state(copies)
    }
    destroy $w
    unset state
    return $result
}}
)TCL";

}  // namespace

// INKWELL_PRINT_TO answers without a window; otherwise the dialog lists the
// CUPS destinations and "Print to file (PDF)".
ChoiceOutcome ChooseDestination(Tcl_Interp* interp, PrintOptions& options) {
  // The choice carries the destination kind, its target, the page range and the copy count.
  PrinterChoice choice;
  const char* printTo = std::getenv("INKWELL_PRINT_TO");
  // A non-empty INKWELL_PRINT_TO replaces the dialog. The page range then comes from the options
  // unchanged, and a copy count below 1 becomes 1.
  if (printTo != nullptr && *printTo != '\0') {
    auto parsed = ParsePrintTo(printTo);
    // "cancel" returns neither a choice nor an error, which ChoosePrinter and PrintCmd treat as a
    // cancelled print.
    if (std::holds_alternative<PrintCancelled>(parsed)) return {};
    if (auto* error = std::get_if<std::string>(&parsed)) return {std::nullopt, *error};
    choice = std::get<PrinterChoice>(parsed);
    choice.from = options.from;
    choice.to = options.to;
    choice.copies = options.copies > 0 ? options.copies : 1;
  } else {
    // Without the variable, the dialog shows every CUPS destination followed by one extra row for
    // printing to a PDF file.
    std::vector<Destination> dests = ListDestinations();
    Tcl_Obj* names = Tcl_NewListObj(0, nullptr);
    // The index dests.size() is that extra last row. A destination flagged as default replaces it,
    // and if several are flagged the last one wins.
    int chosen = static_cast<int>(dests.size());  // "Print to file" unless CUPS has a default
    for (size_t i = 0; i < dests.size(); ++i) {
      Tcl_ListObjAppendElement(nullptr, names, Tcl_NewStringObj(dests[i].name.c_str(), -1));
      if (dests[i].isDefault) chosen = static_cast<int>(i);
    }
    // The script is a command prefix, `apply` and its lambda; the arguments follow.
    Tcl_Obj* call = Tcl_NewStringObj(kPrintDialog, -1);
    Tcl_IncrRefCount(call);
    // These are ordered to match the lambda's parameters: dests, chosen, from, to, copies.
    Tcl_Obj* arguments[] = {names, Tcl_NewIntObj(chosen), Tcl_NewIntObj(options.from), Tcl_NewIntObj(options.to),
                            Tcl_NewIntObj(options.copies)};
    for (Tcl_Obj* argument : arguments) Tcl_ListObjAppendElement(nullptr, call, argument);
    int code = Tcl_EvalObjEx(interp, call, TCL_EVAL_GLOBAL);
    Tcl_DecrRefCount(call);
    // On a script error the interpreter result holds the Tcl message, which is copied into the
    // returned error.
    if (code != TCL_OK) return {std::nullopt, std::string("Print dialog failed: ") + Tcl_GetStringResult(interp)};
    Tcl_Obj* answer = Tcl_GetObjResult(interp);
    Tcl_IncrRefCount(answer);
    int count = 0;
    Tcl_Obj** items = nullptr;
    // The return code is ignored; an answer that is not a list leaves count at 0 and is treated as
    // a cancel.
    Tcl_ListObjGetElements(nullptr, answer, &count, &items);
    if (count == 5) {
      std::string kind = Tcl_GetString(items[0]);
      // Any kind other than "queue" is taken as a file.
      choice.kind = kind == "queue" ? PrinterChoice::Kind::Queue : PrinterChoice::Kind::File;
      choice.target = Tcl_GetString(items[1]);
      // The dialog's entries are free text read with ReadInteger, so an empty or non-numeric range
      // field becomes 0.
      choice.from = ReadInteger(Tcl_GetString(items[2]));
      choice.to = ReadInteger(Tcl_GetString(items[3]));
      choice.copies = ReadInteger(Tcl_GetString(items[4]));
      if (choice.copies < 1) choice.copies = 1;
    }
    Tcl_DecrRefCount(answer);
    Tcl_ResetResult(interp);
    if (count != 5) return {};
  }
  // The chosen range and copy count are written back so that the caller's options match what was
  // printed.
  options.from = choice.from;
  options.to = choice.to;
  options.copies = choice.copies;
  return {choice, {}};
}

// A cancel yields neither a printer nor an error. A destination that cannot be opened yields
// Printer::Open's message.
DialogOutcome ChoosePrinter(Tcl_Interp* interp, PrintOptions& options) {
  ChoiceOutcome chosen = ChooseDestination(interp, options);
  if (!chosen.choice) return {nullptr, chosen.error};
  auto opened = Printer::Open(*chosen.choice);
  if (auto* error = std::get_if<std::string>(&opened)) return {nullptr, *error};
  return {std::move(std::get<std::unique_ptr<Printer>>(opened)), {}};
}

// Replaces the interpreter result with the pieces, sets errorCode to the list {INKWELL code} and
// returns TCL_ERROR, so every failure carries a machine-readable class such as USAGE or OUTPUT.
int Fail(Tcl_Interp* interp, const char* code, std::initializer_list<std::string_view> pieces) {
  Tcl_ResetResult(interp);
  AppendResult(interp, pieces);
  Tcl_SetErrorCode(interp, "INKWELL", code, nullptr);
  return TCL_ERROR;
}

// argv[1] is the widget path, and option pairs start at index 2. Options are parsed before the
// widget is checked, so an option error is reported even for a widget that does not exist.
int PrintCmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
  PrintOptions options;
  if (argc < 2) return Fail(interp, "USAGE", {"A path to a text widget must be specified!"});
  std::vector<std::string> words(argv, argv + argc);
  if (auto error = ParsePrintOptions(words, 2, options)) return Fail(interp, "OPTION", {*error});
  const std::string& path = words[1];
  if (!options.title) options.title = "Text Widget " + path;
  // `info commands` used with the path as a pattern returns that path only when a command of that
  // name exists.
  if (EvalWords(interp, {"info", "commands", path}) != path)
    return Fail(interp, "WIDGET", {"Widget \"", path, "\" does not exist!"});
  if (EvalWords(interp, {"winfo", "class", path}) != "Text")
    return Fail(interp, "WIDGET", {"Widget \"", path, "\" is not a text widget!"});
  // An absent or empty -font falls back to the widget's own -font value.
  if (options.font.empty()) options.font = EvalWords(interp, {path, "cget", "-font"});
  // The text is fetched before the dialog is shown, so it reflects the widget as it was when the
  // command was called.
  std::string text = EvalWords(interp, {"GetTextToPrint", path});
  // This clears the leftover result of the evaluations above, so it cannot leak into the outcome
  // of the dialog.
  Tcl_ResetResult(interp);

  DialogOutcome chosen = ChoosePrinter(interp, options);
  if (!chosen.error.empty()) return Fail(interp, "PRINTER", {chosen.error});
  // No printer and no error means the user cancelled. That is not a Tcl error: the result is the
  // cancel message and the code is TCL_OK.
  if (!chosen.printer) {
    Tcl_ResetResult(interp);
    AppendResult(interp, {"Printing of \"", path, "\" canceled~"});
    return TCL_OK;
  }
  // The layout is checked against the chosen device's measurements before any page begins, so a
  // refused layout writes nothing.
  if (auto refused = CheckPageLayout(options, chosen.printer->device().Measure()))
    return Fail(interp, "OPTION", {*refused});
  std::string failure;
  {
    // The job is scoped to this block, and the printer, which owns the device, outlives it. Finish
    // runs only after the single page has ended.
    PrintJob job(chosen.printer->device(), options);
    job.BeginDocument(*options.title);
    job.BeginPage();
    PrintTextLines(job, text);
    job.EndPage(false);
    failure = chosen.printer->Finish(*options.title);
  }
  if (!failure.empty()) return Fail(interp, "OUTPUT", {failure});
  Tcl_ResetResult(interp);
  // On success the command's result is the widget path.
  AppendResult(interp, {path});
  return TCL_OK;
}

}  // namespace inkwell
