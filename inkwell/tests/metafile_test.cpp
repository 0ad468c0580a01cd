// The metafile writer against the published record layouts (read back by a
// small parser written here), the placeable header against hand-computed
// bytes, and the player on pixels of an image surface.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <map>

#include "metafile_player.h"
#include "metafile_writer.h"
#include "scene_cairo.h"

namespace inkwell {
namespace {

std::uint32_t U32(const std::vector<std::uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
unsigned U16(const std::vector<std::uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
int I16(const std::vector<std::uint8_t>& b, size_t at) { return static_cast<std::int16_t>(U16(b, at)); }
int I32(const std::vector<std::uint8_t>& b, size_t at) { return static_cast<std::int32_t>(U32(b, at)); }

Shape Rectangle(double x0, double y0, double x1, double y1, unsigned fill) {
  Shape s;
  s.kind = ShapeKind::Rectangle;
  s.points = {{x0, y0}, {x1, y1}};
  s.fill = fill;
  s.outline = 0x000000;
  return s;
}

Scene OneRectangle() {
  Scene scene;
  scene.width = 200;
  scene.height = 100;
  scene.shapes.push_back(Rectangle(20, 10, 80, 50, 0xFF0000));
  return scene;
}

struct EmfRecord {
  std::uint32_t type;
  size_t offset, size;
};

std::vector<EmfRecord> EmfRecords(const std::vector<std::uint8_t>& b) {
  std::vector<EmfRecord> records;
  for (size_t at = 0; at + 8 <= b.size();) {
    std::uint32_t size = U32(b, at + 4);
    records.push_back({U32(b, at), at, size});
    if (size < 8) break;
    at += size;
  }
  return records;
}

TEST(InkwellMetafile, PlaceableHeaderByHand) {
  // 2540 × 1270 hundredths of a millimetre: one inch by half an inch, 1440 × 720 units.
  std::array<std::uint8_t, 22> h = PlaceableHeader({2540, 1270});
  // Checksum: 0xCDD7 ^ 0x9AC6 ^ 0x05A0 ^ 0x02D0 ^ 0x05A0 = 0x55C1.
  std::array<std::uint8_t, 22> expected{0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0xA0, 0x05,
                                        0xD0, 0x02, 0xA0, 0x05, 0, 0, 0, 0, 0xC1, 0x55};
  EXPECT_EQ(h, expected);
}

TEST(InkwellMetafile, FrameOfPixels) {
  MetafileFrame f = FrameForPixels(96, 48, 96, 96);
  EXPECT_EQ(f.width, 2540);
  EXPECT_EQ(f.height, 1270);
  // Truncated: 100 pixels at 72 dpi are 3527.77... hundredths of a millimetre.
  EXPECT_EQ(FrameForPixels(100, 1, 72, 72).width, 3527);
}

TEST(InkwellMetafile, ArcPointsCountCounterClockwiseOnScreen) {
  PointF p = ArcPoint(0, 0, 100, 50, 90);
  EXPECT_NEAR(p.x, 50, 1e-9);
  EXPECT_NEAR(p.y, 0, 1e-9);
  p = ArcPoint(0, 0, 100, 50, 180);
  EXPECT_NEAR(p.x, 0, 1e-9);
  EXPECT_NEAR(p.y, 25, 1e-9);
}

TEST(InkwellMetafile, EnhancedHeaderAndRecords) {
  std::vector<std::uint8_t> b = WriteEnhancedMetafile(OneRectangle(), {5292, 2646}, "Canvas Widget .c", 96, 96);
  ASSERT_GE(b.size(), 108u);
  EXPECT_EQ(U32(b, 0), 1u);
  EXPECT_EQ(U32(b, 40), 0x464D4520u);  // " EMF"
  EXPECT_EQ(U32(b, 44), 0x10000u);
  EXPECT_EQ(U32(b, 48), b.size());
  std::vector<EmfRecord> records = EmfRecords(b);
  EXPECT_EQ(U32(b, 52), records.size());
  // Bounds in pixels (inclusive) and the frame as given.
  EXPECT_EQ(I32(b, 16), 199);
  EXPECT_EQ(I32(b, 20), 99);
  EXPECT_EQ(I32(b, 32), 5292);
  EXPECT_EQ(I32(b, 36), 2646);
  // The description: "Tcl/Tk", NUL, the title, NUL, NUL, in UTF-16.
  std::u16string expected = u"Tcl/Tk";
  expected.push_back(0);
  expected += u"Canvas Widget .c";
  expected.push_back(0);
  expected.push_back(0);
  ASSERT_EQ(U32(b, 60), expected.size());
  size_t offset = U32(b, 64);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(U16(b, offset + 2 * i), expected[i]) << i;

  ASSERT_GE(records.size(), 3u);
  EXPECT_EQ(records.back().type, 14u);  // EOF
  EXPECT_EQ(records.back().offset + records.back().size, b.size());
  std::map<std::uint32_t, int> counts;
  for (const EmfRecord& r : records) {
    EXPECT_EQ(r.size % 4, 0u);
    ++counts[r.type];
  }
  EXPECT_EQ(counts[43], 1);  // RECTANGLE
  EXPECT_EQ(counts[39], 1);  // CREATEBRUSHINDIRECT
  for (const EmfRecord& r : records) {
    if (r.type == 43) {
      EXPECT_EQ(I32(b, r.offset + 8), 20);
      EXPECT_EQ(I32(b, r.offset + 12), 10);
      EXPECT_EQ(I32(b, r.offset + 16), 80);
      EXPECT_EQ(I32(b, r.offset + 20), 50);
    }
    if (r.type == 39) {
      EXPECT_EQ(U32(b, r.offset + 16), 0x000000FFu);  // red as 0x00BBGGRR
    }
  }
}

TEST(InkwellMetafile, PlainHeaderAndRecords) {
  std::vector<std::uint8_t> b = WritePlainMetafile(OneRectangle());
  ASSERT_GE(b.size(), 18u);
  EXPECT_EQ(U16(b, 0), 1u);
  EXPECT_EQ(U16(b, 2), 9u);
  EXPECT_EQ(U16(b, 4), 0x0300u);
  EXPECT_EQ(U32(b, 6) * 2, b.size());
  std::uint32_t largest = 0;
  bool sawRectangle = false, sawExtent = false;
  size_t at = 18;
  unsigned last = 0xFFFF;
  while (at + 6 <= b.size()) {
    std::uint32_t words = U32(b, at);
    unsigned function = U16(b, at + 4);
    ASSERT_GE(words, 3u);
    largest = std::max(largest, words);
    if (function == 0x041B) {  // RECTANGLE: bottom, right, top, left
      sawRectangle = true;
      EXPECT_EQ(I16(b, at + 6), 50);
      EXPECT_EQ(I16(b, at + 8), 80);
      EXPECT_EQ(I16(b, at + 10), 10);
      EXPECT_EQ(I16(b, at + 12), 20);
    }
    if (function == 0x020C) {  // SETWINDOWEXT: y, x
      sawExtent = true;
      EXPECT_EQ(I16(b, at + 6), 100);
      EXPECT_EQ(I16(b, at + 8), 200);
    }
    last = function;
    at += words * 2;
  }
  EXPECT_EQ(at, b.size());
  EXPECT_EQ(last, 0u);  // EOF
  EXPECT_TRUE(sawRectangle);
  EXPECT_TRUE(sawExtent);
  EXPECT_EQ(U32(b, 12), largest);
}

// Pixels of a white image surface after `draw`.
struct Canvas {
  Canvas(int w, int h) : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)), cr(cairo_create(surface)) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  }
  ~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  unsigned Pixel(int x, int y) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    std::uint32_t v;
    std::memcpy(&v, data + y * stride + x * 4, 4);
    return v & 0xFFFFFF;
  }
  cairo_surface_t* surface;
  cairo_t* cr;
};

TEST(InkwellMetafile, EnhancedPlaysIntoItsRectangle) {
  std::vector<std::uint8_t> b = WriteEnhancedMetafile(OneRectangle(), FrameForPixels(200, 100, 96, 96), "t", 96, 96);
  // The 200 × 100 picture into a 400 × 200 rectangle at (10, 20): twice as large.
  Canvas c(420, 240);
  PlayEnhancedMetafile(c.cr, b, 10, 20, 410, 220);
  EXPECT_EQ(c.Pixel(10 + 100, 20 + 60), 0xFF0000u);  // inside the rectangle (50, 30) × 2
  EXPECT_EQ(c.Pixel(10 + 30, 20 + 10), 0xFFFFFFu);   // left of it
  EXPECT_EQ(c.Pixel(10 + 170, 20 + 60), 0xFFFFFFu);  // right of it (x 85 in the picture)
}

TEST(InkwellMetafile, PlaceablePlaysAtItsSize) {
  LoadedMetafile m;
  std::array<std::uint8_t, 22> header = PlaceableHeader(FrameForPixels(200, 100, 96, 96));
  m.bytes.assign(header.begin(), header.end());
  std::vector<std::uint8_t> plain = WritePlainMetafile(OneRectangle());
  m.bytes.insert(m.bytes.end(), plain.begin(), plain.end());
  m.placeable = ReadPlaceableHeader(m.bytes);
  ASSERT_TRUE(m.placeable);
  EXPECT_EQ(m.placeable->right, 2999);  // 5291 × 1440 ÷ 2540
  // At 48 dots per inch the 200-pixel (96 dpi) picture is about 100 pixels wide.
  Canvas c(120, 60);
  PlayPlainMetafile(c.cr, m, 48, 48);
  EXPECT_EQ(c.Pixel(25, 15), 0xFF0000u);  // (50, 30) halved
  EXPECT_EQ(c.Pixel(5, 15), 0xFFFFFFu);
  EXPECT_EQ(c.Pixel(45, 15), 0xFFFFFFu);
}

TEST(InkwellMetafile, SceneShapesAsDrawnAndAsPlayed) {
  Scene scene;
  scene.width = 100;
  scene.height = 100;
  Shape oval;
  oval.kind = ShapeKind::Oval;
  oval.points = {{10, 10}, {90, 90}};
  oval.fill = 0x0000FF;
  scene.shapes.push_back(oval);
  Shape pie;
  pie.kind = ShapeKind::Arc;
  pie.points = {{10, 10}, {90, 90}};
  pie.fill = 0x00FF00;
  pie.start = 0;
  pie.extent = 90;  // the upper right quarter on screen
  scene.shapes.push_back(pie);
  Shape image;
  image.kind = ShapeKind::Image;
  image.points = {{0, 0}};
  image.imageWidth = 2;
  image.imageHeight = 1;
  image.pixels = {0xFFFFFF00, 0xFF00FFFF};
  scene.shapes.push_back(image);

  Canvas direct(100, 100);
  DrawScene(direct.cr, scene);
  Canvas played(100, 100);
  PlayEnhancedMetafile(played.cr, WriteEnhancedMetafile(scene, FrameForPixels(100, 100, 96, 96), "", 96, 96), 0, 0,
                       100, 100);
  for (Canvas* c : {&direct, &played}) {
    EXPECT_EQ(c->Pixel(70, 30), 0x00FF00u);  // in the quarter
    EXPECT_EQ(c->Pixel(30, 70), 0x0000FFu);  // in the oval, not the quarter
    EXPECT_EQ(c->Pixel(3, 97), 0xFFFFFFu);   // outside
    EXPECT_EQ(c->Pixel(0, 0), 0xFFFF00u);    // the picture's first pixel
    EXPECT_EQ(c->Pixel(1, 0), 0x00FFFFu);
  }
}

// Damaged files draw what they can and read nothing beyond their bytes.
TEST(InkwellMetafile, BrokenFilesAreSafe) {
  std::vector<std::uint8_t> good = WriteEnhancedMetafile(OneRectangle(), {5292, 2646}, "t", 96, 96);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"Truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))});
  std::vector<std::uint8_t> huge = good;
  huge[U32(good, 4) + 4] = 0xFF;  // the second record claims far more bytes than there are
  huge[U32(good, 4) + 7] = 0x7F;
  cases.push_back({"RecordTooLarge", huge});
  std::vector<std::uint8_t> zero = good;
  std::memset(zero.data() + U32(good, 4) + 4, 0, 4);
  cases.push_back({"RecordOfSizeZero", zero});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(50, 50);
    PlayEnhancedMetafile(canvas.cr, c.bytes, 0, 0, 50, 50);
    LoadedMetafile plain;
    plain.bytes = c.bytes;
    PlayPlainMetafile(canvas.cr, plain, 96, 96);
  }
  std::vector<std::uint8_t> wmf = WritePlainMetafile(OneRectangle());
  for (size_t cut : {size_t{0}, size_t{10}, size_t{18}, wmf.size() - 7}) {
    LoadedMetafile m;
    m.bytes.assign(wmf.begin(), wmf.begin() + static_cast<long>(cut));
    Canvas canvas(50, 50);
    PlayPlainMetafile(canvas.cr, m, 96, 96);
  }
  EXPECT_FALSE(ReadEmfHeader(std::vector<std::uint8_t>(good.begin(), good.begin() + 40)));
  std::vector<std::uint8_t> badChecksum(good.size());
  std::array<std::uint8_t, 22> h = PlaceableHeader({2540, 2540});
  badChecksum.assign(h.begin(), h.end());
  badChecksum[20] ^= 1;
  EXPECT_FALSE(ReadPlaceableHeader(badChecksum));
}

}  // namespace
}  // namespace inkwell
