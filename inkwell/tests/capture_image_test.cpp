// Captured pictures as bitmaps: the row order of full-colour and reduced
// bitmaps, and their colours read back for drawing.
#include <gtest/gtest.h>

#include "capture_image.h"

namespace inkwell {
namespace {

// 2 × 2: top row red, green; bottom row blue, white.
ScreenPicture Quad() { return {2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}}; }

TEST(CaptureImage, FullColourRowsAreStoredBottomUpInBlueGreenRed) {
  auto dib = FullColourDib(Quad());
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->bitsPerPixel(), 24);
  // Stored row 0 is the bottom of the picture: blue, white.
  const uint8_t* bottom = dib->row(0);
  EXPECT_EQ((std::vector<int>{bottom[0], bottom[1], bottom[2], bottom[3], bottom[4], bottom[5]}),
            (std::vector<int>{255, 0, 0, 255, 255, 255}));
  const uint8_t* top = dib->row(1);
  EXPECT_EQ((std::vector<int>{top[0], top[1], top[2]}), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(DibColours(*dib), Quad().rgb);
}

TEST(CaptureImage, ReducedPicturesKeepTheirOrientation) {
  // Pure colours are in the 16-colour table: no error to spread.
  auto dib = SplitIntoColourPlanes(Quad(), 4);
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->bitsPerPixel(), 4);
  EXPECT_EQ(DibColours(*dib), Quad().rgb);
  auto cube = SplitIntoColourPlanes(Quad(), 8);
  ASSERT_TRUE(cube);
  EXPECT_EQ(DibColours(*cube), Quad().rgb);
}

TEST(CaptureImage, OneBitPicturesReadBackAsBlackAndWhite) {
  ScreenPicture picture{2, 1, {0x000000, 0xFFFFFF}};
  auto dib = SplitIntoColourPlanes(picture, 1);
  ASSERT_TRUE(dib);
  EXPECT_EQ(DibColours(*dib), (std::vector<unsigned>{0x000000, 0xFFFFFF}));
}

TEST(CaptureImage, DepthsThatCannotBeReduced) {
  for (int depth : {2, 5, 24}) EXPECT_FALSE(SplitIntoColourPlanes(Quad(), depth)) << depth;
}

}  // namespace
}  // namespace inkwell
