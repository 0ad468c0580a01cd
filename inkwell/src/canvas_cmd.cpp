// PrintCanvas, MetaFile and PrintMetaFile: canvases printed as vectors and
// pictures, written as enhanced, plain or placeable metafiles, and metafile
// files printed on a page.
#include <cairo.h>
#include <tk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "canvas_scene.h"
#include "file_output.h"
#include "metafile_player.h"
#include "metafile_writer.h"
#include "options.h"
#include "printer.h"
#include "printjob.h"
#include "scene_cairo.h"
#include "tclcommands.h"

namespace inkwell {
namespace {

// The checks both canvas commands start with: a path word that names a
// command of class Canvas, then the options. TCL_OK to go on.
int CheckCanvasCall(Tcl_Interp* interp, int argc, const char* argv[], std::vector<std::string>& words,
                    PrintOptions& options) {
  if (argc < 2) return Fail(interp, "USAGE", {"Command format is \"", argv[0], " window\""});
  words.assign(argv, argv + argc);
  const std::string& path = words[1];
  Tcl_CmdInfo info;
  if (Tcl_GetCommandInfo(interp, path.c_str(), &info) == 0)
    return Fail(interp, "WIDGET", {"Canvas \"", path, "\" does not exist!"});
  if (EvalWords(interp, {"winfo", "class", path}) != "Canvas")
    return Fail(interp, "WIDGET", {"Widget \"", path, "\" is not a canvas widget!"});
  Tcl_ResetResult(interp);
  if (auto error = ParsePrintOptions(words, 2, options)) return Fail(interp, "OPTION", {*error});
  if (!options.title) options.title = "Canvas Widget " + path;
  return TCL_OK;
}

void ReportSkipped(int skipped, const std::string& path) {
  if (skipped > 0)
    std::fprintf(stderr, "Inkwell: %d item(s) of %s left out: the canvas is not shown on the screen\n", skipped,
                 path.c_str());
}

int Succeed(Tcl_Interp* interp, std::string_view result) {
  Tcl_ResetResult(interp);
  AppendResult(interp, {result});
  return TCL_OK;
}

// A length in printer pixels, truncated, held within what an int holds (a
// damaged frame may ask for more than any page).
int PagePixels(double pixels) { return static_cast<int>(std::clamp(std::trunc(pixels), -1e9, 1e9)); }

// A canvas print of more pages than this is refused before anything is drawn.
constexpr double kMaxCanvasPages = 1000;

// Prints a loaded metafile on one page below the header. TCL_ERROR with
// "Print canceled!" when the dialog is cancelled; `source` ("File "x"")
// heads the message when the metafile cannot be played to its end, and then
// nothing is printed.
int PrintMetafileOnPage(Tcl_Interp* interp, const LoadedMetafile& metafile, PrintOptions& options,
                        const std::string& source) {
  DialogOutcome chosen = ChoosePrinter(interp, options);
  if (!chosen.error.empty()) return Fail(interp, "PRINTER", {chosen.error});
  if (!chosen.printer) return Fail(interp, "CANCELED", {"Print canceled!"});
  PrintDevice& device = chosen.printer->device();
  DeviceMetrics m = device.Measure();
  if (auto refused = CheckPageLayout(options, m)) return Fail(interp, "OPTION", {*refused});
  std::string failure, unplayable;
  {
    PrintJob job(device, options);
    job.BeginDocument(*options.title);
    job.BeginPage();
    Rect line = job.lineRect();
    int dpiX = static_cast<int>(m.dpiX), dpiY = static_cast<int>(m.dpiY);
    int pageHeight = static_cast<int>(m.pixelsY);
    int printableWidth = line.right - line.left;
    int printableHeight = pageHeight - static_cast<int>(static_cast<float>(dpiY) * options.margins[0]) -
                          static_cast<int>(static_cast<float>(dpiY) * options.margins[3]);
    int posX = static_cast<int>(options.position[0] * static_cast<float>(dpiX));
    int posY = static_cast<int>(options.position[1] * static_cast<float>(dpiY));
    cairo_t* cr = device.CairoContext();
    if (cr != nullptr) {
      cairo_save(cr);
      cairo_translate(cr, posX + line.left, posY + line.top);
      std::optional<EmfHeader> header = metafile.enhanced ? ReadEmfHeader(metafile.bytes) : std::nullopt;
      if (header) {
        // The frame's size: a frame that does not start at 0,0 (other
        // programs write such) is measured from its own corner.
        double frameWidth = static_cast<double>(header->frameRight) - header->frameLeft;
        double frameHeight = static_cast<double>(header->frameBottom) - header->frameTop;
        double right = std::trunc(std::trunc(frameWidth / 2540.0 * dpiX) * options.scaleX);
        double bottom = std::trunc(std::trunc(frameHeight / 2540.0 * dpiY) * options.scaleY);
        if (right > printableWidth && right > 0) {
          double ratio = bottom / right;
          right = printableWidth;
          bottom = std::trunc(right * ratio);
        }
        unplayable = PlayEnhancedMetafile(cr, metafile.bytes, 0, 0, PagePixels(right), PagePixels(bottom));
      } else if (metafile.enhanced) {
        unplayable = PlayEnhancedMetafile(cr, metafile.bytes, 0, 0,
                                          PagePixels(printableWidth * static_cast<double>(options.scaleX)),
                                          PagePixels(printableHeight * static_cast<double>(options.scaleY)));
      } else {
        unplayable = PlayPlainMetafile(cr, metafile, dpiX * static_cast<double>(options.scaleX),
                                       dpiY * static_cast<double>(options.scaleY));
      }
      cairo_restore(cr);
    }
    job.EndPage(false);
    // A picture cut short is not delivered: the printer goes unfinished.
    if (unplayable.empty()) failure = chosen.printer->Finish(*options.title);
  }
  if (!unplayable.empty()) return Fail(interp, "FILE", {source, " ", unplayable});
  if (!failure.empty()) return Fail(interp, "OUTPUT", {failure});
  return TCL_OK;
}

// The metafile bytes a file or the clipboard gets: enhanced, placeable
// (the "aldus" format) or plain.
std::vector<std::uint8_t> MetafileBytes(const CanvasScene& canvas, const PrintOptions& options, MetafileFrame frame,
                                        double dpiX, double dpiY) {
  if (options.enhanced && !options.aldus) return WriteEnhancedMetafile(canvas.scene, frame, *options.title, dpiX, dpiY);
  std::vector<std::uint8_t> bytes = WritePlainMetafile(canvas.scene);
  if (options.enhanced && options.aldus) {
    std::array<std::uint8_t, 22> header = PlaceableHeader(frame);
    bytes.insert(bytes.begin(), header.begin(), header.end());
  }
  return bytes;
}

// Puts the bytes on the CLIPBOARD selection under `type`, served by Tk; each
// character of the string stands for one byte.
int PutOnClipboard(Tcl_Interp* interp, const std::string& path, const std::vector<std::uint8_t>& bytes,
                   const char* type) {
  Tcl_Obj* data = Tcl_NewStringObj("", 0);
  Tcl_IncrRefCount(data);
  std::string utf8;
  utf8.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    if (b != 0 && b < 0x80) {
      utf8 += static_cast<char>(b);
    } else {  // Tcl's own form of NUL and of the Latin-1 characters
      utf8 += static_cast<char>(0xC0 | (b >> 6));
      utf8 += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  Tcl_SetStringObj(data, utf8.data(), static_cast<int>(utf8.size()));
  Tcl_Obj* clear[] = {Tcl_NewStringObj("clipboard", -1), Tcl_NewStringObj("clear", -1),
                      Tcl_NewStringObj("-displayof", -1), Tcl_NewStringObj(path.c_str(), -1)};
  Tcl_Obj* append[] = {Tcl_NewStringObj("clipboard", -1),  Tcl_NewStringObj("append", -1),
                       Tcl_NewStringObj("-displayof", -1), Tcl_NewStringObj(path.c_str(), -1),
                       Tcl_NewStringObj("-type", -1),      Tcl_NewStringObj(type, -1),
                       Tcl_NewStringObj("-format", -1),    Tcl_NewStringObj("STRING", -1),
                       Tcl_NewStringObj("--", -1),         data};
  int code = TCL_OK;
  for (Tcl_Obj* o : clear) Tcl_IncrRefCount(o);
  for (Tcl_Obj* o : append) Tcl_IncrRefCount(o);
  code = Tcl_EvalObjv(interp, 4, clear, TCL_EVAL_GLOBAL);
  if (code == TCL_OK) code = Tcl_EvalObjv(interp, 10, append, TCL_EVAL_GLOBAL);
  for (Tcl_Obj* o : clear) Tcl_DecrRefCount(o);
  for (Tcl_Obj* o : append) Tcl_DecrRefCount(o);
  Tcl_DecrRefCount(data);
  if (code != TCL_OK) {
    std::string message = Tcl_GetStringResult(interp);
    return Fail(interp, "CLIPBOARD", {"Cannot put the metafile of \"", path, "\" on the clipboard: ", message});
  }
  return Succeed(interp, path);
}

}  // namespace

int PrintCanvasCmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
  PrintOptions options;
  std::vector<std::string> words;
  if (CheckCanvasCall(interp, argc, argv, words, options) != TCL_OK) return TCL_ERROR;
  const std::string& path = words[1];
  int skipped = 0;
  CanvasScene canvas = ReadCanvasScene(interp, path, skipped);
  DialogOutcome chosen = ChoosePrinter(interp, options);
  if (!chosen.error.empty()) return Fail(interp, "PRINTER", {chosen.error});
  if (!chosen.printer) return Succeed(interp, "PrintCanvas canceled!");
  ReportSkipped(skipped, path);

  PrintDevice& device = chosen.printer->device();
  DeviceMetrics m = device.Measure();
  if (auto refused = CheckPageLayout(options, m)) return Fail(interp, "OPTION", {*refused});
  std::string failure;
  {
    int dpiY = static_cast<int>(m.dpiY);
    int pageHeight = static_cast<int>(m.pixelsY);
    int bottomMargin = static_cast<int>(static_cast<float>(dpiY) * options.margins[3]);
    PrintJob job(device, options);
    // One canvas pixel to one printer pixel, enlarged by -scale. Each page
    // shows the next tile of the printable size; a tile is as high as the
    // space under the header, so no part of the canvas falls between pages.
    double scaleX = options.scaleX, scaleY = options.scaleY;
    // The printable area of a page, from the layout of its first line.
    const Rect first = job.FirstLineRect();
    const int printableWidth = std::max(1, first.right - first.left);
    const int tileHeight = std::max(1, pageHeight - bottomMargin - first.top);
    const double columns = std::floor(canvas.maxX * scaleX / printableWidth);
    const double rows = std::floor(canvas.maxY * scaleY / tileHeight);
    // An item far out (a text at 1e9) would ask for billions of pages.
    if ((columns + 1) * (rows + 1) > kMaxCanvasPages) {
      char count[64];
      std::snprintf(count, sizeof count, "%.0f", (columns + 1) * (rows + 1));
      return Fail(interp, "PAGES",
                  {"Canvas \"", path, "\" needs ", count, " pages, more than the 1000 a print may have"});
    }
    job.BeginDocument(*options.title);
    for (int j = 0; j <= static_cast<int>(columns); ++j) {
      for (int i = 0; i <= static_cast<int>(rows); ++i) {
        job.BeginPage();
        Rect line = job.lineRect();
        cairo_t* cr = device.CairoContext();
        if (cr != nullptr) {
          cairo_save(cr);
          cairo_rectangle(cr, line.left, line.top, printableWidth, tileHeight);
          cairo_clip(cr);
          cairo_translate(cr, line.left - static_cast<double>(j) * printableWidth,
                          line.top - static_cast<double>(i) * tileHeight);
          cairo_scale(cr, scaleX, scaleY);
          DrawScene(cr, canvas.scene);
          cairo_restore(cr);
        }
        job.EndPage(false);
      }
    }
    failure = chosen.printer->Finish(*options.title);
  }
  if (!failure.empty()) return Fail(interp, "OUTPUT", {failure});
  return Succeed(interp, path);
}

int MetaFileCmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
  PrintOptions options;
  std::vector<std::string> words;
  if (CheckCanvasCall(interp, argc, argv, words, options) != TCL_OK) return TCL_ERROR;
  const std::string& path = words[1];
  int skipped = 0;
  CanvasScene canvas = ReadCanvasScene(interp, path, skipped);
  ReportSkipped(skipped, path);
  double dpiX = 96, dpiY = 96;
  ScreenDpi(interp, path, dpiX, dpiY);
  Tcl_ResetResult(interp);
  MetafileFrame frame = FrameForPixels(canvas.scene.width, canvas.scene.height, dpiX, dpiY);

  if (options.clipboard) {
    std::vector<std::uint8_t> bytes = MetafileBytes(canvas, options, frame, dpiX, dpiY);
    return PutOnClipboard(interp, path, bytes, options.enhanced && !options.aldus ? "image/x-emf" : "image/x-wmf");
  }
  if (options.file) {
    std::vector<std::uint8_t> bytes = MetafileBytes(canvas, options, frame, dpiX, dpiY);
    // Written beside and renamed: a failed write leaves the old file as it was.
    std::string error = WriteFileWhole(*options.file, bytes);
    if (!error.empty()) return Fail(interp, "OUTPUT", {"File \"", *options.file, "\" cannot be written: ", error});
    return Succeed(interp, *options.file);
  }
  LoadedMetafile metafile;
  metafile.enhanced = options.enhanced != 0;
  metafile.bytes = metafile.enhanced ? WriteEnhancedMetafile(canvas.scene, frame, *options.title, dpiX, dpiY)
                                     : WritePlainMetafile(canvas.scene);
  int code = PrintMetafileOnPage(interp, metafile, options, "The metafile of \"" + path + "\"");
  if (code != TCL_OK) return code;
  return Succeed(interp, path);
}

int PrintMetaFileCmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[]) {
  PrintOptions options;
  if (argc < 2) return Fail(interp, "USAGE", {"Command format is :", argv[0], " file name ..."});
  std::vector<std::string> words(argv, argv + argc);
  if (auto error = ParsePrintOptions(words, 2, options)) return Fail(interp, "OPTION", {*error});
  const std::string& file = words[1];
  size_t dot = file.rfind('.');
  bool enhanced = dot != std::string::npos && IsPrefixNoCase(file.substr(dot + 1), "EMF") && file.size() - dot - 1 == 3;
  auto loaded = LoadMetafile(file, enhanced);
  if (auto* reason = std::get_if<std::string>(&loaded)) return Fail(interp, "FILE", {"File \"", file, "\" ", *reason});
  if (!options.title) options.title = "MetaFile " + file;
  int code = PrintMetafileOnPage(interp, std::get<LoadedMetafile>(loaded), options, "File \"" + file + "\"");
  if (code != TCL_OK) return code;
  return Succeed(interp, file);
}

}  // namespace inkwell
