// Plays enhanced (EMF) and plain or placeable (WMF) metafiles onto a Cairo
// context: the records our writer makes and the common drawing records of
// other programs' metafiles. Unknown records are skipped.
#pragma once

#include <cairo.h>

#include <cstddef>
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

// The largest metafile file read: pictures of a few pages with bitmaps fit
// many times over.
constexpr std::size_t kMaxMetafileBytes = std::size_t{256} << 20;

// Reads a metafile file as an enhanced one (`enhanced`) or as a plain one,
// with or without a placeable header. Only a regular file of at most
// kMaxMetafileBytes is read (a folder, device or pipe is refused unread).
// When it cannot be used, the text saying why, to follow the quoted file
// name: "not found!", "is empty", "is not a Windows metafile", "is a
// truncated enhanced metafile", ...
std::variant<LoadedMetafile, std::string> LoadMetafile(const std::string& path, bool enhanced);

// The same check of bytes already read: a LoadedMetafile, or why they are
// not a whole metafile of the kind.
std::variant<LoadedMetafile, std::string> CheckMetafileBytes(std::vector<std::uint8_t> bytes, bool enhanced);

// Plays an enhanced metafile so that its frame fills the rectangle
// (left, top)-(right, bottom) of the current user space of `cr`. Returns an
// empty text, or why playing stopped before the end (the text follows the
// file's name: "saves more than 1000 drawing states at once").
std::string PlayEnhancedMetafile(cairo_t* cr, const std::vector<std::uint8_t>& bytes, double left, double top,
                                 double right, double bottom);

// Plays a plain metafile: a placeable one fills its box at `dpiX` × `dpiY`
// user units per inch; one without that header is played at its own
// coordinates, one logical unit to one user unit. Returns as
// PlayEnhancedMetafile does.
std::string PlayPlainMetafile(cairo_t* cr, const LoadedMetafile& metafile, double dpiX, double dpiY);

}  // namespace inkwell
