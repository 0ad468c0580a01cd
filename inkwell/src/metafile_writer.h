// Our own writer of enhanced (EMF), plain (WMF) and placeable Windows
// metafiles, from the published record formats, for a canvas scene.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "scene.h"

namespace inkwell {

// The picture's size in hundredths of a millimetre.
struct MetafileFrame {
  int width = 0, height = 0;
};

// The frame of a picture `widthPixels` × `heightPixels` shown at the given
// dots per inch: (int)(pixels ÷ dpi × 25.4 × 100).
MetafileFrame FrameForPixels(int widthPixels, int heightPixels, double dpiX, double dpiY);

// An enhanced metafile in canvas pixels of a reference display at dpiX ×
// dpiY; the description is "Tcl/Tk", NUL, the title, NUL, NUL.
std::vector<std::uint8_t> WriteEnhancedMetafile(const Scene& scene, MetafileFrame frame, std::string_view title,
                                                double dpiX, double dpiY);

// A plain metafile in canvas pixels: window origin 0,0 and the canvas size as
// its extent. Texts are written in Latin-1 (other characters become "?").
std::vector<std::uint8_t> WritePlainMetafile(const Scene& scene);

// The 22-byte header in front of a placeable metafile: 1440 units per inch,
// the frame's size in those units, and the XOR checksum of the first ten words.
std::array<std::uint8_t, 22> PlaceableHeader(MetafileFrame frame);

// Colours in metafiles are 0x00BBGGRR.
constexpr std::uint32_t ColorRef(unsigned rgb) { return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16); }

// The outline of an arc of the box (x0,y0)-(x1,y1) at `degrees`
// (counter-clockwise on screen from three o'clock).
PointF ArcPoint(double x0, double y0, double x1, double y1, double degrees);

}  // namespace inkwell
