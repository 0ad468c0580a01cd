// The metafile writer against the published record layouts (read back by a
// small parser written here), the placeable header against hand-computed
// bytes, and the player on pixels of an image surface.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <map>
#include <memory>
#include <variant>

#include "metafile_format.h"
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
  std::array<std::uint8_t, 22> expected{0xD7, 0xCD, 0xC6, 0x9A, 0,    0, 0, 0, 0, 0,    0xA0,
                                        0x05, 0xD0, 0x02, 0xA0, 0x05, 0, 0, 0, 0, 0xC1, 0x55};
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
  EXPECT_EQ(records.back().type, ToValue(EmfRecordType::Eof));
  EXPECT_EQ(records.back().offset + records.back().size, b.size());
  std::map<std::uint32_t, int> counts;
  for (const EmfRecord& r : records) {
    EXPECT_EQ(r.size % 4, 0u);
    ++counts[r.type];
  }
  EXPECT_EQ(counts[ToValue(EmfRecordType::Rectangle)], 1);
  EXPECT_EQ(counts[ToValue(EmfRecordType::CreateBrushIndirect)], 1);
  for (const EmfRecord& r : records) {
    if (r.type == ToValue(EmfRecordType::Rectangle)) {
      EXPECT_EQ(I32(b, r.offset + 8), 20);
      EXPECT_EQ(I32(b, r.offset + 12), 10);
      EXPECT_EQ(I32(b, r.offset + 16), 80);
      EXPECT_EQ(I32(b, r.offset + 20), 50);
    }
    if (r.type == ToValue(EmfRecordType::CreateBrushIndirect)) {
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
    if (function == ToValue(WmfFunction::Rectangle)) {  // bottom, right, top, left
      sawRectangle = true;
      EXPECT_EQ(I16(b, at + 6), 50);
      EXPECT_EQ(I16(b, at + 8), 80);
      EXPECT_EQ(I16(b, at + 10), 10);
      EXPECT_EQ(I16(b, at + 12), 20);
    }
    if (function == ToValue(WmfFunction::SetWindowExt)) {  // y, x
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
  unsigned Pixel(int x, int y) const {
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
  PlayEnhancedMetafile(played.cr, WriteEnhancedMetafile(scene, FrameForPixels(100, 100, 96, 96), "", 96, 96), 0, 0, 100,
                       100);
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
  cases.push_back(
      {"Truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))});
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

// ---- Loading: what a file is, said as what it is ----

std::vector<std::uint8_t> Bytes(std::initializer_list<std::uint32_t> words) {
  std::vector<std::uint8_t> b;
  for (std::uint32_t w : words)
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
  return b;
}

// An enhanced metafile of `records` between the writer's header and its
// end-of-file record (the header's byte count kept right).
std::vector<std::uint8_t> EmfWith(const std::vector<std::uint8_t>& records) {
  Scene empty;
  empty.width = 100;
  empty.height = 100;
  std::vector<std::uint8_t> b = WriteEnhancedMetafile(empty, FrameForPixels(100, 100, 96, 96), "", 96, 96);
  b.insert(b.end() - 20, records.begin(), records.end());
  const std::uint32_t size = static_cast<std::uint32_t>(b.size());
  for (int i = 0; i < 4; ++i) b[48 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  return b;
}

std::string Problem(const std::vector<std::uint8_t>& bytes, bool enhanced) {
  auto checked = CheckMetafileBytes(bytes, enhanced);
  if (auto* reason = std::get_if<std::string>(&checked)) return *reason;
  return "";
}

TEST(InkwellMetafile, FilesAreReportedAsWhatTheyAre) {
  const std::vector<std::uint8_t> emf = WriteEnhancedMetafile(OneRectangle(), {5292, 2646}, "t", 96, 96);
  const std::vector<std::uint8_t> wmf = WritePlainMetafile(OneRectangle());
  std::vector<std::uint8_t> placeable(22);
  std::array<std::uint8_t, 22> h = PlaceableHeader({5292, 2646});
  std::copy(h.begin(), h.end(), placeable.begin());
  placeable.insert(placeable.end(), wmf.begin(), wmf.end());
  auto cut = [](const std::vector<std::uint8_t>& b, size_t n) {
    return std::vector<std::uint8_t>(b.begin(), b.begin() + static_cast<long>(n));
  };
  std::vector<std::uint8_t> noEof = cut(emf, emf.size() - 20);
  std::vector<std::uint8_t> zeroRecord = emf;
  std::memset(zeroRecord.data() + U32(emf, 4) + 4, 0, 4);
  std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'm', 'e', 't', 'a', 'f', 'i', 'l', 'e'};
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool enhanced;
    std::string problem;
  };
  const Case cases[] = {
      {"WholeEnhanced", emf, true, ""},
      {"WholePlain", wmf, false, ""},
      {"WholePlaceable", placeable, false, ""},
      {"Empty", {}, true, "is empty"},
      {"EmptyPlain", {}, false, "is empty"},
      {"Text", text, true, "is not an enhanced metafile"},
      {"TextAsPlain", text, false, "is not a Windows metafile"},
      {"EnhancedAsPlain", emf, false, "is not a Windows metafile"},
      {"PlainAsEnhanced", wmf, true, "is not an enhanced metafile"},
      {"EnhancedCutInItsHeader", cut(emf, 30), true, "is a truncated enhanced metafile"},
      {"EnhancedCutInHalf", cut(emf, emf.size() / 2), true, "is a truncated enhanced metafile"},
      {"EnhancedWithoutItsEnd", noEof, true, "is a truncated enhanced metafile"},
      {"EnhancedRecordOfSizeZero", zeroRecord, true, "is a damaged enhanced metafile"},
      {"PlainCutInItsHeader", cut(wmf, 10), false, "is a truncated Windows metafile"},
      {"PlainWithoutItsEnd", cut(wmf, wmf.size() - 6), false, "is a truncated Windows metafile"},
      {"PlaceableCutInItsHeader", cut(placeable, 12), false, "is a truncated Windows metafile"},
  };
  for (const Case& c : cases) EXPECT_EQ(Problem(c.bytes, c.enhanced), c.problem) << c.name;
}

// ---- Saved states: a bounded stack ----

TEST(InkwellMetafile, SavedStatesNestAThousandDeepAndNoMore) {
  const std::vector<std::uint8_t> saveDc = Bytes({ToValue(EmfRecordType::SaveDc), 8});
  const std::vector<std::uint8_t> restoreDc =
      Bytes({ToValue(EmfRecordType::RestoreDc), 12, static_cast<std::uint32_t>(-1)});
  // A red rectangle drawn at the deepest level: RECTANGLE after a red brush.
  std::vector<std::uint8_t> rectangle = Bytes({ToValue(EmfRecordType::CreateBrushIndirect), 24, 1, 0, 0x0000FF, 0});
  for (std::uint8_t b :
       Bytes({ToValue(EmfRecordType::SelectObject), 12, 1, ToValue(EmfRecordType::Rectangle), 24, 10, 10, 90, 90}))
    rectangle.push_back(b);
  for (size_t depth : {size_t{1000}, size_t{1001}}) {
    std::vector<std::uint8_t> records;
    for (size_t i = 0; i < depth; ++i) records.insert(records.end(), saveDc.begin(), saveDc.end());
    records.insert(records.end(), rectangle.begin(), rectangle.end());
    for (size_t i = 0; i < depth; ++i) records.insert(records.end(), restoreDc.begin(), restoreDc.end());
    std::vector<std::uint8_t> emf = EmfWith(records);
    ASSERT_EQ(Problem(emf, true), "");
    Canvas c(100, 100);
    std::string problem = PlayEnhancedMetafile(c.cr, emf, 0, 0, 100, 100);
    EXPECT_EQ(cairo_status(c.cr), CAIRO_STATUS_SUCCESS);
    if (depth == 1000) {
      EXPECT_EQ(problem, "");
      EXPECT_EQ(c.Pixel(50, 50), 0xFF0000u);
    } else {
      // Playing stops at the state too many: nothing after it is drawn.
      EXPECT_EQ(problem, "saves more than 1000 drawing states at once");
      EXPECT_EQ(c.Pixel(50, 50), 0xFFFFFFu);
    }
  }
  // The plain format's SAVEDC (function 0x001E, three words).
  std::vector<std::uint8_t> wmf = WritePlainMetafile(OneRectangle());
  std::vector<std::uint8_t> saves;
  for (int i = 0; i < 1001; ++i)
    for (int b : {3, 0, 0, 0, 0x1E, 0}) saves.push_back(static_cast<std::uint8_t>(b));
  wmf.insert(wmf.begin() + 18, saves.begin(), saves.end());
  LoadedMetafile m;
  m.bytes = wmf;
  Canvas c(200, 100);
  EXPECT_EQ(PlayPlainMetafile(c.cr, m, 96, 96), "saves more than 1000 drawing states at once");
  EXPECT_EQ(c.Pixel(50, 30), 0xFFFFFFu);
}

// ---- Records found by their exact type ----

// A red brush, then a rectangle record under `type`: known types draw, any
// other is skipped, and the records after it still play.
TEST(InkwellMetafile, RecordsPlayByTheirExactType) {
  struct Case {
    const char* name;
    std::uint32_t type;
    bool drawn;
  };
  const std::uint32_t rectangle = ToValue(EmfRecordType::Rectangle);
  const Case cases[] = {
      {"Rectangle", rectangle, true},
      {"NoSuchType", 13, false},
      {"RectanglePlus256", rectangle + 256, false},
      {"RectangleWithTheHighBit", rectangle | 0x80000000u, false},
      {"TypeZero", 0, false},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> records =
        Bytes({ToValue(EmfRecordType::CreateBrushIndirect), 24, 1, 0, 0x0000FF, 0, ToValue(EmfRecordType::SelectObject),
               12, 1, c.type, 24, 10, 10, 40, 40,
               // Then a green brush and a rectangle below it, drawn whatever came before.
               ToValue(EmfRecordType::CreateBrushIndirect), 24, 2, 0, 0x00FF00, 0, ToValue(EmfRecordType::SelectObject),
               12, 2, rectangle, 24, 10, 60, 40, 90});
    Canvas canvas(100, 100);
    EXPECT_EQ(PlayEnhancedMetafile(canvas.cr, EmfWith(records), 0, 0, 100, 100), "") << c.name;
    EXPECT_EQ(canvas.Pixel(25, 25), c.drawn ? 0xFF0000u : 0xFFFFFFu) << c.name;
    EXPECT_EQ(canvas.Pixel(25, 75), 0x00FF00u) << c.name;
  }

  // The plain format: function words whose low byte is RECTANGLE's (0x1B)
  // are other records, or none.
  struct PlainCase {
    const char* name;
    unsigned function;
    bool drawn;
  };
  const unsigned plainRectangle = ToValue(WmfFunction::Rectangle);
  const PlainCase plainCases[] = {
      {"Rectangle", plainRectangle, true},
      {"OtherParameterCount", 0x051B, false},
      {"NoParameterCount", 0x001B, false},
  };
  for (const PlainCase& c : plainCases) {
    std::vector<std::uint8_t> wmf = WritePlainMetafile(OneRectangle());
    // A blue brush in the slot the writer's records leave free, a rectangle
    // record under the case's function: bottom, right, top, left.
    const std::vector<std::uint8_t> extra = {7,
                                             0,
                                             0,
                                             0,
                                             0xFC,
                                             0x02,
                                             0,
                                             0,
                                             0,
                                             0,
                                             0xFF,
                                             0,
                                             0,
                                             0,  // CREATEBRUSHINDIRECT: solid, blue
                                             4,
                                             0,
                                             0,
                                             0,
                                             0x2D,
                                             0x01,
                                             0,
                                             0,  // SELECTOBJECT 0
                                             7,
                                             0,
                                             0,
                                             0,
                                             static_cast<std::uint8_t>(c.function & 0xFF),
                                             static_cast<std::uint8_t>(c.function >> 8),
                                             90,
                                             0,
                                             90,
                                             0,
                                             60,
                                             0,
                                             60,
                                             0};
    wmf.insert(wmf.end() - 6, extra.begin(), extra.end());
    LoadedMetafile m;
    m.bytes = wmf;
    Canvas canvas(200, 100);
    EXPECT_EQ(PlayPlainMetafile(canvas.cr, m, 96, 96), "") << c.name;
    EXPECT_EQ(canvas.Pixel(75, 75), c.drawn ? 0x0000FFu : 0xFFFFFFu) << c.name;
    EXPECT_EQ(canvas.Pixel(50, 30), 0xFF0000u) << c.name;  // the writer's own rectangle
  }
}

// ---- Outlines and stipples as the canvas draws them ----

TEST(InkwellMetafile, CanvasDashPatterns) {
  using V = std::vector<double>;
  struct Case {
    const char* value;
    double width;
    V pattern;
  };
  // The character form: dash 8 (_), 6 (-), 4 (,) or 2 (.) and a gap of 4,
  // all times the rounded width; a blank adds the width plus one to the gap.
  const Case cases[] = {
      {"", 1, {}},
      {"6 4", 1, {6, 4}},
      {"6 4", 5, {6, 4}},  // counts do not grow with the line
      {" 3  1 2 ", 1, {3, 1, 2}},
      {"5", 1, {5}},
      {".", 1, {2, 4}},
      {"-", 1, {6, 4}},
      {"-.", 1, {6, 4, 2, 4}},
      {"-..", 1, {6, 4, 2, 4, 2, 4}},
      {",", 1, {4, 4}},
      {"_", 1, {8, 4}},
      {"-.", 2, {12, 8, 4, 8}},
      {"-.", 2.6, {18, 12, 6, 12}},
      {". ", 1, {2, 6}},
      {"_ ,", 1, {8, 6, 4, 4}},
      {". ", 2, {4, 11}},
      {"-.", 0.2, {6, 4, 2, 4}},
      // Values the canvas refuses draw solid.
      {"0 4", 1, {}},
      {"256", 1, {}},
      {"6x 4", 1, {}},
      {"-x", 1, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(CanvasDashPattern(c.value, c.width), c.pattern) << '"' << c.value << '"';
}

Shape Line(double x0, double y0, double x1, double y1, unsigned colour, double width) {
  Shape s;
  s.kind = ShapeKind::Polyline;
  s.points = {{x0, y0}, {x1, y1}};
  s.outline = colour;
  s.width = width;
  return s;
}

std::shared_ptr<const Stipple> Checkerboard() {
  auto stipple = std::make_shared<Stipple>();
  stipple->width = 2;
  stipple->height = 2;
  stipple->bits = {1, 0, 0, 1};
  return stipple;
}

// A colour within a few steps of `expected` in each channel: a metafile's
// frame, kept in hundredths of a millimetre, scales by a hair.
testing::AssertionResult ColourNear(unsigned actual, unsigned expected) {
  for (int shift : {0, 8, 16}) {
    const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - e) > 8)
      return testing::AssertionFailure() << std::hex << "0x" << actual << " is not 0x" << expected;
  }
  return testing::AssertionSuccess();
}

// Every shape once through Cairo and once through each metafile and its
// player: all three must show what the canvas shows.
std::vector<std::unique_ptr<Canvas>> DrawnThreeWays(const Scene& scene) {
  std::vector<std::unique_ptr<Canvas>> results;
  results.push_back(std::make_unique<Canvas>(scene.width, scene.height));
  DrawScene(results.back()->cr, scene);
  results.push_back(std::make_unique<Canvas>(scene.width, scene.height));
  PlayEnhancedMetafile(results.back()->cr,
                       WriteEnhancedMetafile(scene, FrameForPixels(scene.width, scene.height, 96, 96), "", 96, 96), 0,
                       0, scene.width, scene.height);
  LoadedMetafile plain;
  plain.bytes = WritePlainMetafile(scene);
  results.push_back(std::make_unique<Canvas>(scene.width, scene.height));
  PlayPlainMetafile(results.back()->cr, plain, 96, 96);
  return results;
}

TEST(InkwellMetafile, DashesCapsAndJoinsAsDrawnAndAsPlayed) {
  Scene scene;
  scene.width = 200;
  scene.height = 100;
  // A dash of 6 and a gap of 4 from x 10: on 10-16, off 16-20, on 20-26 ...
  Shape dashed = Line(10, 10, 110, 10, 0x0000FF, 2);
  dashed.dash = {6, 4};
  scene.shapes.push_back(dashed);
  // Butt ends stop at the ends; projecting ones reach half the width beyond.
  Shape butt = Line(20, 30, 60, 30, 0xFF0000, 10);
  butt.cap = LineCap::Butt;
  scene.shapes.push_back(butt);
  Shape projecting = Line(20, 50, 60, 50, 0xFF0000, 10);
  projecting.cap = LineCap::Projecting;
  scene.shapes.push_back(projecting);
  // A square corner at (150, 50), 20 wide: mitred it is filled to (160, 40),
  // bevelled (below) it is cut from (160, 50) to (150, 40).
  Shape corner = Line(100, 50, 150, 50, 0x00FF00, 20);
  corner.points.push_back({150, 90});
  corner.join = LineJoin::Miter;
  scene.shapes.push_back(corner);
  auto drawn = DrawnThreeWays(scene);
  const char* names[] = {"cairo", "enhanced", "plain"};
  for (size_t k = 0; k < drawn.size(); ++k) {
    const Canvas& c = *drawn[k];
    SCOPED_TRACE(names[k]);
    EXPECT_TRUE(ColourNear(c.Pixel(57, 30), 0xFF0000u));
    EXPECT_TRUE(ColourNear(c.Pixel(63, 30), 0xFFFFFFu));  // butt: nothing past the end
    EXPECT_TRUE(ColourNear(c.Pixel(63, 50), 0xFF0000u));  // projecting: 5 past the end
    EXPECT_TRUE(ColourNear(c.Pixel(17, 50), 0xFF0000u));
    EXPECT_TRUE(ColourNear(c.Pixel(158, 42), 0x00FF00u));  // the mitred corner
    if (k == 2) continue;  // the plain format has no pattern of its own: only its nearest style
    EXPECT_TRUE(ColourNear(c.Pixel(13, 10), 0x0000FFu));
    EXPECT_TRUE(ColourNear(c.Pixel(18, 10), 0xFFFFFFu));
    EXPECT_TRUE(ColourNear(c.Pixel(23, 10), 0x0000FFu));
    EXPECT_TRUE(ColourNear(c.Pixel(28, 10), 0xFFFFFFu));
  }
  // The plain metafile's dashed pen: gaps on the line all the same.
  int gaps = 0;
  for (int x = 12; x < 108; ++x) gaps += drawn[2]->Pixel(x, 10) == 0xFFFFFFu;
  EXPECT_GT(gaps, 10);

  Scene bevelled;
  bevelled.width = 200;
  bevelled.height = 100;
  corner.join = LineJoin::Bevel;
  bevelled.shapes.push_back(corner);
  for (const auto& c : DrawnThreeWays(bevelled)) {
    EXPECT_TRUE(ColourNear(c->Pixel(158, 42), 0xFFFFFFu));  // cut off
    EXPECT_TRUE(ColourNear(c->Pixel(152, 48), 0x00FF00u));  // inside the bevel
  }
}

TEST(InkwellMetafile, StipplesAsDrawnAndAsPlayed) {
  Scene scene;
  scene.width = 100;
  scene.height = 100;
  scene.background = 0xFFFFFF;
  Shape box = Rectangle(10, 10, 50, 50, 0xFF0000);
  box.outline.reset();
  box.fillStipple = Checkerboard();
  scene.shapes.push_back(box);
  auto drawn = DrawnThreeWays(scene);
  const char* names[] = {"cairo", "enhanced", "plain"};
  for (size_t k = 0; k < drawn.size(); ++k) {
    SCOPED_TRACE(names[k]);
    // Set bits where x + y is even, from the canvas's 0,0.
    for (int y = 20; y < 24; ++y)
      for (int x = 20; x < 24; ++x)
        EXPECT_TRUE(ColourNear(drawn[k]->Pixel(x, y), (x + y) % 2 == 0 ? 0xFF0000u : 0xFFFFFFu)) << x << "," << y;
    EXPECT_TRUE(ColourNear(drawn[k]->Pixel(60, 60), 0xFFFFFFu));
  }
  // Cairo shows what lies below through the gaps; the metafile formats' pattern
  // brushes paint the gaps in the canvas's colour.
  Scene over;
  over.width = 100;
  over.height = 100;
  over.background = 0x00FF00;
  Shape below = Rectangle(0, 0, 100, 100, 0x0000FF);
  below.outline.reset();
  over.shapes.push_back(below);
  over.shapes.push_back(box);
  auto layered = DrawnThreeWays(over);
  EXPECT_TRUE(ColourNear(layered[0]->Pixel(21, 20), 0x0000FFu));
  EXPECT_TRUE(ColourNear(layered[1]->Pixel(21, 20), 0x00FF00u));
  EXPECT_TRUE(ColourNear(layered[2]->Pixel(21, 20), 0x00FF00u));
  for (auto& c : layered) EXPECT_TRUE(ColourNear(c->Pixel(20, 20), 0xFF0000u));

  // A stippled outline: the same bits along a wide line.
  Scene outline;
  outline.width = 100;
  outline.height = 100;
  Shape line = Line(10, 50, 90, 50, 0xFF0000, 10);
  line.outlineStipple = Checkerboard();
  outline.shapes.push_back(line);
  auto lines = DrawnThreeWays(outline);
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(names[k]);
    EXPECT_TRUE(ColourNear(lines[k]->Pixel(30, 50), 0xFF0000u));
    EXPECT_TRUE(ColourNear(lines[k]->Pixel(31, 50), 0xFFFFFFu));
  }
  // The plain format's pens take no pattern: drawn solid.
  EXPECT_TRUE(ColourNear(lines[2]->Pixel(31, 50), 0xFF0000u));
}

// The records by the published layouts, read back by hand.
TEST(InkwellMetafile, PenAndBrushRecords) {
  Scene scene;
  scene.width = 100;
  scene.height = 100;
  scene.background = 0x00FF00;
  Shape line = Line(0, 0, 50, 50, 0x0000FF, 3);
  line.dash = {6, 4, 2};
  line.cap = LineCap::Butt;
  line.join = LineJoin::Bevel;
  scene.shapes.push_back(line);
  Shape box = Rectangle(10, 10, 50, 50, 0xFF0000);
  box.fillStipple = Checkerboard();
  box.cap = LineCap::Projecting;
  box.join = LineJoin::Miter;
  scene.shapes.push_back(box);

  std::vector<std::uint8_t> b = WriteEnhancedMetafile(scene, FrameForPixels(100, 100, 96, 96), "", 96, 96);
  std::vector<EmfRecord> pens, brushes;
  for (const EmfRecord& r : EmfRecords(b)) {
    if (r.type == ToValue(EmfRecordType::ExtCreatePen)) pens.push_back(r);
    if (r.type == ToValue(EmfRecordType::CreateDibPatternBrushPt)) brushes.push_back(r);
    // No cosmetic pens: ends and corners need geometric ones.
    EXPECT_NE(r.type, ToValue(EmfRecordType::CreatePen));
  }
  ASSERT_EQ(pens.size(), 2u);
  ASSERT_EQ(brushes.size(), 1u);
  // PS_GEOMETRIC | PS_JOIN_BEVEL | PS_ENDCAP_FLAT | PS_USERSTYLE; an odd dash doubled.
  size_t at = pens[0].offset;
  EXPECT_EQ(U32(b, at + 28), 0x10000u | 0x1000u | 0x200u | 7u);
  EXPECT_EQ(U32(b, at + 32), 3u);
  EXPECT_EQ(U32(b, at + 36), 0u);  // BS_SOLID
  EXPECT_EQ(U32(b, at + 40), 0x00FF0000u);
  ASSERT_EQ(U32(b, at + 48), 6u);
  const std::uint32_t entries[] = {6, 4, 2, 6, 4, 2};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(U32(b, at + 52 + 4 * i), entries[i]) << i;
  // The rectangle's pen: PS_GEOMETRIC | PS_JOIN_MITER | PS_ENDCAP_SQUARE | PS_SOLID.
  EXPECT_EQ(U32(b, pens[1].offset + 28), 0x10000u | 0x2000u | 0x100u);
  // The pattern brush: a 2 × 2 one-bit DIB in its own colours, the canvas's
  // green for clear bits and red for set ones; rows bottom up, leftmost bit first.
  at = brushes[0].offset;
  EXPECT_EQ(U32(b, at + 12), 0u);  // DIB_RGB_COLORS
  const size_t bmi = at + U32(b, at + 16), bits = at + U32(b, at + 24);
  EXPECT_EQ(U32(b, bmi), 40u);
  EXPECT_EQ(I32(b, bmi + 4), 2);
  EXPECT_EQ(I32(b, bmi + 8), 2);
  EXPECT_EQ(U16(b, bmi + 14), 1u);
  EXPECT_EQ(U32(b, bmi + 40), 0x0000FF00u);  // palette[0]: green as blue, green, red, 0
  EXPECT_EQ(U32(b, bmi + 44), 0x00FF0000u);  // palette[1]: red
  EXPECT_EQ(b[bits], 0x40);                  // bottom row: 0 1
  EXPECT_EQ(b[bits + 4], 0x80);              // top row: 1 0

  // The plain format: the nearest fixed style with the same end and corner bits.
  struct StyleCase {
    std::vector<double> dash;
    unsigned style;
  };
  const StyleCase styles[] = {
      {{}, 0}, {{6, 4}, 1}, {{2, 4}, 2}, {{4, 4}, 2}, {{6, 4, 2, 4}, 3}, {{3}, 2}, {{6, 4, 2, 4, 2, 4}, 4}};
  for (const StyleCase& c : styles) {
    Scene one;
    one.width = one.height = 10;
    Shape l = Line(0, 0, 5, 5, 0, 1);
    l.dash = c.dash;
    l.cap = LineCap::Round;  // PS_ENDCAP_ROUND and PS_JOIN_ROUND are 0
    l.join = LineJoin::Round;
    one.shapes.push_back(l);
    std::vector<std::uint8_t> w = WritePlainMetafile(one);
    bool found = false;
    for (size_t p = 18; p + 6 <= w.size(); p += U32(w, p) * 2) {
      if (U16(w, p + 4) == ToValue(WmfFunction::CreatePenIndirect)) {
        EXPECT_EQ(U16(w, p + 6), c.style) << c.dash.size();
        found = true;
      }
      if (U32(w, p) < 3) break;
    }
    EXPECT_TRUE(found);
  }
  std::vector<std::uint8_t> w = WritePlainMetafile(scene);
  std::vector<unsigned> penStyles;
  for (size_t p = 18; p + 6 <= w.size() && U32(w, p) >= 3; p += U32(w, p) * 2)
    if (U16(w, p + 4) == ToValue(WmfFunction::CreatePenIndirect)) penStyles.push_back(U16(w, p + 6));
  // 6 4 2 repeats as three dashes a period: PS_JOIN_BEVEL | PS_ENDCAP_FLAT |
  // PS_DASHDOTDOT; then PS_JOIN_MITER | PS_ENDCAP_SQUARE | PS_SOLID.
  EXPECT_EQ(penStyles, (std::vector<unsigned>{0x1000 | 0x200 | 4, 0x2000 | 0x100}));
}

}  // namespace
}  // namespace inkwell
