// A small GDI state machine (objects, mapping, paths, text) that turns
// metafile records into Cairo drawing. Every read is bounds-checked against
// its record: a damaged file draws less, never reads past its end.
#include "metafile_player.h"

#include <fcntl.h>
#include <pango/pangocairo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

#include "device.h"
#include "metafile_format.h"
#include "utf8.h"

namespace inkwell {
namespace {

// Little-endian reads inside [begin, end) of a byte vector; out of range reads give 0.
class View {
 public:
  View(const std::vector<std::uint8_t>& bytes, size_t begin, size_t end)
      : data_(bytes.data()), begin_(begin), end_(std::min(end, bytes.size())) {}
  size_t size() const { return end_ > begin_ ? end_ - begin_ : 0; }
  bool Has(size_t offset, size_t length) const { return offset <= size() && length <= size() - offset; }
  std::uint32_t U8(size_t at) const { return Has(at, 1) ? data_[begin_ + at] : 0; }
  std::uint32_t U16(size_t at) const { return Has(at, 2) ? U8(at) | (U8(at + 1) << 8) : 0; }
  int I16(size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(size_t at) const { return Has(at, 4) ? U16(at) | (U16(at + 2) << 16) : 0; }
  int I32(size_t at) const { return static_cast<std::int32_t>(U32(at)); }
  float F32(size_t at) const {
    std::uint32_t bits = U32(at);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return std::isfinite(v) ? v : 0.0f;
  }
  const std::uint8_t* Ptr(size_t at) const { return data_ + begin_ + at; }

 private:
  const std::uint8_t* data_;
  size_t begin_, end_;
};

unsigned RgbOf(std::uint32_t colorRef) {
  return ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
}

std::string Utf8FromUtf16(const View& v, size_t at, size_t units) {
  std::string out;
  for (size_t i = 0; i < units; ++i) {
    std::uint32_t c = v.U16(at + 2 * i);
    if (c == 0) break;
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
      std::uint32_t low = v.U16(at + 2 * (i + 1));
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string Utf8FromLatin1(const View& v, size_t at, size_t count) {
  std::string out;
  for (size_t i = 0; i < count && v.Has(at + i, 1); ++i) {
    std::uint32_t c = v.U8(at + i);
    if (c == 0) break;
    AppendUtf8(out, c);
  }
  return out;
}

// A decoded bitmap (an RGB24 image surface), shared by the objects that use it.
using SharedSurface = std::shared_ptr<cairo_surface_t>;

// Pattern brushes and pens: the largest bitmap they repeat (GDI's own are 8 × 8).
constexpr int kMaxPatternSize = 1024;

// What an arc record draws of its ellipse.
enum class ArcKind { Arc, Chord, Pie };

struct Pen {
  PenStyle style = PenStyle::Solid;
  double width = 0;
  unsigned rgb = 0;
  // The style word's end cap and join fields.
  std::uint32_t cap = kPenEndCapRound, join = kPenJoinRound;
  std::vector<double> userStyle;  // PS_USERSTYLE: on and off lengths, logical units
  SharedSurface pattern;
};
struct Brush {
  bool null = false;
  unsigned rgb = 0xFFFFFF;
  SharedSurface pattern;
};

// A pen's style word: the style, its end caps and its joins.
void SetPenStyle(Pen& pen, std::uint32_t style) {
  pen.style = static_cast<PenStyle>(style & kPenStyleMask);
  pen.cap = style & kPenEndCapMask;
  pen.join = style & kPenJoinMask;
}
struct Font {
  int height = 0, weight = 400, escapement = 0;
  bool italic = false, underline = false, strikeout = false;
  std::string face;
};
struct Object {
  enum class Kind { None, Pen, Brush, Font, Other } kind = Kind::None;
  Pen pen;
  Brush brush;
  Font font;
};

struct DcState {
  Pen pen;
  Brush brush;
  Font font;
  unsigned textRgb = 0, backRgb = 0xFFFFFF;
  bool transparent = false;
  unsigned textAlign = 0;
  bool winding = false;
  MapMode mapMode = MapMode::Text;
  double windowOrgX = 0, windowOrgY = 0, windowExtX = 1, windowExtY = 1;
  double viewportOrgX = 0, viewportOrgY = 0, viewportExtX = 1, viewportExtY = 1;
  cairo_matrix_t world;
  double curX = 0, curY = 0;
};

// The device-independent bitmap with its header at `bmi` and its bits at
// `bits` of record `v` (uncompressed, 1 to 32 bits a pixel), rows top down;
// none when it is not one or has more than `limit` pixels across or down.
SharedSurface DecodeDib(const View& v, size_t bmi, size_t bmiSize, size_t bits, size_t bitsSize, int limit) {
  if (!v.Has(bmi, 40) || bmiSize < 40) return nullptr;
  std::uint32_t headerSize = v.U32(bmi);
  int w = v.I32(bmi + 4), hRaw = v.I32(bmi + 8);
  unsigned bitCount = v.U16(bmi + 14), compression = v.U32(bmi + 16);
  if (headerSize == 12) {  // BITMAPCOREHEADER
    w = static_cast<int>(v.U16(bmi + 4));
    hRaw = static_cast<int>(v.U16(bmi + 6));
    bitCount = v.U16(bmi + 10);
    compression = 0;
  }
  bool topDown = hRaw < 0;
  long long hLong = hRaw < 0 ? -static_cast<long long>(hRaw) : hRaw;
  if (w <= 0 || hLong <= 0 || w > limit || hLong > limit || compression != 0) return nullptr;
  int h = static_cast<int>(hLong);
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return nullptr;
  size_t stride = ((static_cast<size_t>(w) * bitCount + 31) / 32) * 4;
  if (!v.Has(bits, stride * static_cast<size_t>(h)) || bitsSize < stride * static_cast<size_t>(h)) return nullptr;
  std::vector<std::uint32_t> palette;
  if (bitCount <= 8) {
    size_t colours = headerSize == 12 ? (size_t{1} << bitCount) : v.U32(bmi + 32);
    if (colours == 0 || colours > (size_t{1} << bitCount)) colours = size_t{1} << bitCount;
    size_t entry = headerSize == 12 ? 3 : 4;
    for (size_t i = 0; i < colours; ++i) {
      size_t at = bmi + headerSize + i * entry;
      palette.push_back(v.Has(at, 3) ? (v.U8(at + 2) << 16) | (v.U8(at + 1) << 8) | v.U8(at) : 0);
    }
  }
  SharedSurface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h), cairo_surface_destroy);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  int outStride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < h; ++y) {
    size_t row = bits + stride * static_cast<size_t>(topDown ? y : h - 1 - y);
    auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(outStride));
    for (int x = 0; x < w; ++x) {
      std::uint32_t rgb = 0;
      size_t xs2 = static_cast<size_t>(x);
      if (bitCount == 24) {
        size_t at = row + xs2 * 3;
        rgb = (v.U8(at + 2) << 16) | (v.U8(at + 1) << 8) | v.U8(at);
      } else if (bitCount == 32) {
        size_t at = row + xs2 * 4;
        rgb = (v.U8(at + 2) << 16) | (v.U8(at + 1) << 8) | v.U8(at);
      } else {
        size_t bit = xs2 * bitCount;
        unsigned byte = v.U8(row + bit / 8);
        unsigned index = (byte >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
        rgb = index < palette.size() ? palette[index] : 0;
      }
      out[x] = 0xFF000000u | rgb;
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

// A packed bitmap at `at` (header, colours, then the bits), as a plain
// metafile's pattern brush holds it.
SharedSurface DecodePackedDib(const View& v, size_t at, int limit) {
  const std::uint32_t headerSize = v.U32(at);
  if (headerSize != 12 && (headerSize < 40 || headerSize > 124)) return nullptr;
  const unsigned bitCount = headerSize == 12 ? v.U16(at + 10) : v.U16(at + 14);
  size_t colours = 0;
  if (bitCount <= 8) {
    colours = headerSize == 12 ? (size_t{1} << bitCount) : v.U32(at + 32);
    if (colours == 0 || colours > (size_t{1} << bitCount)) colours = size_t{1} << bitCount;
  }
  const size_t bits = at + headerSize + colours * (headerSize == 12 ? 3 : 4);
  if (at > v.size() || bits > v.size()) return nullptr;
  return DecodeDib(v, at, v.size() - at, bits, v.size() - bits, limit);
}

// Drawing shared by both formats: the device context and its objects.
class Player {
 public:
  Player(cairo_t* cr, const cairo_matrix_t& base, double unitsPerMillimetreX, double unitsPerMillimetreY)
      : cr_(cr), base_(base), unitsPerMmX_(unitsPerMillimetreX), unitsPerMmY_(unitsPerMillimetreY) {
    cairo_matrix_init_identity(&state_.world);
    cairo_get_matrix(cr, &entry_);
    state_.font.face = "sans-serif";
  }

  DcState& state() { return state_; }
  std::vector<Object>& objects() { return objects_; }

  bool HasCurrentPoint() const { return cairo_has_current_point(cr_); }

  // Logical coordinates to the device space of the Cairo context.
  cairo_matrix_t Transform() const {
    cairo_matrix_t user = TransformToUser();
    cairo_matrix_t result;
    cairo_matrix_multiply(&result, &user, &entry_);
    return result;
  }

  // Logical coordinates to the caller's user space.
  cairo_matrix_t TransformToUser() const {
    double sx = 1, sy = 1;
    switch (state_.mapMode) {
      case MapMode::LoMetric: sx = unitsPerMmX_ * 0.1, sy = -unitsPerMmY_ * 0.1; break;
      case MapMode::HiMetric: sx = unitsPerMmX_ * 0.01, sy = -unitsPerMmY_ * 0.01; break;
      case MapMode::LoEnglish: sx = unitsPerMmX_ * 0.254, sy = -unitsPerMmY_ * 0.254; break;
      case MapMode::HiEnglish: sx = unitsPerMmX_ * 0.0254, sy = -unitsPerMmY_ * 0.0254; break;
      case MapMode::Twips: sx = unitsPerMmX_ * 25.4 / 1440, sy = -unitsPerMmY_ * 25.4 / 1440; break;
      case MapMode::Isotropic:
      case MapMode::Anisotropic:
        sx = state_.windowExtX != 0 ? state_.viewportExtX / state_.windowExtX : 1;
        sy = state_.windowExtY != 0 ? state_.viewportExtY / state_.windowExtY : 1;
        if (state_.mapMode == MapMode::Isotropic) {  // the smaller scale both ways
          double s = std::min(std::fabs(sx), std::fabs(sy));
          sx = std::copysign(s, sx);
          sy = std::copysign(s, sy);
        }
        break;
      default: break;
    }
    cairo_matrix_t page;
    cairo_matrix_init(&page, sx, 0, 0, sy, state_.viewportOrgX - sx * state_.windowOrgX,
                      state_.viewportOrgY - sy * state_.windowOrgY);
    cairo_matrix_t m;
    cairo_matrix_multiply(&m, &state_.world, &page);
    cairo_matrix_t full;
    cairo_matrix_multiply(&full, &m, &base_);
    return full;
  }

  void Apply() {
    cairo_matrix_t m = Transform();
    // A degenerate mapping would put Cairo into an error state.
    if (std::fabs(m.xx * m.yy - m.xy * m.yx) < 1e-12) return;
    cairo_set_matrix(cr_, &m);
  }

  void BeginShape() {
    if (!inPath_) cairo_new_path(cr_);
    Apply();
  }
  // Points are held within a few million device pixels: Cairo keeps paths in
  // 24.8 fixed point, and a point beyond (a huge mapping or world transform
  // from a damaged file) breaks the context or the filling.
  static constexpr double kFar = 4e6;
  // The widest pen, in device pixels: a wider one (a damaged record) would
  // have Cairo outline a shape larger than it can hold.
  static constexpr double kMaxPenReach = 1e5;
  // The most dashes an outline is stroked with: Cairo strokes each dash.
  static constexpr double kMaxDashes = 1e5;
  // One bitmap pixel on the device, at least and at most: beyond, Cairo's
  // patterns cannot scale it (the context would break).
  static constexpr double kMinBitmapPixel = 1e-3, kMaxBitmapPixel = 1e5;
  // The largest bitmap drawn, pixels across or down.
  static constexpr int kMaxBitmapSide = 30000;
  // The largest text size, in the units of the page drawn on: Pango keeps
  // sizes in int units of 1/1024.
  static constexpr double kMaxTextSize = 1e5;
  // Arcs of a larger radius, in device pixels, are drawn as a few curves.
  static constexpr double kCoarseArcRadius = 1e6;
  void Near(double& x, double& y) const {
    double dx = x, dy = y;
    cairo_user_to_device(cr_, &dx, &dy);
    if (std::fabs(dx) <= kFar && std::fabs(dy) <= kFar) return;
    dx = std::isfinite(dx) ? std::clamp(dx, -kFar, kFar) : 0;
    dy = std::isfinite(dy) ? std::clamp(dy, -kFar, kFar) : 0;
    cairo_device_to_user(cr_, &dx, &dy);
    x = dx, y = dy;
  }
  bool IsNear(double x, double y) const {
    cairo_user_to_device(cr_, &x, &y);
    return std::fabs(x) <= kFar && std::fabs(y) <= kFar;
  }
  void MoveTo(double x, double y) {
    Near(x, y);
    cairo_move_to(cr_, x, y);
  }
  void LineTo(double x, double y) {
    Near(x, y);
    cairo_line_to(cr_, x, y);
  }
  void Box(double l, double t, double w, double h) {
    MoveTo(l, t);
    LineTo(l + w, t);
    LineTo(l + w, t + h);
    LineTo(l, t + h);
    Close();
  }
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    Near(x1, y1);
    Near(x2, y2);
    Near(x3, y3);
    cairo_curve_to(cr_, x1, y1, x2, y2, x3, y3);
  }
  void Close() { cairo_close_path(cr_); }

  void StrokeIfOutside() {
    if (!inPath_) StrokeCurrent(false);
  }
  void FillStrokeIfOutside() {
    if (!inPath_) {
      FillCurrent(true);
      StrokeCurrent(false);
    }
  }
  void FillCurrent(bool preserve) {
    if (state_.brush.null) return;
    cairo_set_fill_rule(cr_, state_.winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    SetPaint(state_.brush.rgb, state_.brush.pattern);
    if (preserve)
      cairo_fill_preserve(cr_);
    else
      cairo_fill(cr_);
  }
  void StrokeCurrent(bool preserve) {
    if (state_.pen.style == PenStyle::Null) {
      if (!preserve) cairo_new_path(cr_);
      return;
    }
    SetPaint(state_.pen.rgb, state_.pen.pattern);
    // Pens at least one device pixel wide: hairlines stay visible when scaled down.
    double ux = 1, uy = 0;
    cairo_device_to_user_distance(cr_, &ux, &uy);
    double onePixel = std::hypot(ux, uy);
    // And at most kMaxPenReach device pixels.
    double w = std::clamp(state_.pen.width, onePixel, std::max(onePixel, kMaxPenReach * onePixel));
    // Measured across the page's x axis only: under a lopsided mapping (a
    // damaged world transform) the pen reaches far further along another
    // direction, and Cairo takes minutes to outline it. Narrowed to the same
    // limit there.
    double ax = w, ay = 0, bx = 0, by = w;
    cairo_user_to_device_distance(cr_, &ax, &ay);
    cairo_user_to_device_distance(cr_, &bx, &by);
    const double reach = std::max(std::hypot(ax, ay), std::hypot(bx, by));
    if (!std::isfinite(reach)) {
      if (!preserve) cairo_new_path(cr_);
      return;
    }
    if (reach > kMaxPenReach) w *= kMaxPenReach / reach;
    cairo_set_line_width(cr_, w);
    const std::uint32_t cap = state_.pen.cap, join = state_.pen.join;
    cairo_set_line_cap(cr_, cap == kPenEndCapFlat     ? CAIRO_LINE_CAP_BUTT
                            : cap == kPenEndCapSquare ? CAIRO_LINE_CAP_SQUARE
                                                      : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, join == kPenJoinMiter   ? CAIRO_LINE_JOIN_MITER
                             : join == kPenJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                                                     : CAIRO_LINE_JOIN_ROUND);
    // The fixed styles in pen widths; a user style in logical units.
    std::vector<double> dash;
    switch (state_.pen.style) {
      case PenStyle::Dash: dash = {6 * w, 2 * w}; break;
      case PenStyle::Dot: dash = {w, w}; break;
      case PenStyle::DashDot: dash = {6 * w, 2 * w, w, 2 * w}; break;
      case PenStyle::DashDotDot: dash = {6 * w, 2 * w, w, 2 * w, w, 2 * w}; break;
      case PenStyle::UserStyle: dash = state_.pen.userStyle; break;
      default: break;
    }
    double period = 0;
    for (double d : dash) period += d;
    // A dashed outline of more dashes (millions of pixels long, from a
    // damaged file) is drawn solid.
    if (dash.empty() || !(period > 0) || !std::isfinite(period) ||
        UserLength() / period * static_cast<double>(dash.size() / 2 + 1) > kMaxDashes) {
      cairo_set_dash(cr_, nullptr, 0, 0);
    } else {
      cairo_set_dash(cr_, dash.data(), static_cast<int>(dash.size()), 0);
    }
    if (preserve)
      cairo_stroke_preserve(cr_);
    else
      cairo_stroke(cr_);
  }
  // The length of the current path in user units, curves flattened: dashes
  // are laid out in user units, so this over a dash's period counts them
  // whatever the mapping stretches or shrinks on the device.
  double UserLength() const {
    cairo_path_t* path = cairo_copy_path_flat(cr_);
    double length = 0, lastX = 0, lastY = 0, startX = 0, startY = 0;
    for (int i = 0; path->status == CAIRO_STATUS_SUCCESS && i < path->num_data; i += path->data[i].header.length) {
      const cairo_path_data_t& data = path->data[i];
      double x = lastX, y = lastY;
      if (data.header.type == CAIRO_PATH_CLOSE_PATH) {
        x = startX, y = startY;
      } else {
        x = path->data[i + 1].point.x, y = path->data[i + 1].point.y;
      }
      if (data.header.type == CAIRO_PATH_MOVE_TO)
        startX = x, startY = y;
      else
        length += std::hypot(x - lastX, y - lastY);
      lastX = x, lastY = y;
    }
    cairo_path_destroy(path);
    return length;
  }
  void BeginPath() {
    inPath_ = true;
    cairo_new_path(cr_);
  }
  void EndPath() { inPath_ = false; }
  void AbortPath() {
    inPath_ = false;
    cairo_new_path(cr_);
  }
  bool inPath() const { return inPath_; }

  // Starts a line or curve: from the current position (the "TO" records) or
  // at the first point. Returns the index of the first point still to draw.
  size_t StartLine(const std::vector<std::pair<double, double>>& points, bool fromCurrent) {
    BeginShape();
    if (fromCurrent) {
      if (!cairo_has_current_point(cr_)) MoveTo(state_.curX, state_.curY);
      return 0;
    }
    MoveTo(points[0].first, points[0].second);
    return 1;
  }
  void Polyline(const std::vector<std::pair<double, double>>& points, bool polygon, bool fromCurrent) {
    if (points.empty()) return;
    for (size_t i = StartLine(points, fromCurrent); i < points.size(); ++i) LineTo(points[i].first, points[i].second);
    state_.curX = points.back().first;
    state_.curY = points.back().second;
    if (polygon) {
      Close();
      FillStrokeIfOutside();
    } else {
      StrokeIfOutside();
    }
  }
  void Bezier(const std::vector<std::pair<double, double>>& points, bool fromCurrent) {
    if (points.empty()) return;
    for (size_t i = StartLine(points, fromCurrent); i + 2 < points.size(); i += 3)
      CurveTo(points[i].first, points[i].second, points[i + 1].first, points[i + 1].second, points[i + 2].first,
              points[i + 2].second);
    state_.curX = points.back().first;
    state_.curY = points.back().second;
    StrokeIfOutside();
  }
  void Rectangle(double l, double t, double r, double b) {
    BeginShape();
    Box(l, t, r - l, b - t);
    FillStrokeIfOutside();
  }
  void RoundRect(double l, double t, double r, double b, double cw, double ch) {
    BeginShape();
    double rx = std::min(std::fabs(cw) / 2, std::fabs(r - l) / 2),
           ry = std::min(std::fabs(ch) / 2, std::fabs(b - t) / 2);
    if (rx <= 0 || ry <= 0) {
      Box(l, t, r - l, b - t);
    } else {
      EllipseSegment(l, t, l + 2 * rx, t + 2 * ry, M_PI, 1.5 * M_PI, false);
      EllipseSegment(r - 2 * rx, t, r, t + 2 * ry, 1.5 * M_PI, 2 * M_PI, false);
      EllipseSegment(r - 2 * rx, b - 2 * ry, r, b, 0, 0.5 * M_PI, false);
      EllipseSegment(l, b - 2 * ry, l + 2 * rx, b, 0.5 * M_PI, M_PI, false);
      Close();
    }
    FillStrokeIfOutside();
  }
  // Arc, chord or pie of the box from the start radial point
  // counter-clockwise (on a y-down page) to the end radial point.
  void ArcShape(double l, double t, double r, double b, double xs, double ys, double xe, double ye, ArcKind kind) {
    BeginShape();
    double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::fabs(r - l) / 2, ry = std::fabs(b - t) / 2;
    if (rx <= 0 || ry <= 0) return;
    double a0 = std::atan2((ys - cy) / ry, (xs - cx) / rx);
    double a1 = std::atan2((ye - cy) / ry, (xe - cx) / rx);
    if (a1 >= a0) a1 -= 2 * M_PI;
    if (kind == ArcKind::Pie) MoveTo(cx, cy);
    EllipseSegment(l, t, r, b, a0, a1, true);
    if (kind == ArcKind::Arc) {
      StrokeIfOutside();
    } else {
      Close();
      FillStrokeIfOutside();
    }
  }
  void Ellipse(double l, double t, double r, double b) {
    BeginShape();
    if (std::fabs(r - l) <= 0 || std::fabs(b - t) <= 0) return;
    cairo_new_sub_path(cr_);
    EllipseSegment(l, t, r, b, 0, 2 * M_PI, false);
    Close();
    FillStrokeIfOutside();
  }

  void Text(double x, double y, const std::string& text) {
    if (text.empty()) return;
    // The reference point on the page; the font's size scaled like the y axis.
    cairo_matrix_t m = TransformToUser();
    double px = x, py = y;
    cairo_matrix_transform_point(&m, &px, &py);
    double scale = std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
    if (!(scale > 0) || !std::isfinite(scale) || !std::isfinite(px) || !std::isfinite(py)) return;
    double devX = px, devY = py;
    cairo_matrix_transform_point(&entry_, &devX, &devY);
    if (!(std::fabs(devX) <= kFar && std::fabs(devY) <= kFar)) return;  // off any page
    const Font& font = state_.font;
    double em = font.height == 0 ? 12 : std::fabs(static_cast<double>(font.height));
    // The layout is made in the space it is shown in: Pango measures its
    // fonts under the matrix it finds, and the logical one may be huge.
    cairo_save(cr_);
    cairo_set_matrix(cr_, &entry_);
    cairo_translate(cr_, px, py);
    // Escapement is in tenths of a degree counter-clockwise; a y axis that
    // points up in logical space turns that the other way on the page.
    double turn = font.escapement / 10.0 * M_PI / 180.0;
    cairo_rotate(cr_, m.yy < 0 ? turn : -turn);
    PangoLayout* layout = pango_cairo_create_layout(cr_);
    PangoFontDescription* desc = pango_font_description_new();
    std::string family = FontFamilyFor(font.face.empty() ? "sans-serif" : font.face);
    pango_font_description_set_family(desc, family.c_str());
    pango_font_description_set_weight(
        desc, static_cast<PangoWeight>(std::clamp(font.weight == 0 ? 400 : font.weight, 100, 1000)));
    pango_font_description_set_style(desc, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // A positive height is the cell height: about 1.2 em for common faces.
    if (font.height > 0) em /= 1.2;
    // A size from a damaged record (up to 2^31 times any scale) is held to
    // what a page can show.
    pango_font_description_set_absolute_size(desc, std::clamp(em * scale, 1.0, kMaxTextSize) * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    if (font.underline || font.strikeout) {
      PangoAttrList* attrs = pango_attr_list_new();
      if (font.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
      if (font.strikeout) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
      pango_layout_set_attributes(layout, attrs);
      pango_attr_list_unref(attrs);
    }
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    int width = 0, height = 0;
    pango_layout_get_size(layout, &width, &height);
    double w = static_cast<double>(width) / PANGO_SCALE, h = static_cast<double>(height) / PANGO_SCALE;
    double baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    double dx = 0, dy = 0;
    unsigned align = state_.textAlign;
    if ((align & kTextAlignHorizontalMask) == kTextAlignCenter)
      dx = -w / 2;
    else if ((align & kTextAlignHorizontalMask) == kTextAlignRight)
      dx = -w;
    if ((align & kTextAlignVerticalMask) == kTextAlignBaseline)
      dy = -baseline;
    else if ((align & kTextAlignVerticalMask) == kTextAlignBottom)
      dy = -h;
    SetRgb(state_.textRgb);
    cairo_move_to(cr_, dx, dy);
    pango_cairo_show_layout(cr_, layout);
    cairo_restore(cr_);
    pango_font_description_free(desc);
    g_object_unref(layout);
    if (align & kTextAlignUpdateCp) state_.curX = x + w / scale;
  }

  // A device-independent bitmap (header at `bmi`, bits at `bits`, both in
  // record `v`) drawn from its source rectangle into the destination one.
  void Dib(const View& v, size_t bmi, size_t bmiSize, size_t bits, size_t bitsSize, double xd, double yd, double wd,
           double hd, int xs, int ys, int ws, int hs) {
    // An empty destination shows nothing (and a zero scale would break the context).
    if (wd == 0 || hd == 0) return;
    SharedSurface image = DecodeDib(v, bmi, bmiSize, bits, bitsSize, kMaxBitmapSide);
    if (!image) return;
    cairo_surface_t* surface = image.get();
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const bool topDown = v.I32(bmi + 8) < 0 && v.U32(bmi) != 12;
    if (ws == 0 || hs == 0) {
      xs = 0, ys = 0, ws = w, hs = h;
    }
    // Source rows of a bottom-up bitmap count from its last row (in double:
    // the record's numbers may be anything).
    double left = xs, top = topDown ? ys : static_cast<double>(h) - ys - hs;
    // A source corner outside the bitmap shows nothing of it (and a far one
    // is more than Cairo's patterns can hold).
    if (std::fabs(left) > w || std::fabs(top) > h) {
      return;
    }
    Apply();
    if (!IsNear(xd, yd) || !IsNear(xd + wd, yd + hd)) {  // off any page
      return;
    }
    // One source pixel on the device: far below a pixel or far beyond a page.
    double ux = wd / ws, uy = 0, vx = 0, vy = hd / hs;
    cairo_user_to_device_distance(cr_, &ux, &uy);
    cairo_user_to_device_distance(cr_, &vx, &vy);
    const double pixelX = std::hypot(ux, uy), pixelY = std::hypot(vx, vy);
    if (!(pixelX >= kMinBitmapPixel && pixelX <= kMaxBitmapPixel && pixelY >= kMinBitmapPixel &&
          pixelY <= kMaxBitmapPixel)) {
      return;
    }
    cairo_save(cr_);
    cairo_rectangle(cr_, xd, yd, wd, hd);
    cairo_clip(cr_);
    cairo_translate(cr_, xd, yd);
    cairo_scale(cr_, wd / ws, hd / hs);
    cairo_set_source_surface(cr_, surface, -left, -top);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    cairo_paint(cr_);
    cairo_restore(cr_);
  }

  void FillRectWithBrush(double l, double t, double w, double h) {
    if (state_.brush.null) return;
    Apply();
    cairo_new_path(cr_);
    Box(l, t, w, h);
    SetPaint(state_.brush.rgb, state_.brush.pattern);
    cairo_fill(cr_);
  }

  // A file of nothing but SAVEDC records would take memory without end: the
  // programs that write metafiles nest a few states, never a thousand.
  static constexpr size_t kMaxSavedStates = 1000;
  void Save() {
    if (saved_.size() >= kMaxSavedStates) {
      problem_ = "saves more than " + std::to_string(kMaxSavedStates) + " drawing states at once";
      return;
    }
    saved_.push_back(state_);
    cairo_save(cr_);
  }
  // Why playing stopped (the rest is not drawn); empty while all is well.
  const std::string& problem() const { return problem_; }
  void Restore(int relative) {
    // RestoreDC(-n) goes n states back; a positive number names a state from the bottom.
    size_t target = relative < 0 ? (saved_.size() >= static_cast<size_t>(-static_cast<long long>(relative))
                                        ? saved_.size() - static_cast<size_t>(-static_cast<long long>(relative))
                                        : saved_.size())
                                 : (static_cast<size_t>(relative) >= 1 && static_cast<size_t>(relative) <= saved_.size()
                                        ? static_cast<size_t>(relative) - 1
                                        : saved_.size());
    while (saved_.size() > target) {
      state_ = saved_.back();
      saved_.pop_back();
      cairo_restore(cr_);
    }
  }
  void ClipRect(double l, double t, double r, double b) {
    Apply();
    cairo_new_path(cr_);
    Box(l, t, r - l, b - t);
    cairo_clip(cr_);
  }
  void ResetClip() { cairo_reset_clip(cr_); }
  void Finish() {
    while (!saved_.empty()) {
      saved_.pop_back();
      cairo_restore(cr_);
    }
  }

  void Select(const Object& object) {
    switch (object.kind) {
      case Object::Kind::Pen: state_.pen = object.pen; break;
      case Object::Kind::Brush: state_.brush = object.brush; break;
      case Object::Kind::Font: state_.font = object.font; break;
      default: break;
    }
  }

 private:
  void SetRgb(unsigned rgb) {
    cairo_set_source_rgb(cr_, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
  }
  // A colour, or a pattern repeated from the logical origin in logical
  // units (so it grows with the picture, as the canvas's stipples do).
  void SetPaint(unsigned rgb, const SharedSurface& pattern) {
    if (!pattern) {
      SetRgb(rgb);
      return;
    }
    cairo_pattern_t* source = cairo_pattern_create_for_surface(pattern.get());
    cairo_pattern_set_extend(source, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(source, CAIRO_FILTER_NEAREST);
    cairo_set_source(cr_, source);
    cairo_pattern_destroy(source);
  }
  void EllipseSegment(double l, double t, double r, double b, double a0, double a1, bool negative) {
    cairo_matrix_t saved;
    cairo_get_matrix(cr_, &saved);
    cairo_matrix_t unit = saved, inverse;
    cairo_matrix_translate(&unit, (l + r) / 2, (t + b) / 2);
    cairo_matrix_scale(&unit, std::max(1e-9, std::fabs(r - l) / 2), std::max(1e-9, std::fabs(b - t) / 2));
    // An ellipse far thinner than it is long (a damaged record) may have no
    // usable unit circle: nothing is drawn rather than the context broken.
    inverse = unit;
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return;
    cairo_set_matrix(cr_, &unit);
    // Cairo flattens an arc into more pieces the larger it is on the device:
    // an ellipse from a damaged record (millions of pixels across) would take
    // minutes to fill. Past a size no page shows, a quarter turn is one curve.
    double ux = 1, uy = 0, vx = 0, vy = 1;
    cairo_user_to_device_distance(cr_, &ux, &uy);
    cairo_user_to_device_distance(cr_, &vx, &vy);
    double cx = 0, cy = 0;
    cairo_user_to_device(cr_, &cx, &cy);
    const double radius = std::max(std::hypot(ux, uy), std::hypot(vx, vy));
    if (radius > kCoarseArcRadius || !(std::fabs(cx) + radius <= kFar && std::fabs(cy) + radius <= kFar)) {
      CoarseArc(a0, a1);
    } else if (negative) {
      cairo_arc_negative(cr_, 0, 0, 1, a0, a1);
    } else {
      cairo_arc(cr_, 0, 0, 1, a0, a1);
    }
    cairo_set_matrix(cr_, &saved);
  }
  // The unit circle from a0 to a1 (either way) in curves of at most a quarter turn.
  void CoarseArc(double a0, double a1) {
    const int pieces = std::clamp(static_cast<int>(std::ceil(std::fabs(a1 - a0) / (M_PI / 2))), 1, 8);
    const double step = (a1 - a0) / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    if (cairo_has_current_point(cr_))
      LineTo(std::cos(a0), std::sin(a0));
    else
      MoveTo(std::cos(a0), std::sin(a0));
    for (int i = 0; i < pieces; ++i) {
      const double from = a0 + i * step, to = from + step;
      CurveTo(std::cos(from) - k * std::sin(from), std::sin(from) + k * std::cos(from), std::cos(to) + k * std::sin(to),
              std::sin(to) - k * std::cos(to), std::cos(to), std::sin(to));
    }
  }

  cairo_t* cr_;
  cairo_matrix_t base_, entry_;
  double unitsPerMmX_, unitsPerMmY_;
  DcState state_;
  std::vector<DcState> saved_;
  std::string problem_;
  std::vector<Object> objects_;
  bool inPath_ = false;
};

// ---- Records to handlers ----

// A record type's handler. The tables are sorted by type, so that a record
// finds its handler by binary search; a type with no entry is skipped.
template <typename Type, typename Handler>
struct RecordEntry {
  Type type;
  Handler play;
};

template <typename Entry, size_t N>
constexpr bool SortedByType(const Entry (&table)[N]) {
  for (size_t i = 1; i < N; ++i)
    if (!(table[i - 1].type < table[i].type)) return false;
  return true;
}

template <typename Entry, size_t N, typename Type>
const Entry* FindRecord(const Entry (&table)[N], Type type) {
  const Entry* at = std::lower_bound(table, table + N, type, [](const Entry& e, Type t) { return e.type < t; });
  return at != table + N && at->type == type ? at : nullptr;
}

// The largest object table kept, as a plain metafile's 16-bit index reaches:
// objects beyond it (a damaged file) are not kept.
constexpr size_t kMaxObjects = 65535;

// ---- Enhanced metafiles ----

Object StockObjectFor(std::uint32_t index) {
  Object o;
  const auto stock = static_cast<StockObject>(index & ~kStockObjectFlag);
  switch (stock) {
    case StockObject::WhiteBrush: o.kind = Object::Kind::Brush, o.brush.rgb = 0xFFFFFF; break;
    case StockObject::LightGrayBrush: o.kind = Object::Kind::Brush, o.brush.rgb = 0xC0C0C0; break;
    case StockObject::GrayBrush: o.kind = Object::Kind::Brush, o.brush.rgb = 0x808080; break;
    case StockObject::DarkGrayBrush: o.kind = Object::Kind::Brush, o.brush.rgb = 0x404040; break;
    case StockObject::BlackBrush: o.kind = Object::Kind::Brush, o.brush.rgb = 0x000000; break;
    case StockObject::NullBrush: o.kind = Object::Kind::Brush, o.brush.null = true; break;
    case StockObject::WhitePen: o.kind = Object::Kind::Pen, o.pen.rgb = 0xFFFFFF; break;
    case StockObject::BlackPen: o.kind = Object::Kind::Pen, o.pen.rgb = 0x000000; break;
    case StockObject::NullPen: o.kind = Object::Kind::Pen, o.pen.style = PenStyle::Null; break;
    case StockObject::DcBrush: o.kind = Object::Kind::Brush, o.brush.rgb = 0xFFFFFF; break;
    case StockObject::DcPen: o.kind = Object::Kind::Pen, o.pen.rgb = 0x000000; break;
    default:
      // The stock fonts, and the palette among them, as one plain font.
      if (stock >= StockObject::OemFixedFont && stock <= StockObject::DefaultGuiFont) {
        o.kind = Object::Kind::Font;
        o.font.face = "sans-serif";
        o.font.height = 16;
      }
      break;
  }
  return o;
}

void StoreObject(std::vector<Object>& objects, std::uint32_t index, Object object) {
  if (index == 0 || index > kMaxObjects) return;  // index 0 is the metafile itself
  if (objects.size() <= index) objects.resize(index + 1);
  objects[index] = std::move(object);
}

std::vector<std::pair<double, double>> PointsL(const View& v, size_t at, size_t count) {
  std::vector<std::pair<double, double>> p;
  for (size_t i = 0; i < count && v.Has(at + i * 8, 8); ++i) p.emplace_back(v.I32(at + i * 8), v.I32(at + i * 8 + 4));
  return p;
}
std::vector<std::pair<double, double>> PointsS(const View& v, size_t at, size_t count) {
  std::vector<std::pair<double, double>> p;
  for (size_t i = 0; i < count && v.Has(at + i * 4, 4); ++i) p.emplace_back(v.I16(at + i * 4), v.I16(at + i * 4 + 2));
  return p;
}

Font LogFont(const View& v, size_t at, bool wide) {
  Font f;
  if (wide) {
    f.height = v.I32(at);
    f.escapement = v.I32(at + 8);
    f.weight = v.I32(at + 16);
    f.italic = v.U8(at + 20) != 0;
    f.underline = v.U8(at + 21) != 0;
    f.strikeout = v.U8(at + 22) != 0;
    f.face = Utf8FromUtf16(v, at + 28, kFaceNameSize);
  } else {
    f.height = v.I16(at);
    f.escapement = v.I16(at + 4);
    f.weight = v.I16(at + 8);
    f.italic = v.U8(at + 10) != 0;
    f.underline = v.U8(at + 11) != 0;
    f.strikeout = v.U8(at + 12) != 0;
    f.face = Utf8FromLatin1(v, at + 18, kFaceNameSize);
  }
  return f;
}

// The most characters of one EXTTEXTOUT record that are drawn; a longer
// count (a damaged record) draws nothing.
constexpr std::uint32_t kMaxTextRecordCharacters = 100000;

// POLYPOLYLINE, POLYPOLYGON and their 16-bit forms.
void PlayPolyPoly(Player& p, const View& v, bool polygon, bool shortPoints) {
  std::uint32_t polys = v.U32(24);
  std::uint32_t total = v.U32(28);
  if (!v.Has(32, static_cast<size_t>(polys) * 4)) return;
  size_t at = 32 + static_cast<size_t>(polys) * 4;
  auto all = shortPoints ? PointsS(v, at, total) : PointsL(v, at, total);
  p.BeginShape();
  size_t next = 0;
  for (std::uint32_t i = 0; i < polys; ++i) {
    size_t count = v.U32(32 + static_cast<size_t>(i) * 4);
    if (count > all.size() - next) break;
    if (count > 0) {
      p.MoveTo(all[next].first, all[next].second);
      for (size_t k = 1; k < count; ++k) p.LineTo(all[next + k].first, all[next + k].second);
      if (polygon) p.Close();
    }
    next += count;
  }
  if (polygon)
    p.FillStrokeIfOutside();
  else
    p.StrokeIfOutside();
}

void PlayEmfArc(Player& p, const View& v, ArcKind kind) {
  p.ArcShape(v.I32(8), v.I32(12), v.I32(16), v.I32(20), v.I32(24), v.I32(28), v.I32(32), v.I32(36), kind);
}

// BITBLT and STRETCHBLT: a bitmap, or without one the brush over the rectangle.
void PlayBlt(Player& p, const View& v, bool stretch) {
  double xd = v.I32(24), yd = v.I32(28), wd = v.I32(32), hd = v.I32(36);
  std::uint32_t bmiOff = v.U32(84), bmiSize = v.U32(88), bitsOff = v.U32(92), bitsSize = v.U32(96);
  int xs = v.I32(44), ys = v.I32(48);
  int ws = stretch ? v.I32(100) : static_cast<int>(wd), hs = stretch ? v.I32(104) : static_cast<int>(hd);
  if (bmiSize == 0)
    p.FillRectWithBrush(xd, yd, wd, hd);
  else
    p.Dib(v, bmiOff, bmiSize, bitsOff, bitsSize, xd, yd, wd, hd, xs, ys, ws, hs);
}

// EXTTEXTOUTA and EXTTEXTOUTW.
void PlayExtTextOut(Player& p, const View& v, bool wide) {
  DcState& s = p.state();
  double x = v.I32(36), y = v.I32(40);
  std::uint32_t chars = v.U32(44), offString = v.U32(48);
  if (chars > kMaxTextRecordCharacters) return;
  std::string text = wide ? Utf8FromUtf16(v, offString, chars) : Utf8FromLatin1(v, offString, chars);
  if (s.textAlign & kTextAlignUpdateCp) x = s.curX, y = s.curY;
  p.Text(x, y, text);
}

// CREATEMONOBRUSH, CREATEDIBPATTERNBRUSHPT: the pattern in its own colours.
void PlayCreatePatternBrush(Player& p, const View& v) {
  Object o;
  o.kind = Object::Kind::Brush;
  o.brush.rgb = 0x808080;
  o.brush.pattern = DecodeDib(v, v.U32(16), v.U32(20), v.U32(24), v.U32(28), kMaxPatternSize);
  StoreObject(p.objects(), v.U32(8), o);
}

// The most dash lengths read from a pen's user style; a longer list (a
// damaged record) leaves the pen solid.
constexpr std::uint32_t kMaxUserStyleEntries = 64;

void PlayExtCreatePen(Player& p, const View& v) {
  Object o;
  o.kind = Object::Kind::Pen;
  std::uint32_t style = v.U32(28);
  SetPenStyle(o.pen, style);
  o.pen.width = (style & kPenGeometric) ? v.U32(32) : 0;
  o.pen.rgb = RgbOf(v.U32(40));
  const auto brushStyle = static_cast<BrushStyle>(v.U32(36));
  if (brushStyle == BrushStyle::Null) o.pen.style = PenStyle::Null;  // a null brush draws nothing
  // A pattern pen: the bitmap in the record.
  if (brushStyle == BrushStyle::Pattern || brushStyle == BrushStyle::DibPattern ||
      brushStyle == BrushStyle::DibPatternPt)
    o.pen.pattern = DecodeDib(v, v.U32(12), v.U32(16), v.U32(20), v.U32(24), kMaxPatternSize);
  const std::uint32_t entries = v.U32(48);
  if ((style & kPenStyleMask) == ToValue(PenStyle::UserStyle) && entries <= kMaxUserStyleEntries &&
      v.Has(52, static_cast<size_t>(entries) * 4)) {
    for (std::uint32_t i = 0; i < entries; ++i) o.pen.userStyle.push_back(v.U32(52 + static_cast<size_t>(i) * 4));
  }
  StoreObject(p.objects(), v.U32(8), o);
}

// The handler of one enhanced record: `v` is the whole record, its type and
// size first.
using EmfHandler = void (*)(Player& p, const View& v);
using EmfEntry = RecordEntry<EmfRecordType, EmfHandler>;

constexpr EmfEntry kEmfRecords[] = {
    {EmfRecordType::PolyBezier, [](Player& p, const View& v) { p.Bezier(PointsL(v, 28, v.U32(24)), false); }},
    {EmfRecordType::Polygon, [](Player& p, const View& v) { p.Polyline(PointsL(v, 28, v.U32(24)), true, false); }},
    {EmfRecordType::Polyline, [](Player& p, const View& v) { p.Polyline(PointsL(v, 28, v.U32(24)), false, false); }},
    {EmfRecordType::PolyBezierTo, [](Player& p, const View& v) { p.Bezier(PointsL(v, 28, v.U32(24)), true); }},
    {EmfRecordType::PolylineTo, [](Player& p, const View& v) { p.Polyline(PointsL(v, 28, v.U32(24)), false, true); }},
    {EmfRecordType::PolyPolyline, [](Player& p, const View& v) { PlayPolyPoly(p, v, false, false); }},
    {EmfRecordType::PolyPolygon, [](Player& p, const View& v) { PlayPolyPoly(p, v, true, false); }},
    {EmfRecordType::SetWindowExtEx,
     [](Player& p, const View& v) { p.state().windowExtX = v.I32(8), p.state().windowExtY = v.I32(12); }},
    {EmfRecordType::SetWindowOrgEx,
     [](Player& p, const View& v) { p.state().windowOrgX = v.I32(8), p.state().windowOrgY = v.I32(12); }},
    {EmfRecordType::SetViewportExtEx,
     [](Player& p, const View& v) { p.state().viewportExtX = v.I32(8), p.state().viewportExtY = v.I32(12); }},
    {EmfRecordType::SetViewportOrgEx,
     [](Player& p, const View& v) { p.state().viewportOrgX = v.I32(8), p.state().viewportOrgY = v.I32(12); }},
    {EmfRecordType::SetMapMode, [](Player& p, const View& v) { p.state().mapMode = static_cast<MapMode>(v.U32(8)); }},
    {EmfRecordType::SetBkMode,
     [](Player& p, const View& v) { p.state().transparent = v.U32(8) == ToValue(BackgroundMode::Transparent); }},
    {EmfRecordType::SetPolyFillMode,
     [](Player& p, const View& v) { p.state().winding = v.U32(8) == ToValue(PolyFillMode::Winding); }},
    {EmfRecordType::SetTextAlign, [](Player& p, const View& v) { p.state().textAlign = v.U32(8); }},
    {EmfRecordType::SetTextColor, [](Player& p, const View& v) { p.state().textRgb = RgbOf(v.U32(8)); }},
    {EmfRecordType::SetBkColor, [](Player& p, const View& v) { p.state().backRgb = RgbOf(v.U32(8)); }},
    {EmfRecordType::MoveToEx,
     [](Player& p, const View& v) {
       DcState& s = p.state();
       s.curX = v.I32(8), s.curY = v.I32(12);
       if (p.inPath()) {
         p.Apply();
         p.MoveTo(s.curX, s.curY);
       }
     }},
    // Drawing is not clipped out.
    {EmfRecordType::ExcludeClipRect, [](Player&, const View&) {}},
    {EmfRecordType::IntersectClipRect,
     [](Player& p, const View& v) { p.ClipRect(v.I32(8), v.I32(12), v.I32(16), v.I32(20)); }},
    {EmfRecordType::SaveDc, [](Player& p, const View&) { p.Save(); }},
    {EmfRecordType::RestoreDc, [](Player& p, const View& v) { p.Restore(v.I32(8)); }},
    {EmfRecordType::SetWorldTransform,
     [](Player& p, const View& v) {
       cairo_matrix_init(&p.state().world, v.F32(8), v.F32(12), v.F32(16), v.F32(20), v.F32(24), v.F32(28));
     }},
    {EmfRecordType::ModifyWorldTransform,
     [](Player& p, const View& v) {
       DcState& s = p.state();
       cairo_matrix_t x;
       cairo_matrix_init(&x, v.F32(8), v.F32(12), v.F32(16), v.F32(20), v.F32(24), v.F32(28));
       const auto mode = static_cast<WorldTransformMode>(v.U32(32));
       cairo_matrix_t r;
       if (mode == WorldTransformMode::Identity)
         cairo_matrix_init_identity(&s.world);
       else if (mode == WorldTransformMode::LeftMultiply)
         cairo_matrix_multiply(&r, &x, &s.world), s.world = r;
       else if (mode == WorldTransformMode::RightMultiply)
         cairo_matrix_multiply(&r, &s.world, &x), s.world = r;
       else if (mode == WorldTransformMode::Set)
         s.world = x;
     }},
    {EmfRecordType::SelectObject,
     [](Player& p, const View& v) {
       std::uint32_t index = v.U32(8);
       if (index & kStockObjectFlag)
         p.Select(StockObjectFor(index));
       else if (index < p.objects().size())
         p.Select(p.objects()[index]);
     }},
    {EmfRecordType::CreatePen,
     [](Player& p, const View& v) {
       Object o;
       o.kind = Object::Kind::Pen;
       SetPenStyle(o.pen, v.U32(12));
       o.pen.width = v.I32(16);
       o.pen.rgb = RgbOf(v.U32(24));
       StoreObject(p.objects(), v.U32(8), o);
     }},
    {EmfRecordType::CreateBrushIndirect,
     [](Player& p, const View& v) {
       Object o;
       o.kind = Object::Kind::Brush;
       o.brush.null = v.U32(12) == ToValue(BrushStyle::Null);
       o.brush.rgb = RgbOf(v.U32(16));
       StoreObject(p.objects(), v.U32(8), o);
     }},
    {EmfRecordType::DeleteObject,
     [](Player& p, const View& v) {
       std::uint32_t index = v.U32(8);
       if (index < p.objects().size()) p.objects()[index] = Object{};
     }},
    {EmfRecordType::Ellipse, [](Player& p, const View& v) { p.Ellipse(v.I32(8), v.I32(12), v.I32(16), v.I32(20)); }},
    {EmfRecordType::Rectangle,
     [](Player& p, const View& v) { p.Rectangle(v.I32(8), v.I32(12), v.I32(16), v.I32(20)); }},
    {EmfRecordType::RoundRect,
     [](Player& p, const View& v) { p.RoundRect(v.I32(8), v.I32(12), v.I32(16), v.I32(20), v.I32(24), v.I32(28)); }},
    {EmfRecordType::Arc, [](Player& p, const View& v) { PlayEmfArc(p, v, ArcKind::Arc); }},
    {EmfRecordType::Chord, [](Player& p, const View& v) { PlayEmfArc(p, v, ArcKind::Chord); }},
    {EmfRecordType::Pie, [](Player& p, const View& v) { PlayEmfArc(p, v, ArcKind::Pie); }},
    {EmfRecordType::LineTo,
     [](Player& p, const View& v) {
       DcState& s = p.state();
       p.BeginShape();
       if (!p.inPath() || !p.HasCurrentPoint()) p.MoveTo(s.curX, s.curY);
       p.LineTo(v.I32(8), v.I32(12));
       s.curX = v.I32(8), s.curY = v.I32(12);
       p.StrokeIfOutside();
     }},
    {EmfRecordType::BeginPath, [](Player& p, const View&) { p.BeginPath(); }},
    {EmfRecordType::EndPath, [](Player& p, const View&) { p.EndPath(); }},
    {EmfRecordType::CloseFigure, [](Player& p, const View&) { p.Close(); }},
    {EmfRecordType::FillPath,
     [](Player& p, const View&) {
       p.Apply();
       p.FillCurrent(false);
     }},
    {EmfRecordType::StrokeAndFillPath,
     [](Player& p, const View&) {
       p.Apply();
       p.FillCurrent(true);
       p.StrokeCurrent(false);
     }},
    {EmfRecordType::StrokePath,
     [](Player& p, const View&) {
       p.Apply();
       p.StrokeCurrent(false);
     }},
    {EmfRecordType::AbortPath, [](Player& p, const View&) { p.AbortPath(); }},
    // Only "no region" (back to no clipping) is followed.
    {EmfRecordType::ExtSelectClipRgn,
     [](Player& p, const View& v) {
       if (v.U32(8) == 0) p.ResetClip();
     }},
    {EmfRecordType::BitBlt, [](Player& p, const View& v) { PlayBlt(p, v, false); }},
    {EmfRecordType::StretchBlt, [](Player& p, const View& v) { PlayBlt(p, v, true); }},
    {EmfRecordType::StretchDiBits,
     [](Player& p, const View& v) {
       p.Dib(v, v.U32(48), v.U32(52), v.U32(56), v.U32(60), v.I32(24), v.I32(28), v.I32(72), v.I32(76), v.I32(32),
             v.I32(36), v.I32(40), v.I32(44));
     }},
    {EmfRecordType::ExtCreateFontIndirectW,
     [](Player& p, const View& v) {
       Object o;
       o.kind = Object::Kind::Font;
       o.font = LogFont(v, 12, true);
       StoreObject(p.objects(), v.U32(8), o);
     }},
    {EmfRecordType::ExtTextOutA, [](Player& p, const View& v) { PlayExtTextOut(p, v, false); }},
    {EmfRecordType::ExtTextOutW, [](Player& p, const View& v) { PlayExtTextOut(p, v, true); }},
    {EmfRecordType::PolyBezier16, [](Player& p, const View& v) { p.Bezier(PointsS(v, 28, v.U32(24)), false); }},
    {EmfRecordType::Polygon16, [](Player& p, const View& v) { p.Polyline(PointsS(v, 28, v.U32(24)), true, false); }},
    {EmfRecordType::Polyline16, [](Player& p, const View& v) { p.Polyline(PointsS(v, 28, v.U32(24)), false, false); }},
    {EmfRecordType::PolyBezierTo16, [](Player& p, const View& v) { p.Bezier(PointsS(v, 28, v.U32(24)), true); }},
    {EmfRecordType::PolylineTo16, [](Player& p, const View& v) { p.Polyline(PointsS(v, 28, v.U32(24)), false, true); }},
    {EmfRecordType::PolyPolyline16, [](Player& p, const View& v) { PlayPolyPoly(p, v, false, true); }},
    {EmfRecordType::PolyPolygon16, [](Player& p, const View& v) { PlayPolyPoly(p, v, true, true); }},
    {EmfRecordType::CreateMonoBrush, PlayCreatePatternBrush},
    {EmfRecordType::CreateDibPatternBrushPt, PlayCreatePatternBrush},
    {EmfRecordType::ExtCreatePen, PlayExtCreatePen},
};
static_assert(SortedByType(kEmfRecords), "enhanced record handlers must be sorted by type, each type once");

void PlayEmfRecord(Player& p, std::uint32_t type, const View& v) {
  if (const EmfEntry* entry = FindRecord(kEmfRecords, static_cast<EmfRecordType>(type))) entry->play(p, v);
}

// ---- Plain metafiles ----

void WmfStore(std::vector<Object>& objects, Object object) {
  for (Object& slot : objects) {
    if (slot.kind == Object::Kind::None) {
      slot = std::move(object);
      return;
    }
  }
  if (objects.size() < kMaxObjects) objects.push_back(std::move(object));
}

// A plain record's parameters start after its size (4 bytes) and its function (2 bytes).
constexpr size_t kWmfParams = 6;

// Palette, region and pattern brush records take an object slot too.
void WmfStoreOther(Player& p, Object::Kind kind) {
  Object o;
  o.kind = kind;
  o.brush.rgb = 0x808080;
  WmfStore(p.objects(), o);
}

void PlayWmfArc(Player& p, const View& v, ArcKind kind) {
  constexpr size_t P = kWmfParams;
  p.ArcShape(v.I16(P + 14), v.I16(P + 12), v.I16(P + 10), v.I16(P + 8), v.I16(P + 6), v.I16(P + 4), v.I16(P + 2),
             v.I16(P), kind);
}

// The handler of one plain record: `v` is the whole record, its size and
// function first; `placeable` when the file's placeable header sets the
// mapping, which the records then do not change.
using WmfHandler = void (*)(Player& p, const View& v, bool placeable);
using WmfEntry = RecordEntry<WmfFunction, WmfHandler>;

namespace wmf_records {
constexpr size_t P = kWmfParams;
constexpr WmfEntry kTable[] = {
    {WmfFunction::SaveDc, [](Player& p, const View&, bool) { p.Save(); }},
    {WmfFunction::CreatePalette, [](Player& p, const View&, bool) { WmfStoreOther(p, Object::Kind::Other); }},
    {WmfFunction::SetBkMode,
     [](Player& p, const View& v, bool) { p.state().transparent = v.U16(P) == ToValue(BackgroundMode::Transparent); }},
    {WmfFunction::SetMapMode,
     [](Player& p, const View& v, bool placeable) {
       if (!placeable) p.state().mapMode = static_cast<MapMode>(v.U16(P));
     }},
    {WmfFunction::SetPolyFillMode,
     [](Player& p, const View& v, bool) { p.state().winding = v.U16(P) == ToValue(PolyFillMode::Winding); }},
    {WmfFunction::RestoreDc, [](Player& p, const View& v, bool) { p.Restore(v.I16(P)); }},
    {WmfFunction::SelectObject,
     [](Player& p, const View& v, bool) {
       unsigned index = v.U16(P);
       if (index < p.objects().size()) p.Select(p.objects()[index]);
     }},
    {WmfFunction::SetTextAlign, [](Player& p, const View& v, bool) { p.state().textAlign = v.U16(P); }},
    // A bitmap in its own colours.
    {WmfFunction::DibCreatePatternBrush,
     [](Player& p, const View& v, bool) {
       Object o;
       o.kind = Object::Kind::Brush;
       o.brush.rgb = 0x808080;
       if (v.U16(P) != ToValue(BrushStyle::Pattern)) o.brush.pattern = DecodePackedDib(v, P + 4, kMaxPatternSize);
       WmfStore(p.objects(), o);
     }},
    {WmfFunction::DeleteObject,
     [](Player& p, const View& v, bool) {
       unsigned index = v.U16(P);
       if (index < p.objects().size()) p.objects()[index] = Object{};
     }},
    {WmfFunction::CreatePatternBrush, [](Player& p, const View&, bool) { WmfStoreOther(p, Object::Kind::Brush); }},
    {WmfFunction::SetBkColor, [](Player& p, const View& v, bool) { p.state().backRgb = RgbOf(v.U32(P)); }},
    {WmfFunction::SetTextColor, [](Player& p, const View& v, bool) { p.state().textRgb = RgbOf(v.U32(P)); }},
    {WmfFunction::SetWindowOrg,
     [](Player& p, const View& v, bool) { p.state().windowOrgY = v.I16(P), p.state().windowOrgX = v.I16(P + 2); }},
    {WmfFunction::SetWindowExt,
     [](Player& p, const View& v, bool) { p.state().windowExtY = v.I16(P), p.state().windowExtX = v.I16(P + 2); }},
    {WmfFunction::SetViewportOrg,
     [](Player& p, const View& v, bool placeable) {
       if (!placeable) p.state().viewportOrgY = v.I16(P), p.state().viewportOrgX = v.I16(P + 2);
     }},
    {WmfFunction::SetViewportExt,
     [](Player& p, const View& v, bool placeable) {
       if (!placeable) p.state().viewportExtY = v.I16(P), p.state().viewportExtX = v.I16(P + 2);
     }},
    {WmfFunction::LineTo,
     [](Player& p, const View& v, bool) {
       DcState& s = p.state();
       p.BeginShape();
       p.MoveTo(s.curX, s.curY);
       s.curY = v.I16(P), s.curX = v.I16(P + 2);
       p.LineTo(s.curX, s.curY);
       p.StrokeIfOutside();
     }},
    {WmfFunction::MoveTo,
     [](Player& p, const View& v, bool) { p.state().curY = v.I16(P), p.state().curX = v.I16(P + 2); }},
    {WmfFunction::CreatePenIndirect,
     [](Player& p, const View& v, bool) {
       Object o;
       o.kind = Object::Kind::Pen;
       SetPenStyle(o.pen, v.U16(P));
       o.pen.width = v.I16(P + 2);
       o.pen.rgb = RgbOf(v.U32(P + 6));
       WmfStore(p.objects(), o);
     }},
    {WmfFunction::CreateFontIndirect,
     [](Player& p, const View& v, bool) {
       Object o;
       o.kind = Object::Kind::Font;
       o.font = LogFont(v, P, false);
       WmfStore(p.objects(), o);
     }},
    {WmfFunction::CreateBrushIndirect,
     [](Player& p, const View& v, bool) {
       Object o;
       o.kind = Object::Kind::Brush;
       o.brush.null = v.U16(P) == ToValue(BrushStyle::Null);
       o.brush.rgb = RgbOf(v.U32(P + 2));
       WmfStore(p.objects(), o);
     }},
    {WmfFunction::Polygon,
     [](Player& p, const View& v, bool) { p.Polyline(PointsS(v, P + 2, v.U16(P)), true, false); }},
    {WmfFunction::Polyline,
     [](Player& p, const View& v, bool) { p.Polyline(PointsS(v, P + 2, v.U16(P)), false, false); }},
    {WmfFunction::IntersectClipRect,
     [](Player& p, const View& v, bool) { p.ClipRect(v.I16(P + 6), v.I16(P + 4), v.I16(P + 2), v.I16(P)); }},
    {WmfFunction::Ellipse,
     [](Player& p, const View& v, bool) { p.Ellipse(v.I16(P + 6), v.I16(P + 4), v.I16(P + 2), v.I16(P)); }},
    {WmfFunction::Rectangle,
     [](Player& p, const View& v, bool) { p.Rectangle(v.I16(P + 6), v.I16(P + 4), v.I16(P + 2), v.I16(P)); }},
    {WmfFunction::TextOut,
     [](Player& p, const View& v, bool) {
       unsigned count = v.U16(P);
       size_t after = P + 2 + ((static_cast<size_t>(count) + 1) & ~size_t{1});
       std::string text = Utf8FromLatin1(v, P + 2, count);
       p.Text(v.I16(after + 2), v.I16(after), text);
     }},
    {WmfFunction::PolyPolygon,
     [](Player& p, const View& v, bool) {
       unsigned polys = v.U16(P);
       size_t at = P + 2 + static_cast<size_t>(polys) * 2;
       p.BeginShape();
       for (unsigned i = 0; i < polys; ++i) {
         unsigned count = v.U16(P + 2 + static_cast<size_t>(i) * 2);
         auto points = PointsS(v, at, count);
         if (!points.empty()) {
           p.MoveTo(points[0].first, points[0].second);
           for (size_t k = 1; k < points.size(); ++k) p.LineTo(points[k].first, points[k].second);
           p.Close();
         }
         at += static_cast<size_t>(count) * 4;
       }
       p.FillStrokeIfOutside();
     }},
    {WmfFunction::RoundRect,
     [](Player& p, const View& v, bool) {
       p.RoundRect(v.I16(P + 10), v.I16(P + 8), v.I16(P + 6), v.I16(P + 4), v.I16(P + 2), v.I16(P));
     }},
    {WmfFunction::CreateRegion, [](Player& p, const View&, bool) { WmfStoreOther(p, Object::Kind::Other); }},
    {WmfFunction::Arc, [](Player& p, const View& v, bool) { PlayWmfArc(p, v, ArcKind::Arc); }},
    {WmfFunction::Pie, [](Player& p, const View& v, bool) { PlayWmfArc(p, v, ArcKind::Pie); }},
    {WmfFunction::Chord, [](Player& p, const View& v, bool) { PlayWmfArc(p, v, ArcKind::Chord); }},
    {WmfFunction::DibBitBlt,
     [](Player& p, const View& v, bool) {
       p.Dib(v, P + 16, v.size() - (P + 16), P + 16 + 40, v.size(), v.I16(P + 14), v.I16(P + 12), v.I16(P + 10),
             v.I16(P + 8), v.I16(P + 6), v.I16(P + 4), v.I16(P + 10), v.I16(P + 8));
     }},
    {WmfFunction::ExtTextOut,
     [](Player& p, const View& v, bool) {
       DcState& s = p.state();
       int y = v.I16(P), x = v.I16(P + 2);
       unsigned count = v.U16(P + 4), options = v.U16(P + 6);
       size_t at = P + 8 + ((options & 6) ? 8 : 0);
       if (s.textAlign & kTextAlignUpdateCp) x = static_cast<int>(s.curX), y = static_cast<int>(s.curY);
       p.Text(x, y, Utf8FromLatin1(v, at, count));
     }},
    {WmfFunction::DibStretchBlt,
     [](Player& p, const View& v, bool) {
       p.Dib(v, P + 20, v.size() - (P + 20), P + 20 + 40, v.size(), v.I16(P + 18), v.I16(P + 16), v.I16(P + 14),
             v.I16(P + 12), v.I16(P + 10), v.I16(P + 8), v.I16(P + 6), v.I16(P + 4));
     }},
    {WmfFunction::StretchDib,
     [](Player& p, const View& v, bool) {
       p.Dib(v, P + 22, v.size() - (P + 22), P + 22 + 40, v.size(), v.I16(P + 20), v.I16(P + 18), v.I16(P + 16),
             v.I16(P + 14), v.I16(P + 12), v.I16(P + 10), v.I16(P + 8), v.I16(P + 6));
     }},
};
}  // namespace wmf_records
static_assert(SortedByType(wmf_records::kTable), "plain record handlers must be sorted by function, each once");

void PlayWmfRecord(Player& p, unsigned function, const View& v, bool placeable) {
  const WmfEntry* entry = FindRecord(wmf_records::kTable, static_cast<WmfFunction>(function));
  if (entry) entry->play(p, v, placeable);
}

}  // namespace

std::optional<EmfHeader> ReadEmfHeader(const std::vector<std::uint8_t>& bytes) {
  View v(bytes, 0, bytes.size());
  if (v.U32(0) != ToValue(EmfRecordType::Header) || v.U32(40) != kEmfSignature) return std::nullopt;
  std::uint32_t size = v.U32(4);
  if (size < kEmfSmallestHeader || size > bytes.size()) return std::nullopt;
  EmfHeader h;
  h.boundsLeft = v.I32(8), h.boundsTop = v.I32(12), h.boundsRight = v.I32(16), h.boundsBottom = v.I32(20);
  h.frameLeft = v.I32(24), h.frameTop = v.I32(28), h.frameRight = v.I32(32), h.frameBottom = v.I32(36);
  h.records = v.U32(52);
  h.deviceX = v.I32(72), h.deviceY = v.I32(76), h.millimetresX = v.I32(80), h.millimetresY = v.I32(84);
  return h;
}

std::optional<PlaceableBox> ReadPlaceableHeader(const std::vector<std::uint8_t>& bytes) {
  View v(bytes, 0, bytes.size());
  if (!v.Has(0, 22) || v.U32(0) != kPlaceableKey) return std::nullopt;
  unsigned checksum = 0;
  for (size_t i = 0; i < 10; ++i) checksum ^= v.U16(i * 2);
  if (checksum != v.U16(20)) return std::nullopt;
  PlaceableBox box{v.I16(6), v.I16(8), v.I16(10), v.I16(12), static_cast<int>(v.U16(14))};
  if (box.unitsPerInch == 0 || box.right == box.left || box.bottom == box.top) return std::nullopt;
  return box;
}

namespace {

// Whether the bytes present agree with the start of `signature`: a file cut
// short inside its header still shows what it was meant to be.
bool StartsLike(const std::vector<std::uint8_t>& bytes, size_t at, std::initializer_list<std::uint8_t> signature) {
  size_t i = 0;
  for (std::uint8_t b : signature) {
    if (at + i >= bytes.size()) return true;
    if (bytes[at + i] != b) return false;
    ++i;
  }
  return true;
}

std::variant<LoadedMetafile, std::string> CheckEnhanced(LoadedMetafile m) {
  const std::vector<std::uint8_t>& bytes = m.bytes;
  const bool looksLike = StartsLike(bytes, 0, {1, 0, 0, 0}) && StartsLike(bytes, 40, {0x20, 0x45, 0x4D, 0x46});
  if (!looksLike) return std::string("is not an enhanced metafile");
  const char* truncated = "is a truncated enhanced metafile";
  if (bytes.size() < kEmfSmallestHeader) return std::string(truncated);
  if (!ReadEmfHeader(bytes)) {
    View v(bytes, 0, bytes.size());
    return std::string(v.U32(4) < kEmfSmallestHeader ? "is a damaged enhanced metafile" : truncated);
  }
  // The records, up to the end-of-file record, must lie within the file.
  for (size_t offset = 0;;) {
    if (bytes.size() - offset < 8) return std::string(truncated);
    View head(bytes, offset, bytes.size());
    std::uint32_t type = head.U32(0), size = head.U32(4);
    if (size < 8 || size % 4 != 0) return std::string("is a damaged enhanced metafile");
    if (size > bytes.size() - offset) return std::string(truncated);
    if (type == ToValue(EmfRecordType::Eof)) return m;
    offset += size;
  }
}

std::variant<LoadedMetafile, std::string> CheckPlain(LoadedMetafile m) {
  const std::vector<std::uint8_t>& bytes = m.bytes;
  const char* truncated = "is a truncated Windows metafile";
  m.placeable = ReadPlaceableHeader(bytes);
  size_t start = m.placeable ? 22 : 0;
  if (!m.placeable && bytes.size() < 22 && StartsLike(bytes, 0, {0xD7, 0xCD, 0xC6, 0x9A}))
    return std::string(truncated);
  // Type 1 or 2, nine header words, version 1.0 or 3.0.
  const bool looksLike = (StartsLike(bytes, start, {1, 0, 9, 0}) || StartsLike(bytes, start, {2, 0, 9, 0})) &&
                         (StartsLike(bytes, start + 4, {0, 1}) || StartsLike(bytes, start + 4, {0, 3}));
  if (!looksLike) return std::string("is not a Windows metafile");
  if (bytes.size() < start + 18) return std::string(truncated);
  for (size_t offset = start + 18;;) {
    if (bytes.size() - offset < 6) return std::string(truncated);
    View head(bytes, offset, bytes.size());
    std::uint64_t size = static_cast<std::uint64_t>(head.U32(0)) * 2;
    if (size < 6) return std::string("is a damaged Windows metafile");
    if (size > bytes.size() - offset) return std::string(truncated);
    if (head.U16(4) == ToValue(WmfFunction::Eof)) return m;
    offset += static_cast<size_t>(size);
  }
}

}  // namespace

std::variant<LoadedMetafile, std::string> CheckMetafileBytes(std::vector<std::uint8_t> bytes, bool enhanced) {
  if (bytes.empty()) return std::string("is empty");
  LoadedMetafile m;
  m.enhanced = enhanced;
  m.bytes = std::move(bytes);
  return enhanced ? CheckEnhanced(std::move(m)) : CheckPlain(std::move(m));
}

std::variant<LoadedMetafile, std::string> LoadMetafile(const std::string& path, bool enhanced) {
  // Without O_NONBLOCK, opening a pipe would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return std::string("not found!");
    return std::string("cannot be read: ") + std::strerror(errno);
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    const bool folder = S_ISDIR(status.st_mode);
    ::close(fd);
    // A device or pipe may never end; a folder cannot be read at all.
    return std::string(folder ? "is a folder, not a metafile" : "is not a regular file");
  }
  std::vector<std::uint8_t> bytes;
  std::string error;
  const std::string tooLarge = "is larger than " + std::to_string(kMaxMetafileBytes >> 20) + " MiB";
  // The file is read in pieces of this size once its stated size is reached.
  constexpr size_t kReadPiece = 65536;
  if (static_cast<std::uint64_t>(status.st_size) > kMaxMetafileBytes) {
    error = tooLarge;
  } else {
    bytes.resize(static_cast<size_t>(status.st_size));
    size_t done = 0;
    // Read up to one byte past the limit: a file still growing is caught.
    while (error.empty()) {
      if (done == bytes.size()) {
        if (bytes.size() > kMaxMetafileBytes) {
          error = tooLarge;
          break;
        }
        bytes.resize(std::min(kMaxMetafileBytes + 1, bytes.size() + kReadPiece));
      }
      const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) error = std::string("cannot be read: ") + std::strerror(errno);
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    bytes.resize(done);
  }
  ::close(fd);
  if (!error.empty()) return error;
  return CheckMetafileBytes(std::move(bytes), enhanced);
}

std::string PlayEnhancedMetafile(cairo_t* cr, const std::vector<std::uint8_t>& bytes, double left, double top,
                                 double right, double bottom) {
  std::optional<EmfHeader> header = ReadEmfHeader(bytes);
  if (!header) return {};
  // The frame in reference device pixels, mapped onto the destination.
  double pxPerMmX = header->millimetresX > 0 ? static_cast<double>(header->deviceX) / header->millimetresX : 96 / 25.4;
  double pxPerMmY = header->millimetresY > 0 ? static_cast<double>(header->deviceY) / header->millimetresY : 96 / 25.4;
  double fx0 = header->frameLeft / 100.0 * pxPerMmX, fy0 = header->frameTop / 100.0 * pxPerMmY;
  double fx1 = header->frameRight / 100.0 * pxPerMmX, fy1 = header->frameBottom / 100.0 * pxPerMmY;
  if (fx1 - fx0 < 1e-6 || fy1 - fy0 < 1e-6) {
    fx0 = header->boundsLeft, fy0 = header->boundsTop;
    fx1 = header->boundsRight + 1.0, fy1 = header->boundsBottom + 1.0;
  }
  if (fx1 - fx0 < 1e-6 || fy1 - fy0 < 1e-6) return {};
  cairo_matrix_t base;
  double sx = (right - left) / (fx1 - fx0), sy = (bottom - top) / (fy1 - fy0);
  cairo_matrix_init(&base, sx, 0, 0, sy, left - fx0 * sx, top - fy0 * sy);
  cairo_save(cr);
  Player p(cr, base, pxPerMmX, pxPerMmY);
  size_t offset = 0;
  while (offset + 8 <= bytes.size() && p.problem().empty()) {
    View head(bytes, offset, bytes.size());
    std::uint32_t type = head.U32(0), size = head.U32(4);
    if (size < 8 || size % 4 != 0 || size > bytes.size() - offset) break;
    if (type == ToValue(EmfRecordType::Eof)) break;
    PlayEmfRecord(p, type, View(bytes, offset, offset + size));
    offset += size;
  }
  p.Finish();
  cairo_restore(cr);
  return p.problem();
}

std::string PlayPlainMetafile(cairo_t* cr, const LoadedMetafile& metafile, double dpiX, double dpiY) {
  const std::vector<std::uint8_t>& bytes = metafile.bytes;
  size_t start = metafile.placeable ? 22 : 0;
  View header(bytes, start, bytes.size());
  size_t offset = start + static_cast<size_t>(header.U16(2)) * 2;
  cairo_matrix_t base;
  cairo_matrix_init_identity(&base);
  cairo_save(cr);
  Player p(cr, base, dpiX / 25.4, dpiY / 25.4);
  if (metafile.placeable) {
    // The window (the box unless the metafile sets its own) fills the box's size on the page.
    const PlaceableBox& box = *metafile.placeable;
    DcState& s = p.state();
    s.mapMode = MapMode::Anisotropic;
    s.windowOrgX = box.left, s.windowOrgY = box.top;
    s.windowExtX = box.right - box.left, s.windowExtY = box.bottom - box.top;
    s.viewportExtX = (box.right - box.left) * dpiX / box.unitsPerInch;
    s.viewportExtY = (box.bottom - box.top) * dpiY / box.unitsPerInch;
  }
  while (offset + 6 <= bytes.size() && p.problem().empty()) {
    View head(bytes, offset, bytes.size());
    std::uint64_t size = static_cast<std::uint64_t>(head.U32(0)) * 2;
    unsigned function = head.U16(4);
    if (size < 6 || size > bytes.size() - offset) break;
    if (function == ToValue(WmfFunction::Eof)) break;
    PlayWmfRecord(p, function, View(bytes, offset, offset + static_cast<size_t>(size)), metafile.placeable.has_value());
    offset += static_cast<size_t>(size);
  }
  p.Finish();
  cairo_restore(cr);
  return p.problem();
}

}  // namespace inkwell
