// The print dialog every printing command opens (or INKWELL_PRINT_TO answers).
#pragma once

#include <tcl.h>

#include <memory>
#include <optional>
#include <string>

#include "options.h"
#include "printer.h"

namespace inkwell {

struct ChoiceOutcome {
  std::optional<PrinterChoice> choice;  // none when cancelled
  std::string error;                    // set when the answer cannot be used
};

// Asks where to print; updates options.from, .to and .copies from the answer.
ChoiceOutcome ChooseDestination(Tcl_Interp* interp, PrintOptions& options);

struct DialogOutcome {
  std::unique_ptr<Printer> printer;  // none when cancelled
  std::string error;                 // set when the choice cannot be printed to
};

// ChooseDestination, then the printer context for the destination chosen.
DialogOutcome ChoosePrinter(Tcl_Interp* interp, PrintOptions& options);

}  // namespace inkwell
