// DIBSUBS: device-independent bitmaps in one block (40-byte information
// header, colour table of blue-green-red-0 entries, bottom-up rows padded to
// four bytes), their default colour tables, pixel access and BMP files.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace imagelib {

struct Rgb {
  int red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};

class Dib {
 public:
  static constexpr int kHeaderSize = 40;

  // The header fields, read from the block.
  int width() const;
  int height() const;
  int planes() const;
  int bitsPerPixel() const;
  int compression() const;
  int imageSize() const;
  int colorsUsed() const;
  int colorTableEntries() const;  // entries the block holds (0 for 24 bits)
  int rowLength() const;          // bytes per stored row, padding included

  Rgb color(int index) const;
  void setColor(int index, Rgb rgb);

  // Row y in stored order (0 is the bottom row of the picture).
  uint8_t* row(int y);
  const uint8_t* row(int y) const;

  // The whole block: header, colour table, rows.
  std::vector<uint8_t>& bytes() { return block_; }
  const std::vector<uint8_t>& bytes() const { return block_; }

 private:
  friend std::optional<Dib> create_DI_bit_map(int rows, int columns, int bitsPerPixel, int planes);
  uint32_t field(int offset, int size) const;
  void setField(int offset, int size, uint32_t value);
  std::vector<uint8_t> block_;
};

// Bytes in one stored row: ((bits × width + 31) ÷ 32) × 4.
int64_t DibRowLength(int bitsPerPixel, int width);

// A zero-filled bitmap of `rows` × `columns` with its header and default
// colour table. Bits per pixel 1, 4 and 8 have a table of 2^bits entries; 24
// has none. Nothing for another depth, a size below 1 or a block that
// cannot be allocated (the block is limited to 1 GiB).
std::optional<Dib> create_DI_bit_map(int rows, int columns, int bitsPerPixel, int planes);

// Fills the default table: black and white for 1 bit, the sixteen standard
// colours for 4 bits, and for 8 bits entry i the halved sum of standard
// colours (i mod 16) and (i ÷ 16).
void create_default_palette(Dib& dib);

// The standard colour of index 0..15 (black, dark blue, ... white).
Rgb StandardColor(int index);

// Writes `value` as the pixel (x, y). Results: 0, or -1 for a position
// outside the bitmap or a format it cannot write (message box).
int set_pixel_index(Dib& dib, int x, int y, int value);

// Writes values[0..n) from (x0, y) on, at most width − x0 of them.
// Results: the count written, or -1 when refused.
int set_DI_scan_line(Dib& dib, int x0, int y, const int* values, int n);

// Reads up to n indices from (x0, y) (a set 1-bit pixel reads as 15).
// Results: the count read, or -1 when refused.
int get_DI_scan_line(const Dib& dib, int x0, int y, int* values, int n);

// The bitmap as a Windows BMP file: the 14-byte file header, then the block.
std::vector<uint8_t> BmpFileBytes(const Dib& dib);

}  // namespace imagelib
