// A canvas drawing as plain shapes in canvas pixels: what the canvas items
// show, ready to be drawn through Cairo or recorded as a metafile.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace inkwell {

struct PointF {
  double x = 0, y = 0;
};

enum class ShapeKind { Polyline, Polygon, Rectangle, Oval, Arc, Text, Image };
enum class ArcStyle { Pieslice, Chord, Arc };
enum class LineCap { Butt, Round, Projecting };
enum class LineJoin { Miter, Round, Bevel };

// A bitmap the canvas draws a colour through (a stipple): where a bit is set
// the colour shows, elsewhere what lies below. It repeats from the canvas's
// 0,0.
struct Stipple {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bits;  // one byte a pixel, 1 or 0, rows top to bottom
};

// One line of a text item, its top-left corner before rotation.
struct TextLine {
  double x = 0, y = 0;
  std::string text;  // UTF-8
  double width = 0;  // measured advance of the whole line, canvas pixels
  // Advance of the line up to and including each character; empty when not measured.
  std::vector<double> prefixWidths;
};

struct Shape {
  ShapeKind kind = ShapeKind::Polyline;
  // Polyline and polygon vertices; two corners of the box for rectangle,
  // oval and arc; the anchor point (rotation centre) for text; the top-left
  // corner and the size (as the second point) for an image.
  std::vector<PointF> points;
  std::optional<unsigned> outline;  // 0xRRGGBB; none draws no outline
  std::optional<unsigned> fill;
  double width = 1;
  // On and off lengths in canvas pixels, as the canvas draws them (the
  // character forms already multiplied out); empty for a solid outline.
  std::vector<double> dash;
  double dashOffset = 0;
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Miter;
  // Stipples of the fill (of a text: its characters) and of the outline.
  std::shared_ptr<const Stipple> fillStipple, outlineStipple;
  // Arc: degrees counter-clockwise from three o'clock, as the canvas gives them.
  double start = 0, extent = 90;
  ArcStyle arcStyle = ArcStyle::Pieslice;
  // Text.
  std::string family;
  double pixelSize = 12;  // em height in canvas pixels
  int weight = 400;
  bool italic = false, underline = false, overstrike = false;
  double angle = 0;  // degrees counter-clockwise around points[0]
  std::vector<TextLine> lines;
  // Image: rows top to bottom, each pixel 0xAARRGGBB, not premultiplied.
  int imageWidth = 0, imageHeight = 0;
  std::vector<std::uint32_t> pixels;
};

// The on and off lengths the canvas draws for a -dash value on an outline
// `width` wide: a list of pixel counts ("6 4") as it is, a single count
// repeated; the character form ("-.", "_ ,") as dashes of 8, 6, 4 or 2 and
// gaps of 4 times the width rounded (a blank widens the gap before it by
// the width plus one). Empty for no dash or a value the canvas refuses.
std::vector<double> CanvasDashPattern(std::string_view value, double width);

struct Scene {
  int width = 0, height = 0;       // canvas pixels
  unsigned background = 0xFFFFFF;  // the canvas's own colour
  std::vector<Shape> shapes;       // bottom to top
};

}  // namespace inkwell
