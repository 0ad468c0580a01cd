// The numbers of the enhanced (EMF) and plain (WMF) metafile formats, from
// their published record layouts: what the writer, the player and the tests share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace inkwell {

// The number a format enum stands for in the file.
template <typename Enum>
constexpr std::underlying_type_t<Enum> ToValue(Enum value) {
  return static_cast<std::underlying_type_t<Enum>>(value);
}

// Record types of an enhanced metafile (EMR_*): each record starts with its
// type and its size in bytes.
enum class EmfRecordType : std::uint32_t {
  Header = 1,
  PolyBezier = 2,
  Polygon = 3,
  Polyline = 4,
  PolyBezierTo = 5,
  PolylineTo = 6,
  PolyPolyline = 7,
  PolyPolygon = 8,
  SetWindowExtEx = 9,
  SetWindowOrgEx = 10,
  SetViewportExtEx = 11,
  SetViewportOrgEx = 12,
  Eof = 14,
  SetMapMode = 17,
  SetBkMode = 18,
  SetPolyFillMode = 19,
  SetTextAlign = 22,
  SetTextColor = 24,
  SetBkColor = 25,
  MoveToEx = 27,
  ExcludeClipRect = 29,
  IntersectClipRect = 30,
  SaveDc = 33,
  RestoreDc = 34,
  SetWorldTransform = 35,
  ModifyWorldTransform = 36,
  SelectObject = 37,
  CreatePen = 38,
  CreateBrushIndirect = 39,
  DeleteObject = 40,
  Ellipse = 42,
  Rectangle = 43,
  RoundRect = 44,
  Arc = 45,
  Chord = 46,
  Pie = 47,
  LineTo = 54,
  BeginPath = 59,
  EndPath = 60,
  CloseFigure = 61,
  FillPath = 62,
  StrokeAndFillPath = 63,
  StrokePath = 64,
  AbortPath = 68,
  ExtSelectClipRgn = 75,
  BitBlt = 76,
  StretchBlt = 77,
  StretchDiBits = 81,
  ExtCreateFontIndirectW = 82,
  ExtTextOutA = 83,
  ExtTextOutW = 84,
  PolyBezier16 = 85,
  Polygon16 = 86,
  Polyline16 = 87,
  PolyBezierTo16 = 88,
  PolylineTo16 = 89,
  PolyPolyline16 = 90,
  PolyPolygon16 = 91,
  CreateMonoBrush = 93,
  CreateDibPatternBrushPt = 94,
  ExtCreatePen = 95,
};

// Record functions of a plain metafile (META_*): each record starts with its
// size in 16-bit words and its function.
enum class WmfFunction : std::uint16_t {
  Eof = 0x0000,
  SaveDc = 0x001E,
  CreatePalette = 0x00F7,
  SetBkMode = 0x0102,
  SetMapMode = 0x0103,
  SetPolyFillMode = 0x0106,
  RestoreDc = 0x0127,
  SelectObject = 0x012D,
  SetTextAlign = 0x012E,
  DibCreatePatternBrush = 0x0142,
  DeleteObject = 0x01F0,
  CreatePatternBrush = 0x01F9,
  SetBkColor = 0x0201,
  SetTextColor = 0x0209,
  SetWindowOrg = 0x020B,
  SetWindowExt = 0x020C,
  SetViewportOrg = 0x020D,
  SetViewportExt = 0x020E,
  LineTo = 0x0213,
  MoveTo = 0x0214,
  CreatePenIndirect = 0x02FA,
  CreateFontIndirect = 0x02FB,
  CreateBrushIndirect = 0x02FC,
  Polygon = 0x0324,
  Polyline = 0x0325,
  IntersectClipRect = 0x0416,
  Ellipse = 0x0418,
  Rectangle = 0x041B,
  TextOut = 0x0521,
  PolyPolygon = 0x0538,
  RoundRect = 0x061C,
  CreateRegion = 0x06FF,
  Arc = 0x0817,
  Pie = 0x081A,
  Chord = 0x0830,
  DibBitBlt = 0x0940,
  ExtTextOut = 0x0A32,
  DibStretchBlt = 0x0B41,
  StretchDib = 0x0F43,
};

// How logical units map to the page (MM_*).
enum class MapMode : std::uint32_t {
  Text = 1,
  LoMetric = 2,
  HiMetric = 3,
  LoEnglish = 4,
  HiEnglish = 5,
  Twips = 6,
  Isotropic = 7,
  Anisotropic = 8,
};

// The style in the low four bits of a pen's style word (PS_*).
enum class PenStyle : std::uint32_t {
  Solid = 0,
  Dash = 1,
  Dot = 2,
  DashDot = 3,
  DashDotDot = 4,
  Null = 5,
  InsideFrame = 6,
  UserStyle = 7,
};
// The other fields of a pen's style word: its ends, its corners, and
// whether it is geometric (of any width, with ends and corners of its own).
constexpr std::uint32_t kPenStyleMask = 0x0000000F;
constexpr std::uint32_t kPenEndCapRound = 0x00000000;
constexpr std::uint32_t kPenEndCapSquare = 0x00000100;
constexpr std::uint32_t kPenEndCapFlat = 0x00000200;
constexpr std::uint32_t kPenEndCapMask = 0x00000F00;
constexpr std::uint32_t kPenJoinRound = 0x00000000;
constexpr std::uint32_t kPenJoinBevel = 0x00001000;
constexpr std::uint32_t kPenJoinMiter = 0x00002000;
constexpr std::uint32_t kPenJoinMask = 0x0000F000;
constexpr std::uint32_t kPenGeometric = 0x00010000;

// Brush styles (BS_*).
enum class BrushStyle : std::uint32_t {
  Solid = 0,
  Null = 1,
  Hatched = 2,
  Pattern = 3,
  DibPattern = 5,
  DibPatternPt = 6,
};

// Stock objects: an enhanced metafile selects one by its number with the
// high bit set.
enum class StockObject : std::uint32_t {
  WhiteBrush = 0,
  LightGrayBrush = 1,
  GrayBrush = 2,
  DarkGrayBrush = 3,
  BlackBrush = 4,
  NullBrush = 5,
  WhitePen = 6,
  BlackPen = 7,
  NullPen = 8,
  OemFixedFont = 10,
  AnsiFixedFont = 11,
  AnsiVarFont = 12,
  SystemFont = 13,
  DeviceDefaultFont = 14,
  DefaultPalette = 15,
  SystemFixedFont = 16,
  DefaultGuiFont = 17,
  DcBrush = 18,
  DcPen = 19,
};
constexpr std::uint32_t kStockObjectFlag = 0x80000000;
constexpr std::uint32_t StockObjectIndex(StockObject object) { return kStockObjectFlag | ToValue(object); }

// SETBKMODE: whether text and dashes have their background painted.
enum class BackgroundMode : std::uint32_t { Transparent = 1, Opaque = 2 };

// SETPOLYFILLMODE: which parts of a self-crossing shape are inside.
enum class PolyFillMode : std::uint32_t { Alternate = 1, Winding = 2 };

// MODIFYWORLDTRANSFORM: how the record's matrix meets the current one.
enum class WorldTransformMode : std::uint32_t { Identity = 1, LeftMultiply = 2, RightMultiply = 3, Set = 4 };

// Text alignment bits (TA_*): the horizontal field is TA_LEFT 0, TA_RIGHT,
// TA_CENTER; the vertical one TA_TOP 0, TA_BOTTOM, TA_BASELINE.
constexpr std::uint32_t kTextAlignUpdateCp = 1;
constexpr std::uint32_t kTextAlignRight = 2;
constexpr std::uint32_t kTextAlignCenter = 6;
constexpr std::uint32_t kTextAlignHorizontalMask = 6;
constexpr std::uint32_t kTextAlignBottom = 8;
constexpr std::uint32_t kTextAlignBaseline = 24;
constexpr std::uint32_t kTextAlignVerticalMask = 24;

// A bitmap's colour table holds RGB colours, not palette indices.
constexpr std::uint32_t kDibRgbColors = 0;
// An uncompressed bitmap (BI_RGB).
constexpr std::uint32_t kBitmapRgb = 0;
// The raster operation that copies the source (SRCCOPY).
constexpr std::uint32_t kSourceCopy = 0x00CC0020;

// Fonts: any character set (enhanced) or ANSI (plain), smoothed outlines.
constexpr std::uint8_t kDefaultCharset = 1;
constexpr std::uint8_t kAnsiCharset = 0;
constexpr std::uint8_t kAntialiasedQuality = 4;
// A font's face name field, in characters with its closing NUL.
constexpr size_t kFaceNameSize = 32;
// EXTTEXTOUTW: text placed as the older programs place it (GM_COMPATIBLE).
constexpr std::uint32_t kGraphicsModeCompatible = 1;

// The enhanced metafile header: " EMF" at byte 40, the format's version, and
// the header record's size without its optional fields.
constexpr std::uint32_t kEmfSignature = 0x464D4520;
constexpr std::uint32_t kEmfVersion = 0x00010000;
constexpr std::uint32_t kEmfSmallestHeader = 88;

// The plain metafile header: kept in memory (as files carry it, too), its
// size in words, and version 3.0.
constexpr std::uint16_t kWmfMemoryMetafile = 1;
constexpr std::uint16_t kWmfHeaderWords = 9;
constexpr std::uint16_t kWmfVersion3 = 0x0300;

// The key that starts a placeable metafile's 22-byte header.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;

}  // namespace inkwell
