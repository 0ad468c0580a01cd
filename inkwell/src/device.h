// The printing layer every Inkwell command draws through: a page device in
// printer pixels with fonts, text measuring, clipped text and lines.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;

namespace inkwell {

struct DeviceMetrics {
  float pixelsX = 0, pixelsY = 0;
  float millimetresX = 0, millimetresY = 0;
  float dpiX = 0, dpiY = 0;
  float inchesX = 0, inchesY = 0;
  float aspect = 0;
};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct Size {
  int cx = 0, cy = 0;
};

// A font as a printer context is asked for it: a positive height is the cell
// height in pixels, a negative one the character (em) height, 0 the default.
struct FontSpec {
  std::string face;
  int height = 0;
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
};

class DeviceFont {
 public:
  virtual ~DeviceFont() = default;
};

class PrintDevice {
 public:
  virtual ~PrintDevice() = default;

  virtual DeviceMetrics Measure() const = 0;
  virtual void StartDocument(std::string_view name) = 0;
  virtual void StartPage() = 0;
  virtual void EndPage() = 0;
  // Finishes the document; returns an error text when it could not be written.
  virtual std::string EndDocument() = 0;

  virtual std::unique_ptr<DeviceFont> CreateFont(const FontSpec& spec) = 0;
  // Logical extent of a UTF-8 text: advance width and line height.
  virtual Size MeasureText(const DeviceFont& font, std::string_view text) = 0;
  // For each character of `text`, the advance width of the text up to and
  // including it, from one layout of the whole text.
  virtual std::vector<int> PrefixWidths(const DeviceFont& font, std::string_view text) = 0;
  virtual int AverageCharWidth(const DeviceFont& font) = 0;
  // Draws `text` with its top-left corner at (x, y), clipped to `clip`, on a
  // transparent background.
  virtual void DrawText(const DeviceFont& font, const Rect& clip, int x, int y, std::string_view text,
                        unsigned rgb) = 0;
  // A solid line one pixel wide.
  virtual void DrawLine(int x0, int y0, int x1, int y1, unsigned rgb) = 0;

  // Whether the device can draw a picture scaled into a rectangle.
  virtual bool CanStretchBitmaps() const { return false; }
  // Draws a picture of width × height pixels (0xRRGGBB, top row first)
  // stretched into `dest`.
  virtual void DrawImage(const Rect& /*dest*/, int /*width*/, int /*height*/, const std::vector<unsigned>& /*rgb*/) {}

  // The Cairo context drawing the page in device units, for vector pictures;
  // none on a device without one.
  virtual cairo_t* CairoContext() { return nullptr; }
};

enum class SurfaceKind { Pdf, PostScript };

struct PageSize {
  double widthMillimetres = 210;  // A4
  double heightMillimetres = 297;
};

// A device writing a PDF or PostScript file whose device units are pixels
// at `dpi` dots per inch.
std::unique_ptr<PrintDevice> CreateFileDevice(const std::string& path, SurfaceKind kind, PageSize page, int dpi = 300);

// The face Pango is asked for: Windows face names get a family of the same
// metrics class after them, so they fall back to an installed font.
std::string FontFamilyFor(std::string_view face);

}  // namespace inkwell
