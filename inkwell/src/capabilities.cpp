// Colour capabilities of print destinations, from the CUPS printer type.
#include "capabilities.h"

#include <cups/cups.h>

#include <cstdlib>

namespace inkwell {

ColourCapabilities DescribePrinter(const PrinterChoice& choice) {
  ColourCapabilities caps;
  // File destinations keep the default 24-bit colour capabilities.
  if (choice.kind == PrinterChoice::Kind::File) return caps;
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, choice.target.c_str(), nullptr);
  const char* type = dest ? cupsGetOption("printer-type", dest->num_options, dest->options) : nullptr;
  // printer-type is a decimal bit field. A queue CUPS does not know, or one without the option, is
  // taken as black and white.
  bool colour = type != nullptr && (std::strtoul(type, nullptr, 10) & CUPS_PRINTER_COLOR) != 0;
  if (dest != nullptr) cupsFreeDests(1, dest);
  if (!colour) {
    caps.bitsPerPixel = 1;
    caps.colors = 2;
  }
  return caps;
}

int ReductionDepth(const ColourCapabilities& caps) {
  // Example: 1 bit gives 1, 4 bits give 4, 16 and 32 bits give 8.
  int depth = caps.bitsPerPixel * caps.planes;
  if (depth == 24) return 24;
  if (depth < 3) return 1;
  if (depth < 6) return 4;
  return 8;
}

}  // namespace inkwell
