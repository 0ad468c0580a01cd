// Colour reduction: hand-computed estimates and thresholds, the colour maps,
// and the diffusion against a reference written here over whole-picture
// arrays.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "compose.h"

namespace imagelib {
namespace {

// A picture given top row first, as the screen shows it.
struct Picture {
  int width, height;
  std::vector<Rgb> pixels;  // row-major, top row first
};

Picture Uniform(int width, int height, Rgb rgb) {
  return {width, height, std::vector<Rgb>(static_cast<size_t>(width * height), rgb)};
}

// The three planes, stored bottom-up as the library keeps them.
Planes MakePlanes(const Picture& picture) {
  // The CreateColorPlane results are dereferenced without a check. Picture row y goes to stored
  // row height − 1 − y, e.g. the top row of a 3-row picture goes to stored row 2.
  Planes planes{*CreateColorPlane(picture.height, picture.width, 0),
                *CreateColorPlane(picture.height, picture.width, 1),
                *CreateColorPlane(picture.height, picture.width, 2)};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Rgb& p = picture.pixels[static_cast<size_t>(y * picture.width + x)];
      int storedRow = picture.height - 1 - y;
      set_pixel_index(planes[0], x, storedRow, p.red);
      set_pixel_index(planes[1], x, storedRow, p.green);
      set_pixel_index(planes[2], x, storedRow, p.blue);
    }
  }
  return planes;
}

// Reads one stored row, where y = 0 is the bottom row; the count returned is ignored.
std::vector<int> StoredRow(const Dib& dib, int y) {
  std::vector<int> values(static_cast<size_t>(dib.width()));
  get_DI_scan_line(dib, 0, y, values.data(), dib.width());
  return values;
}

struct StandardCase {
  const char* name;
  int r, g, b, index;
};

class StandardColor : public ::testing::TestWithParam<StandardCase> {};

TEST_P(StandardColor, Index) {
  const StandardCase& c = GetParam();
  EXPECT_EQ(standard_color(c.r, c.g, c.b), c.index);
}

// The grey cases pin the band edges: 49 is black, 50 starts standard grey (7), 199 is still light
// grey (8) and 200 is white (15). The red cases pin the level edges at 88 and 175, and 300/−20
// must still give bright red.
INSTANTIATE_TEST_SUITE_P(
    Table, StandardColor,
    ::testing::Values(StandardCase{"PureRed", 255, 0, 0, 12}, StandardCase{"Grey100", 100, 100, 100, 7},
                      StandardCase{"Grey49", 49, 49, 49, 0}, StandardCase{"Grey50", 50, 50, 50, 7},
                      StandardCase{"Grey125", 125, 125, 125, 8}, StandardCase{"Grey199", 199, 199, 199, 8},
                      StandardCase{"Grey200", 200, 200, 200, 15}, StandardCase{"Blue", 0, 0, 255, 9},
                      StandardCase{"DarkRed", 128, 0, 0, 4}, StandardCase{"Yellow", 255, 255, 0, 14},
                      StandardCase{"Orange", 200, 100, 50, 6}, StandardCase{"Level87IsLow", 87, 0, 0, 0},
                      StandardCase{"Level88IsMiddle", 88, 0, 0, 4}, StandardCase{"Level175IsHigh", 175, 0, 1, 12},
                      StandardCase{"Unclamped", 300, -20, -20, 12}),
    [](const ::testing::TestParamInfo<StandardCase>& row) { return std::string(row.param.name); });

TEST(Estimators, PureRedAtEightBitsIsE0) {
  // 255 ÷ 32 = 7 placed in bits 5..7 gives 0xE0. The second case clamps to (255, 0, 255), which
  // adds blue 255 ÷ 64 = 3.
  PlaneRows rows{std::vector<int>{255}, std::vector<int>{0}, std::vector<int>{0}};
  TRANSFORM_STRUCTURE context;
  EXPECT_EQ(eight_bit_estimate(0, 0, rows, context), 0xE0);
  EXPECT_EQ(four_bit_estimate(0, 0, rows, context), 12);
  // Accumulated errors beyond 0..255 are clamped before the bits are taken.
  PlaneRows over{std::vector<int>{400}, std::vector<int>{-30}, std::vector<int>{300}};
  EXPECT_EQ(eight_bit_estimate(0, 0, over, context), 0xE0 | 0x03);
}

TEST(Estimators, MonochromeAndThreeBitThresholds) {
  TRANSFORM_STRUCTURE context;
  context.threshold = 100;
  context.thresholds = {10, 20, 30};
  // (11·160 + 16·80 + 5·32) >> 5 = 3200 >> 5 = 100: not above the threshold.
  PlaneRows at{std::vector<int>{160}, std::vector<int>{80}, std::vector<int>{32}};
  EXPECT_EQ(monochrome_estimate(0, 0, at, context), 0);
  // (1760 + 1312 + 160) >> 5 = 101, just above 100.
  PlaneRows above{std::vector<int>{160}, std::vector<int>{82}, std::vector<int>{32}};
  EXPECT_EQ(monochrome_estimate(0, 0, above, context), 1);
  // Each channel must exceed its own threshold: red 11 > 10 gives 4, green 20 is not above 20, and
  // blue 31 > 30 gives 1.
  PlaneRows three{std::vector<int>{11}, std::vector<int>{20}, std::vector<int>{31}};
  EXPECT_EQ(three_bit_estimate(0, 0, three, context), 4 + 1);
}

TEST(CenterPoint, HalfTheSpreadWithTheRunningMinimumFirst) {
  EXPECT_EQ(center_point(nullptr), 127);
  // Scanned left to right, 10 becomes the minimum, 200 the maximum and 50 neither, so the result
  // is (200 − 10) >> 1 = 95.
  Planes a = MakePlanes({3, 1, {{10, 0, 0}, {200, 0, 0}, {50, 0, 0}}});
  EXPECT_EQ(center_point(&a[0]), (200 - 10) >> 1);
  // A value that lowers the minimum is never taken as the maximum.
  Planes b = MakePlanes({2, 1, {{200, 0, 0}, {10, 0, 0}}});
  // 200 is taken as the first minimum and never as the maximum, which stays at 0. −10 >> 1 is −5
  // by arithmetic shift.
  EXPECT_EQ(center_point(&b[0]), (0 - 10) >> 1);
  Planes u = MakePlanes(Uniform(4, 3, {77, 77, 77}));
  EXPECT_EQ(center_point(&u[0]), 0);
}

TEST(ColorMaps, ThreeBitTableOfEightEntriesInASixteenColourHeader) {
  Planes planes = MakePlanes(Uniform(2, 2, {255, 0, 0}));
  // Three bits is not a bitmap depth that create_DI_bit_map accepts, so the output is a 4-bit
  // bitmap with the full 16-entry count. Only entries 0..7 are checked.
  auto out = compose_color_image(planes, 3);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->bitsPerPixel(), 4);
  EXPECT_EQ(out->colorsUsed(), 16);
  for (int i = 0; i < 8; ++i) {
    // Bit 4 is red, bit 2 green and bit 1 blue, so entry 5 is (255, 0, 255).
    EXPECT_EQ(out->color(i), (Rgb{(i & 4) ? 255 : 0, (i & 2) ? 255 : 0, (i & 1) ? 255 : 0})) << i;
  }
}

TEST(ColorMaps, ColoursUsedIsTwoToTheOutputBits) {
  Planes planes = MakePlanes(Uniform(3, 2, {10, 20, 30}));
  EXPECT_EQ(compose_color_image(planes, 1)->colorsUsed(), 2);
  EXPECT_EQ(compose_color_image(planes, 1)->bitsPerPixel(), 1);
  EXPECT_EQ(compose_color_image(planes, 4)->colorsUsed(), 16);
  EXPECT_EQ(compose_color_image(planes, 8)->colorsUsed(), 256);
  EXPECT_EQ(compose_color_image(planes, 8)->bitsPerPixel(), 8);
}

TEST(ColorMaps, SixteenAndTwoHundredFiftySixColours) {
  Planes planes = MakePlanes(Uniform(2, 2, {0, 0, 0}));
  auto four = compose_color_image(planes, 4);
  EXPECT_EQ(four->color(12), (Rgb{255, 0, 0}));
  EXPECT_EQ(four->color(3), (Rgb{0, 128, 128}));
  auto eight = compose_color_image(planes, 8);
  // Red level k of 7 is k·255/7 rounded; blue level j of 3 is j·85.
  EXPECT_EQ(eight->color(0xE0), (Rgb{255, 0, 0}));
  // Index bits are rrrgggbb. 0x20 is red level 1, (510 + 7) ÷ 14 = 36; 0x0C is green level 3,
  // (1530 + 7) ÷ 14 = 109; 0x02 is blue level 2, 170.
  EXPECT_EQ(eight->color(0x20), (Rgb{36, 0, 0}));
  EXPECT_EQ(eight->color(0x04 * 3), (Rgb{0, 109, 0}));
  EXPECT_EQ(eight->color(0x02), (Rgb{0, 0, 170}));
}

TEST(Compose, PureRedReducesWithoutError) {
  // Pure red is exactly a palette colour at 4 and 8 bits, so every error is zero and all pixels of
  // both rows get the same index.
  Planes planes = MakePlanes(Uniform(3, 2, {255, 0, 0}));
  auto four = compose_color_image(planes, 4);
  auto eight = compose_color_image(planes, 8);
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(StoredRow(*four, y), (std::vector<int>{12, 12, 12}));
    EXPECT_EQ(StoredRow(*eight, y), (std::vector<int>{0xE0, 0xE0, 0xE0}));
  }
}

TEST(Compose, GreyOneHundredIsStandardGrey) {
  Planes planes = MakePlanes(Uniform(1, 1, {100, 100, 100}));
  EXPECT_EQ(StoredRow(*compose_color_image(planes, 4), 0), std::vector<int>{7});
}

TEST(Compose, OneRowIsEstimatedWithoutDiffusion) {
  // Grey 130 is light grey (8); diffused, the error 130 − 192 would make the
  // next pixel 130 − 28 = 102, standard grey (7).
  Planes one = MakePlanes(Uniform(4, 1, {130, 130, 130}));
  EXPECT_EQ(StoredRow(*compose_color_image(one, 4), 0), (std::vector<int>{8, 8, 8, 8}));
  // With a second row the bottom row is diffused, right to left.
  Planes two = MakePlanes(Uniform(4, 2, {130, 130, 130}));
  auto out = compose_color_image(two, 4);
  // Stored row 0 is the bottom of the picture and is processed first from its right end, so
  // bottom[3] is estimated before any error arrives.
  std::vector<int> bottom = StoredRow(*out, 0);
  EXPECT_EQ(bottom[3], 8);
  EXPECT_EQ(bottom[2], 7);
}

TEST(Compose, UniformPictureHasThresholdsOfZero) {
  Planes planes = MakePlanes(Uniform(3, 2, {77, 0, 200}));
  TRANSFORM_STRUCTURE context;
  // Identity index map; the call fills context.thresholds, which is checked below.
  for (int i = 0; i < 256; ++i) context.transform_table[static_cast<size_t>(i)] = i;
  auto out = color_error_diffusion(&planes, 3, three_bit_estimate, context, context.transform_table.data());
  ASSERT_TRUE(out);
  EXPECT_EQ(context.thresholds, (std::array<int, 3>{0, 0, 0}));
  // The first pixel (bottom row, right end): red and blue above 0 are on.
  EXPECT_EQ(StoredRow(*out, 0)[2], 4 + 1);
  Planes row = MakePlanes(Uniform(3, 1, {1, 1, 1}));
  // For one row of (1, 1, 1), every channel is above its threshold 0, so each pixel is 4 | 2 | 1 =
  // 7 with no diffusion.
  EXPECT_EQ(StoredRow(*compose_color_image(row, 3), 0), (std::vector<int>{7, 7, 7}));
}

TEST(Compose, UnsupportedDepthsGiveNothing) {
  Planes planes = MakePlanes(Uniform(2, 2, {1, 2, 3}));
  for (int bits : {0, 2, 5, 6, 7, 9, 16, 24, 32}) EXPECT_FALSE(compose_color_image(planes, bits)) << bits;
  TRANSFORM_STRUCTURE context;
  EXPECT_FALSE(color_error_diffusion(nullptr, 4, four_bit_estimate, context, nullptr));
}

TEST(Compose, OnePixelWideColumnPassesTheWholeErrorDown) {
  // Column of grey 100 at 4 bits: 100 → 7 (128), error −28 goes down whole;
  // 72 → 7, error −56; 44 → black (0), error 44; 144 → 8 (192).
  Planes planes = MakePlanes(Uniform(1, 4, {100, 100, 100}));
  auto out = compose_color_image(planes, 4);
  ASSERT_TRUE(out);
  std::vector<int> column;
  for (int y = 0; y < 4; ++y) column.push_back(StoredRow(*out, y)[0]);
  // Collected bottom row first, the order of the trace above.
  EXPECT_EQ(column, (std::vector<int>{7, 7, 0, 8}));
}

// The reference: whole-picture error arrays, each pixel's error handed to its
// neighbours by position, palettes and estimates written out here.
std::vector<int> ReferenceReduce(const Picture& picture, int bits) {
  const int w = picture.width, h = picture.height;
  // Working colours, never clamped, into which the diffused errors are added.
  std::vector<std::array<int, 3>> value(static_cast<size_t>(w * h));
  for (size_t i = 0; i < value.size(); ++i)
    value[i] = {picture.pixels[i].red, picture.pixels[i].green, picture.pixels[i].blue};
  // Rows are counted from the bottom as stored: yFromBottom 0 is the last row of pixels, at index
  // (h − 1)·w + x.
  auto at = [&](int x, int yFromBottom) -> std::array<int, 3>& {
    return value[static_cast<size_t>((h - 1 - yFromBottom) * w + x)];
  };
  // Clamping is applied only when estimating; errors are taken from the unclamped values.
  auto clamp = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
  // Thresholds: half the spread, with the running-minimum rule, bottom row first.
  std::array<int, 3> thresholds{};
  for (int c = 0; c < 3; ++c) {
    int lo = 255, hi = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int v = at(x, y)[static_cast<size_t>(c)];
        // Because of the else, a value that sets the minimum is not tested against the maximum, as
        // in CenterPoint's second case.
        if (v < lo)
          lo = v;
        else if (v > hi)
          hi = v;
      }
    thresholds[static_cast<size_t>(c)] = (hi - lo) / 2;
  }
  // The monochrome threshold weights the three thresholds 11:16:5 out of 32, as the pixels
  // themselves are weighted.
  int grey = (11 * thresholds[0] + 16 * thresholds[1] + 5 * thresholds[2]) / 32;
  auto paletteOf = [&](int index) -> std::array<int, 3> {
    // Only 1, 3 and 8 bits are used with this reference; any other depth falls to the 8-bit levels
    // rrrgggbb.
    switch (bits) {
      case 1: return index ? std::array<int, 3>{255, 255, 255} : std::array<int, 3>{0, 0, 0};
      case 3: return {(index & 4) ? 255 : 0, (index & 2) ? 255 : 0, (index & 1) ? 255 : 0};
      default: {
        int r = (index >> 5) & 7, g = (index >> 2) & 7, b = index & 3;
        return {(r * 255 * 2 + 7) / 14, (g * 255 * 2 + 7) / 14, b * 85};
      }
    }
  };
  auto estimate = [&](const std::array<int, 3>& v) {
    int r = clamp(v[0]), g = clamp(v[1]), b = clamp(v[2]);
    switch (bits) {
      case 1: return (11 * r + 16 * g + 5 * b) / 32 > grey ? 1 : 0;
      case 3: return (r > thresholds[0] ? 4 : 0) | (g > thresholds[1] ? 2 : 0) | (b > thresholds[2] ? 1 : 0);
      // For example, (200, 100, 50) gives 6 << 5 | 3 << 2 | 0 = 0xCC.
      default: return (r / 32) << 5 | (g / 32) << 2 | (b / 64);
    }
  };
  // Floor division by 16, as an arithmetic shift does.
  auto share = [](int e, int weight) {
    int p = e * weight;
    // For e = −5 and weight 7, −35 gives −((35 + 15) ÷ 16) = −3, the floor, where plain division
    // would give −2.
    return p >= 0 ? p / 16 : -((-p + 15) / 16);
  };
  std::vector<int> result(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y) {
    // Serpentine order: the bottom row (y = 0) and every even row run right to left, and odd rows
    // run left to right. d below is the step ahead.
    bool rightward = y % 2 == 1;
    for (int k = 0; k < w; ++k) {
      int x = rightward ? k : w - 1 - k;
      int idx = estimate(at(x, y));
      result[static_cast<size_t>(y * w + x)] = idx;
      // No error leaves the top row; its indices are set again after this loop.
      if (y == h - 1) continue;
      std::array<int, 3> chosen = paletteOf(idx);
      int d = rightward ? 1 : -1;
      for (size_t c = 0; c < 3; ++c) {
        int e = at(x, y)[c] - chosen[c];
        bool hasAhead = k<w - 1, hasBehind = k> 0;
        // At the last pixel in the running direction nothing lies ahead, so 3/16 goes below-behind
        // and the rest straight below, e.g. e = 16 gives 3 and 13.
        if (!hasAhead) {
          int behind = share(e, 3);
          at(x - d, y + 1)[c] += behind;
          at(x, y + 1)[c] += e - behind;
          continue;
        }
        // Weights 7, 5 and 3 out of 16, with the remainder sent below-ahead so the whole error is
        // passed on. For example, e = 32 gives 14, 10, 6 and 2; at the first pixel, with nothing
        // behind, it gives 14, 10, 0 and 8.
        int ahead = share(e, 7), below = share(e, 5), behind = hasBehind ? share(e, 3) : 0;
        at(x + d, y)[c] += ahead;
        at(x, y + 1)[c] += below;
        if (hasBehind) at(x - d, y + 1)[c] += behind;
        at(x + d, y + 1)[c] += e - ahead - below - behind;
      }
    }
    // The top row of the picture is estimated left to right without diffusion.
    if (y == h - 1) {
      for (int x = 0; x < w; ++x) result[static_cast<size_t>(y * w + x)] = estimate(at(x, y));
    }
  }
  return result;
}

Picture Noise(int width, int height, uint32_t seed) {
  Picture p{width, height, {}};
  for (int i = 0; i < width * height; ++i) {
    // Linear congruential step, wrapping modulo 2^32; red, green and blue take the top three bytes
    // of the new state in turn.
    seed = seed * 1664525u + 1013904223u;
    p.pixels.push_back(
        {static_cast<int>(seed >> 24), static_cast<int>((seed >> 16) & 0xFF), static_cast<int>((seed >> 8) & 0xFF)});
  }
  return p;
}

struct DiffusionCase {
  const char* name;
  int width, height, bits;
  uint32_t seed;
};

class Diffusion : public ::testing::TestWithParam<DiffusionCase> {};

TEST_P(Diffusion, MatchesTheReference) {
  const DiffusionCase& c = GetParam();
  Picture picture = Noise(c.width, c.height, c.seed);
  Planes planes = MakePlanes(picture);
  auto out = compose_color_image(planes, c.bits);
  ASSERT_TRUE(out);
  // The reference is indexed y·w + x with y counted from the bottom, the same order in which the
  // stored rows are read below.
  std::vector<int> expected = ReferenceReduce(picture, c.bits);
  std::vector<int> got;
  for (int y = 0; y < c.height; ++y) {
    std::vector<int> row = StoredRow(*out, y);
    // A set 1-bit pixel reads back as 15.
    for (int& v : row)
      if (c.bits == 1 && v == 15) v = 1;
    got.insert(got.end(), row.begin(), row.end());
  }
  EXPECT_EQ(got, expected);
}

// Widths include 2, where each pixel is only first or last in its running direction, and 33, whose
// 8-bit rows are padded. Only depths 1, 3 and 8 are used, the ones the reference palettes cover.
INSTANTIATE_TEST_SUITE_P(Noise, Diffusion,
                         ::testing::Values(DiffusionCase{"Mono7x5", 7, 5, 1, 1}, DiffusionCase{"Mono2x9", 2, 9, 1, 2},
                                           DiffusionCase{"Three8x6", 8, 6, 3, 3}, DiffusionCase{"Three3x3", 3, 3, 3, 4},
                                           DiffusionCase{"Eight9x7", 9, 7, 8, 5}, DiffusionCase{"Eight2x2", 2, 2, 8, 6},
                                           DiffusionCase{"Eight33x4", 33, 4, 8, 7}),
                         [](const ::testing::TestParamInfo<DiffusionCase>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
}  // namespace imagelib
