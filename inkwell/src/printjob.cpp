// Page layout: header, rule, body lines, footer, page numbers; text placement.
#include "printjob.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "utf8.h"

namespace inkwell {
namespace {

// The longest font description read, in bytes: it is cut where a font
// description ends anyway.
constexpr size_t kMaxFontDescription = 255;
// The longest footer printed, in characters.
constexpr size_t kMaxFooterCharacters = 253;
// The most blanks a page format's "%N" stands for; a larger N stands for none.
constexpr int kMaxFormatBlanks = 254;

// Shortens the text to what the rectangle's width can show, then draws it from the rectangle's
// top-left corner.
void DrawTheText(PrintDevice& dc, const DeviceFont& font, unsigned textColour, const Rect& rect,
                 std::string_view text) {
  std::string shown = TextToDisplay(dc, font, rect, text);
  dc.DrawText(font, rect, rect.left, rect.top, shown, textColour);
}

}  // namespace

FontSpec MakeFontFromSpec(std::string_view description, int dpi) {
  std::string copy(description.substr(0, kMaxFontDescription));
  for (char& c : copy) {
    // Braces become double quotes before splitting on blanks and commas, so a braced face such as
    // {Courier New} reaches SplitList in quoted form.
    if (c == '{' || c == '}') c = '"';
  }
  std::vector<std::string> elements = SplitList(copy, " ,");
  FontSpec spec;
  // With no size given, the whole description (not the cut copy) is the face, and height, weight
  // and styles keep FontSpec's defaults.
  if (elements.size() < 2) {
    spec.face = std::string(description);
    return spec;
  }
  spec.face = elements[0];
  int points = ReadInteger(elements[1]);
  // Held to what an int holds: a size near the largest the reader takes,
  // at a printer's resolution, is more device pixels than that.
  const double height = static_cast<double>(points) * dpi / 72.0 + 0.5;
  // For 10 points at 600 dpi: 10 * 600 / 72 + 0.5 = 83.83, truncated to 83 device pixels; the
  // added half rounds positive sizes to the nearest pixel.
  spec.height = static_cast<int>(std::clamp(height, static_cast<double>(std::numeric_limits<int>::min()),
                                            static_cast<double>(std::numeric_limits<int>::max())));
  // Each word after the size sets at most one attribute, tried in this order; a later weight word
  // overrides an earlier one, and a word matching none is ignored.
  for (size_t i = 2; i < elements.size(); ++i) {
    const std::string& word = elements[i];
    if (IsPrefixNoCase(word, "light"))
      spec.weight = 300;
    else if (IsPrefixNoCase(word, "normal"))
      spec.weight = 400;
    else if (IsPrefixNoCase(word, "bold"))
      spec.weight = 700;
    else if (IsPrefixNoCase(word, "italic"))
      spec.italic = true;
    else if (IsPrefixNoCase(word, "underline"))
      spec.underline = true;
    else if (IsPrefixNoCase(word, "strikeout"))
      spec.strikeout = true;
  }
  return spec;
}

std::string FormatDateText(std::time_t when) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm local{};
  localtime_r(&when, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %04d", kDays[local.tm_wday % 7],
                kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                local.tm_year + 1900);
  return text;
}

namespace {

// "1,1,1,0.5" for the numbers of a list option.
std::string NumberListText(const float* values, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    char number[32];
    std::snprintf(number, sizeof number, "%g", static_cast<double>(values[i]));
    if (i > 0) text += ',';
    text += number;
  }
  return text;
}

}  // namespace

std::optional<std::string> CheckPageLayout(const PrintOptions& options, const DeviceMetrics& m) {
  // Without a positive resolution the page size in inches cannot be worked out, so nothing is
  // reported.
  if (!(m.dpiX > 0 && m.dpiY > 0)) return std::nullopt;
  // Inches are pixels over dots per inch: 5100 pixels at 600 dpi is 8.5 inches.
  const double width = m.pixelsX / m.dpiX, height = m.pixelsY / m.dpiY;
  char page[64];
  std::snprintf(page, sizeof page, "a page of %.2f by %.2f inches", width, height);
  // Top, left, right, bottom: none below 0, and room left between them.
  const auto& margins = options.margins;
  // On an 8.5-inch page, left 4.5 and right 4 sum to 8.5, which is not below the width, so the
  // margins are refused.
  const bool marginsFit = margins[0] >= 0 && margins[1] >= 0 && margins[2] >= 0 && margins[3] >= 0 &&
                          static_cast<double>(margins[1]) + margins[2] < width &&
                          static_cast<double>(margins[0]) + margins[3] < height;
  if (!marginsFit)
    return "Option \"margins\" does not fit " + std::string(page) + ": \"" + NumberListText(margins.data(), 4) + "\"";
  const auto& position = options.position;
  if (!(std::fabs(position[0]) < width && std::fabs(position[1]) < height))
    return "Option \"position\" lies beyond " + std::string(page) + ": \"" + NumberListText(position.data(), 2) + "\"";
  // Fonts are sized from the horizontal resolution, as the PrintJob constructor sizes them, and
  // their magnitude is checked because a negative point size yields a negative height.
  const int dpi = static_cast<int>(m.dpiX);
  const std::pair<const char*, const std::string*> fonts[] = {{"font", &options.font}, {"pagefont", &options.pagefont}};
  for (const auto& [name, description] : fonts) {
    const FontSpec spec = MakeFontFromSpec(*description, dpi);
    if (std::fabs(static_cast<double>(spec.height)) > m.pixelsY)
      return "Option \"" + std::string(name) + "\" asks for a font taller than " + page + ": \"" + *description + "\"";
  }
  return std::nullopt;
}

PrintJob::PrintJob(PrintDevice& device, const PrintOptions& options)
    : device_(device),
      title_(options.title),
      header_(options.header),
      footer_(options.footer),
      paginate_(options.paginate),
      tabWidth_(options.tabwidth) {
  DeviceMetrics m = device.Measure();
  pageWidth_ = static_cast<int>(m.pixelsX);
  pageHeight_ = static_cast<int>(m.pixelsY);
  dpiX_ = static_cast<int>(m.dpiX);
  dpiY_ = static_cast<int>(m.dpiY);
  bodyFont_ = device.CreateFont(MakeFontFromSpec(options.font, dpiX_));
  pageFont_ = device.CreateFont(MakeFontFromSpec(options.pagefont, dpiX_));
  // Inches become device pixels, top and bottom at the vertical resolution and sides at the
  // horizontal; 0.5 inch at 600 dpi is 300 pixels, fractions truncated.
  topMargin_ = static_cast<int>(static_cast<float>(dpiY_) * options.margins[0]);
  bottomMargin_ = static_cast<int>(static_cast<float>(dpiY_) * options.margins[3]);
  // The margins list is top, left, right, bottom.
  leftMargin_ = static_cast<int>(static_cast<float>(dpiX_) * options.margins[1]);
  rightMargin_ = static_cast<int>(static_cast<float>(dpiX_) * options.margins[2]);
}

void PrintJob::BeginDocument(std::string_view name, std::time_t when) {
  // Formatted once, so every header and %d in one document shows the same time.
  dateText_ = FormatDateText(when);
  device_.StartDocument(name);
}

Rect PrintJob::FirstLineRect() const {
  Rect line{leftMargin_, topMargin_, pageWidth_ - rightMargin_, 0};
  if (!paginate_) return line;
  // Header, a gap of 20, the rule, one more header line: as BeginPage lays them out.
  char pageText[32];
  std::snprintf(pageText, sizeof pageText, "Page %d", pageNumber_);
  const int cy = device_.MeasureText(*pageFont_, pageText).cy;
  line.bottom = line.top + cy;
  // With a top margin of 300 and page text 50 high: header 300 to 350, rule at 370, first body
  // line at 420; the bottom stays 350, as BeginPage leaves it.
  line.top = line.bottom + 20 + cy;
  return line;
}

void PrintJob::BeginPage() {
  device_.StartPage();
  line_ = Rect{leftMargin_, topMargin_, pageWidth_ - rightMargin_, 0};
  // Without pagination there is no header or rule, and the body begins right at the top margin.
  if (!paginate_) return;
  char pageText[32];
  std::snprintf(pageText, sizeof pageText, "Page %d", pageNumber_);
  Size size = GetTextDimensions(device_, *pageFont_, pageText);
  line_.bottom = line_.top + size.cy;
  if (header_) {
    DrawLeftText(device_, *pageFont_, textColour_, line_, ExpandPageFormat(*header_));
  } else {
    DrawLeftText(device_, *pageFont_, textColour_, line_, dateText_);
    DrawCenteredText(device_, *pageFont_, textColour_, line_, title_ ? *title_ : "");
    DrawRightText(device_, *pageFont_, textColour_, line_, pageText);
  }
  // The rule sits 20 pixels below the header, and the body starts one header-line height below the
  // rule.
  line_.top = line_.bottom + 20;
  device_.DrawLine(line_.left, line_.top, line_.right, line_.top, textColour_);
  line_.top += size.cy;
}

void PrintJob::EndPage(bool withFooter) {
  // With no footer wanted, or no pagination, nothing is drawn at the bottom and the page number
  // does not advance.
  if (withFooter && paginate_) {
    std::string footerText;
    // A footer format is expanded before the count advances, so its %p is the page being ended and
    // %n the next; the default footer counts first, so page 1 ends with "... 2".
    if (footer_) {
      footerText = ExpandPageFormat(*footer_);
      footerText = std::string(Utf8Prefix(footerText, kMaxFooterCharacters));
      ++pageNumber_;
    } else {
      ++pageNumber_;
      footerText = "... " + std::to_string(pageNumber_);
    }
    Size size = GetTextDimensions(device_, *pageFont_, footerText);
    // The footer is drawn after a gap of one footer height below the last body line.
    line_.top += size.cy;
    line_.bottom = line_.top + size.cy;
    DrawRightText(device_, *pageFont_, textColour_, line_, footerText);
  }
  device_.EndPage();
}

std::string PrintJob::EndDocument() { return device_.EndDocument(); }

void PrintJob::PrintLine(std::string_view text) {
  Size size = GetTextDimensions(device_, *bodyFont_, text);
  line_.bottom = line_.top + size.cy;
  if (line_.bottom > pageHeight_ - bottomMargin_ - size.cy) {
    EndPage(true);
    BeginPage();
    // The new page's line top differs, so the bottom is worked out again.
    line_.bottom = line_.top + size.cy;
  }
  DrawLeftText(device_, *bodyFont_, textColour_, line_, text);
  line_.top = line_.bottom;
}

std::string PrintJob::ExpandPageFormat(std::string_view format) const {
  std::vector<std::string> elements = SplitList(format, " ");
  std::string result;
  for (size_t i = 0; i < elements.size(); ++i) {
    std::string element = elements[i];
    // Only an element that begins with % and has a second character is replaced, and it is
    // replaced whole: "%page" becomes the page number alone.
    if (element.size() >= 2 && element[0] == '%') {
      char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(element[1])));
      if (kind == 'p') {
        element = std::to_string(pageNumber_);
      } else if (kind == 'n') {
        element = std::to_string(pageNumber_ + 1);
      } else if (kind == 'd') {
        element = dateText_;
      } else if (kind == 't') {
        element = title_ ? *title_ : "";
      } else if (kind == '%') {
        // "%%" drops one percent sign, so "%%p" prints as "%p".
        element = element.substr(1);
      } else if (std::isdigit(static_cast<unsigned char>(kind))) {
        int count = ReadInteger(std::string_view(element).substr(1));
        // A negative or too large count gives an empty element, though the blanks joining it to
        // its neighbours remain.
        if (count < 0 || count > kMaxFormatBlanks) count = 0;
        element = std::string(static_cast<size_t>(count), ' ');
      }
    }
    if (i > 0) result += ' ';
    result += element;
  }
  return result;
}

Size GetTextDimensions(PrintDevice& dc, const DeviceFont& font, std::string_view text) {
  return dc.MeasureText(font, text);
}

Rect LeftRect(const Rect& r, Size size) {
  // Half the spare height centres the text vertically: a 60-high rectangle and text 50 high give
  // 5; a spare below 2 gives no inset, so the text gets the whole height.
  int d = ((r.bottom - r.top) - size.cy) / 2;
  if (d < 1) d = 0;
  return {r.left, r.top + d, std::min(r.right, r.left + size.cx), r.bottom - d};
}

Rect RightRect(const Rect& r, Size size) {
  int d = ((r.bottom - r.top) - size.cy) / 2;
  if (d < 1) d = 0;
  int w = std::min(size.cx, r.right - r.left);
  return {r.right - w, r.top + d, r.right, r.bottom - d};
}

Rect CenteredRect(const Rect& r, Size size) {
  int dy = ((r.bottom - r.top) - size.cy) / 2;
  // Each inset is at least 1, including when the text is larger than the rectangle; a 400-wide
  // text in a 1000-wide rectangle gets dx 300.
  if (dy < 2) dy = 1;
  int dx = ((r.right - r.left) - size.cx) / 2;
  if (dx < 2) dx = 1;
  return {r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
}

std::string TextToDisplay(PrintDevice& dc, const DeviceFont& font, const Rect& rect, std::string_view text) {
  // Whole when the text fits the rectangle's width. (Comparing the width with
  // the text's height instead would cut short texts narrower than one line is high.)
  Size size = dc.MeasureText(font, text);
  if (size.cx <= rect.right - rect.left) return std::string(text);
  int available = (rect.right - 1) - (rect.left + 1);
  int average = dc.AverageCharWidth(font);
  // n is how many average-width characters fit in the width less one pixel each side; with no
  // average width known it is 0 and the text stays whole.
  int n = average > 0 ? available / average : 0;
  size_t length = Utf8Length(text);
  // With 100 pixels available and an average width of 10, n is 10: a 20-character text keeps 7
  // characters and gets "...", while an 8-character one keeps 7 and gets a single dot.
  if (n > 3) {
    size_t keep = static_cast<size_t>(n - 3);
    if (length <= keep) return std::string(text);
    std::string shown(Utf8Prefix(text, keep));
    shown.append(std::min<size_t>(3, length - keep), '.');
    return shown;
  }
  // Room for one to three characters cuts the text to that many with no dots.
  if (n >= 1 && length > static_cast<size_t>(n)) return std::string(Utf8Prefix(text, static_cast<size_t>(n)));
  return std::string(text);
}

void DrawLeftText(PrintDevice& dc, const DeviceFont& font, unsigned textColour, const Rect& rect,
                  std::string_view text) {
  Size size = dc.MeasureText(font, text);
  DrawTheText(dc, font, textColour, LeftRect(rect, size), text);
}

void DrawCenteredText(PrintDevice& dc, const DeviceFont& font, unsigned textColour, const Rect& rect,
                      std::string_view text) {
  Size size = dc.MeasureText(font, text);
  DrawTheText(dc, font, textColour, CenteredRect(rect, size), text);
}

void DrawRightText(PrintDevice& dc, const DeviceFont& font, unsigned textColour, const Rect& rect,
                   std::string_view text) {
  Size size = dc.MeasureText(font, text);
  DrawTheText(dc, font, textColour, RightRect(rect, size), text);
}

}  // namespace inkwell
