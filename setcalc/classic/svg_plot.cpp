// The SVG plot writer; see svg_plot.h.
#include "classic/svg_plot.h"

#include <algorithm>
#include <cstdint>

#include "classic/plot_exports.h"
#include "classic/report_format.h"
#include "classic/solution_report.h"

namespace setcalc::classic {

namespace {

// These are the margins around the plot square: 40 units to its right, and 70 below it for the
// tick labels and the x-axis title. With the header's values the picture is 520 by 540.
constexpr int kWidth = kSvgPlotLeft + kSvgPlotSize + 40;
constexpr int kHeight = kSvgPlotTop + kSvgPlotSize + 70;
// kBottom is the y of the x axis (outcome 0), and kRight is the x of the right edge (solution
// 100).
constexpr int kBottom = kSvgPlotTop + kSvgPlotSize;
constexpr int kRight = kSvgPlotLeft + kSvgPlotSize;

// Length of the UTF-8 sequence at `text[i]`, 0 when it is not a valid one.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
    // Bytes are read unsigned so they compare correctly against the hex bounds below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms. A
    // continuation byte (0x80 to 0xBF) used as a lead also falls through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid. Example: C3 A9 gives 2, while ED A0 80
    // fails because A0 is above the surrogate bound 0x9F.
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    // U+FFFE and U+FFFF are not XML characters.
    if (length == 3 && lead == 0xEF && byte(i + 1) == 0xBF && byte(i + 2) >= 0xBE) return 0;
    return length;
}

// Position of a whole percentage along an axis of the plot area.
int xPosition(std::int32_t percent) { return kSvgPlotLeft + percent * kSvgPlotSize / 100; }
// SVG y grows downward, so outcome 100 sits at the top. With kSvgPlotSize 400 each percent is
// exactly 4 units: 25 gives x 180 and y 370.
int yPosition(std::int32_t percent) { return kSvgPlotTop + (100 - percent) * kSvgPlotSize / 100; }

// A zero sum has no ratio, for example consistency when every case has solution membership 0.
std::string ratio(std::int64_t numerator, std::int64_t denominator) {
    if (denominator == 0) return "undefined";
    return formatFixed(static_cast<double>(numerator) / static_cast<double>(denominator), 3, 1);
}

// The terms are joined by " + " as termText writes them. An empty solution reads "no solution" in
// the title and in the x-axis title.
std::string solutionText(const MinResult& result) {
    if (result.implicants.empty()) return "no solution";
    std::string text;
    for (const PrimeImplicant& implicant : result.implicants) {
        if (!text.empty()) text += " + ";
        text += termText(implicant, *result.table);
    }
    return text;
}

// Only `text` is escaped. `extra` goes into the tag as it stands, so it must be well-formed
// attribute text, like the font-size and rotate strings passed below.
void writeText(std::ostream& file, int x, int y, const char* anchor, const std::string& text,
               const std::string& extra = std::string()) {
    file << "  <text x=\"" << x << "\" y=\"" << y << "\" text-anchor=\"" << anchor << "\"" << extra << '>'
         << escapeXml(text) << "</text>\n";
}

}  // namespace

// Non-ASCII bytes are copied only as whole valid UTF-8 sequences. An invalid byte becomes a single
// "?" and the scan resumes at the next byte, so the characters after it survive. Tab is the only
// control character kept; newline and carriage return also become "?". Example: "a<b" followed by
// byte 0x01 gives "a&lt;b?".
std::string escapeXml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8SequenceLength(text, i);
            if (length == 0) {
                escaped += '?';
                ++i;
            } else {
                escaped.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            default:
                escaped += (c < 0x20 && c != '\t') || c == 0x7F ? '?' : static_cast<char>(c);
        }
        ++i;
    }
    return escaped;
}

// The fuzzy rows are read in two passes: the first sums memberships for the caption, and the
// second draws the dots. Consistency is Σmin(x, y) / Σx and coverage is Σmin(x, y) / Σy. Example
// with cases (80, 60) and (40, 70): overlap 100, solution 120, outcome 130, giving about 0.833 and
// 0.769.
void writeSvgPlot(std::ostream& file, const MinResult& result) {
    const ClassicTable& table = *result.table;
    // Sums of whole percentages are exact.
    std::int64_t sumSolution = 0;
    std::int64_t sumOutcome = 0;
    std::int64_t sumOverlap = 0;
    for (const FuzzyRow& row : table.fuzzyRows) {
        const std::int32_t x = solutionMembership(row, result);
        sumSolution += x;
        sumOutcome += row.outcomeScore;
        sumOverlap += std::min(x, row.outcomeScore);
    }

    file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << kWidth << "\" height=\"" << kHeight
         << "\" viewBox=\"0 0 " << kWidth << ' ' << kHeight << "\""
         << " font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">\n";
    file << "  <title>" << escapeXml(table.outcomeName) << " against " << escapeXml(solutionText(result))
         << "</title>\n";
    // This is drawn first so the white background lies under everything that follows.
    file << "  <rect width=\"" << kWidth << "\" height=\"" << kHeight << "\" fill=\"white\"/>\n";

    // Caption.
    writeText(file, kWidth / 2, 24, "middle", "Outcome " + table.outcomeName + " against the solution",
              " font-size=\"14\"");
    writeText(file, kWidth / 2, 46, "middle",
              "Consistency " + ratio(sumOverlap, sumSolution) + ", Coverage " + ratio(sumOverlap, sumOutcome) +
                  ", Cases " + std::to_string(table.fuzzyRows.size()));

    // Frame, grid ticks with their labels, and the diagonal.
    file << "  <rect x=\"" << kSvgPlotLeft << "\" y=\"" << kSvgPlotTop << "\" width=\"" << kSvgPlotSize
         << "\" height=\"" << kSvgPlotSize << "\" fill=\"none\" stroke=\"black\"/>\n";
    // Each axis gets five ticks, at 0, 25, 50, 75 and 100 percent, each with its label.
    for (std::int32_t tick = 0; tick <= 100; tick += 25) {
        const std::string label = formatFixed(tick / 100.0, 2, 1);
        file << "  <line x1=\"" << xPosition(tick) << "\" y1=\"" << kBottom << "\" x2=\"" << xPosition(tick)
             << "\" y2=\"" << kBottom + 5 << "\" stroke=\"black\"/>\n";
        writeText(file, xPosition(tick), kBottom + 19, "middle", label);
        file << "  <line x1=\"" << kSvgPlotLeft - 5 << "\" y1=\"" << yPosition(tick) << "\" x2=\"" << kSvgPlotLeft
             << "\" y2=\"" << yPosition(tick) << "\" stroke=\"black\"/>\n";
        writeText(file, kSvgPlotLeft - 8, yPosition(tick) + 4, "end", label);
    }
    // The dashed diagonal marks where solution membership equals the outcome score.
    file << "  <line x1=\"" << xPosition(0) << "\" y1=\"" << yPosition(0) << "\" x2=\"" << xPosition(100) << "\" y2=\""
         << yPosition(100) << "\" stroke=\"gray\" stroke-dasharray=\"6 4\"/>\n";

    // Axis titles.
    writeText(file, kSvgPlotLeft + kSvgPlotSize / 2, kBottom + 45, "middle", "Solution: " + solutionText(result));
    const int yTitleX = 28;
    const int yTitleY = kSvgPlotTop + kSvgPlotSize / 2;
    // The title is rotated about its own anchor point, so the outcome title reads bottom to top
    // beside the y axis.
    writeText(file, yTitleX, yTitleY, "middle", "Outcome: " + table.outcomeName,
              " transform=\"rotate(-90 " + std::to_string(yTitleX) + ' ' + std::to_string(yTitleY) + ")\"");

    // One dot per case; a case below the diagonal (solution above outcome) is
    // inconsistent with sufficiency and drawn in red.
    for (const FuzzyRow& row : table.fuzzyRows) {
        const std::int32_t x = solutionMembership(row, result);
        const std::int32_t y = row.outcomeScore;
        const std::string label = std::to_string(row.caseNumber);
        file << "  <g class=\"case\">\n"
             << "    <circle cx=\"" << xPosition(x) << "\" cy=\"" << yPosition(y) << "\" r=\"4\" fill=\""
             << (x <= y ? "#1f5fa8" : "#c0392b") << "\">"
             << "<title>Case " << label << ": solution " << formatFixed(x / 100.0, 2, 1) << ", outcome "
             << formatFixed(y / 100.0, 2, 1) << "</title></circle>\n"
             << "    <text x=\"" << std::min(xPosition(x) + 6, kRight + 20) << "\" y=\"" << yPosition(y) - 6
             << "\" font-size=\"10\">" << label << "</text>\n"
             << "  </g>\n";
    }
    file << "</svg>\n";
}

}  // namespace setcalc::classic
