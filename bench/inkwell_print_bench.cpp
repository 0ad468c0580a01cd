// Printing a long text to PDF: 10,000 lines, every third one longer than the
// printable width, with line breaks found from one layout per line
// (PrintTextLines) against measuring the line again after every character.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "printjob.h"
#include "textprint.h"

namespace {

// Each line starts with its index and a tab, is filled with repeated words, then cut to exactly 60
// or 120 characters.
std::string LongText() {
    std::string text;
    const std::string words = "The quick brown fox jumps over the lazy dog; consistency 0.875 coverage 0.412. ";
    for (int i = 0; i < 10000; ++i) {
        // About 60 characters, and every third line about 120: a third longer than the ~75 that fit.
        size_t length = i % 3 == 0 ? 120 : 60;
        std::string line = std::to_string(i) + "\t";
        while (line.size() < length) line += words;
        line.resize(length);
        text += line + "\n";
    }
    return text;
}

const std::string& Text() {
    // Built on the first call and shared after that, so only the first timed iteration pays for
    // building it.
    static const std::string text = LongText();
    return text;
}

inkwell::PrintOptions Options(const char* font) {
    inkwell::PrintOptions options;
    options.font = font;
    options.title = "Benchmark";
    return options;
}

void PrintIncremental(benchmark::State& state, const char* font) {
    // The thread index in the name keeps concurrent threads from writing to the same file.
    std::string path = "/tmp/inkwell-bench-" + std::to_string(state.thread_index()) + ".pdf";
    int pages = 0;
    for (auto _ : state) {
        auto device = inkwell::CreateFileDevice(path, inkwell::SurfaceKind::Pdf, inkwell::PageSize{});
        inkwell::PrintJob job(*device, Options(font));
        job.BeginDocument("Benchmark");
        job.BeginPage();
        inkwell::PrintTextLines(job, Text());
        job.EndPage(false);
        // A non-empty result from EndDocument marks the run as failed.
        if (!job.EndDocument().empty()) state.SkipWithError("PDF not written");
        // Keeps the last iteration's page count for the counter.
        pages = job.pageNumber();
    }
    state.counters["pages"] = pages;
    std::remove(path.c_str());
}

// The same document, measuring the whole line after every added character.
void PrintMeasuringEveryCharacter(benchmark::State& state, const char* font) {
    std::string path = "/tmp/inkwell-bench-naive.pdf";
    for (auto _ : state) {
        auto device = inkwell::CreateFileDevice(path, inkwell::SurfaceKind::Pdf, inkwell::PageSize{});
        inkwell::PrintJob job(*device, Options(font));
        job.BeginDocument("Benchmark");
        job.BeginPage();
        const inkwell::DeviceFont& body = job.bodyFont();
        inkwell::LineMeasurer everyCharacter{
            [&](std::string_view s) { return device->MeasureText(body, s).cx; },
            [&](std::string_view s) {
                std::vector<int> widths;
                // For "aé" (bytes 61 C3 A9), i = 1 measures "a", i = 2 is skipped as a
                // continuation byte, and i = 3 measures the whole string. This gives one width per
                // character, each measured anew from the line's start.
                for (size_t i = 1; i <= s.size(); ++i) {
                    if (i == s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
                        widths.push_back(device->MeasureText(body, s.substr(0, i)).cx);
                }
                return widths;
            }};
        int width = job.lineRect().right - job.lineRect().left;
        const std::string& text = Text();
        // NextPrintLine returns the line to print and the position where the next one starts. An
        // empty line is printed as a single space.
        for (size_t position = 0; position < text.size();) {
            inkwell::NextLine next =
                inkwell::NextPrintLine(text, position, job.tabWidth(), width, inkwell::kPrintLineLimit, everyCharacter);
            position = next.next;
            job.PrintLine(next.line.empty() ? " " : next.line);
        }
        job.EndPage(false);
        job.EndDocument();
    }
    std::remove(path.c_str());
}

BENCHMARK_CAPTURE(PrintIncremental, courier, "{Courier New} 10")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(PrintIncremental, arial, "Arial 10")->Unit(benchmark::kMillisecond)->Iterations(3);
// Only Courier and a single iteration, since this measurement costs grows with the square of the
// line length.
BENCHMARK_CAPTURE(PrintMeasuringEveryCharacter, courier, "{Courier New} 10")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
