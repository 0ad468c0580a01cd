// The XY plot of a fuzzy sufficiency result as an SVG picture: each case's
// outcome score against its membership in the solution, one labelled dot per
// case, the diagonal, axis titles, and consistency and coverage in the caption.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "classic/min_result.h"

namespace setcalc::classic {

// Geometry of the plot area in SVG user units: a square whose upper-left
// corner is (kSvgPlotLeft, kSvgPlotTop). A case with solution membership x and
// outcome y (whole percentages) has its dot at
// (kSvgPlotLeft + x * kSvgPlotSize / 100, kSvgPlotTop + (100 - y) * kSvgPlotSize / 100).
inline constexpr int kSvgPlotLeft = 80;
inline constexpr int kSvgPlotTop = 70;
inline constexpr int kSvgPlotSize = 400;

// `text` made safe as XML character data or attribute value: markup
// characters become entity references, and bytes XML cannot carry (control
// characters, bytes that are not UTF-8) become "?".
std::string escapeXml(std::string_view text);

// Writes the plot of every case of the result's fuzzy table, labelled with its
// case number.
void writeSvgPlot(std::ostream& file, const MinResult& result);

}  // namespace setcalc::classic
