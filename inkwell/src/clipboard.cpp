// Serving the X11 CLIPBOARD: a small window of our own owns the selection and
// a generic Tk event handler answers the requests made to it.
#include "clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <utility>

namespace inkwell {
namespace {

struct ClipboardOwner {
  Display* display = nullptr;
  Window window = None;
  Atom clipboard = None, targets = None, type = None;
  std::vector<uint8_t> bytes;
  bool owned = false;
  bool handlerInstalled = false;
};

ClipboardOwner& Owner() {
  static ClipboardOwner owner;
  return owner;
}

// The largest property one request can carry, in bytes, less the request's own header.
size_t LargestProperty(Display* display) {
  long units = XExtendedMaxRequestSize(display);
  if (units == 0) units = XMaxRequestSize(display);
  return static_cast<size_t>(units) * 4 - 64;
}

void Answer(ClipboardOwner& owner, const XSelectionRequestEvent& request) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = request.display;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  reply.property = None;
  // Clients of the old convention give no property: the target names it.
  Atom property = request.property != None ? request.property : request.target;
  if (owner.owned && request.target == owner.targets) {
    Atom offered[] = {owner.targets, owner.type};
    XChangeProperty(owner.display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(offered), 2);
    reply.property = property;
  } else if (owner.owned && request.target == owner.type && owner.bytes.size() <= LargestProperty(owner.display)) {
    XChangeProperty(owner.display, request.requestor, property, owner.type, 8, PropModeReplace, owner.bytes.data(),
                    static_cast<int>(owner.bytes.size()));
    reply.property = property;
  }
  XSendEvent(owner.display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(owner.display);
}

// Results: 1 for the events of our own window (Tk does not see them), else 0.
int HandleEvent(ClientData, XEvent* event) {
  ClipboardOwner& owner = Owner();
  if (owner.window == None) return 0;
  if (event->type == SelectionRequest && event->xselectionrequest.owner == owner.window) {
    Answer(owner, event->xselectionrequest);
    return 1;
  }
  if (event->type == SelectionClear && event->xselectionclear.window == owner.window) {
    // Another client took the clipboard: our copy is no longer wanted.
    owner.owned = false;
    std::vector<uint8_t>().swap(owner.bytes);
    return 1;
  }
  return 0;
}

}  // namespace

std::string OfferClipboard(Tk_Window anyWindow, const std::string& mimeType, std::vector<uint8_t> bytes) {
  ClipboardOwner& owner = Owner();
  Display* display = Tk_Display(anyWindow);
  if (owner.display != display) {
    // A new display (or the first use): the old window went with its connection.
    owner.display = display;
    owner.window =
        XCreateSimpleWindow(display, RootWindow(display, Tk_ScreenNumber(anyWindow)), -10, -10, 1, 1, 0, 0, 0);
    owner.clipboard = XInternAtom(display, "CLIPBOARD", False);
    owner.targets = XInternAtom(display, "TARGETS", False);
  }
  if (!owner.handlerInstalled) {
    Tk_CreateGenericHandler(HandleEvent, nullptr);
    owner.handlerInstalled = true;
  }
  if (bytes.size() > LargestProperty(display))
    return "the picture (" + std::to_string(bytes.size()) + " bytes) is larger than the X server takes at once";
  owner.type = XInternAtom(display, mimeType.c_str(), False);
  owner.bytes = std::move(bytes);
  XSetSelectionOwner(display, owner.clipboard, owner.window, CurrentTime);
  owner.owned = XGetSelectionOwner(display, owner.clipboard) == owner.window;
  if (!owner.owned) {
    std::vector<uint8_t>().swap(owner.bytes);
    return "another client keeps the clipboard";
  }
  return {};
}

}  // namespace inkwell
