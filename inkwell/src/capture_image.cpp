// Captured pictures as full-colour or reduced bitmaps.
#include "capture_image.h"

#include "compose.h"

namespace inkwell {

std::optional<imagelib::Dib> FullColourDib(const ScreenPicture& picture) {
  auto dib = imagelib::create_DI_bit_map(picture.height, picture.width, 24, 1);
  if (!dib) return std::nullopt;
  for (int y = 0; y < picture.height; ++y) {
    // The bitmap's rows are stored bottom-up: with height 3, picture row 0 goes to stored row 2
    // and row 2 to stored row 0.
    uint8_t* row = dib->row(picture.height - 1 - y);
    for (int x = 0; x < picture.width; ++x) {
      // The offset is formed in size_t so that row times width cannot overflow int on a large
      // picture.
      unsigned rgb = picture.rgb[static_cast<size_t>(y) * static_cast<size_t>(picture.width) + x];
      // Bytes go blue, green, red: 0x112233 is stored as 0x33, 0x22, 0x11.
      row[3 * x] = static_cast<uint8_t>(rgb);
      row[3 * x + 1] = static_cast<uint8_t>(rgb >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(rgb >> 16);
    }
  }
  return dib;
}

std::optional<imagelib::Dib> SplitIntoColourPlanes(const ScreenPicture& picture, int depth) {
  imagelib::Planes planes;
  for (int c = 0; c < 3; ++c) {
    auto plane = imagelib::CreateColorPlane(picture.height, picture.width, c);
    // A plane that cannot be created makes the whole split fail.
    if (!plane) return std::nullopt;
    planes[static_cast<size_t>(c)] = std::move(*plane);
  }
  for (int y = 0; y < picture.height; ++y) {
    // The planes are stored bottom-up.
    uint8_t* red = planes[0].row(picture.height - 1 - y);
    uint8_t* green = planes[1].row(picture.height - 1 - y);
    uint8_t* blue = planes[2].row(picture.height - 1 - y);
    for (int x = 0; x < picture.width; ++x) {
      unsigned rgb = picture.rgb[static_cast<size_t>(y) * static_cast<size_t>(picture.width) + x];
      // Each channel has a plane of its own, one byte per pixel, rather than three interleaved
      // bytes.
      red[x] = static_cast<uint8_t>(rgb >> 16);
      green[x] = static_cast<uint8_t>(rgb >> 8);
      blue[x] = static_cast<uint8_t>(rgb);
    }
  }
  // Reducing to `depth` bits is left to compose_color_image; its result, empty or not, is returned
  // unchanged.
  return imagelib::compose_color_image(planes, depth);
}

std::vector<unsigned> DibColours(const imagelib::Dib& dib) {
  const int width = dib.width(), height = dib.height();
  std::vector<unsigned> out(static_cast<size_t>(width) * static_cast<size_t>(height));
  // One scan line of colour indices, reused for every row that is not 24-bit.
  std::vector<int> indices(static_cast<size_t>(width));
  for (int y = 0; y < height; ++y) {
    // Stored rows run bottom-up; reversing here gives the top-row-first order of the output.
    const int stored = height - 1 - y;
    unsigned* target = out.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    // 24-bit rows hold colours directly as blue, green, red bytes; other depths read indices and
    // look them up in the colour table.
    if (dib.bitsPerPixel() == 24) {
      const uint8_t* row = dib.row(stored);
      for (int x = 0; x < width; ++x)
        target[x] =
            static_cast<unsigned>(row[3 * x + 2]) << 16 | static_cast<unsigned>(row[3 * x + 1]) << 8 | row[3 * x];
      continue;
    }
    imagelib::get_DI_scan_line(dib, 0, stored, indices.data(), width);
    for (int x = 0; x < width; ++x) {
      // A set 1-bit pixel reads as 15; its colour is entry 1.
      int index = dib.bitsPerPixel() == 1 ? (indices[static_cast<size_t>(x)] != 0) : indices[static_cast<size_t>(x)];
      imagelib::Rgb c = dib.color(index);
      target[x] =
          static_cast<unsigned>(c.red) << 16 | static_cast<unsigned>(c.green) << 8 | static_cast<unsigned>(c.blue);
    }
  }
  return out;
}

}  // namespace inkwell
