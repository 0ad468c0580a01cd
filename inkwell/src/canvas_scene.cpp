// Canvas items to shapes, through the canvas's own widget commands
// (coords, itemcget, bbox) and the font commands; pictures of the other item
// types read from the canvas window with XGetImage.
#include "canvas_scene.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <tk.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "tclcommands.h"

namespace inkwell {
namespace {

// Which of an item's option sets the canvas draws it with: the active ones
// for the item under the mouse (tagged "current"), the disabled ones for a
// disabled item or an item of a disabled canvas.
enum class Look { Normal, Active, Disabled };

// An X error handler that counts nothing and reports nothing; returning 0 tells Tk the error is
// handled, so a bitmap or window that cannot be read makes XGetImage return null instead of
// raising an X error.
int IgnoreXError(ClientData, XErrorEvent*) { return 0; }

// Reads one canvas through its Tcl widget commands; colour and stipple lookups are cached by name
// for the life of the reader, including lookups that found nothing, so each distinct name costs at
// most one query.
class CanvasReader {
 public:
  CanvasReader(Tcl_Interp* interp, std::string path) : interp_(interp), path_(std::move(path)) {}

  // Returns itemcget's text as is; callers take an empty result as an unset option.
  std::string Get(std::string_view id, std::string_view option) {
    return EvalWords(interp_, {path_, "itemcget", id, option});
  }
  // An option as the item is drawn: its -active or -disabled form when the
  // item looks so and that form is set. Only for options that have both forms.
  std::string Drawn(std::string_view id, Look look, std::string_view option) {
    // For example, option "fill" with Look::Active asks for -activefill first and falls back to
    // -fill only when that comes back empty.
    if (look != Look::Normal) {
      std::string value = Get(id, std::string(look == Look::Active ? "-active" : "-disabled") + std::string(option));
      if (!value.empty()) return value;
    }
    return Get(id, "-" + std::string(option));
  }
  // The outline width the canvas draws: at least 1, a larger -activewidth
  // for the current item, any -disabledwidth for a disabled one.
  double OutlineWidth(std::string_view id, Look look) {
    // A width that is not a number counts as 1, and 0 is raised to 1. Example: -width 0,
    // -activewidth 3 on the current item gives 3; a disabled item with -disabledwidth 0 keeps its
    // normal width.
    double width = std::max(1.0, Number(Get(id, "-width"), 1));
    if (look == Look::Active) width = std::max(width, Number(Get(id, "-activewidth"), 0));
    if (look == Look::Disabled && Number(Get(id, "-disabledwidth"), 0) > 0) width = Number(Get(id, "-disabledwidth"));
    return width;
  }
  // The outline pattern of an item drawn `width` wide.
  void ReadDash(std::string_view id, Look look, double width, Shape& shape) {
    // The dash spec follows the look like the other drawn options; the drawn width goes along with
    // it, while -dashoffset has no active or disabled form and is read plainly.
    shape.dash = CanvasDashPattern(Drawn(id, look, "dash"), width);
    shape.dashOffset = Number(Get(id, "-dashoffset"), 0);
  }
  // The bits of the bitmap `name` (gray50, @file.xbm, ...) as Tk has it;
  // none for no name, a name Tk does not know or a bitmap too large to repeat.
  std::shared_ptr<const Stipple> StippleOf(const std::string& name) {
    // An empty name means no stipple and is not cached.
    if (name.empty()) return nullptr;
    // Names that failed earlier are cached as null, so an unknown name hits here and is not looked
    // up again.
    auto found = stipples_.find(name);
    if (found != stipples_.end()) return found->second;
    std::shared_ptr<Stipple> stipple;
    // Tk_GetBitmap needs a window for its display; when the path names no window there is no
    // bitmap and the name caches as none.
    Tk_Window window = Tk_NameToWindow(interp_, path_.c_str(), Tk_MainWindow(interp_));
    Pixmap bitmap = window ? Tk_GetBitmap(interp_, window, name.c_str()) : None;
    // Clears the error message an unknown bitmap name leaves in the interpreter result, so it does
    // not become the command's result.
    Tcl_ResetResult(interp_);
    if (bitmap != None) {
      Display* display = Tk_Display(window);
      int w = 0, h = 0;
      Tk_SizeOfBitmap(display, bitmap, &w, &h);
      // Only bitmaps between 1×1 and 1024×1024 are read; any other size caches as none.
      if (w > 0 && h > 0 && w <= 1024 && h <= 1024) {
        // X errors during the read are ignored; a failed read gives a null image and the name
        // caches as none.
        Tk_ErrorHandler handler = Tk_CreateErrorHandler(display, -1, -1, -1, IgnoreXError, nullptr);
        XImage* image =
            XGetImage(display, bitmap, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), 1, XYPixmap);
        Tk_DeleteErrorHandler(handler);
        if (image != nullptr) {
          stipple = std::make_shared<Stipple>();
          stipple->width = w;
          stipple->height = h;
          // Bits are row-major, one byte per pixel, at index y * width + x.
          stipple->bits.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) stipple->bits.push_back(XGetPixel(image, x, y) ? 1 : 0);
          XDestroyImage(image);
        }
      }
      // Releases the reference Tk_GetBitmap took, whether or not the pixels could be read.
      Tk_FreeBitmap(display, bitmap);
    }
    // Stores null as well as a found stipple, which makes the cache hit above cover failures.
    stipples_[name] = stipple;
    return stipple;
  }
  // Evaluates the words as one command and splits its result as a Tcl list.
  std::vector<std::string> List(std::initializer_list<std::string_view> words) {
    return SplitTclList(EvalWords(interp_, words));
  }
  std::vector<std::string> SplitTclList(const std::string& text) {
    int count = 0;
    const char** elements = nullptr;
    std::vector<std::string> out;
    // With no interpreter, a malformed list leaves no error message and just gives an empty
    // vector.
    if (Tcl_SplitList(nullptr, text.c_str(), &count, &elements) != TCL_OK) return out;
    out.assign(elements, elements + count);
    // Tcl_SplitList returns the elements in one Tcl-allocated block, so one Tcl_Free releases them
    // all.
    Tcl_Free(reinterpret_cast<char*>(elements));
    return out;
  }
  // Text that is not a number, or that parses to infinity or NaN, gives `fallback`; the empty
  // string gives it too.
  static double Number(const std::string& text, double fallback = 0) {
    double v = 0;
    if (Tcl_GetDouble(nullptr, text.c_str(), &v) != TCL_OK || !std::isfinite(v)) return fallback;
    return v;
  }
  std::vector<PointF> Coords(std::string_view id) {
    std::vector<std::string> values = List({path_, "coords", id});
    std::vector<PointF> points;
    // Values are taken in x, y pairs; an odd trailing value is dropped.
    for (size_t i = 0; i + 1 < values.size(); i += 2) points.push_back({Number(values[i]), Number(values[i + 1])});
    return points;
  }
  // Returns 0xRRGGBB. An empty name, as a transparent -fill gives, means no colour and is not
  // cached.
  std::optional<unsigned> Colour(const std::string& name) {
    if (name.empty()) return std::nullopt;
    auto found = colours_.find(name);
    if (found != colours_.end()) return found->second;
    // winfo rgb gives 16-bit components; shifting by 8 keeps their high bytes. Example: "65535
    // 32768 0" becomes 0xFF8000. Anything but three values caches as no colour.
    std::vector<std::string> rgb = List({"winfo", "rgb", path_, name});
    std::optional<unsigned> value;
    if (rgb.size() == 3) {
      auto c = [](const std::string& s) { return (static_cast<unsigned>(Number(s)) >> 8) & 0xFF; };
      value = (c(rgb[0]) << 16) | (c(rgb[1]) << 8) | c(rgb[2]);
    }
    colours_[name] = value;
    return value;
  }
  // -smooth takes a boolean or a smoothing method name; "raw" and "bezier" count as on, any other
  // non-boolean text as off.
  bool Truthy(const std::string& text) {
    int b = 0;
    if (Tcl_GetBoolean(nullptr, text.c_str(), &b) == TCL_OK) return b != 0;
    return text == "raw" || text == "bezier";
  }

  Tcl_Interp* interp() { return interp_; }
  const std::string& path() const { return path_; }

 private:
  Tcl_Interp* interp_;
  std::string path_;
  std::map<std::string, std::optional<unsigned>> colours_;
  std::map<std::string, std::shared_ptr<const Stipple>> stipples_;
};

// Any name other than round or projecting gives butt ends.
LineCap CapStyle(const std::string& name) {
  return name == "round" ? LineCap::Round : name == "projecting" ? LineCap::Projecting : LineCap::Butt;
}
// Any name other than miter or bevel gives round joins.
LineJoin JoinStyle(const std::string& name) {
  return name == "miter" ? LineJoin::Miter : name == "bevel" ? LineJoin::Bevel : LineJoin::Round;
}

// The canvas's parabolic smoothing: quadratic pieces through the midpoints
// of the segments, each cut into `steps` straight pieces.
std::vector<PointF> Smooth(std::vector<PointF> p, bool closed, int steps) {
  // Steps are held to 1..100. Fewer than three points have no inner point to bend around and come
  // back unchanged.
  steps = std::clamp(steps, 1, 100);
  if (p.size() < 3) return p;
  auto mid = [](PointF a, PointF b) { return PointF{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
  // Appends `steps` points of the quadratic curve from s through control c to e, leaving out s
  // itself (k starts at 1), so pieces joined end to start repeat no point.
  auto piece = [steps](std::vector<PointF>& out, PointF s, PointF c, PointF e) {
    for (int k = 1; k <= steps; ++k) {
      double t = static_cast<double>(k) / steps, u = 1 - t;
      out.push_back({u * u * s.x + 2 * u * t * c.x + t * t * e.x, u * u * s.y + 2 * u * t * c.y + t * t * e.y});
    }
  };
  std::vector<PointF> out;
  // A path whose first and last points are equal is smoothed as closed even when `closed` is
  // false; the repeated closing point is dropped first.
  if (closed || (p.front().x == p.back().x && p.front().y == p.back().y)) {
    if (p.front().x == p.back().x && p.front().y == p.back().y) p.pop_back();
    size_t n = p.size();
    // Fewer than three distinct points left: returned unsmoothed.
    if (n < 3) return p;
    // Starts at the midpoint of the closing edge; every vertex is the control point of a piece
    // between the midpoints of its two edges, so the last piece ends where the curve began.
    // Example: a square with 12 steps gives 1 + 4 × 12 = 49 points.
    out.push_back(mid(p[n - 1], p[0]));
    for (size_t i = 0; i < n; ++i) piece(out, mid(p[(i + n - 1) % n], p[i]), p[i], mid(p[i], p[(i + 1) % n]));
    return out;
  }
  size_t n = p.size();
  // The open curve keeps its exact ends: the first piece starts at p[0] and the last ends at
  // p[n-1]. Example: three points with 12 steps make one piece from p[0] through p[1] to p[2], 13
  // points in all.
  out.push_back(p[0]);
  for (size_t i = 1; i + 1 < n; ++i) {
    PointF s = i == 1 ? p[0] : mid(p[i - 1], p[i]);
    PointF e = i + 2 == n ? p[n - 1] : mid(p[i], p[i + 1]);
    piece(out, s, p[i], e);
  }
  return out;
}

// An arrowhead at `tip` for a line coming from `from`; returns the neck,
// where the line now ends.
PointF Arrowhead(std::vector<Shape>& shapes, PointF tip, PointF from, const Shape& line,
                 const std::vector<double>& arrowShape) {
  const double width = line.width;
  // Missing -arrowshape values default to 8, 10 and 3: the distance back to the neck, back to the
  // wings, and the wings' reach beyond the line's edge.
  double a = arrowShape.size() > 0 ? arrowShape[0] : 8, b = arrowShape.size() > 1 ? arrowShape[1] : 10,
         c = arrowShape.size() > 2 ? arrowShape[2] : 3;
  double dx = from.x - tip.x, dy = from.y - tip.y, length = std::hypot(dx, dy);
  // A zero-length end segment has no direction; no head is drawn and the end stays where it was.
  if (length < 1e-9) return tip;
  // u points from the tip back along the line and n is perpendicular to it.
  double ux = dx / length, uy = dy / length, nx = -uy, ny = ux;
  // The wings reach c beyond each edge of the line, so half-width c + width/2 from the axis.
  double half = c + width / 2;
  Shape head;
  head.kind = ShapeKind::Polygon;
  // Drawn with the line's colour and stipple, never dashed.
  head.fill = line.outline;
  head.fillStipple = line.outlineStipple;
  // Tip, one wing, the neck on the axis, the other wing. Example: tip (0,0), line from (100,0),
  // width 1, default shape: (0,0), (10,3.5), (8,0), (10,-3.5).
  head.points = {tip,
                 {tip.x + ux * b + nx * half, tip.y + uy * b + ny * half},
                 {tip.x + ux * a, tip.y + uy * a},
                 {tip.x + ux * b - nx * half, tip.y + uy * b - ny * half}};
  shapes.push_back(head);
  // The line is shortened to the neck (8,0 in the example) so its own end does not show past the
  // head.
  return {tip.x + ux * a, tip.y + uy * a};
}

// Longer lines get evenly shared advances: measuring every prefix costs one call per character.
constexpr size_t kMeasuredLineLength = 400;

// With no coordinates the shape's kind is left unset, which the caller takes as an item to drop.
void ReadText(CanvasReader& r, const std::string& id, Look look, Shape& shape) {
  std::vector<PointF> at = r.Coords(id);
  if (at.empty()) return;
  shape.kind = ShapeKind::Text;
  shape.points = {at[0]};
  shape.fill = r.Colour(r.Drawn(id, look, "fill"));
  shape.fillStipple = r.StippleOf(r.Drawn(id, look, "stipple"));
  std::string font = r.Get(id, "-font");
  Tcl_Interp* interp = r.interp();
  // font actual answers with option/value pairs, walked two at a time; options not listed keep the
  // shape's defaults.
  std::vector<std::string> actual = r.SplitTclList(EvalWords(interp, {"font", "actual", font}));
  // Used when font actual reports no usable -size.
  double size = 12;
  for (size_t i = 0; i + 1 < actual.size(); i += 2) {
    const std::string& key = actual[i];
    const std::string& value = actual[i + 1];
    if (key == "-family")
      shape.family = value;
    else if (key == "-size")
      size = CanvasReader::Number(value, 12);
    else if (key == "-weight")
      shape.weight = value == "bold" ? 700 : 400;
    else if (key == "-slant")
      shape.italic = value == "italic";
    else if (key == "-underline")
      shape.underline = value == "1";
    else if (key == "-overstrike")
      shape.overstrike = value == "1";
  }
  // Positive sizes are points, negative ones pixels.
  double scaling = CanvasReader::Number(EvalWords(interp, {"tk", "scaling", "-displayof", r.path()}), 1.0);
  // tk scaling is pixels per point. Example: size 10 at scaling 1.333 gives 13.33 pixels; size -16
  // gives 16 pixels.
  shape.pixelSize = size < 0 ? -size : size * scaling;
  double linespace =
      CanvasReader::Number(EvalWords(interp, {"font", "metrics", font, "-linespace"}), shape.pixelSize * 1.2);
  shape.angle = CanvasReader::Number(r.Get(id, "-angle"), 0);
  // For text items -width is the wrap length in canvas units; 0 or non-numeric means no wrapping.
  double wrap = CanvasReader::Number(r.Get(id, "-width"), 0);

  // Lines as the canvas breaks them: at newlines, and at blanks where a
  // wrap length is set.
  std::string text = r.Get(id, "-text");
  std::vector<std::string> lines;
  size_t start = 0;
  // Splits at each '\n'; a trailing newline yields a final empty line and empty text yields one
  // empty line.
  while (true) {
    size_t nl = text.find('\n', start);
    std::string paragraph = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (wrap > 0) {
      std::string current;
      size_t pos = 0;
      // Words are split at single spaces, so runs of spaces keep empty words that still add their
      // spaces. Example: "a b" too wide for the wrap gives lines "a" and "b".
      while (pos <= paragraph.size()) {
        size_t blank = paragraph.find(' ', pos);
        std::string word = paragraph.substr(pos, blank == std::string::npos ? std::string::npos : blank - pos);
        std::string candidate = current.empty() ? word : current + " " + word;
        // The first word of a line is never measured, so a word wider than the wrap length stays
        // whole on a line of its own; each further word costs one font measure.
        if (!current.empty() && CanvasReader::Number(EvalWords(interp, {"font", "measure", font, candidate})) > wrap) {
          lines.push_back(current);
          current = word;
        } else {
          current = candidate;
        }
        if (blank == std::string::npos) break;
        pos = blank + 1;
      }
      lines.push_back(current);
    } else {
      lines.push_back(paragraph);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  std::vector<double> widths;
  double widest = 0;
  for (const std::string& line : lines) {
    widths.push_back(CanvasReader::Number(EvalWords(interp, {"font", "measure", font, line})));
    widest = std::max(widest, widths.back());
  }
  double blockWidth = wrap > 0 ? std::max(widest, 0.0) : widest;
  // Each line takes one linespace; the block's height is their sum.
  double height = linespace * static_cast<double>(lines.size());
  // The anchor names a side or corner (n, ne, ..., nw) or "center", whose
  // own letters name none.
  std::string anchor = r.Get(id, "-anchor");
  // "center" is cleared because its letters n and e would otherwise move the block.
  if (anchor == "center") anchor.clear();
  // The block is centred on the point unless the anchor's letters pin an edge. Example: anchor
  // "se" at (100,50) with a 60×30 block gives left 40, top 20.
  double left = at[0].x - blockWidth / 2, top = at[0].y - height / 2;
  if (anchor.find('w') != std::string::npos) left = at[0].x;
  if (anchor.find('e') != std::string::npos) left = at[0].x - blockWidth;
  if (anchor.find('n') != std::string::npos) top = at[0].y;
  if (anchor.find('s') != std::string::npos) top = at[0].y - height;
  std::string justify = r.Get(id, "-justify");
  for (size_t i = 0; i < lines.size(); ++i) {
    double x = left;
    // Lines are placed within the block's width; any justify value other than center or right
    // leaves them at the left edge.
    if (justify == "center")
      x += (blockWidth - widths[i]) / 2;
    else if (justify == "right")
      x += blockWidth - widths[i];
    // x and y are the top-left of the line's box; prefixWidths starts empty.
    TextLine line{x, top + linespace * static_cast<double>(i), lines[i], widths[i], {}};
    // Character advances for metafile readers, measured as the canvas measures them.
    if (lines[i].size() <= kMeasuredLineLength) {
      // One entry per UTF-8 character: the width of the text up to and including it. Continuation
      // bytes (10xxxxxx) are passed over, so "héllo", six bytes, gets five entries. The 400 limit
      // counts bytes.
      for (size_t end = 0; end < lines[i].size();) {
        ++end;
        while (end < lines[i].size() && (static_cast<unsigned char>(lines[i][end]) & 0xC0) == 0x80) ++end;
        line.prefixWidths.push_back(CanvasReader::Number(
            EvalWords(interp, {"font", "measure", font, std::string_view(lines[i]).substr(0, end)})));
      }
    }
    shape.lines.push_back(std::move(line));
  }
}

// The picture of the canvas window's rectangle (x, y, w, h), in window
// pixels; empty when the window cannot be read.
std::vector<std::uint32_t> GrabWindow(Tk_Window window, int x, int y, int w, int h) {
  // An X error or a failed read gives null and so an empty vector; the caller keeps the rectangle
  // within the window.
  std::vector<std::uint32_t> pixels;
  Display* display = Tk_Display(window);
  Tk_ErrorHandler handler = Tk_CreateErrorHandler(display, -1, -1, -1, IgnoreXError, nullptr);
  XImage* image = XGetImage(display, Tk_WindowId(window), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                            AllPlanes, ZPixmap);
  Tk_DeleteErrorHandler(handler);
  if (image == nullptr) return pixels;
  Visual* visual = Tk_Visual(window);
  // Scales a pixel's field under `mask` to 0..255. Example: mask 0xF800 gives shift 11 and a
  // largest value of 31, so field 31 becomes 255. A zero mask gives 0 for that channel.
  auto channel = [](unsigned long pixel, unsigned long mask) -> unsigned {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    unsigned long max = mask >> shift;
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / max);
  };
  pixels.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      unsigned long p = XGetPixel(image, col, row);
      unsigned rgb =
          (channel(p, visual->red_mask) << 16) | (channel(p, visual->green_mask) << 8) | channel(p, visual->blue_mask);
      // Row-major, each pixel 0xFFRRGGBB with full alpha.
      pixels.push_back(0xFF000000u | rgb);
    }
  }
  XDestroyImage(image);
  return pixels;
}

}  // namespace

void ScreenDpi(Tcl_Interp* interp, const std::string& path, double& dpiX, double& dpiY) {
  double w = CanvasReader::Number(EvalWords(interp, {"winfo", "screenwidth", path}));
  double wmm = CanvasReader::Number(EvalWords(interp, {"winfo", "screenmmwidth", path}));
  double h = CanvasReader::Number(EvalWords(interp, {"winfo", "screenheight", path}));
  double hmm = CanvasReader::Number(EvalWords(interp, {"winfo", "screenmmheight", path}));
  // Pixels per millimetre times 25.4. Example: 1920 pixels across 508 mm gives 96. When Tk reports
  // no millimetre size, 96 is used.
  dpiX = wmm > 0 ? w / wmm * 25.4 : 96;
  dpiY = hmm > 0 ? h / hmm * 25.4 : 96;
}

CanvasScene ReadCanvasScene(Tcl_Interp* interp, const std::string& path, int& skipped) {
  CanvasReader r(interp, path);
  CanvasScene result;
  // The count is reset on every call, so it covers this reading only.
  skipped = 0;
  // The window's own size when it is shown, else the size it asks for.
  int width = static_cast<int>(CanvasReader::Number(EvalWords(interp, {"winfo", "width", path})));
  int height = static_cast<int>(CanvasReader::Number(EvalWords(interp, {"winfo", "height", path})));
  // An unmapped canvas has no laid-out size, so the size it requests is used instead.
  if (EvalWords(interp, {"winfo", "ismapped", path}) != "1") {
    width = static_cast<int>(CanvasReader::Number(EvalWords(interp, {"winfo", "reqwidth", path})));
    height = static_cast<int>(CanvasReader::Number(EvalWords(interp, {"winfo", "reqheight", path})));
  }
  // Neither side of the scene is ever below 1 pixel.
  result.scene.width = std::max(1, width);
  result.scene.height = std::max(1, height);
  // Items whose own -state is empty take the canvas's state below.
  std::string canvasState = EvalWords(interp, {path, "cget", "-state"});
  if (auto background = r.Colour(EvalWords(interp, {path, "cget", "-background"})))
    result.scene.background = *background;
  // The item under the mouse, drawn with its -active options.
  std::vector<std::string> current = r.List({path, "find", "withtag", "current"});
  // Pending redraws are flushed at most once per reading, before the first screen read.
  bool grabbed = false;

  // Items come in stacking order, lowest first; shapes are appended in that order, each line
  // followed by its arrowheads.
  for (const std::string& id : r.List({path, "find", "all"})) {
    std::vector<std::string> box = r.List({path, "bbox", id});
    // Bounds are taken before the hidden check, so hidden items with a bounding box count too;
    // items without one leave maxX and maxY alone.
    if (box.size() == 4) {
      // Held within an int: the page count is worked out from them.
      auto edge = [](const std::string& v) { return static_cast<int>(std::clamp(CanvasReader::Number(v), 0.0, 2e9)); };
      result.maxX = std::max(result.maxX, edge(box[0]));
      result.maxY = std::max(result.maxY, edge(box[1]));
    }
    std::string state = r.Get(id, "-state");
    if (state.empty()) state = canvasState;
    if (state == "hidden") continue;
    // The current item is drawn active even when it is disabled; a disabled state applies only to
    // other items.
    const Look look = !current.empty() && current[0] == id ? Look::Active
                      : state == "disabled"                ? Look::Disabled
                                                           : Look::Normal;
    std::string type = EvalWords(interp, {path, "type", id});
    Shape shape;
    std::vector<Shape> extra;
    if (type == "line") {
      shape.kind = ShapeKind::Polyline;
      shape.points = r.Coords(id);
      shape.outline = r.Colour(r.Drawn(id, look, "fill"));
      shape.width = r.OutlineWidth(id, look);
      r.ReadDash(id, look, shape.width, shape);
      shape.outlineStipple = r.StippleOf(r.Drawn(id, look, "stipple"));
      shape.join = JoinStyle(r.Get(id, "-joinstyle"));
      // Smoothing comes before the arrowheads, so heads sit on the smoothed ends.
      if (r.Truthy(r.Get(id, "-smooth")))
        shape.points =
            Smooth(shape.points, false, static_cast<int>(CanvasReader::Number(r.Get(id, "-splinesteps"), 12)));
      std::string arrow = r.Get(id, "-arrow");
      // A line with arrowheads keeps butt ends whatever its -capstyle.
      const bool arrows = arrow != "none" && !arrow.empty();
      shape.cap = arrows ? LineCap::Butt : CapStyle(r.Get(id, "-capstyle"));
      // Heads need a line colour and at least two points; p[1] and p[size-2] give each end's
      // direction.
      if (shape.outline && shape.points.size() >= 2 && arrows) {
        std::vector<double> arrowShape;
        for (const std::string& v : r.SplitTclList(r.Get(id, "-arrowshape")))
          arrowShape.push_back(CanvasReader::Number(v));
        auto& p = shape.points;
        // On a two-point line with "both", the first head moves p[0] to its neck; that point stays
        // on the same line, so the second head's direction does not change.
        if (arrow == "first" || arrow == "both") p.front() = Arrowhead(extra, p.front(), p[1], shape, arrowShape);
        if (arrow == "last" || arrow == "both")
          p.back() = Arrowhead(extra, p.back(), p[p.size() - 2], shape, arrowShape);
      }
    } else if (type == "rectangle" || type == "oval" || type == "arc") {
      shape.kind = type == "rectangle" ? ShapeKind::Rectangle : type == "oval" ? ShapeKind::Oval : ShapeKind::Arc;
      shape.points = r.Coords(id);
      // Rectangles, ovals and arcs need two corner points; fewer and the item is dropped.
      if (shape.points.size() < 2) continue;
      shape.fill = r.Colour(r.Drawn(id, look, "fill"));
      shape.outline = r.Colour(r.Drawn(id, look, "outline"));
      shape.width = r.OutlineWidth(id, look);
      r.ReadDash(id, look, shape.width, shape);
      shape.fillStipple = r.StippleOf(r.Drawn(id, look, "stipple"));
      shape.outlineStipple = r.StippleOf(r.Drawn(id, look, "outlinestipple"));
      // The canvas outlines rectangles and ovals with projecting ends
      // (seen at dashes), arcs with butt ends; corners are mitred.
      shape.cap = type == "arc" ? LineCap::Butt : LineCap::Projecting;
      shape.join = LineJoin::Miter;
      if (type == "arc") {
        shape.start = CanvasReader::Number(r.Get(id, "-start"), 0);
        // An -extent that is not a number is taken as 90 degrees; any -style other than arc or
        // chord is a pieslice.
        shape.extent = CanvasReader::Number(r.Get(id, "-extent"), 90);
        std::string style = r.Get(id, "-style");
        shape.arcStyle = style == "arc" ? ArcStyle::Arc : style == "chord" ? ArcStyle::Chord : ArcStyle::Pieslice;
        // The arc style draws only the curved outline, so any fill is dropped.
        if (shape.arcStyle == ArcStyle::Arc) shape.fill.reset();
      }
    } else if (type == "polygon") {
      shape.kind = ShapeKind::Polygon;
      shape.points = r.Coords(id);
      shape.fill = r.Colour(r.Drawn(id, look, "fill"));
      shape.outline = r.Colour(r.Drawn(id, look, "outline"));
      shape.width = r.OutlineWidth(id, look);
      r.ReadDash(id, look, shape.width, shape);
      shape.fillStipple = r.StippleOf(r.Drawn(id, look, "stipple"));
      shape.outlineStipple = r.StippleOf(r.Drawn(id, look, "outlinestipple"));
      shape.cap = LineCap::Round;
      shape.join = JoinStyle(r.Get(id, "-joinstyle"));
      if (r.Truthy(r.Get(id, "-smooth")))
        shape.points =
            Smooth(shape.points, true, static_cast<int>(CanvasReader::Number(r.Get(id, "-splinesteps"), 12)));
    } else if (type == "text") {
      ReadText(r, id, look, shape);
      // A text item without coordinates is dropped.
      if (shape.kind != ShapeKind::Text) continue;
    } else {
      // Images, bitmaps, embedded windows and item types of other extensions:
      // the pixels the canvas shows of them.
      if (box.size() != 4) continue;
      Tk_Window window = Tk_NameToWindow(interp, path.c_str(), Tk_MainWindow(interp));
      Tcl_ResetResult(interp);
      // A canvas that is not a window or not viewable cannot be read; the item is counted in
      // `skipped`.
      if (window == nullptr || EvalWords(interp, {"winfo", "viewable", path}) != "1") {
        ++skipped;
        continue;
      }
      if (!grabbed) {
        // Draws pending changes so the screen shows the items as they are now.
        EvalWords(interp, {"update", "idletasks"});
        grabbed = true;
      }
      // canvasx 0 is the canvas coordinate at the window's left edge. Example: scrolled 100 to the
      // right, an item at canvas x 150 lies at window x 50.
      double originX = CanvasReader::Number(EvalWords(interp, {path, "canvasx", "0"}));
      double originY = CanvasReader::Number(EvalWords(interp, {path, "canvasy", "0"}));
      int x0 = static_cast<int>(CanvasReader::Number(box[0]) - originX);
      int y0 = static_cast<int>(CanvasReader::Number(box[1]) - originY);
      int x1 = static_cast<int>(CanvasReader::Number(box[2]) - originX);
      int y1 = static_cast<int>(CanvasReader::Number(box[3]) - originY);
      x0 = std::max(x0, 0);
      y0 = std::max(y0, 0);
      // The box is clipped to the window; an item wholly outside it is counted as skipped.
      x1 = std::min(x1, Tk_Width(window));
      y1 = std::min(y1, Tk_Height(window));
      if (x1 <= x0 || y1 <= y0) {
        ++skipped;
        continue;
      }
      shape.kind = ShapeKind::Image;
      shape.pixels = GrabWindow(window, x0, y0, x1 - x0, y1 - y0);
      if (shape.pixels.empty()) {
        ++skipped;
        continue;
      }
      shape.imageWidth = x1 - x0;
      shape.imageHeight = y1 - y0;
      // Stored back in canvas coordinates, like the vector shapes.
      shape.points = {{x0 + originX, y0 + originY}};
    }
    result.scene.shapes.push_back(std::move(shape));
    // Arrowheads go after their line so they are drawn over it.
    for (Shape& head : extra) result.scene.shapes.push_back(std::move(head));
  }
  // Leaves the interpreter result empty after all the commands run above.
  Tcl_ResetResult(interp);
  return result;
}

}  // namespace inkwell
