// Page layout of one printed document: header, rule, body lines, footer and
// page numbering, and the text placement routines (DRAWUTIL) behind them.
#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "device.h"
#include "options.h"

namespace inkwell {

// The font a description such as "{Courier New} 10 bold" asks for at `dpi`.
FontSpec MakeFontFromSpec(std::string_view description, int dpi);

// "Mon Dec 04 09:05:00 2026" for `when` in local time.
std::string FormatDateText(std::time_t when);

// Why `options` cannot lay out a page of the device measured `m`, naming the
// option and quoting its value: margins that leave no room or lie off the
// page, a position beyond it, a body or page font taller than it. Nothing
// when they fit. The printing commands check this before they draw.
std::optional<std::string> CheckPageLayout(const PrintOptions& options, const DeviceMetrics& m);

class PrintJob {
 public:
  // The device stays owned by the caller and must outlive the job.
  PrintJob(PrintDevice& device, const PrintOptions& options);

  void BeginDocument(std::string_view name, std::time_t when = std::time(nullptr));
  void BeginPage();
  void EndPage(bool withFooter);
  std::string EndDocument();
  void PrintLine(std::string_view text);
  std::string ExpandPageFormat(std::string_view format) const;

  // The line rectangle BeginPage leaves: the body's first line starts at its
  // top, below the header when there is one. Nothing is drawn.
  Rect FirstLineRect() const;

  PrintDevice& device() { return device_; }
  const DeviceFont& bodyFont() const { return *bodyFont_; }
  const Rect& lineRect() const { return line_; }
  int tabWidth() const { return tabWidth_; }
  int pageNumber() const { return pageNumber_; }

 private:
  PrintDevice& device_;
  std::unique_ptr<DeviceFont> bodyFont_;
  std::unique_ptr<DeviceFont> pageFont_;
  std::optional<std::string> title_, header_, footer_;
  int paginate_;
  int pageNumber_ = 1;
  int pageWidth_, pageHeight_;
  int dpiX_, dpiY_;
  std::string dateText_;
  Rect line_;
  int topMargin_, bottomMargin_, leftMargin_, rightMargin_;
  unsigned textColour_ = 0x000000;
  int tabWidth_;
};

// Text placement. All of them draw on a transparent background.
Size GetTextDimensions(PrintDevice& dc, const DeviceFont& font, std::string_view text);
void DrawLeftText(PrintDevice& dc, const DeviceFont& font, unsigned textColour, const Rect& rect,
                  std::string_view text);
void DrawCenteredText(PrintDevice& dc, const DeviceFont& font, unsigned textColour, const Rect& rect,
                      std::string_view text);
void DrawRightText(PrintDevice& dc, const DeviceFont& font, unsigned textColour, const Rect& rect,
                   std::string_view text);
Rect LeftRect(const Rect& r, Size size);
Rect RightRect(const Rect& r, Size size);
Rect CenteredRect(const Rect& r, Size size);
// `text` shortened to what `rect` can show: whole when it fits, else cut with "...".
std::string TextToDisplay(PrintDevice& dc, const DeviceFont& font, const Rect& rect, std::string_view text);

}  // namespace inkwell
