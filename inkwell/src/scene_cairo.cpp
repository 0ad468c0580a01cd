// Canvas shapes through Cairo and Pango: the same geometry the metafile
// writer records, drawn straight onto the page.
#include "scene_cairo.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "device.h"

namespace inkwell {
namespace {

// The stipple as a repeating mask in canvas pixels from the canvas's 0,0;
// none when it cannot be made. The caller destroys it.
cairo_pattern_t* StippleMask(const Stipple& stipple) {
  // A size that disagrees with the bit count gives no mask, and the colour is then drawn without a
  // stipple.
  if (stipple.width < 1 || stipple.height < 1 ||
      stipple.bits.size() != static_cast<size_t>(stipple.width) * static_cast<size_t>(stipple.height))
    return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, stipple.width, stipple.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // The surface is flushed before its bytes are written and marked dirty after, as Cairo requires
  // for direct access to image data.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Rows are written at the surface's stride, which may be wider than the stipple; a set bit
  // becomes full coverage, any other value none.
  for (int y = 0; y < stipple.height; ++y)
    for (int x = 0; x < stipple.width; ++x)
      data[static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x)] =
          stipple.bits[static_cast<size_t>(y) * static_cast<size_t>(stipple.width) + static_cast<size_t>(x)] ? 255 : 0;
  cairo_surface_mark_dirty(surface);
  cairo_pattern_t* mask = cairo_pattern_create_for_surface(surface);
  // The pattern holds its own reference to the surface, so releasing this one leaves the mask
  // usable.
  cairo_surface_destroy(surface);
  // With the pattern's default matrix, the tiles start at the user-space origin in force when the
  // mask is applied.
  cairo_pattern_set_extend(mask, CAIRO_EXTEND_REPEAT);
  // Stipple pixels stay sharp when the canvas is enlarged for the printer.
  cairo_pattern_set_filter(mask, CAIRO_FILTER_NEAREST);
  return mask;
}

// Runs `draw` (which paints in colour) so that only the stipple's set bits
// show; without a stipple it just runs. The current path is kept.
template <typename Draw>
void ThroughStipple(cairo_t* cr, const std::shared_ptr<const Stipple>& stipple, Draw draw) {
  cairo_pattern_t* mask = stipple ? StippleMask(*stipple) : nullptr;
  if (mask == nullptr) {
    draw();
    return;
  }
  // The drawing goes to an intermediate group, which is then painted through the mask, so only
  // pixels under set bits reach the page.
  cairo_push_group(cr);
  draw();
  cairo_pop_group_to_source(cr);
  cairo_mask(cr, mask);
  cairo_pattern_destroy(mask);
}

cairo_line_cap_t CairoCap(LineCap cap) {
  switch (cap) {
    case LineCap::Round: return CAIRO_LINE_CAP_ROUND;
    case LineCap::Projecting: return CAIRO_LINE_CAP_SQUARE;
    case LineCap::Butt: break;
  }
  return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t CairoJoin(LineJoin join) {
  switch (join) {
    case LineJoin::Round: return CAIRO_LINE_JOIN_ROUND;
    case LineJoin::Bevel: return CAIRO_LINE_JOIN_BEVEL;
    case LineJoin::Miter: break;
  }
  return CAIRO_LINE_JOIN_MITER;
}

void Stroke(cairo_t* cr, const Shape& shape) {
  if (!shape.outline) {
    // Clearing the path keeps an unstroked shape's path from joining the next shape's.
    cairo_new_path(cr);
    return;
  }
  cairo_set_line_width(cr, std::max(1.0, shape.width));
  cairo_set_line_cap(cr, CairoCap(shape.cap));
  cairo_set_line_join(cr, CairoJoin(shape.join));
  double period = 0;
  for (double d : shape.dash) period += d;
  // A dash list summing to zero would put the Cairo context into an error state, so it draws
  // solid; resetting also stops the previous shape's dash, kept in the shared state, from carrying
  // over.
  if (!shape.dash.empty() && period > 0) {
    cairo_set_dash(cr, shape.dash.data(), static_cast<int>(shape.dash.size()), shape.dashOffset);
  } else {
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  ThroughStipple(cr, shape.outlineStipple, [&] {
    SetSourceRgb(cr, *shape.outline);
    cairo_stroke_preserve(cr);
  });
  cairo_new_path(cr);
}

void FillAndStroke(cairo_t* cr, const Shape& shape) {
  // The fill keeps its path, so the outline is stroked from the same path on top of it.
  if (shape.fill) {
    ThroughStipple(cr, shape.fillStipple, [&] {
      SetSourceRgb(cr, *shape.fill);
      cairo_fill_preserve(cr);
    });
  }
  Stroke(cr, shape);
}

void EllipsePath(cairo_t* cr, double x0, double y0, double x1, double y1, double fromDeg, double toDeg, bool negative) {
  double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  double rx = std::fabs(x1 - x0) / 2, ry = std::fabs(y1 - y0) / 2;
  // A box with no width or height draws as a straight line between its corners.
  if (rx <= 0 || ry <= 0) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    return;
  }
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // A unit circle scaled to the radii gives the ellipse; restoring afterwards keeps the path,
  // since Cairo stores it in device space.
  cairo_scale(cr, rx, ry);
  // Screen angles run counter-clockwise with y downwards: negate them for Cairo.
  double a0 = -fromDeg * M_PI / 180, a1 = -toDeg * M_PI / 180;
  // With negated angles a positive extent runs to smaller Cairo angles: start 0, extent 90 goes
  // from 0 to -π/2 through cairo_arc_negative, ending at twelve o'clock; a negative extent uses
  // cairo_arc.
  if (negative)
    cairo_arc(cr, 0, 0, 1, a0, a1);
  else
    cairo_arc_negative(cr, 0, 0, 1, a0, a1);
  cairo_restore(cr);
}

void DrawText(cairo_t* cr, const Shape& shape) {
  if (!shape.fill || shape.points.empty()) return;
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* desc = pango_font_description_new();
  std::string family = FontFamilyFor(shape.family);
  pango_font_description_set_family(desc, family.c_str());
  // Weight is held to 100 to 1000, the span Pango weights cover, and the size is given as absolute
  // pixels in Pango units.
  pango_font_description_set_weight(desc, static_cast<PangoWeight>(std::clamp(shape.weight, 100, 1000)));
  pango_font_description_set_style(desc, shape.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(desc, std::max(1.0, shape.pixelSize) * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  if (shape.underline || shape.overstrike) {
    PangoAttrList* attrs = pango_attr_list_new();
    if (shape.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (shape.overstrike) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  cairo_save(cr);
  const PointF& anchor = shape.points[0];
  cairo_translate(cr, anchor.x, anchor.y);
  // Rotating about the anchor by the negated angle turns the text counter-clockwise on the page.
  cairo_rotate(cr, -shape.angle * M_PI / 180);
  SetSourceRgb(cr, *shape.fill);
  for (const TextLine& line : shape.lines) {
    pango_layout_set_text(layout, line.text.data(), static_cast<int>(line.text.size()));
    // Each line's corner is given relative to the anchor, where the origin now sits; the one
    // layout is reused with each line's text.
    cairo_move_to(cr, line.x - anchor.x, line.y - anchor.y);
    pango_cairo_show_layout(cr, layout);
  }
  cairo_restore(cr);
  pango_font_description_free(desc);
  g_object_unref(layout);
}

void DrawImage(cairo_t* cr, const Shape& shape) {
  int w = shape.imageWidth, h = shape.imageHeight;
  if (w <= 0 || h <= 0 || shape.points.empty() ||
      shape.pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h))
    return;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return;
  }
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    // Cairo's ARGB32 pixel is a native-endian 32-bit word with alpha on top, so each row is
    // written as 32-bit values at the surface's stride.
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = shape.pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
      unsigned a = p >> 24;
      // Cairo wants premultiplied colour: with alpha 128, a channel of 100 becomes (100 * 128 +
      // 127) / 255 = 50.
      auto pre = [a](unsigned c) { return (c * a + 127) / 255; };
      row[x] = (a << 24) | (pre((p >> 16) & 0xFF) << 16) | (pre((p >> 8) & 0xFF) << 8) | pre(p & 0xFF);
    }
  }
  cairo_surface_mark_dirty(surface);
  cairo_save(cr);
  cairo_set_source_surface(cr, surface, shape.points[0].x, shape.points[0].y);
  // Pixels stay sharp when the picture is enlarged for the printer.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  // The rectangle limits painting to the image's own area from its top-left corner.
  cairo_rectangle(cr, shape.points[0].x, shape.points[0].y, w, h);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
}

}  // namespace

void SetSourceRgb(cairo_t* cr, unsigned rgb) {
  // 0xFF8000 gives red 1, green 128/255 and blue 0.
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

void DrawScene(cairo_t* cr, const Scene& scene) {
  cairo_save(cr);
  // Even-odd filling leaves the overlapping parts of a self-crossing polygon unfilled; the save
  // and restore keep this and each shape's stroke settings from reaching the caller.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  for (const Shape& shape : scene.shapes) {
    cairo_new_path(cr);
    switch (shape.kind) {
      case ShapeKind::Polyline:
      case ShapeKind::Polygon:
        // A polyline or polygon with fewer than two points draws nothing.
        if (shape.points.size() < 2) break;
        cairo_move_to(cr, shape.points[0].x, shape.points[0].y);
        for (size_t i = 1; i < shape.points.size(); ++i) cairo_line_to(cr, shape.points[i].x, shape.points[i].y);
        if (shape.kind == ShapeKind::Polygon) {
          cairo_close_path(cr);
          FillAndStroke(cr, shape);
        } else {
          Stroke(cr, shape);
        }
        break;
      case ShapeKind::Rectangle:
        if (shape.points.size() < 2) break;
        cairo_rectangle(cr, shape.points[0].x, shape.points[0].y, shape.points[1].x - shape.points[0].x,
                        shape.points[1].y - shape.points[0].y);
        FillAndStroke(cr, shape);
        break;
      case ShapeKind::Oval:
        if (shape.points.size() < 2) break;
        EllipsePath(cr, shape.points[0].x, shape.points[0].y, shape.points[1].x, shape.points[1].y, 0, 360, false);
        cairo_close_path(cr);
        FillAndStroke(cr, shape);
        break;
      case ShapeKind::Arc: {
        if (shape.points.size() < 2) break;
        const PointF& a = shape.points[0];
        const PointF& b = shape.points[1];
        // Extents beyond a full turn are held to 360 degrees either way.
        double extent = std::clamp(shape.extent, -360.0, 360.0);
        // A pieslice starts at the box's centre: the arc adds a line out to its start, and closing
        // returns to the centre, giving a wedge; a chord closes straight between the arc's ends.
        if (shape.arcStyle == ArcStyle::Pieslice) cairo_move_to(cr, (a.x + b.x) / 2, (a.y + b.y) / 2);
        EllipsePath(cr, a.x, a.y, b.x, b.y, shape.start, shape.start + extent, extent < 0);
        if (shape.arcStyle == ArcStyle::Arc) {
          Stroke(cr, shape);
        } else {
          cairo_close_path(cr);
          FillAndStroke(cr, shape);
        }
        break;
      }
      // Text shows through the fill stipple; images are drawn with no stipple.
      case ShapeKind::Text: ThroughStipple(cr, shape.fillStipple, [&] { DrawText(cr, shape); }); break;
      case ShapeKind::Image: DrawImage(cr, shape); break;
    }
  }
  cairo_restore(cr);
}

}  // namespace inkwell
