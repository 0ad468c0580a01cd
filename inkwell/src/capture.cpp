// PrintWindow, Capture and PrinterCapabilities: pictures of a window's whole
// top-level window read from the X screen, printed, written as BMP files or
// put on the clipboard; the colour capabilities of a printer and a window.
#include <tcl.h>
#include <tk.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "capabilities.h"
#include "capture_image.h"
#include "choose_printer.h"
#include "clipboard.h"
#include "errmsg.h"
#include "file_output.h"
#include "options.h"
#include "printjob.h"
#include "tclcommands.h"

namespace inkwell {
namespace {

// For the length of one command the image library's message boxes are Tk
// message boxes of this interpreter.
class TkMessageBoxes {
 public:
  explicit TkMessageBoxes(Tcl_Interp* interp) {
    // Installed for the object's lifetime; the destructor removes it. Mode 0 is an ok box with a
    // warning icon, 1 okcancel and 2 yesnocancel, both with a question icon.
    imagelib::SetMessageSink([interp](const std::string& title, const std::string& text, int mode) {
      static const char* const kTypes[] = {"ok", "okcancel", "yesnocancel"};
      std::string answer = EvalWords(interp, {"tk_messageBox", "-title", title, "-message", text, "-icon",
                                              mode == 0 ? "warning" : "question", "-type", kTypes[mode]});
      // Clears the answer so it does not stay behind as the command's result.
      Tcl_ResetResult(interp);
      if (answer == "cancel") return static_cast<int>(imagelib::kMsgCancel);
      if (answer == "yes") return static_cast<int>(imagelib::kMsgYes);
      if (answer == "no") return static_cast<int>(imagelib::kMsgNo);
      // "ok", and any answer not listed above, maps to kMsgOk.
      return static_cast<int>(imagelib::kMsgOk);
    });
  }
  ~TkMessageBoxes() { imagelib::SetMessageSink({}); }
  TkMessageBoxes(const TkMessageBoxes&) = delete;
  TkMessageBoxes& operator=(const TkMessageBoxes&) = delete;
};

// The Tk window of `path`: it must name a command and a window of this
// application; nothing otherwise (and the interpreter result is left clean).
Tk_Window LookUpWindow(Tcl_Interp* interp, const std::string& path) {
  // info commands takes a glob pattern; the result equals `path` only when exactly that command
  // exists, so patterns matching other names are refused.
  if (EvalWords(interp, {"info", "commands", path}) != path) return nullptr;
  Tk_Window main = Tk_MainWindow(interp);
  Tk_Window window = main ? Tk_NameToWindow(interp, path.c_str(), main) : nullptr;
  // Clears any error Tk_NameToWindow left for a name that is not a window.
  Tcl_ResetResult(interp);
  return window;
}

// FindTopLevelWindow: the child of the root window that holds `window` (the
// window manager's frame when there is one).
Window FindTopLevelWindow(Display* display, Window window) {
  for (;;) {
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    // When the query fails, the window reached so far is returned.
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return window;
    // Only the parent is needed; the children list is freed at once.
    if (children != nullptr) XFree(children);
    // Stops at the window whose parent is the root, or at a window with no parent.
    if (parent == None || parent == root) return window;
    window = parent;
  }
}

int CountXErrors(ClientData data, XErrorEvent*) {
  // The counter is passed as the handler's client data and is raised once per X error.
  ++*static_cast<int*>(data);
  return 0;
}

// Component `value & mask` scaled to 0..255.
unsigned Component(unsigned long pixel, unsigned long mask) {
  // Example: mask 0x07E0 gives shift 5 and a largest value of 63, so field 63 becomes 255. A zero
  // mask gives 0.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  unsigned long bits = mask >> shift;
  unsigned long value = (pixel & mask) >> shift;
  return static_cast<unsigned>(value * 255 / bits);
}

// CaptureWindowImage: the whole area of the top-level window as it is on the
// screen. An error text when it cannot be read (not mapped, for example).
std::optional<ScreenPicture> CaptureWindowImage(Tk_Window tkwin, std::string& error) {
  Display* display = Tk_Display(tkwin);
  // The X window must exist before its id is used, and XSync makes the server's view of it
  // current.
  Tk_MakeWindowExist(tkwin);
  XSync(display, False);
  Window top = FindTopLevelWindow(display, Tk_WindowId(tkwin));
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, top, &attributes) || attributes.map_state != IsViewable) {
    // Completes the message "Window "path" ..." built by the callers.
    error = "is not shown on the screen";
    return std::nullopt;
  }
  int errors = 0;
  Tk_ErrorHandler handler = Tk_CreateErrorHandler(display, -1, -1, -1, CountXErrors, &errors);
  XImage* image = XGetImage(display, top, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  // Syncs before the handler is removed so errors the read caused are counted while it is still
  // installed.
  XSync(display, False);
  Tk_DeleteErrorHandler(handler);
  if (image == nullptr || errors != 0) {
    if (image != nullptr) XDestroyImage(image);
    error = "could not be read from the screen";
    return std::nullopt;
  }
  ScreenPicture picture;
  picture.width = attributes.width;
  picture.height = attributes.height;
  picture.rgb.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
  Visual* visual = attributes.visual;
  // TrueColor and DirectColor pixels are decoded with the visual's masks; other visuals look each
  // distinct pixel up in the window's colormap once.
  bool direct = visual->c_class == TrueColor || visual->c_class == DirectColor;
  std::map<unsigned long, unsigned> colourmap;  // pixel → colour, for colour-mapped visuals
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      unsigned long pixel = XGetPixel(image, x, y);
      unsigned rgb = 0;
      if (direct) {
        rgb = Component(pixel, visual->red_mask) << 16 | Component(pixel, visual->green_mask) << 8 |
              Component(pixel, visual->blue_mask);
      } else {
        auto found = colourmap.find(pixel);
        if (found == colourmap.end()) {
          XColor colour{};
          colour.pixel = pixel;
          XQueryColor(display, attributes.colormap, &colour);
          found =
              colourmap.emplace(pixel, (colour.red >> 8) << 16 | (colour.green >> 8) << 8 | (colour.blue >> 8)).first;
        }
        rgb = found->second;
      }
      // Row-major, index y * width + x.
      picture.rgb[static_cast<size_t>(y) * static_cast<size_t>(picture.width) + x] = rgb;
    }
  }
  XDestroyImage(image);
  return picture;
}

// Preparing and taking the picture: the application's ConfigureCaptureWindow
// runs first, the top-level window's title is put back afterwards.
std::optional<ScreenPicture> TakePicture(Tcl_Interp* interp, Tk_Window tkwin, const std::string& path,
                                         const std::string& title, std::string& error) {
  // The saved title is put back whether or not the capture succeeds.
  std::string topPath = EvalWords(interp, {"winfo", "toplevel", path});
  std::string savedTitle = EvalWords(interp, {"wm", "title", topPath});
  // The procedure's result is ignored; it gets an empty title when -title was not given.
  EvalWords(interp, {"ConfigureCaptureWindow", path, title});
  // What the procedure changed is drawn before the screen is read.
  EvalWords(interp, {"update", "idletasks"});
  std::optional<ScreenPicture> picture = CaptureWindowImage(tkwin, error);
  EvalWords(interp, {"wm", "title", topPath, savedTitle});
  Tcl_ResetResult(interp);
  return picture;
}

}  // namespace

int PrintWindowCmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
  TkMessageBoxes messages(interp);
  PrintOptions options;
  if (argc < 2)
    return Fail(interp, "USAGE",
                {"Command format is : \"", argv[0], " path ?-colordepth? ?depth? ... other options ... \""});
  std::vector<std::string> words(argv, argv + argc);
  const std::string& path = words[1];
  Tk_Window tkwin = LookUpWindow(interp, path);
  if (tkwin == nullptr) return Fail(interp, "WINDOW", {"Window \"", path, "\" does not exist!"});
  if (auto error = ParsePrintOptions(words, 2, options)) return Fail(interp, "OPTION", {*error});

  std::string configureTitle = options.title.value_or("");
  std::string error;
  std::optional<ScreenPicture> picture = TakePicture(interp, tkwin, path, configureTitle, error);
  // The document title defaults to "Window path" only after the procedure has run with the empty
  // one.
  if (!options.title) options.title = "Window " + path;
  if (!picture) return Fail(interp, "CAPTURE", {"Window \"", path, "\" ", error});

  ChoiceOutcome chosen = ChooseDestination(interp, options);
  if (!chosen.error.empty()) return Fail(interp, "PRINTER", {chosen.error});
  // No destination chosen: the command succeeds with an empty result.
  if (!chosen.choice) {
    Tcl_ResetResult(interp);
    return TCL_OK;
  }
  ColourCapabilities caps = DescribePrinter(*chosen.choice);
  int printerDepth = ReductionDepth(caps);
  // An unset (-1) or 24-bit depth follows the printer, so a black-and-white queue gets 1; any
  // other depth is used as given.
  int depth = options.colordepth == -1 || options.colordepth == 24 ? printerDepth : options.colordepth;
  std::optional<imagelib::Dib> dib = depth == 24 ? FullColourDib(*picture) : SplitIntoColourPlanes(*picture, depth);
  if (!dib) return Fail(interp, "IMAGE", {"Failed to generate composed image"});
  // The printer context is opened only now, so a failed reduction leaves no file behind.
  auto opened = Printer::Open(*chosen.choice);
  if (auto* openError = std::get_if<std::string>(&opened)) return Fail(interp, "PRINTER", {*openError});
  std::unique_ptr<Printer> printer = std::move(std::get<std::unique_ptr<Printer>>(opened));
  DeviceMetrics m = printer->device().Measure();
  if (auto refused = CheckPageLayout(options, m)) return Fail(interp, "OPTION", {*refused});

  Tcl_ResetResult(interp);
  std::string failure;
  {
    PrintJob job(printer->device(), options);
    // The position is in inches times whole dots per inch. Example: 0.5 at 300 dpi gives 150
    // device units.
    int posX = static_cast<int>(options.position[0] * static_cast<float>(static_cast<int>(m.dpiX)));
    int posY = static_cast<int>(options.position[1] * static_cast<float>(static_cast<int>(m.dpiY)));
    // The picture is as wide as the line less posX: a position that leaves
    // none would print nothing.
    const Rect first = job.FirstLineRect();
    if (first.right - first.left - posX < 1) {
      char text[64];
      std::snprintf(text, sizeof text, "%g,%g", static_cast<double>(options.position[0]),
                    static_cast<double>(options.position[1]));
      return Fail(interp, "OPTION", {"Option \"position\" leaves no room for the picture: \"", text, "\""});
    }
    // Once the layout is checked, the document is begun.
    job.BeginDocument(*options.title);
    // Without bitmap stretching no page is printed, the message goes into the result and the
    // document is still finished below, so the path follows the message.
    if (!caps.canStretchBitmaps || !printer->device().CanStretchBitmaps()) {
      AppendResult(interp, {"No StretchDIBits support in printer driver!"});
    } else {
      job.BeginPage();
      float aspect = static_cast<float>(picture->width) / static_cast<float>(picture->height);
      const Rect& line = job.lineRect();
      int avail = line.right - line.left - posX;
      Rect dest{line.left + posX, line.top + posY, line.left + avail, 0};
      // The height keeps the picture's aspect. Example: an 800×600 picture with avail 3000 is 2250
      // units tall.
      dest.bottom = dest.top + static_cast<int>(static_cast<float>(avail) / aspect);
      printer->device().DrawImage(dest, dib->width(), dib->height(), DibColours(*dib));
      job.EndPage(false);
    }
    // Finishes the output inside the block, while the job is still alive.
    failure = printer->Finish(*options.title);
  }
  if (!failure.empty()) return Fail(interp, "OUTPUT", {failure});
  // On success the result is the window's path.
  AppendResult(interp, {path});
  return TCL_OK;
}

int CaptureCmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
  TkMessageBoxes messages(interp);
  PrintOptions options;
  if (argc < 2)
    return Fail(interp, "USAGE",
                {"The format of the command is \"", argv[0], " path -file name ?-option? ?option? ...\""});
  std::vector<std::string> words(argv, argv + argc);
  const std::string& path = words[1];
  Tk_Window tkwin = LookUpWindow(interp, path);
  if (tkwin == nullptr) return Fail(interp, "WINDOW", {"Window \"", path, "\" does not exist!"});
  if (auto error = ParsePrintOptions(words, 2, options)) return Fail(interp, "OPTION", {*error});

  std::string error;
  std::optional<ScreenPicture> picture = TakePicture(interp, tkwin, path, options.title.value_or(""), error);
  if (!picture) return Fail(interp, "CAPTURE", {"Window \"", path, "\" ", error});
  // Full colour is a 24-bit bitmap whatever the display's depth.
  std::optional<imagelib::Dib> dib = options.colordepth == -1 || options.colordepth > 8
                                         ? FullColourDib(*picture)
                                         : SplitIntoColourPlanes(*picture, options.colordepth);
  if (!dib) return Fail(interp, "IMAGE", {"Failed to generate composed image for color depth"});

  // The clipboard takes precedence over -file; the result is then the window's path.
  if (options.clipboard) {
    std::string refused = OfferClipboard(tkwin, "image/bmp", imagelib::BmpFileBytes(*dib));
    if (!refused.empty()) return Fail(interp, "CLIPBOARD", {"The clipboard was not set: ", refused});
    Tcl_ResetResult(interp);
    AppendResult(interp, {path});
    return TCL_OK;
  }
  // Without -clipboard a -file name is required; it is checked only after the picture is taken.
  if (!options.file) return Fail(interp, "FILE", {"No file name specified for capture of \"", path, "\"!"});
  // Written beside and renamed: a failed write leaves the old file as it was.
  error = WriteFileWhole(*options.file, imagelib::BmpFileBytes(*dib));
  if (!error.empty()) return Fail(interp, "FILE", {"Cannot write \"", *options.file, "\": ", error});
  Tcl_ResetResult(interp);
  // On success the result is the file name.
  AppendResult(interp, {*options.file});
  return TCL_OK;
}

int PrinterCapabilitiesCmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
  Tk_Window tkwin = nullptr;
  std::string path;
  // The window is optional; without one only the printer's line is reported.
  if (argc >= 2) {
    path = argv[1];
    tkwin = LookUpWindow(interp, path);
    if (tkwin == nullptr) return Fail(interp, "WINDOW", {"Window \"", path, "\" does not exist!"});
  }
  PrintOptions options;
  // The destination is chosen with default options.
  ChoiceOutcome chosen = ChooseDestination(interp, options);
  if (!chosen.error.empty()) return Fail(interp, "PRINTER", {chosen.error});
  Tcl_ResetResult(interp);
  // No destination chosen: the command succeeds with an empty result.
  if (!chosen.choice) return TCL_OK;
  ColourCapabilities caps = DescribePrinter(*chosen.choice);
  if (!caps.canStretchBitmaps) {
    AppendResult(interp, {"No StretchDIBits support in printer driver!"});
    return TCL_OK;
  }
  char text[160];
  std::snprintf(text, sizeof text, "Printer Capabilities : Planes %d Bits per Pixel %d Colors %d", caps.planes,
                caps.bitsPerPixel, caps.colors);
  AppendResult(interp, {text});
  if (tkwin != nullptr) {
    // The window's measures are those of its top-level window's visual.
    Tk_MakeWindowExist(tkwin);
    Display* display = Tk_Display(tkwin);
    XWindowAttributes attributes;
    int depth = Tk_Depth(tkwin);
    // Used when the top-level window's attributes cannot be read; the colour count is capped at 24
    // bits, so depth 8 gives 256.
    int colours = 1 << (depth < 24 ? depth : 24);
    if (XGetWindowAttributes(display, FindTopLevelWindow(display, Tk_WindowId(tkwin)), &attributes)) {
      depth = attributes.depth;
      int mapped = attributes.visual->c_class == TrueColor || attributes.visual->c_class == DirectColor;
      // Colour-mapped visuals report their colormap's number of entries as the colour count.
      colours = mapped ? 1 << (depth < 24 ? depth : 24) : attributes.visual->map_entries;
    }
    // The window's planes are always reported as 1.
    std::snprintf(text, sizeof text, "\nWindow Specifications : Planes %d Bits per Pixel %d Colors %d", 1, depth,
                  colours);
    AppendResult(interp, {text});
  }
  return TCL_OK;
}

}  // namespace inkwell
