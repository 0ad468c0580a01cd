// Enhanced and plain metafile records for canvas shapes, written byte by
// byte in little-endian order.
#include "metafile_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "metafile_format.h"
#include "utf8.h"

namespace inkwell {
namespace {

// Grows a little-endian byte buffer for both writers. Records are laid out by appending fields in
// order and then patching lengths into places reserved earlier, so every patch offset must already
// lie inside the buffer.
class Bytes {
 public:
  // Writes the low byte first; bits above the sixteenth are dropped, so callers pass values that
  // already fit in 16 bits.
  void U16(unsigned v) {
    data_.push_back(static_cast<std::uint8_t>(v & 0xFF));
    data_.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void I32(int v) { U32(static_cast<std::uint32_t>(v)); }
  // Values outside the signed 16-bit range are clamped rather than wrapped, then stored as two's
  // complement: -1 becomes 0xFFFF and 40000 becomes 0x7FFF.
  void I16(int v) { U16(static_cast<unsigned>(std::clamp(v, -32768, 32767)) & 0xFFFF); }
  // Copies the float's bit pattern unchanged, which is what the record's floating-point fields
  // hold.
  void F32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U32(bits);
  }
  void Raw(const std::vector<std::uint8_t>& bytes) { data_.insert(data_.end(), bytes.begin(), bytes.end()); }
  // Appends zero bytes until the size is a multiple; data already aligned gets nothing.
  void PadTo(size_t multiple) {
    while (data_.size() % multiple != 0) data_.push_back(0);
  }
  size_t size() const { return data_.size(); }
  // Overwrites four bytes at `at`, low byte first; used to fill in sizes and counts once they are
  // known.
  void PatchU32(size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) data_[at + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
  }
  void PatchU16(size_t at, unsigned v) {
    data_[at] = static_cast<std::uint8_t>(v & 0xFF);
    data_[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  }
  // Each caller in this file moves the finished buffer out through this as its last step, so no
  // copy is made.
  std::vector<std::uint8_t>& data() { return data_; }

 private:
  std::vector<std::uint8_t> data_;
};

// Halves round upwards (2.5 to 3, -2.5 to -2), and the result is clamped to ±1e9 so the conversion
// to int stays in range for any large coordinate.
int Round(double v) {
  double r = std::floor(v + 0.5);
  return static_cast<int>(std::clamp(r, -1e9, 1e9));
}

// The writer's reading of UTF-8: a malformed byte stands for itself, and a
// lead byte 0xF8-0xFF starts four bytes, as it always has in these files.
std::vector<char32_t> CodePoints(std::string_view text) { return Utf8CodePoints(text, Utf8HighLeads::FourByte); }

// Code points from U+10000 up become a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving
// 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
std::vector<std::uint16_t> Utf16(std::string_view text) {
  std::vector<std::uint16_t> out;
  for (char32_t cp : CodePoints(text)) {
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<std::uint16_t>(cp));
    }
  }
  return out;
}

// Advance of each UTF-16 unit: from the measured widths of the line's
// prefixes, else the line's width shared out evenly.
std::vector<int> Advances(const TextLine& line, std::string_view text, size_t units, double pixelSize) {
  // Every unit starts at 0.6 of the pixel size; that advance stays when neither source below
  // applies, or when the prefix widths run out before the units do.
  std::vector<int> dx(units, Round(pixelSize * 0.6));
  std::vector<char32_t> characters = CodePoints(text);
  // Prefix widths are used only when there is exactly one per code point. Each advance is a
  // difference of rounded cumulative widths, so rounding errors do not add up along the line.
  if (!line.prefixWidths.empty() && line.prefixWidths.size() == characters.size()) {
    size_t unit = 0;
    double before = 0;
    for (size_t i = 0; i < characters.size() && unit < units; ++i) {
      dx[unit++] = Round(line.prefixWidths[i]) - Round(before);
      // The second half of a surrogate pair takes no room of its own.
      if (characters[i] >= 0x10000 && unit < units) dx[unit++] = 0;
      before = line.prefixWidths[i];
    }
    return dx;
  }
  // Even split of the rounded width: unit k gets total*(k+1)/n - total*k/n. A width of 10 over 3
  // units gives 3, 3 and 4, which sum to exactly 10.
  if (line.width > 0 && units > 0) {
    long long total = Round(line.width), n = static_cast<long long>(units);
    for (size_t i = 0; i < units; ++i) {
      long long k = static_cast<long long>(i);
      dx[i] = static_cast<int>(total * (k + 1) / n - total * k / n);
    }
  }
  return dx;
}

struct Box {
  int left, top, right, bottom;
};

// The first two points are opposite corners in either order. Each caller's shape has passed
// Drawable, which ensures there are two points.
Box BoxOf(const Shape& shape) {
  const PointF& a = shape.points[0];
  const PointF& b = shape.points[1];
  return {Round(std::min(a.x, b.x)), Round(std::min(a.y, b.y)), Round(std::max(a.x, b.x)), Round(std::max(a.y, b.y))};
}

// An arc item as both metafile kinds record it: its bounding box and the
// start and end points, counter-clockwise from start to end.
struct ArcGeometry {
  Box box;
  bool filled;
  PointF start, end;
};

// A negative extent is swapped so start to end always runs counter-clockwise: start 90 with extent
// -45 gives from 45 and to 90. Every style except a plain arc counts as filled.
ArcGeometry ArcOf(const Shape& shape) {
  double from = shape.start, to = shape.start + shape.extent;
  if (shape.extent < 0) std::swap(from, to);
  const PointF& a = shape.points[0];
  const PointF& b = shape.points[1];
  return {BoxOf(shape), shape.arcStyle != ArcStyle::Arc, ArcPoint(a.x, a.y, b.x, b.y, from),
          ArcPoint(a.x, a.y, b.x, b.y, to)};
}

// The top-left corner of a text line after the item's rotation.
PointF RotatedOrigin(const Shape& shape, const TextLine& line) {
  // The line's offset from the anchor (the first point) is rotated by the item's angle in degrees.
  // At 90 degrees, an offset of 10 to the right lands 10 above the anchor.
  const PointF& anchor = shape.points[0];
  double radians = shape.angle * M_PI / 180.0;
  double dx = line.x - anchor.x, dy = line.y - anchor.y;
  // Counter-clockwise on screen, where y grows downwards.
  return {anchor.x + dx * std::cos(radians) + dy * std::sin(radians),
          anchor.y - dx * std::sin(radians) + dy * std::cos(radians)};
}

// Both writers apply this check before recording a shape, so later code may index points[0] and
// points[1] and dereference the colours checked here. A polyline without an outline colour and a
// text without a fill colour are left out.
bool Drawable(const Shape& shape) {
  switch (shape.kind) {
    case ShapeKind::Polyline: return shape.points.size() >= 2 && shape.outline.has_value();
    case ShapeKind::Polygon: return shape.points.size() >= 2;
    case ShapeKind::Rectangle:
    case ShapeKind::Oval:
    case ShapeKind::Arc: return shape.points.size() >= 2;
    case ShapeKind::Text: return !shape.points.empty() && shape.fill.has_value();
    // An image also needs exactly width × height pixels, one 32-bit value each.
    case ShapeKind::Image:
      return !shape.points.empty() && shape.imageWidth > 0 && shape.imageHeight > 0 &&
             shape.pixels.size() == static_cast<size_t>(shape.imageWidth) * static_cast<size_t>(shape.imageHeight);
  }
  return false;
}

// A bottom-up 24-bit DIB (header and rows) of an image composed on white.
void AppendDib(Bytes& out, const Shape& shape) {
  // Rows are padded to a multiple of four bytes: a width of 5 takes 15 bytes, stored in 16.
  int w = shape.imageWidth, h = shape.imageHeight;
  size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~static_cast<size_t>(3);
  // The 40-byte header: its size, the width, a positive height (bottom-up), one plane, 24 bits, no
  // compression, the image size, the resolution and two zero palette counts.
  out.U32(40);
  out.I32(w);
  out.I32(h);
  out.U16(1);
  out.U16(24);
  out.U32(kBitmapRgb);
  out.U32(static_cast<std::uint32_t>(stride * static_cast<size_t>(h)));
  out.I32(3780);  // 96 dots per inch, in pixels per metre
  out.I32(3780);
  out.U32(0);
  out.U32(0);
  std::vector<std::uint8_t> row(stride, 0);
  // The last pixel row goes first, because a positive height means bottom-up.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = shape.pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
      // The top byte is alpha. Each channel is blended over white with rounding, so alpha 0 gives
      // 255 and alpha 255 keeps the channel as it is.
      unsigned a = p >> 24;
      auto over = [a](unsigned c) { return static_cast<std::uint8_t>((c * a + 255 * (255 - a) + 127) / 255); };
      // The low byte of each pixel is stored first, in the DIB's blue position, then the second
      // and third bytes.
      row[static_cast<size_t>(x) * 3 + 0] = over(p & 0xFF);
      row[static_cast<size_t>(x) * 3 + 1] = over((p >> 8) & 0xFF);
      row[static_cast<size_t>(x) * 3 + 2] = over((p >> 16) & 0xFF);
    }
    out.Raw(row);
  }
}

// Must match what AppendDib writes (the 40-byte header plus the padded rows), because both writers
// put this size in the record before the DIB bytes.
size_t DibSize(const Shape& shape) {
  size_t stride = (static_cast<size_t>(shape.imageWidth) * 3 + 3) & ~static_cast<size_t>(3);
  return 40 + stride * static_cast<size_t>(shape.imageHeight);
}

// A 1-bit DIB of a stipple (header, two colours, bottom-up rows): set bits
// in `colour`, the others in `background`. The formats' pattern brushes
// paint both, so the gaps take the canvas's colour.
std::vector<std::uint8_t> StippleDib(const Stipple& stipple, unsigned colour, unsigned background) {
  // Header, colour table and bits come out as one block. The writers split it at 48 bytes: 40 for
  // the header and 8 for the two colours.
  Bytes out;
  const int w = stipple.width, h = stipple.height;
  // One bit per pixel, with rows padded to 32 bits: widths 1 to 32 take 4 bytes, and a width of 33
  // takes 8.
  const size_t stride = ((static_cast<size_t>(w) + 31) / 32) * 4;
  out.U32(40);
  out.I32(w);
  out.I32(h);
  out.U16(1);
  out.U16(1);
  out.U32(kBitmapRgb);
  out.U32(static_cast<std::uint32_t>(stride * static_cast<size_t>(h)));
  out.I32(3780);
  out.I32(3780);
  out.U32(2);
  out.U32(0);
  // Entry 0 is the background and entry 1 the colour, so a set bit picks the stipple's colour.
  // Each entry is blue, green, red, then a zero byte.
  for (unsigned rgb : {background, colour}) {
    out.Raw({static_cast<std::uint8_t>(rgb & 0xFF), static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
             static_cast<std::uint8_t>((rgb >> 16) & 0xFF), 0});
  }
  for (int y = h - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(stride, 0);
    for (int x = 0; x < w; ++x) {
      // The leftmost pixel is the highest bit of its byte: x = 9 sets 0x40 in byte 1.
      if (stipple.bits[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)])
        row[static_cast<size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    out.Raw(row);
  }
  return std::move(out.data());
}

// A stipple is used only if its bit count matches its size; otherwise the shape falls back to a
// solid pen or brush.
bool UsableStipple(const std::shared_ptr<const Stipple>& stipple) {
  return stipple && stipple->width > 0 && stipple->height > 0 &&
         stipple->bits.size() == static_cast<size_t>(stipple->width) * static_cast<size_t>(stipple->height);
}

// The ends and corners of a pen, the same in both formats.
std::uint32_t CapAndJoin(const Shape& shape) {
  // Any cap other than butt or projecting becomes round, and any join other than miter or bevel
  // becomes round.
  std::uint32_t flags = shape.cap == LineCap::Butt         ? kPenEndCapFlat
                        : shape.cap == LineCap::Projecting ? kPenEndCapSquare
                                                           : kPenEndCapRound;
  flags |= shape.join == LineJoin::Miter   ? kPenJoinMiter
           : shape.join == LineJoin::Bevel ? kPenJoinBevel
                                           : kPenJoinRound;
  return flags;
}

// The most entries a pen's user style may have.
constexpr size_t kMaxStyleEntries = 16;

// The dash as style entries in canvas pixels: an odd count doubled, as the
// canvas repeats it; at most kMaxStyleEntries.
std::vector<std::uint32_t> StyleEntries(const std::vector<double>& dash) {
  // An odd count is written twice so that dashes and gaps alternate over a whole period: {4, 2, 1}
  // becomes {4, 2, 1, 4, 2, 1}. Each entry is at least one pixel, and a list longer than 16 loses
  // its tail.
  std::vector<std::uint32_t> entries;
  for (int pass = 0; pass < (dash.size() % 2 ? 2 : 1); ++pass)
    for (double d : dash) entries.push_back(static_cast<std::uint32_t>(std::max(1, Round(d))));
  if (entries.size() > kMaxStyleEntries) entries.resize(kMaxStyleEntries);
  return entries;
}

// The plain format's nearest fixed style (it has no pattern of its own) by
// the dashes in a period: one long dash, one short (no longer than its
// gap), a dash and a dot, a dash and two dots.
PenStyle NearestPenStyle(const std::vector<double>& dash) {
  // An empty dash is a solid line. Otherwise the period is doubled for odd counts, as in
  // StyleEntries, and its dashes are counted. {3} gives {3, 3}: one dash no longer than its gap,
  // so Dot. {6, 2} gives Dash, two dashes give DashDot, and three or more give DashDotDot.
  if (dash.empty()) return PenStyle::Solid;
  std::vector<double> period = dash;
  if (period.size() % 2) period.insert(period.end(), dash.begin(), dash.end());
  const size_t dashes = period.size() / 2;
  if (dashes == 1) return period[0] <= period[1] ? PenStyle::Dot : PenStyle::Dash;
  return dashes == 2 ? PenStyle::DashDot : PenStyle::DashDotDot;
}

// ---- Enhanced metafile ----

constexpr std::uint32_t kNullBrush = StockObjectIndex(StockObject::NullBrush);
constexpr std::uint32_t kNullPen = StockObjectIndex(StockObject::NullPen);
// Handle-table indices reused for every shape; each is deleted before the next shape creates it
// again.
constexpr std::uint32_t kPenSlot = 1, kBrushSlot = 2, kFontSlot = 3;

// Builds an enhanced metafile as a sequence of records, each opened with Begin and closed with
// End. start_ holds a single open record, so records must not be nested.
class EmfWriter {
 public:
  // The size field stays zero until End patches it.
  void Begin(EmfRecordType type) {
    start_ = out_.size();
    out_.U32(ToValue(type));
    out_.U32(0);
  }
  // Pads the record to four bytes, writes its full length (padding included) into the second
  // field, and counts the record for the header.
  void End() {
    out_.PadTo(4);
    out_.PatchU32(start_ + 4, static_cast<std::uint32_t>(out_.size() - start_));
    ++records_;
  }
  // A record with one 32-bit parameter, as used for selects, deletes and modes.
  void Simple(EmfRecordType type, std::uint32_t value) {
    Begin(type);
    out_.U32(value);
    End();
  }
  void Bounds(int l, int t, int r, int b) {
    out_.I32(l);
    out_.I32(t);
    out_.I32(r);
    out_.I32(b);
  }
  explicit EmfWriter(unsigned background) : background_(background) {}

  // A geometric pen with the item's ends and corners, its dash as a user
  // style (the format keeps no offset into it), a stippled outline as a pen
  // of the stipple's pattern; a pattern brush for a stippled fill.
  void SelectTools(const Shape& shape, bool filled) {
    // An outline stipple counts only when there is an outline colour as well. Without an outline,
    // no style entries are written.
    const bool stippled = shape.outline && UsableStipple(shape.outlineStipple);
    const std::vector<std::uint32_t> entries = shape.outline ? StyleEntries(shape.dash) : std::vector<std::uint32_t>{};
    const std::vector<std::uint8_t> dib =
        stippled ? StippleDib(*shape.outlineStipple, *shape.outline, background_) : std::vector<std::uint8_t>{};
    Begin(EmfRecordType::ExtCreatePen);
    out_.U32(kPenSlot);
    // The pen record's fixed part is 13 32-bit fields (52 bytes), then the style entries, so the
    // pattern DIB begins right after them. With four entries it starts at 68, and its bits at 116.
    const std::uint32_t patternAt = 52 + static_cast<std::uint32_t>(entries.size()) * 4;
    const std::uint32_t headerSize = stippled ? 48 : 0;
    out_.U32(stippled ? patternAt : 0);
    out_.U32(headerSize);
    out_.U32(stippled ? patternAt + headerSize : 0);
    // All four offset and size fields are zero when the pen has no pattern.
    out_.U32(stippled ? static_cast<std::uint32_t>(dib.size()) - headerSize : 0);
    std::uint32_t style = kPenGeometric | CapAndJoin(shape);
    style |= ToValue(!shape.outline ? PenStyle::Null : entries.empty() ? PenStyle::Solid : PenStyle::UserStyle);
    out_.U32(style);
    // The width is rounded and is at least one canvas pixel.
    out_.U32(static_cast<std::uint32_t>(std::max(1, Round(shape.width))));
    out_.U32(ToValue(!shape.outline ? BrushStyle::Null : stippled ? BrushStyle::DibPatternPt : BrushStyle::Solid));
    out_.U32(ColorRef(shape.outline.value_or(0)));
    out_.U32(kDibRgbColors);  // the pattern's colours are its own
    out_.U32(static_cast<std::uint32_t>(entries.size()));
    for (std::uint32_t e : entries) out_.U32(e);
    out_.Raw(dib);
    End();
    Simple(EmfRecordType::SelectObject, kPenSlot);
    // A fill stipple also needs a fill colour. The brush takes slot 2 in either creating branch,
    // and ReleaseTools deletes slot 2 under the same condition (filled with a fill colour).
    if (filled && shape.fill && UsableStipple(shape.fillStipple)) {
      const std::vector<std::uint8_t> pattern = StippleDib(*shape.fillStipple, *shape.fill, background_);
      Begin(EmfRecordType::CreateDibPatternBrushPt);
      out_.U32(kBrushSlot);
      out_.U32(kDibRgbColors);
      // The brush record's fixed part is eight 32-bit fields (32 bytes). The DIB header and
      // colours (48 bytes) follow at 32, and the bits at 80.
      out_.U32(32);
      out_.U32(48);
      out_.U32(32 + 48);
      out_.U32(static_cast<std::uint32_t>(pattern.size()) - 48);
      out_.Raw(pattern);
      End();
      Simple(EmfRecordType::SelectObject, kBrushSlot);
    } else if (filled && shape.fill) {
      Begin(EmfRecordType::CreateBrushIndirect);
      out_.U32(kBrushSlot);
      out_.U32(ToValue(BrushStyle::Solid));
      out_.U32(ColorRef(*shape.fill));
      out_.U32(0);
      End();
      Simple(EmfRecordType::SelectObject, kBrushSlot);
    } else {
      // An unfilled shape selects the stock null brush instead of creating one, so there is no
      // brush to delete afterwards.
      Simple(EmfRecordType::SelectObject, kNullBrush);
    }
  }
  // The stock null objects are selected first, so the pen and brush in the slots are no longer in
  // use when they are deleted.
  void ReleaseTools(const Shape& shape, bool filled) {
    Simple(EmfRecordType::SelectObject, kNullPen);
    Simple(EmfRecordType::SelectObject, kNullBrush);
    Simple(EmfRecordType::DeleteObject, kPenSlot);
    if (filled && shape.fill) Simple(EmfRecordType::DeleteObject, kBrushSlot);
  }
  void Poly(EmfRecordType type, const std::vector<PointF>& points) {
    // The record's bounds are the extent of the rounded points; the first point initialises all
    // four.
    int l = 0, t = 0, r = 0, b = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      int x = Round(points[i].x), y = Round(points[i].y);
      if (i == 0 || x < l) l = x;
      if (i == 0 || y < t) t = y;
      if (i == 0 || x > r) r = x;
      if (i == 0 || y > b) b = y;
    }
    Begin(type);
    Bounds(l, t, r, b);
    out_.U32(static_cast<std::uint32_t>(points.size()));
    for (const PointF& p : points) {
      out_.I32(Round(p.x));
      out_.I32(Round(p.y));
    }
    End();
  }
  // A shape that Drawable rejects is skipped. Every other kind creates its tools, writes one
  // drawing record and releases the tools, so no created object outlives the shape.
  void Shape(const inkwell::Shape& shape) {
    if (!Drawable(shape)) return;
    switch (shape.kind) {
      case ShapeKind::Polyline:
        SelectTools(shape, false);
        Poly(EmfRecordType::Polyline, shape.points);
        ReleaseTools(shape, false);
        break;
      case ShapeKind::Polygon:
        SelectTools(shape, true);
        Poly(EmfRecordType::Polygon, shape.points);
        ReleaseTools(shape, true);
        break;
      case ShapeKind::Rectangle:
      case ShapeKind::Oval: {
        Box box = BoxOf(shape);
        SelectTools(shape, true);
        // Both records take only the bounding box.
        Begin(shape.kind == ShapeKind::Oval ? EmfRecordType::Ellipse : EmfRecordType::Rectangle);
        Bounds(box.left, box.top, box.right, box.bottom);
        End();
        ReleaseTools(shape, true);
        break;
      }
      case ShapeKind::Arc: Arc(shape); break;
      case ShapeKind::Text: Text(shape); break;
      case ShapeKind::Image: Image(shape); break;
    }
  }
  void Arc(const inkwell::Shape& shape) {
    const auto [box, filled, p0, p1] = ArcOf(shape);
    SelectTools(shape, filled);
    // An extent of 360 degrees or more, when filled, is recorded as a whole ellipse. An unfilled
    // full arc keeps the arc record with its start and end points.
    if (std::fabs(shape.extent) >= 360 && filled) {
      Begin(EmfRecordType::Ellipse);
      Bounds(box.left, box.top, box.right, box.bottom);
    } else {
      Begin(shape.arcStyle == ArcStyle::Arc     ? EmfRecordType::Arc
            : shape.arcStyle == ArcStyle::Chord ? EmfRecordType::Chord
                                                : EmfRecordType::Pie);
      Bounds(box.left, box.top, box.right, box.bottom);
      // The start point, then the end point, as ArcOf computed them counter-clockwise.
      out_.I32(Round(p0.x));
      out_.I32(Round(p0.y));
      out_.I32(Round(p1.x));
      out_.I32(Round(p1.y));
    }
    End();
    ReleaseTools(shape, filled);
  }
  void Text(const inkwell::Shape& shape) {
    Begin(EmfRecordType::ExtCreateFontIndirectW);
    out_.U32(kFontSlot);
    // A negative height asks for a character height of the rounded pixel size, at least 1.
    out_.I32(-std::max(1, Round(shape.pixelSize)));
    out_.I32(0);
    // Escapement and orientation are both the angle in tenths of a degree: 30 degrees gives 300.
    out_.I32(Round(shape.angle * 10));
    out_.I32(Round(shape.angle * 10));
    out_.I32(shape.weight);
    out_.Raw({static_cast<std::uint8_t>(shape.italic), static_cast<std::uint8_t>(shape.underline),
              static_cast<std::uint8_t>(shape.overstrike), kDefaultCharset, 0, 0, kAntialiasedQuality, 0});
    std::vector<std::uint16_t> face = Utf16(shape.family);
    // The face name is cut or zero-padded to one unit less than its field, and the terminating
    // zero written next fills the last unit.
    face.resize(kFaceNameSize - 1);
    for (std::uint16_t c : face) out_.U16(c);
    out_.U16(0);
    End();
    Simple(EmfRecordType::SelectObject, kFontSlot);
    Simple(EmfRecordType::SetTextColor, ColorRef(*shape.fill));
    for (const TextLine& line : shape.lines) {
      std::vector<std::uint16_t> units = Utf16(line.text);
      // A line with no characters writes no record.
      if (units.empty()) continue;
      std::vector<int> dx = Advances(line, line.text, units.size(), shape.pixelSize);
      PointF origin = RotatedOrigin(shape, line);
      int x = Round(origin.x), y = Round(origin.y);
      // The record's bounds span the line's width and 1.3 times the pixel size.
      int width = Round(line.width), height = Round(shape.pixelSize * 1.3);
      Begin(EmfRecordType::ExtTextOutW);
      Bounds(x, y, x + width, y + height);
      out_.U32(kGraphicsModeCompatible);
      out_.F32(1.0f);
      out_.F32(1.0f);
      out_.I32(x);
      out_.I32(y);
      out_.U32(static_cast<std::uint32_t>(units.size()));
      // The fixed part of the text record is 76 bytes (19 32-bit fields), so the string starts
      // there. The advances follow it, padded to four bytes: three units take 6 bytes, padded to
      // 8, so the advances start at 84.
      std::uint32_t stringOffset = 76;
      std::uint32_t dxOffset = stringOffset + static_cast<std::uint32_t>((units.size() * 2 + 3) & ~size_t{3});
      out_.U32(stringOffset);
      out_.U32(0);  // no clipping, no opaque background
      // An empty rectangle (right and bottom before left and top), since the options ask for
      // neither clipping nor an opaque box.
      Bounds(0, 0, -1, -1);
      out_.U32(dxOffset);
      for (std::uint16_t u : units) out_.U16(u);
      out_.PadTo(4);
      for (int d : dx) out_.I32(d);
      End();
    }
    // The stock font is selected before slot 3 is deleted, so the deleted font is not in use.
    Simple(EmfRecordType::SelectObject, StockObjectIndex(StockObject::SystemFont));
    Simple(EmfRecordType::DeleteObject, kFontSlot);
  }
  void Image(const inkwell::Shape& shape) {
    // The picture is drawn at the rounded first point at one canvas pixel per image pixel, since
    // the destination size equals the source size.
    int x = Round(shape.points[0].x), y = Round(shape.points[0].y);
    int w = shape.imageWidth, h = shape.imageHeight;
    Begin(EmfRecordType::StretchDiBits);
    Bounds(x, y, x + w - 1, y + h - 1);
    out_.I32(x);
    out_.I32(y);
    out_.I32(0);
    out_.I32(0);
    out_.I32(w);
    out_.I32(h);
    size_t dib = DibSize(shape);
    // The record's fixed part is 80 bytes, so the 40-byte bitmap header starts at 80 and the rows
    // at 120.
    out_.U32(80);
    out_.U32(40);
    out_.U32(120);
    out_.U32(static_cast<std::uint32_t>(dib - 40));
    out_.U32(kDibRgbColors);
    out_.U32(kSourceCopy);
    out_.I32(w);
    out_.I32(h);
    AppendDib(out_, shape);
    End();
  }

  Bytes& out() { return out_; }
  std::uint32_t records() const { return records_; }

 private:
  Bytes out_;
  // Offset of the record opened by Begin; End reads it back.
  size_t start_ = 0;
  // Counts every closed record, header and end record included, for the header's record count.
  std::uint32_t records_ = 0;
  // The canvas colour used for the gaps of stipple patterns.
  unsigned background_;
};

// ---- Plain metafile ----

// The most points of a shape or characters of a text line one plain record
// is given: a record's size is limited.
constexpr size_t kMaxWmfRecordItems = 8000;
// The largest bitmap one plain record holds: its size in words must fit 32 bits.
constexpr size_t kMaxWmfDibBytes = 0x7FFFFFF0;

class WmfWriter {
 public:
  // The header words are reserved as zeros so that records start right after them; Finish fills in
  // their values.
  explicit WmfWriter(unsigned background) : background_(background) {
    for (int i = 0; i < kWmfHeaderWords; ++i) out_.U16(0);  // header, filled in at the end
  }
  // The size field counts 16-bit words, and End patches it.
  void Begin(WmfFunction function) {
    start_ = out_.size();
    out_.U32(0);
    out_.U16(ToValue(function));
  }
  // Pads to a whole word, stores the record's length in words, and keeps the largest length for
  // the header.
  void End() {
    out_.PadTo(2);
    std::uint32_t words = static_cast<std::uint32_t>((out_.size() - start_) / 2);
    out_.PatchU32(start_, words);
    maxRecord_ = std::max(maxRecord_, words);
  }
  // Parameters are written as clamped signed 16-bit words in the order given; callers list them
  // last first, as the plain format stores them.
  void Simple(WmfFunction function, std::initializer_list<int> params) {
    Begin(function);
    for (int p : params) out_.I16(p);
    End();
  }
  void Colour(WmfFunction function, unsigned rgb) {
    Begin(function);
    out_.U32(ColorRef(rgb));
    End();
  }
  // Pen in slot 0, brush in slot 1: every shape deletes what it made. The
  // pen has the nearest fixed dash style and the item's ends and corners; a
  // stippled fill is a pattern brush (a pen takes no pattern here).
  void SelectTools(const Shape& shape, bool filled) {
    Begin(WmfFunction::CreatePenIndirect);
    // The style word combines the fixed dash style with the ends and corners. With no outline
    // colour it is a null pen without cap or join bits.
    out_.U16(!shape.outline ? ToValue(PenStyle::Null) : ToValue(NearestPenStyle(shape.dash)) | CapAndJoin(shape));
    // The width is the x of a point whose y is zero.
    out_.I16(std::max(1, Round(shape.width)));
    out_.I16(0);
    out_.U32(ColorRef(shape.outline.value_or(0)));
    End();
    Simple(WmfFunction::SelectObject, {0});
    if (filled && shape.fill && UsableStipple(shape.fillStipple)) {
      Begin(WmfFunction::DibCreatePatternBrush);
      out_.U16(ToValue(BrushStyle::DibPatternPt));
      out_.U16(kDibRgbColors);
      out_.Raw(StippleDib(*shape.fillStipple, *shape.fill, background_));
      End();
    } else {
      // An unfilled shape still gets a brush, a null one, so that ReleaseTools can always delete
      // index 1.
      Begin(WmfFunction::CreateBrushIndirect);
      out_.U16(ToValue(filled && shape.fill ? BrushStyle::Solid : BrushStyle::Null));
      out_.U32(ColorRef(shape.fill.value_or(0)));
      out_.U16(0);
      End();
    }
    Simple(WmfFunction::SelectObject, {1});
  }
  // Deletes both indices unconditionally, which relies on SelectTools having created both.
  void ReleaseTools() {
    Simple(WmfFunction::DeleteObject, {0});
    Simple(WmfFunction::DeleteObject, {1});
  }
  void Poly(WmfFunction function, const std::vector<PointF>& points) {
    // Points beyond 8000 are dropped.
    size_t count = std::min(points.size(), kMaxWmfRecordItems);
    Begin(function);
    out_.U16(static_cast<unsigned>(count));
    for (size_t i = 0; i < count; ++i) {
      out_.I16(Round(points[i].x));
      out_.I16(Round(points[i].y));
    }
    End();
  }
  void Shape(const inkwell::Shape& shape) {
    if (!Drawable(shape)) return;
    switch (shape.kind) {
      case ShapeKind::Polyline:
        SelectTools(shape, false);
        Poly(WmfFunction::Polyline, shape.points);
        ReleaseTools();
        break;
      case ShapeKind::Polygon:
        SelectTools(shape, true);
        Poly(WmfFunction::Polygon, shape.points);
        ReleaseTools();
        break;
      case ShapeKind::Rectangle:
      case ShapeKind::Oval: {
        Box box = BoxOf(shape);
        SelectTools(shape, true);
        // Rectangle and ellipse parameters run bottom, right, top, left.
        Simple(shape.kind == ShapeKind::Oval ? WmfFunction::Ellipse : WmfFunction::Rectangle,
               {box.bottom, box.right, box.top, box.left});
        ReleaseTools();
        break;
      }
      case ShapeKind::Arc: {
        const auto [box, filled, p0, p1] = ArcOf(shape);
        SelectTools(shape, filled);
        if (std::fabs(shape.extent) >= 360 && filled) {
          Simple(WmfFunction::Ellipse, {box.bottom, box.right, box.top, box.left});
        } else {
          WmfFunction f = shape.arcStyle == ArcStyle::Arc     ? WmfFunction::Arc
                          : shape.arcStyle == ArcStyle::Chord ? WmfFunction::Chord
                                                              : WmfFunction::Pie;
          // Eight words, last first: the end point's y and x, the start point's y and x, then the
          // box.
          Simple(f, {Round(p1.y), Round(p1.x), Round(p0.y), Round(p0.x), box.bottom, box.right, box.top, box.left});
        }
        ReleaseTools();
        break;
      }
      case ShapeKind::Text: Text(shape); break;
      case ShapeKind::Image: Image(shape); break;
    }
  }
  void Text(const inkwell::Shape& shape) {
    // The font is the only object that exists while the text is drawn, so the select and delete of
    // index 0 below refer to it.
    Begin(WmfFunction::CreateFontIndirect);
    out_.I16(-std::max(1, Round(shape.pixelSize)));
    out_.I16(0);
    // Escapement and orientation are in tenths of a degree, as in the enhanced font.
    out_.I16(Round(shape.angle * 10));
    out_.I16(Round(shape.angle * 10));
    out_.I16(shape.weight);
    out_.Raw({static_cast<std::uint8_t>(shape.italic), static_cast<std::uint8_t>(shape.underline),
              static_cast<std::uint8_t>(shape.overstrike), kAnsiCharset, 0, 0, kAntialiasedQuality, 0});
    // The face name takes one byte per code point, with code points above 255 written as '?'. It
    // is cut short so the fixed field keeps at least one terminating zero.
    std::vector<std::uint8_t> face(kFaceNameSize, 0);
    size_t i = 0;
    for (char32_t cp : CodePoints(shape.family)) {
      if (i >= kFaceNameSize - 1) break;
      face[i++] = static_cast<std::uint8_t>(cp < 256 ? cp : '?');
    }
    out_.Raw(face);
    End();
    Simple(WmfFunction::SelectObject, {0});
    Colour(WmfFunction::SetTextColor, *shape.fill);
    for (const TextLine& line : shape.lines) {
      std::vector<std::uint8_t> bytes;
      // Each code point below 256 becomes one byte and any other becomes '?'; only the first 8000
      // bytes are kept.
      for (char32_t cp : CodePoints(line.text)) bytes.push_back(static_cast<std::uint8_t>(cp < 256 ? cp : '?'));
      if (bytes.empty()) continue;
      bytes.resize(std::min(bytes.size(), kMaxWmfRecordItems));
      PointF origin = RotatedOrigin(shape, line);
      Begin(WmfFunction::ExtTextOut);
      // The position comes y first, then x, followed by the count and zero options, so no clip
      // rectangle follows.
      out_.I16(Round(origin.y));
      out_.I16(Round(origin.x));
      out_.U16(static_cast<unsigned>(bytes.size()));
      out_.U16(0);
      // Without a spacing array: readers place the characters with the font's own advances.
      out_.Raw(bytes);
      out_.PadTo(2);
      End();
    }
    Simple(WmfFunction::DeleteObject, {0});
  }
  void Image(const inkwell::Shape& shape) {
    // Pictures too large for a record are left out.
    if (DibSize(shape) > kMaxWmfDibBytes) return;
    // After the raster operation, the parameters run last first: the usage word, source height and
    // width, source y and x (0, 0), destination height and width (the same, so one pixel each),
    // then destination y and x.
    Begin(WmfFunction::StretchDib);
    out_.U32(kSourceCopy);
    out_.U16(0);
    out_.I16(shape.imageHeight);
    out_.I16(shape.imageWidth);
    out_.I16(0);
    out_.I16(0);
    out_.I16(shape.imageHeight);
    out_.I16(shape.imageWidth);
    out_.I16(Round(shape.points[0].y));
    out_.I16(Round(shape.points[0].x));
    AppendDib(out_, shape);
    End();
  }
  // Must be called last: the end record closes the file, and then the header is filled in from the
  // final size and the largest record.
  std::vector<std::uint8_t> Finish() {
    Begin(WmfFunction::Eof);
    End();
    out_.PatchU16(0, kWmfMemoryMetafile);
    out_.PatchU16(2, kWmfHeaderWords);
    out_.PatchU16(4, kWmfVersion3);
    // The file's size in 16-bit words, header and end record included.
    out_.PatchU32(6, static_cast<std::uint32_t>(out_.size() / 2));
    out_.PatchU16(10, 2);  // objects: one pen and one brush (or a font) at a time
    // The largest record in words; the header is not counted, since only End updates this value.
    out_.PatchU32(12, maxRecord_);
    out_.PatchU16(16, 0);
    return std::move(out_.data());
  }

 private:
  Bytes out_;
  size_t start_ = 0;
  std::uint32_t maxRecord_ = 0;
  unsigned background_;
};

}  // namespace

// A non-positive resolution counts as 96. The result is in hundredths of a millimetre, truncated:
// 960 pixels at 96 dpi are 10 inches, which gives 25400.
MetafileFrame FrameForPixels(int widthPixels, int heightPixels, double dpiX, double dpiY) {
  if (dpiX <= 0) dpiX = 96;
  if (dpiY <= 0) dpiY = 96;
  return {static_cast<int>(widthPixels / dpiX * 25.4 * 100), static_cast<int>(heightPixels / dpiY * 25.4 * 100)};
}

// A point on the ellipse inscribed in the box at an angle in degrees, counter-clockwise on screen
// from the right: 0 gives the rightmost point, 90 the topmost.
PointF ArcPoint(double x0, double y0, double x1, double y1, double degrees) {
  double radians = degrees * M_PI / 180.0;
  double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  double rx = std::fabs(x1 - x0) / 2, ry = std::fabs(y1 - y0) / 2;
  return {cx + rx * std::cos(radians), cy - ry * std::sin(radians)};
}

// Writes the header, three mode records, one group of records per drawable shape and the end
// record, then patches the total size and record count into the header.
std::vector<std::uint8_t> WriteEnhancedMetafile(const Scene& scene, MetafileFrame frame, std::string_view title,
                                                double dpiX, double dpiY) {
  if (dpiX <= 0) dpiX = 96;
  if (dpiY <= 0) dpiY = 96;
  EmfWriter w(scene.background);
  Bytes& out = w.out();
  // The description is two zero-terminated UTF-16 strings, a creator and the title (a default one
  // when empty), followed by one more zero.
  std::vector<std::uint16_t> description = Utf16("Tcl/Tk");
  description.push_back(0);
  std::vector<std::uint16_t> titleUnits = Utf16(title.empty() ? std::string_view("Canvas Widget") : title);
  description.insert(description.end(), titleUnits.begin(), titleUnits.end());
  description.push_back(0);
  description.push_back(0);

  // The reference device: a 1024 × 768 display at the given resolution.
  constexpr int kDeviceX = 1024, kDeviceY = 768;
  w.Begin(EmfRecordType::Header);
  // Bounds are inclusive pixels, so a 640-wide scene gives 0 to 639. The frame is in hundredths of
  // a millimetre.
  w.Bounds(0, 0, std::max(0, scene.width - 1), std::max(0, scene.height - 1));
  w.Bounds(0, 0, frame.width, frame.height);
  out.U32(kEmfSignature);
  out.U32(kEmfVersion);
  // Field offsets: signature at 40, version at 44, total bytes at 48 and record count at 52; the
  // last two are patched once everything is written.
  out.U32(0);  // bytes, patched below
  out.U32(0);  // records, patched below
  out.U16(4);  // handles: index 0 and our three slots
  out.U16(0);
  out.U32(static_cast<std::uint32_t>(description.size()));
  // The description starts at 108, right after the fixed header fields written here.
  out.U32(108);
  out.U32(0);
  out.I32(kDeviceX);
  out.I32(kDeviceY);
  // The device's size in millimetres, rounded: 1024 pixels at 96 dpi are 270.93 mm, stored as 271.
  // The fields at offset 100 hold the same size in micrometres, truncated (270933).
  out.I32(static_cast<int>(kDeviceX / dpiX * 25.4 + 0.5));
  out.I32(static_cast<int>(kDeviceY / dpiY * 25.4 + 0.5));
  out.U32(0);
  out.U32(0);
  out.U32(0);
  out.I32(static_cast<int>(kDeviceX / dpiX * 25400));
  out.I32(static_cast<int>(kDeviceY / dpiY * 25400));
  for (std::uint16_t c : description) out.U16(c);
  w.End();

  // Modes set once for all shapes: a transparent background mode, alternate polygon filling and
  // text placed by its top left.
  w.Simple(EmfRecordType::SetBkMode, ToValue(BackgroundMode::Transparent));
  w.Simple(EmfRecordType::SetPolyFillMode, ToValue(PolyFillMode::Alternate));  // as the canvas fills polygons
  w.Simple(EmfRecordType::SetTextAlign, 0);                                    // TA_TOP | TA_LEFT
  for (const Shape& shape : scene.shapes) w.Shape(shape);

  // The end record holds no palette entries, their offset 16, and its own size 20 repeated at its
  // end.
  w.Begin(EmfRecordType::Eof);
  out.U32(0);
  out.U32(16);
  out.U32(20);
  w.End();
  out.PatchU32(48, static_cast<std::uint32_t>(out.size()));
  out.PatchU32(52, w.records());
  return std::move(out.data());
}

std::vector<std::uint8_t> WritePlainMetafile(const Scene& scene) {
  WmfWriter w(scene.background);
  w.Simple(WmfFunction::SetWindowOrg, {0, 0});
  // The extent is the scene size, each side at least 1, height first because parameters are stored
  // last first. Finish then fills in the header.
  w.Simple(WmfFunction::SetWindowExt, {std::max(1, scene.height), std::max(1, scene.width)});
  w.Simple(WmfFunction::SetBkMode, {ToValue(BackgroundMode::Transparent)});
  w.Simple(WmfFunction::SetPolyFillMode, {ToValue(PolyFillMode::Alternate)});
  w.Simple(WmfFunction::SetTextAlign, {0});  // TA_TOP | TA_LEFT
  for (const Shape& shape : scene.shapes) w.Shape(shape);
  return w.Finish();
}

std::array<std::uint8_t, 22> PlaceableHeader(MetafileFrame frame) {
  constexpr long long kUnitsPerInch = 1440;  // twips, as word processors place pictures
  std::array<std::uint16_t, 11> words{};
  words[0] = kPlaceableKey & 0xFFFF;
  words[1] = kPlaceableKey >> 16;
  words[2] = 0;  // handle
  words[3] = 0;  // left
  words[4] = 0;  // top
  // The frame, in hundredths of a millimetre, becomes twips clamped to the signed 16-bit range:
  // 25400 becomes 14400.
  words[5] = static_cast<std::uint16_t>(
      static_cast<std::int16_t>(std::clamp(frame.width * kUnitsPerInch / 2540, -32768LL, 32767LL)));
  words[6] = static_cast<std::uint16_t>(
      static_cast<std::int16_t>(std::clamp(frame.height * kUnitsPerInch / 2540, -32768LL, 32767LL)));
  words[7] = kUnitsPerInch;
  words[8] = 0;
  words[9] = 0;
  std::uint16_t checksum = 0;
  // The checksum is the XOR of the first ten words.
  for (int i = 0; i < 10; ++i) checksum ^= words[i];
  words[10] = checksum;
  std::array<std::uint8_t, 22> bytes{};
  // Each word is stored low byte first.
  for (int i = 0; i < 11; ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
  }
  return bytes;
}

}  // namespace inkwell
