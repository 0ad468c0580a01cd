// Plays enhanced (EMF) and plain or placeable (WMF) metafiles onto a Cairo
// context: the records our writer makes and the common drawing records of
// other programs' metafiles. Unknown records are skipped.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace inkwell {

struct EmfHeader {
  int boundsLeft = 0, boundsTop = 0, boundsRight = 0, boundsBottom = 0;  // reference device pixels
  int frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;      // hundredths of a millimetre
  int deviceX = 0, deviceY = 0;                                          // reference device, pixels
  int millimetresX = 0, millimetresY = 0;                                // reference device, millimetres
  std::uint32_t records = 0;
};

// The header of an enhanced metafile; none when the bytes are not one.
std::optional<EmfHeader> ReadEmfHeader(const std::vector<std::uint8_t>& bytes);

struct PlaceableBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  int unitsPerInch = 0;
};

// The 22-byte header of a placeable metafile (key and checksum checked).
std::optional<PlaceableBox> ReadPlaceableHeader(const std::vector<std::uint8_t>& bytes);

struct LoadedMetafile {
  bool enhanced = false;
  std::optional<PlaceableBox> placeable;  // plain metafiles only
  std::vector<std::uint8_t> bytes;        // the whole file
};

// Reads a metafile file as an enhanced one (`enhanced`) or as a plain one,
// with or without a placeable header. An error text when it is not one.
std::variant<LoadedMetafile, std::string> LoadMetafile(const std::string& path, bool enhanced);

// Plays an enhanced metafile so that its frame fills the rectangle
// (left, top)-(right, bottom) of the current user space of `cr`.
void PlayEnhancedMetafile(cairo_t* cr, const std::vector<std::uint8_t>& bytes, double left, double top,
                          double right, double bottom);

// Plays a plain metafile: a placeable one fills its box at `dpiX` × `dpiY`
// user units per inch; one without that header is played at its own
// coordinates, one logical unit to one user unit.
void PlayPlainMetafile(cairo_t* cr, const LoadedMetafile& metafile, double dpiX, double dpiY);

}  // namespace inkwell
