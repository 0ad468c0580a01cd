// The X11 CLIPBOARD served by the interpreter's own process: any MIME type
// with its bytes, answered from Tk's event loop while the process owns it.
#pragma once

#include <tk.h>

#include <cstdint>
#include <string>
#include <vector>

namespace inkwell {

// Takes the CLIPBOARD selection for `bytes` of type `mimeType` (TARGETS is
// answered too). Returns an empty text, or why the clipboard was not taken.
// The bytes are served until another client takes the clipboard; they are
// sent in one property, so they must fit the server's largest request.
std::string OfferClipboard(Tk_Window anyWindow, const std::string& mimeType, std::vector<uint8_t> bytes);

}  // namespace inkwell
