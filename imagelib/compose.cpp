// COMPOSE: colour reduction by serpentine integer error diffusion.
#include "compose.h"

#include <algorithm>
#include <utility>

namespace imagelib {

// initialize_FS_color_map reads the red, green and blue of these entries, reaching them through
// four_bit_table.
const COLOR_ENTRY color_table[16] = {
    {0, 0, 0, 0},      {255, 255, 255, 15}, {255, 0, 0, 12},    {0, 255, 0, 10},    {0, 0, 255, 9}, {255, 255, 0, 14},
    {255, 0, 255, 13}, {0, 255, 255, 11},   {128, 128, 128, 7}, {128, 0, 0, 4},     {0, 128, 0, 2}, {0, 0, 128, 1},
    {128, 128, 0, 6},  {128, 0, 128, 5},    {0, 128, 128, 3},   {192, 192, 192, 8},
};

// Maps palette indexes 1 to 15 of the 16-colour output to rows of color_table; index 0 is set to
// black on its own.
const int four_bit_table[16] = {0, 11, 10, 14, 9, 13, 12, 8, 15, 4, 3, 7, 2, 6, 5, 1};

namespace {

// Error diffusion can push row values below 0 or above 255, so estimators clamp each component
// first.
int range(int value) { return std::clamp(value, 0, 255); }

// Scales the masked bits to 0..max, rounding to nearest: for value 0xE0, shift 0, mask 0xE0, max
// 255, (224·255 + 112) / 224 = 255.
int color_code(int value, int shift, int mask, int max) {
  return ((((value << shift) & mask) * max + mask / 2) / mask) & 0xFF;
}

// Above 174 is level 2, above 87 is level 1, the rest level 0; for example 100 gives 1.
int Level(int component) { return component > 174 ? 2 : component > 87 ? 1 : 0; }

// Index by red level, then green level × 3 + blue level.
constexpr int kLevelTable[3][9] = {
    {0, 1, 9, 2, 3, 11, 10, 3, 11},
    {4, 5, 13, 6, 7, 11, 10, 10, 11},
    {12, 5, 13, 6, 12, 13, 14, 14, 15},
};

// The vector's size sets how many values are read, so callers size it to the plane's width.
void ReadPlaneRow(const Dib& plane, int y, std::vector<int>& values) {
  get_DI_scan_line(plane, 0, y, values.data(), static_cast<int>(values.size()));
}

}  // namespace

// Equal components are grays, banded by brightness: below 50, below 125, below 200 and the rest.
// Other colours go through the level table, e.g. (200, 50, 50) gives levels 2, 0, 0 and entry 12.
int standard_color(int r, int g, int b) {
  if (r == g && g == b) {
    if (r < 50) return 0;
    if (r < 125) return 7;
    if (r < 200) return 8;
    return 15;
  }
  return kLevelTable[Level(r)][Level(g) * 3 + Level(b)];
}

int monochrome_estimate(int, int x, const PlaneRows& current, const TRANSFORM_STRUCTURE& context) {
  // The weights 11, 16 and 5 sum to 32, so the shift by 5 is a weighted average; white (255, 255,
  // 255) gives 255.
  int luminance = (11 * range(current[0][x]) + 16 * range(current[1][x]) + 5 * range(current[2][x])) >> 5;
  return luminance > context.threshold ? 1 : 0;
}

int three_bit_estimate(int, int x, const PlaneRows& current, const TRANSFORM_STRUCTURE& context) {
  // One bit per component against its own threshold: red adds 4, green 2, blue 1, giving 0..7, the
  // order of the 8-colour palette.
  return (range(current[0][x]) > context.thresholds[0] ? 4 : 0) +
         (range(current[1][x]) > context.thresholds[1] ? 2 : 0) +
         (range(current[2][x]) > context.thresholds[2] ? 1 : 0);
}

int four_bit_estimate(int, int x, const PlaneRows& current, const TRANSFORM_STRUCTURE&) {
  return standard_color(current[0][x], current[1][x], current[2][x]);
}

int eight_bit_estimate(int, int x, const PlaneRows& current, const TRANSFORM_STRUCTURE&) {
  // Packs the top three bits of red and green and the top two of blue; white gives 0xE0 | 0x1C |
  // 0x03 = 0xFF, and the 256-colour palette maps each index back.
  return (range(current[0][x]) & 0xE0) | ((range(current[1][x]) & 0xE0) >> 3) | ((range(current[2][x]) & 0xC0) >> 6);
}

int center_point(const Dib* plane) {
  // With no plane, 127 is the centre.
  if (plane == nullptr) return 127;
  int minimum = 255, maximum = 0;
  // A negative width is treated as zero, so no row is read into a huge vector.
  std::vector<int> values(static_cast<size_t>(std::max(plane->width(), 0)));
  for (int y = 0; y < plane->height(); ++y) {
    ReadPlaneRow(*plane, y, values);
    for (int value : values) {
      if (value < minimum)
        minimum = value;
      else if (value > maximum)
        maximum = value;
    }
  }
  // Half the spread of the values read: values from 20 to 220 give 100.
  return (maximum - minimum) >> 1;
}

// Fills the palette for 2, 8, 16 or 256 colours; any other count leaves it untouched.
void initialize_FS_color_map(Dib& dib, int colors, int /*transform*/) {
  switch (colors) {
    case 2:
      dib.setColor(0, {0, 0, 0});
      dib.setColor(1, {255, 255, 255});
      break;
    case 8:
      // Bit 2 is red, bit 1 green and bit 0 blue, matching three_bit_estimate.
      for (int i = 0; i < 8; ++i) dib.setColor(i, {(i & 4) ? 255 : 0, (i & 2) ? 255 : 0, (i & 1) ? 255 : 0});
      break;
    case 16:
      dib.setColor(0, {0, 0, 0});
      for (int i = 1; i < 16; ++i) {
        const COLOR_ENTRY& entry = color_table[four_bit_table[i]];
        dib.setColor(i, {entry.red, entry.green, entry.blue});
      }
      break;
    case 256:
      for (int i = 0; i < 256; ++i)
        dib.setColor(i, {color_code(i, 0, 0xE0, 255), color_code(i, 3, 0xE0, 255), color_code(i, 6, 0xC0, 255)});
      break;
    default: break;
  }
}

// In the 8-bit plane, index i shows i in the chosen component: 0 is red, 1 is green and any other
// value is blue.
std::optional<Dib> CreateColorPlane(int rows, int columns, int component) {
  std::optional<Dib> plane = create_DI_bit_map(rows, columns, 8, 1);
  if (!plane) return std::nullopt;
  for (int i = 0; i < 256; ++i) {
    Rgb ramp;
    (component == 0 ? ramp.red : component == 1 ? ramp.green : ramp.blue) = i;
    plane->setColor(i, ramp);
  }
  return plane;
}

std::optional<Dib> compose_color_image(const Planes& planes, int bits) {
  TRANSFORM_STRUCTURE transform;
  // An identity table, so photo[index] returns the estimator's index unchanged.
  for (int i = 0; i < 256; ++i) transform.transform_table[static_cast<size_t>(i)] = i;
  Estimator estimator = nullptr;
  switch (bits) {
    case 1: estimator = monochrome_estimate; break;
    case 3: estimator = three_bit_estimate; break;
    case 4: estimator = four_bit_estimate; break;
    case 8: estimator = eight_bit_estimate; break;
    default: return std::nullopt;
  }
  return color_error_diffusion(&planes, bits, estimator, transform, transform.transform_table.data());
}

std::optional<Dib> color_error_diffusion(const Planes* planes, int bits, Estimator estimator,
                                         TRANSFORM_STRUCTURE& transform, const int* photo) {
  if (planes == nullptr) return std::nullopt;
  const Planes& p = *planes;
  const int width = p[0].width(), height = p[0].height();
  for (const Dib& plane : p) {
    // Every plane must match the first plane's size and hold 8 bits per pixel.
    if (plane.width() != width || plane.height() != height || plane.bitsPerPixel() != 8) return std::nullopt;
  }
  int outputBits = 0;
  switch (bits) {
    case 1: outputBits = 1; break;
    // Three-bit output is stored at 4 bits per pixel, though 1 << bits still fills only 8 palette
    // entries.
    case 3: outputBits = 4; break;
    case 4: outputBits = 4; break;
    case 8: outputBits = 8; break;
    default: return std::nullopt;
  }
  // Thresholds are needed only by the 1- and 3-bit estimators; the monochrome one weights them as
  // it weights pixels.
  if (bits == 1 || bits == 3) {
    for (size_t c = 0; c < 3; ++c) transform.thresholds[c] = center_point(&p[c]);
    if (bits == 1)
      transform.threshold =
          (11 * transform.thresholds[0] + 16 * transform.thresholds[1] + 5 * transform.thresholds[2]) >> 5;
  }
  std::optional<Dib> output = create_DI_bit_map(height, width, outputBits, 1);
  if (!output) return std::nullopt;
  // The palette must be set before the loop, because each pixel's error is measured against
  // output->color(index).
  initialize_FS_color_map(*output, 1 << bits, transform.transform);
  transform.photo = photo;

  const size_t w = static_cast<size_t>(width);
  // current holds the row being quantized plus the error pushed into it, next the row below, which
  // takes error from above; after each row they are swapped and next is refilled from the planes.
  PlaneRows current, next;
  for (size_t c = 0; c < 3; ++c) {
    current[c].assign(w, 0);
    next[c].assign(w, 0);
    ReadPlaneRow(p[c], 0, current[c]);
  }
  transform.out.assign(w, 0);
  std::vector<int>& out = transform.out;
  // The estimator's result is clamped to 0..255 before indexing photo, so photo must hold 256
  // entries.
  auto estimate = [&](int y, int x) { return photo[std::clamp(estimator(y, x, current, transform), 0, 255)]; };

  // All rows but the last are diffused; the last is only estimated after the loop.
  for (int y = 0; y + 1 < height; ++y) {
    for (size_t c = 0; c < 3; ++c) ReadPlaneRow(p[c], y + 1, next[c]);
    // Even rows run right to left and odd rows left to right; step points in the direction of
    // travel.
    const bool rightward = (y & 1) == 1;
    const int step = rightward ? 1 : -1;
    for (int k = 0; k < width; ++k) {
      const int x = rightward ? k : width - 1 - k;
      const int index = estimate(y, x);
      out[static_cast<size_t>(x)] = index;
      const Rgb chosen = output->color(index);
      const int components[3] = {chosen.red, chosen.green, chosen.blue};
      const bool first = k == 0, last = k == width - 1;
      for (size_t c = 0; c < 3; ++c) {
        std::vector<int>& row = current[c];
        std::vector<int>& below = next[c];
        // Weights of 7/16 ahead, 5/16 below and 3/16 below behind, with the rest below ahead. For
        // e = 32 that is 14, 10 and 6, with 2 left over, so the shares always add up to e.
        const int e = row[static_cast<size_t>(x)] - components[c];
        if (first && last) {
          // One pixel wide: nothing lies ahead or behind, so the pixel below takes it all.
          below[static_cast<size_t>(x)] += e;
        } else if (last) {
          // At the row's end nothing lies ahead: 3/16 goes below behind and the rest straight
          // below.
          const int behind = (3 * e) >> 4;
          below[static_cast<size_t>(x - step)] += behind;
          below[static_cast<size_t>(x)] += e - behind;
        } else {
          const int ahead = (7 * e) >> 4;
          const int down = (5 * e) >> 4;
          row[static_cast<size_t>(x + step)] += ahead;
          below[static_cast<size_t>(x)] += down;
          // At the row's start nothing lies behind, so its share goes below ahead.
          if (first) {
            below[static_cast<size_t>(x + step)] += e - ahead - down;
          } else {
            const int behind = (3 * e) >> 4;
            below[static_cast<size_t>(x - step)] += behind;
            below[static_cast<size_t>(x + step)] += e - ahead - behind - down;
          }
        }
      }
    }
    set_DI_scan_line(*output, 0, y, out.data(), width);
    std::swap(current, next);
  }
  // The last row gets no diffusion; when the height is 1 it is the only row, estimated from row 0.
  for (int x = 0; x < width; ++x) out[static_cast<size_t>(x)] = estimate(height - 1, x);
  set_DI_scan_line(*output, 0, height - 1, out.data(), width);
  return output;
}

}  // namespace imagelib
