// Inkwell's text handling without Tcl or a printer: font descriptions
// (MakeFontFromSpec), page formats (ExpandPageFormat) and breaking a text
// into printed lines (NextPrintLine), on a device whose characters are all
// 10 pixels wide. The first two bytes choose the tab width and the line
// width; the first input line is the font and the format, the rest the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "printjob.h"
#include "textprint.h"

namespace {

using namespace inkwell;

std::size_t characters(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

class FixedWidthDevice : public PrintDevice {
public:
    DeviceMetrics Measure() const override {
        DeviceMetrics m;
        m.pixelsX = m.pixelsY = 1000;
        m.dpiX = m.dpiY = 100;
        return m;
    }
    void StartDocument(std::string_view) override {}
    void StartPage() override {}
    void EndPage() override {}
    std::string EndDocument() override { return {}; }
    std::unique_ptr<DeviceFont> CreateFont(const FontSpec&) override { return std::make_unique<DeviceFont>(); }
    Size MeasureText(const DeviceFont&, std::string_view text) override {
        return {static_cast<int>(characters(text)) * 10, 20};
    }
    std::vector<int> PrefixWidths(const DeviceFont&, std::string_view text) override {
        std::vector<int> widths;
        for (std::size_t i = 1; i <= characters(text); ++i) widths.push_back(static_cast<int>(i) * 10);
        return widths;
    }
    int AverageCharWidth(const DeviceFont&) override { return 10; }
    void DrawText(const DeviceFont&, const Rect&, int, int, std::string_view, unsigned) override {}
    void DrawLine(int, int, int, int, unsigned) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int tabWidth = data[0] % 17;
    const int width = 1 + data[1] * 4;
    const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t lineEnd = std::min(input.find('\n'), input.size());
    const std::string_view first = input.substr(0, lineEnd);
    // Breaking costs up to a line limit of measuring per line: a bounded text keeps runs fast.
    const std::string_view text = input.substr(std::min(lineEnd + 1, input.size())).substr(0, 4096);

    (void)MakeFontFromSpec(first, 300);
    (void)MakeFontFromSpec(first, 72);
    FixedWidthDevice device;
    PrintOptions options;
    PrintJob job(device, options);
    job.BeginDocument("fuzz", 0);
    (void)job.ExpandPageFormat(first);

    const LineMeasurer measure{[](std::string_view s) { return static_cast<int>(characters(s)) * 10; },
                               [](std::string_view s) {
                                   std::vector<int> widths;
                                   for (std::size_t i = 1; i <= characters(s); ++i)
                                       widths.push_back(static_cast<int>(i) * 10);
                                   return widths;
                               }};
    std::size_t position = 0;
    while (position < text.size()) {
        const NextLine next = NextPrintLine(text, position, tabWidth, width, kPrintLineLimit, measure);
        if (next.next <= position || next.next > text.size()) __builtin_trap();  // no progress, or past the end
        if (characters(next.line) > kPrintLineLimit * static_cast<std::size_t>(std::max(tabWidth, 1))) __builtin_trap();
        position = next.next;
    }
    return 0;
}
