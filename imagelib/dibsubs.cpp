// DIBSUBS: device-independent bitmaps, their colour tables and pixel access.
#include "dibsubs.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "compose.h"
#include "errmsg.h"

namespace imagelib {
namespace {

// Limit in bytes for one stored row and for the whole pixel area, checked before allocating, so
// that a very large size gives nothing instead of an allocation attempt.
constexpr int64_t kMaxBlock = int64_t{1} << 30;

// Colour-table entries for a depth: 2 for 1 bit, 16 for 4 and 256 for 8. Above 8 bits it is 0, so
// a 24-bit block has its rows right after the header.
int TableEntriesFor(int bitsPerPixel) { return bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0; }

// Access is refused for compressed bitmaps and for depths without indices.
bool CanAccess(const Dib& dib, const char* title) {
  // Compression is checked first and reported under a fixed title. The depth is checked after it,
  // so 24-bit bitmaps are refused here although create_DI_bit_map makes them.
  if (dib.compression() != 0) {
    Msg("DIB Functions", 0, "DI Compression format is %d\r", dib.compression());
    return false;
  }
  int bits = dib.bitsPerPixel();
  if (bits != 1 && bits != 4 && bits != 8) {
    Msg(title, 0, "Unsupported image format!");
    return false;
  }
  return true;
}

// At 1 bit the leftmost pixel is the high bit: x = 10 uses mask 0x20 in byte 1, and any nonzero
// value sets it. At 4 bits an even x takes the high nibble and only value's low four bits are
// kept. At 8 bits the value is truncated to a byte.
void WritePixel(uint8_t* row, int bits, int x, int value) {
  switch (bits) {
    case 1: {
      uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
      if (value != 0)
        row[x >> 3] |= mask;
      else
        row[x >> 3] &= static_cast<uint8_t>(~mask);
      break;
    }
    case 4: {
      uint8_t& byte = row[x >> 1];
      uint8_t nibble = static_cast<uint8_t>(value & 0x0F);
      byte = (x & 1) == 0 ? static_cast<uint8_t>((byte & 0x0F) | (nibble << 4))
                          : static_cast<uint8_t>((byte & 0xF0) | nibble);
      break;
    }
    default: row[x] = static_cast<uint8_t>(value); break;
  }
}

// Uses the same bit and nibble positions as WritePixel, so a 4- or 8-bit value that fits the depth
// reads back unchanged.
int ReadPixel(const uint8_t* row, int bits, int x) {
  switch (bits) {
    case 1: return (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 15 : 0;
    case 4: return (x & 1) == 0 ? row[x >> 1] >> 4 : row[x >> 1] & 0x0F;
    default: return row[x];
  }
}

void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

// Assembles a little-endian field from its last byte down, so bytes 01 02 read as 0x0201. offset +
// size must lie inside the block.
uint32_t Dib::field(int offset, int size) const {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | block_[static_cast<size_t>(offset + i)];
  return value;
}

void Dib::setField(int offset, int size, uint32_t value) {
  for (int i = 0; i < size; ++i) block_[static_cast<size_t>(offset + i)] = static_cast<uint8_t>(value >> (8 * i));
}

int Dib::width() const { return static_cast<int32_t>(field(4, 4)); }
int Dib::height() const { return static_cast<int32_t>(field(8, 4)); }
int Dib::planes() const { return static_cast<int>(field(12, 2)); }
int Dib::bitsPerPixel() const { return static_cast<int>(field(14, 2)); }
int Dib::compression() const { return static_cast<int>(field(16, 4)); }
int Dib::imageSize() const { return static_cast<int>(field(20, 4)); }
int Dib::colorsUsed() const { return static_cast<int>(field(32, 4)); }
// Derived from the depth, not from the colorsUsed field, so row offsets do not depend on that
// field.
int Dib::colorTableEntries() const { return TableEntriesFor(bitsPerPixel()); }
int Dib::rowLength() const { return static_cast<int>(DibRowLength(bitsPerPixel(), width())); }

Rgb Dib::color(int index) const {
  assert(index >= 0 && index < colorTableEntries());
  // Entries are stored blue, green, red, reserved, and entry i starts 40 + 4·i bytes into the
  // block.
  const uint8_t* entry = block_.data() + kHeaderSize + 4 * index;
  return {entry[2], entry[1], entry[0]};
}

void Dib::setColor(int index, Rgb rgb) {
  assert(index >= 0 && index < colorTableEntries());
  uint8_t* entry = block_.data() + kHeaderSize + 4 * index;
  entry[0] = static_cast<uint8_t>(rgb.blue);
  entry[1] = static_cast<uint8_t>(rgb.green);
  entry[2] = static_cast<uint8_t>(rgb.red);
  entry[3] = 0;
}

// There is no bounds check, so y must be below height. Rows start after the header and the whole
// table, e.g. at byte 40 + 64 = 104 for 4 bits.
uint8_t* Dib::row(int y) {
  return block_.data() + kHeaderSize + 4 * colorTableEntries() + static_cast<size_t>(y) * rowLength();
}
const uint8_t* Dib::row(int y) const {
  return block_.data() + kHeaderSize + 4 * colorTableEntries() + static_cast<size_t>(y) * rowLength();
}

// Computed in 64 bits so a large width cannot overflow. For example, 4 bits × 3 pixels = 12 bits
// rounds up to one 32-bit word, 4 bytes, and 24 × 5 = 120 bits gives 16 bytes.
int64_t DibRowLength(int bitsPerPixel, int width) { return ((int64_t{bitsPerPixel} * width + 31) / 32) * 4; }

// planes is stored without a check, and a failed allocation becomes nothing rather than an
// exception.
std::optional<Dib> create_DI_bit_map(int rows, int columns, int bitsPerPixel, int planes) {
  if (rows < 1 || columns < 1) return std::nullopt;
  if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24) return std::nullopt;
  int64_t rowLength = DibRowLength(bitsPerPixel, columns);
  int64_t imageSize = rowLength * rows;
  int entries = TableEntriesFor(bitsPerPixel);
  if (rowLength > kMaxBlock || imageSize > kMaxBlock) return std::nullopt;
  Dib dib;
  try {
    // Zero filling leaves compression at 0 and every pixel at index 0; the fields below are
    // written over the zeros.
    dib.block_.assign(static_cast<size_t>(Dib::kHeaderSize + 4 * entries + imageSize), 0);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  dib.setField(0, 4, Dib::kHeaderSize);
  dib.setField(4, 4, static_cast<uint32_t>(columns));
  dib.setField(8, 4, static_cast<uint32_t>(rows));
  dib.setField(12, 2, static_cast<uint32_t>(planes));
  dib.setField(14, 2, static_cast<uint32_t>(bitsPerPixel));
  dib.setField(20, 4, static_cast<uint32_t>(imageSize));
  dib.setField(32, 4, static_cast<uint32_t>(entries));
  create_default_palette(dib);
  return dib;
}

// index & 15 keeps any int in range before it is translated through four_bit_table into
// color_table.
Rgb StandardColor(int index) {
  const COLOR_ENTRY& entry = color_table[four_bit_table[index & 15]];
  return {entry.red, entry.green, entry.blue};
}

void create_default_palette(Dib& dib) {
  switch (dib.bitsPerPixel()) {
    case 1:
      dib.setColor(0, {0, 0, 0});
      dib.setColor(1, {255, 255, 255});
      break;
    case 4:
      for (int i = 0; i < 16; ++i) dib.setColor(i, StandardColor(i));
      break;
    case 8:
      // For entries 17·k, i mod 16 equals i ÷ 16, so they are the standard colours themselves; the
      // other entries are integer midpoints.
      for (int i = 0; i < 256; ++i) {
        Rgb a = StandardColor(i % 16), b = StandardColor(i / 16);
        dib.setColor(i, {(a.red + b.red) / 2, (a.green + b.green) / 2, (a.blue + b.blue) / 2});
      }
      break;
    default: break;
  }
}

int set_pixel_index(Dib& dib, int x, int y, int value) {
  // Bounds are checked before the format, so a position outside is refused without a message.
  if (x < 0 || y < 0 || x >= dib.width() || y >= dib.height()) return -1;
  if (!CanAccess(dib, "Set DI Pixel Color")) return -1;
  WritePixel(dib.row(y), dib.bitsPerPixel(), x, value);
  return 0;
}

int set_DI_scan_line(Dib& dib, int x0, int y, const int* values, int n) {
  if (x0 < 0 || y < 0 || x0 >= dib.width() || y >= dib.height() || n < 0) return -1;
  if (!CanAccess(dib, "Set DI Pixel Color")) return -1;
  // Writes are clipped at the right edge. n = 0 writes nothing and returns 0, but an x0 at or
  // beyond width is refused even then.
  int count = std::min(n, dib.width() - x0);
  uint8_t* row = dib.row(y);
  for (int i = 0; i < count; ++i) WritePixel(row, dib.bitsPerPixel(), x0 + i, values[i]);
  return count;
}

int get_DI_scan_line(const Dib& dib, int x0, int y, int* values, int n) {
  if (x0 < 0 || y < 0 || x0 >= dib.width() || y >= dib.height() || n < 0) return -1;
  if (!CanAccess(dib, "Get DI Pixel Color")) return -1;
  // values must have room for min(n, width − x0) entries.
  int count = std::min(n, dib.width() - x0);
  const uint8_t* row = dib.row(y);
  for (int i = 0; i < count; ++i) values[i] = ReadPixel(row, dib.bitsPerPixel(), x0 + i);
  return count;
}

std::vector<uint8_t> BmpFileBytes(const Dib& dib) {
  constexpr uint32_t kFileHeaderSize = 14;
  std::vector<uint8_t> out;
  out.reserve(kFileHeaderSize + dib.bytes().size());
  out.push_back('B');
  out.push_back('M');
  PutLittleEndian(out, static_cast<uint32_t>(kFileHeaderSize + dib.bytes().size()), 4);
  PutLittleEndian(out, 0, 4);  // two reserved words
  // Offset of the pixel rows in the file: 14 + 40 + 4 × table entries, e.g. 118 for 4 bits and
  // 1078 for 8 bits.
  PutLittleEndian(out, static_cast<uint32_t>(kFileHeaderSize + Dib::kHeaderSize + 4 * dib.colorTableEntries()), 4);
  out.insert(out.end(), dib.bytes().begin(), dib.bytes().end());
  return out;
}

}  // namespace imagelib
