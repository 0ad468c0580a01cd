// Pictures of windows as bitmaps: full colour, or reduced through the colour
// planes; and a bitmap turned back into colours for drawing.
#pragma once

#include <optional>
#include <vector>

#include "dibsubs.h"

namespace inkwell {

// A picture as read from the screen: 0xRRGGBB, top row first.
struct ScreenPicture {
  int width = 0, height = 0;
  std::vector<unsigned> rgb;
};

// A 24-bit bitmap of the picture.
std::optional<imagelib::Dib> FullColourDib(const ScreenPicture& picture);

// The picture's three colour planes reduced to `depth` bits (1, 3, 4, 8);
// nothing for another depth.
std::optional<imagelib::Dib> SplitIntoColourPlanes(const ScreenPicture& picture, int depth);

// The colours of a 1-, 4-, 8- or 24-bit bitmap, top row first.
std::vector<unsigned> DibColours(const imagelib::Dib& dib);

}  // namespace inkwell
