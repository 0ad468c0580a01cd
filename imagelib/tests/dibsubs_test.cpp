// Device-independent bitmaps: header, colour tables, row layout, pixel
// access, refusals with their message boxes, and the BMP file bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dibsubs.h"
#include "errmsg.h"

namespace imagelib {
namespace {

// Tests the bitmap routines: creation with its header and colour table, row padding, packing of 1-
// and 4-bit pixels, refusals at the edges, compressed or unsupported formats reported through the
// message sink, message cutting, and the BMP file framing. The height comes before the width in
// create_DI_bit_map, and x comes before y in the pixel and scan-line calls. MessageLog installs a
// sink that records each message as "title|text" and answers kMsgOk, and its destructor installs
// an empty sink. A test that expects messages must therefore create the log before the calls that
// raise them.
struct MessageLog {
  MessageLog() {
    SetMessageSink([this](const std::string& title, const std::string& text, int) {
      messages.push_back(title + "|" + text);
      return kMsgOk;
    });
  }
  ~MessageLog() { SetMessageSink({}); }
  std::vector<std::string> messages;
};

TEST(Dib, HeaderOfAFourBitBitmap) {
  auto dib = create_DI_bit_map(3, 5, 4, 1);
  ASSERT_TRUE(dib);
  // 5 pixels of 4 bits are 20 bits: one 4-byte row.
  EXPECT_EQ(dib->rowLength(), 4);
  // The 40-byte header, then 16 table entries of 4 bytes, then 3 rows of 4 bytes: 116 bytes in
  // all.
  EXPECT_EQ(dib->bytes().size(), 40u + 4 * 16 + 4 * 3);
  EXPECT_EQ(dib->width(), 5);
  EXPECT_EQ(dib->height(), 3);
  EXPECT_EQ(dib->planes(), 1);
  EXPECT_EQ(dib->bitsPerPixel(), 4);
  EXPECT_EQ(dib->compression(), 0);
  // The image size is the rows times the row length: 3 × 4 = 12.
  EXPECT_EQ(dib->imageSize(), 12);
  EXPECT_EQ(dib->colorsUsed(), 16);
  // The first header byte holds the header's own size, 40.
  EXPECT_EQ(dib->bytes()[0], 40);
}

TEST(Dib, RowLengthsArePaddedToFourBytes) {
  // A row is bits × width rounded up to a multiple of 32 bits, then divided by 8. For example, 1 ×
  // 33 = 33 bits rounds up to 64 bits, which is 8 bytes, and 24 × 5 = 120 bits rounds up to 128
  // bits, which is 16 bytes.
  EXPECT_EQ(DibRowLength(1, 1), 4);
  EXPECT_EQ(DibRowLength(1, 33), 8);
  EXPECT_EQ(DibRowLength(8, 5), 8);
  EXPECT_EQ(DibRowLength(24, 3), 12);
  EXPECT_EQ(DibRowLength(24, 5), 16);
}

TEST(Dib, RefusedSizesAndDepths) {
  // A height or width of zero, and a depth of 2 bits, each give no bitmap.
  EXPECT_FALSE(create_DI_bit_map(0, 5, 8, 1));
  EXPECT_FALSE(create_DI_bit_map(5, 0, 8, 1));
  EXPECT_FALSE(create_DI_bit_map(5, 5, 2, 1));
  EXPECT_FALSE(create_DI_bit_map(100000, 100000, 24, 1));  // beyond the block limit
  auto full = create_DI_bit_map(2, 2, 24, 1);
  ASSERT_TRUE(full);
  // 24-bit pixels hold their colour, so no table follows the header: 40 bytes plus 2 rows of 8
  // bytes (48 bits padded to 64).
  EXPECT_EQ(full->colorTableEntries(), 0);
  EXPECT_EQ(full->bytes().size(), 40u + 8 * 2);
}

TEST(Dib, DefaultPalettes) {
  auto one = create_DI_bit_map(1, 1, 1, 1);
  EXPECT_EQ(one->color(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(one->color(1), (Rgb{255, 255, 255}));
  auto four = create_DI_bit_map(1, 1, 4, 1);
  // Standard index order: black, dark blue, dark green, teal, dark red, ...
  EXPECT_EQ(four->color(1), (Rgb{0, 0, 128}));
  EXPECT_EQ(four->color(4), (Rgb{128, 0, 0}));
  EXPECT_EQ(four->color(7), (Rgb{128, 128, 128}));
  EXPECT_EQ(four->color(8), (Rgb{192, 192, 192}));
  EXPECT_EQ(four->color(12), (Rgb{255, 0, 0}));
  EXPECT_EQ(four->color(15), (Rgb{255, 255, 255}));
  auto eight = create_DI_bit_map(1, 1, 8, 1);
  // 0x1C: standard 12 (red) and standard 1 (dark blue), halved.
  EXPECT_EQ(eight->color(0x1C), (Rgb{127, 0, 64}));
  EXPECT_EQ(eight->color(0xFF), (Rgb{255, 255, 255}));
  // The table bytes are blue, green, red, 0.
  EXPECT_EQ(eight->bytes()[40 + 4 * 0x1C + 0], 64);
  EXPECT_EQ(eight->bytes()[40 + 4 * 0x1C + 2], 127);
}

TEST(Dib, OneBitPixelsArePackedMostSignificantBitFirst) {
  auto dib = create_DI_bit_map(2, 10, 1, 1);
  // Each call answers 0 on success.
  ASSERT_EQ(set_pixel_index(*dib, 0, 1, 1), 0);
  ASSERT_EQ(set_pixel_index(*dib, 9, 1, 7), 0);  // any non-zero value sets the bit
  // Column 0 is the top bit, 0x80, of the first byte. Column 9 is the second bit of the second
  // byte, 0x40.
  EXPECT_EQ(dib->row(1)[0], 0x80);
  EXPECT_EQ(dib->row(1)[1], 0x40);
  EXPECT_EQ(dib->row(0)[0], 0x00);
  set_pixel_index(*dib, 0, 1, 0);
  EXPECT_EQ(dib->row(1)[0], 0x00);
  int values[10];
  // The call reads from x 0 on row 1 into 10 values and answers how many it read.
  ASSERT_EQ(get_DI_scan_line(*dib, 0, 1, values, 10), 10);
  EXPECT_EQ(values[9], 15);  // a set 1-bit pixel reads as 15
  EXPECT_EQ(values[0], 0);
}

TEST(Dib, FourBitPixelsFillTheHighNibbleFirst) {
  auto dib = create_DI_bit_map(1, 3, 4, 1);
  int values[] = {0xA, 0x5, 0xC};
  // Three 4-bit values fill one byte and the high nibble of the next, giving 0xA5 and 0xC0.
  ASSERT_EQ(set_DI_scan_line(*dib, 0, 0, values, 3), 3);
  EXPECT_EQ(dib->row(0)[0], 0xA5);
  EXPECT_EQ(dib->row(0)[1], 0xC0);
  // Writing x 1 changes only the low nibble of byte 0, so 0xA5 becomes 0xA3.
  set_pixel_index(*dib, 1, 0, 0x3);
  EXPECT_EQ(dib->row(0)[0], 0xA3);
}

TEST(Dib, ScanLinesStopAtTheRightEdgeAndRefuseOutside) {
  auto dib = create_DI_bit_map(2, 4, 8, 1);
  int values[] = {1, 2, 3, 4, 5, 6};
  // Starting at x 2 of a 4-wide row leaves room for only two of the six values, so the count
  // written is 2.
  EXPECT_EQ(set_DI_scan_line(*dib, 2, 0, values, 6), 2);
  EXPECT_EQ(dib->row(0)[2], 1);
  EXPECT_EQ(dib->row(0)[3], 2);
  EXPECT_EQ(dib->row(1)[0], 0);  // nothing spilled into the next row
  // An x of 4 equals the width and a y of 2 equals the height, so both calls are outside and
  // answer -1.
  EXPECT_EQ(set_DI_scan_line(*dib, 4, 0, values, 1), -1);
  EXPECT_EQ(set_DI_scan_line(*dib, 0, 2, values, 1), -1);
  EXPECT_EQ(set_pixel_index(*dib, -1, 0, 1), -1);
  EXPECT_EQ(set_pixel_index(*dib, 0, -1, 1), -1);
  int out[4];
  // Row 5 of a 2-row bitmap is refused.
  EXPECT_EQ(get_DI_scan_line(*dib, 0, 5, out, 4), -1);
}

TEST(Dib, CompressedAndUnsupportedBitmapsAreRefusedWithAMessage) {
  MessageLog log;
  auto compressed = create_DI_bit_map(1, 1, 8, 1);
  // Byte 16 is the low byte of the compression field, so the pixel write sees compression 1 and
  // refuses.
  compressed->bytes()[16] = 1;  // the compression field
  EXPECT_EQ(set_pixel_index(*compressed, 0, 0, 1), -1);
  auto full = create_DI_bit_map(1, 1, 24, 1);
  EXPECT_EQ(set_pixel_index(*full, 0, 0, 1), -1);
  // There is one message per refusal, in call order, and the compressed case's text ends with a
  // carriage return.
  EXPECT_EQ(log.messages, (std::vector<std::string>{"DIB Functions|DI Compression format is 1\r",
                                                    "Set DI Pixel Color|Unsupported image format!"}));
}

TEST(Dib, MessagesAreCutAt127Characters) {
  MessageLog log;
  // The 300 x's arrive cut to 127 characters.
  Msg("T", 5, "%s", std::string(300, 'x').c_str());
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0], "T|" + std::string(127, 'x'));
}

TEST(Dib, BmpFileHeader) {
  auto dib = create_DI_bit_map(2, 3, 8, 1);
  std::vector<uint8_t> file = BmpFileBytes(*dib);
  // 14 + 40 + 1024 + 2 rows of 4 bytes.
  ASSERT_EQ(file.size(), 14u + 40 + 1024 + 8);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  // Bytes 2 to 5 hold the file size, little-endian. The top byte is widened to unsigned before its
  // shift.
  uint32_t size = file[2] | file[3] << 8 | file[4] << 16 | static_cast<uint32_t>(file[5]) << 24;
  uint32_t offset = file[10] | file[11] << 8 | file[12] << 16 | static_cast<uint32_t>(file[13]) << 24;
  // 1086 is the whole file: 14 + 40 + 1024 + 8.
  EXPECT_EQ(size, 1086u);
  // Bytes 10 to 13 hold the offset of the pixel rows, which start just after the 256 table entries
  // of 4 bytes.
  EXPECT_EQ(offset, 14u + 40 + 1024);
  // The info header starts right after the 14-byte file header.
  EXPECT_EQ(file[14], 40);
}

}  // namespace
}  // namespace imagelib
