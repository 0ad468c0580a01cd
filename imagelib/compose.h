// COMPOSE: colour reduction of three 8-bit colour planes (red, green, blue)
// to an indexed bitmap of 1, 3, 4 or 8 bits per pixel, by serpentine
// Floyd-Steinberg error diffusion in integers and a per-depth estimator.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "dibsubs.h"

namespace imagelib {

struct COLOR_ENTRY {
  int red, green, blue, index;
};

// The sixteen colours with their standard indices, and the record of
// color_table for each standard index.
extern const COLOR_ENTRY color_table[16];
extern const int four_bit_table[16];

using Planes = std::array<Dib, 3>;
using PlaneRows = std::array<std::vector<int>, 3>;

// What every estimator is handed: the index map (identity), the output row,
// the transform selector (always 0) and the thresholds of this reduction.
struct TRANSFORM_STRUCTURE {
  std::array<int, 256> transform_table{};
  const int* photo = nullptr;
  std::vector<int> out;
  int transform = 0;
  std::array<int, 3> thresholds{};  // red, green, blue
  int threshold = 0;                // 1-bit output
};

using Estimator = int (*)(int y, int x, const PlaneRows& current, const TRANSFORM_STRUCTURE& context);

int monochrome_estimate(int y, int x, const PlaneRows& current, const TRANSFORM_STRUCTURE& context);
int three_bit_estimate(int y, int x, const PlaneRows& current, const TRANSFORM_STRUCTURE& context);
int four_bit_estimate(int y, int x, const PlaneRows& current, const TRANSFORM_STRUCTURE& context);
int eight_bit_estimate(int y, int x, const PlaneRows& current, const TRANSFORM_STRUCTURE& context);

// The standard index 0..15 nearest to (r, g, b) by levels; greys by bands.
int standard_color(int r, int g, int b);

// Half the spread of a plane's values; 127 without a plane.
int center_point(const Dib* plane);

// Fills the first n entries of the colour table for an n-colour reduction
// (2, 8, 16 or 256 colours).
void initialize_FS_color_map(Dib& dib, int colors, int transform);

// A colour plane of rows × columns whose table is the ramp of `component`
// (0 red, 1 green, 2 blue); nothing when it cannot be made.
std::optional<Dib> CreateColorPlane(int rows, int columns, int component);

// Reduces the planes to `bits` (1, 3, 4 or 8). Nothing for any other depth
// (24 included: full colour is copied, not reduced) or when the output
// cannot be made. The planes stay with the caller, unchanged.
std::optional<Dib> compose_color_image(const Planes& planes, int bits);

// The diffusion itself over planes of equal size. A picture of one row is
// estimated without diffusion; in a picture one pixel wide the whole error
// of a pixel goes to the pixel below it.
std::optional<Dib> color_error_diffusion(const Planes* planes, int bits, Estimator estimator,
                                         TRANSFORM_STRUCTURE& transform, const int* photo);

}  // namespace imagelib
