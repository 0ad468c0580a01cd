// A canvas drawing as plain shapes in canvas pixels: what the canvas items
// show, ready to be drawn through Cairo or recorded as a metafile.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace inkwell {

struct PointF {
  double x = 0, y = 0;
};

enum class ShapeKind { Polyline, Polygon, Rectangle, Oval, Arc, Text, Image };
enum class ArcStyle { Pieslice, Chord, Arc };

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
  bool dashed = false;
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

struct Scene {
  int width = 0, height = 0;  // canvas pixels
  std::vector<Shape> shapes;  // bottom to top
};

}  // namespace inkwell
