// Colour capabilities of a print destination, as a printer context would
// report them: colour planes, bits per pixel, number of colours.
#pragma once

#include "printer.h"

namespace inkwell {

struct ColourCapabilities {
  int planes = 1;
  int bitsPerPixel = 24;
  int colors = 1 << 24;
  bool canStretchBitmaps = true;
};

// A PDF or PostScript file is a 24-bit colour device; a CUPS queue is one
// when CUPS says it prints in colour, else a 1-bit black-and-white device.
ColourCapabilities DescribePrinter(const PrinterChoice& choice);

// The depth a picture is reduced to for a device: 24 stays; otherwise below
// 3 bits gives 1, below 6 gives 4, else 8.
int ReductionDepth(const ColourCapabilities& caps);

}  // namespace inkwell
