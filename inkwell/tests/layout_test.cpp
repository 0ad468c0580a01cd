// Page layout and line breaking against a recording device whose characters
// are all 10 pixels wide and 20 high, at 100 dots per inch on a 10 x 10 inch page.
#include <gtest/gtest.h>

#include <optional>

#include "printjob.h"
#include "textprint.h"

namespace inkwell {
namespace {

size_t Chars(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

struct Drawn {
  int page;
  int x, y;
  Rect clip;
  std::string text;
};

class RecordingDevice : public PrintDevice {
 public:
  DeviceMetrics Measure() const override {
    DeviceMetrics m;
    m.pixelsX = m.pixelsY = 1000;
    m.dpiX = m.dpiY = 100;
    return m;
  }
  void StartDocument(std::string_view name) override { documentName = name; }
  void StartPage() override { ++pages; }
  void EndPage() override { ++endedPages; }
  std::string EndDocument() override { return {}; }
  std::unique_ptr<DeviceFont> CreateFont(const FontSpec& spec) override {
    fonts.push_back(spec);
    return std::make_unique<DeviceFont>();
  }
  Size MeasureText(const DeviceFont&, std::string_view text) override {
    return {static_cast<int>(Chars(text)) * 10, 20};
  }
  std::vector<int> PrefixWidths(const DeviceFont&, std::string_view text) override {
    std::vector<int> widths;
    for (size_t i = 1; i <= Chars(text); ++i) widths.push_back(static_cast<int>(i) * 10);
    return widths;
  }
  int AverageCharWidth(const DeviceFont&) override { return 10; }
  void DrawText(const DeviceFont&, const Rect& clip, int x, int y, std::string_view text, unsigned) override {
    drawn.push_back({pages, x, y, clip, std::string(text)});
  }
  void DrawLine(int x0, int y0, int x1, int, unsigned) override {
    rules.push_back({pages, x0, y0, {x0, y0, x1, y0}, ""});
  }

  std::string documentName;
  int pages = 0, endedPages = 0;
  std::vector<FontSpec> fonts;
  std::vector<Drawn> drawn;
  std::vector<Drawn> rules;
};

// Every character 10 pixels wide, measured exactly or, to show the exact
// check wins, estimated low by the whole-line layout.
LineMeasurer Uniform(int estimateError = 0) {
  return {[](std::string_view s) { return static_cast<int>(Chars(s)) * 10; },
          [estimateError](std::string_view s) {
            std::vector<int> widths;
            for (size_t i = 1; i <= Chars(s); ++i) widths.push_back(static_cast<int>(i) * 10 - estimateError);
            return widths;
          }};
}

std::vector<std::string> AllLines(std::string_view text, int tabWidth, int width, int estimateError = 0) {
  std::vector<std::string> lines;
  size_t position = 0;
  while (position < text.size()) {
    NextLine next = NextPrintLine(text, position, tabWidth, width, kPrintLineLimit, Uniform(estimateError));
    EXPECT_GT(next.next, position) << "no progress";
    if (next.next <= position) break;
    position = next.next;
    lines.push_back(next.line);
  }
  return lines;
}

using Lines = std::vector<std::string>;

TEST(InkwellLines, TabsExpandToTheNextStop) {
  EXPECT_EQ(AllLines("a\tb", 8, 1000), (Lines{"a       b"}));
  EXPECT_EQ(AllLines("\tb", 8, 1000), (Lines{"        b"}));
  EXPECT_EQ(AllLines("abcdefgh\tb", 8, 1000), (Lines{"abcdefgh        b"}));
  EXPECT_EQ(AllLines("ab\tc", 3, 1000), (Lines{"ab c"}));
  EXPECT_EQ(AllLines("a\tb", 0, 1000), (Lines{"a\tb"}));
}

TEST(InkwellLines, NewlinesAndLastLine) {
  EXPECT_EQ(AllLines("one\n\ntwo", 8, 1000), (Lines{"one", "", "two"}));
  EXPECT_EQ(AllLines("one\n", 8, 1000), (Lines{"one"}));
  EXPECT_EQ(AllLines("\n", 8, 1000), (Lines{""}));
}

TEST(InkwellLines, WrapsAtTheCharacterThatDoesNotFit) {
  // 50 pixels hold five characters; the sixth starts the next line.
  EXPECT_EQ(AllLines("abcdefghijkl\nxy", 8, 50), (Lines{"abcde", "fghij", "kl", "xy"}));
  EXPECT_EQ(AllLines("abcdefghijkl", 8, 59, 7), (Lines{"abcde", "fghij", "kl"}));
  EXPECT_EQ(AllLines("abcdefghijkl", 8, 50, -7), (Lines{"abcde", "fghij", "kl"}));
  // A line exactly as wide as the space is not broken.
  EXPECT_EQ(AllLines("abcde\n", 8, 50), (Lines{"abcde"}));
  // An expanded tab is taken back whole.
  EXPECT_EQ(AllLines("abcde\tx", 4, 70), (Lines{"abcde", "    x"}));
  // A tab that starts a line counts from column 0 again.
  EXPECT_EQ(AllLines("abc\tdef", 8, 60), (Lines{"abc", "        ", "def"}));
}

TEST(InkwellLines, NothingLostOrRepeated) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>('!' + i % 90);
  text += "\xC3\xA9\xE2\x82\xAC";  // é €
  std::string joined;
  for (const std::string& line : AllLines(text, 8, 70)) {
    EXPECT_LE(Chars(line), 7u);
    joined += line;
  }
  EXPECT_EQ(joined, text);
}

TEST(InkwellLines, CharactersKeepTheirCodePoints) {
  EXPECT_EQ(AllLines("caf\xC3\xA9", 8, 1000), (Lines{"caf\xC3\xA9"}));
  // A byte that is not UTF-8 prints as its Latin-1 character.
  EXPECT_EQ(AllLines("a\xE9z", 8, 1000), (Lines{"a\xC3\xA9z"}));
  // Surrogate pairs as Tcl writes them become the character; a lone one U+FFFD.
  EXPECT_EQ(AllLines("\xED\xA0\xBD\xED\xB8\x80!", 8, 1000), (Lines{"\xF0\x9F\x98\x80!"}));
  EXPECT_EQ(AllLines("\xED\xA0\xBDx", 8, 1000), (Lines{"\xEF\xBF\xBDx"}));
  // Characters beyond U+07FF count as one character each for tabs.
  EXPECT_EQ(AllLines("\xE2\x82\xAC\tx", 4, 1000), (Lines{"\xE2\x82\xAC   x"}));
}

TEST(InkwellLines, LinesStopAt1024Characters) {
  std::string text(1100, 'a');
  EXPECT_EQ(AllLines(text, 8, 1 << 30), (Lines{std::string(1024, 'a'), std::string(76, 'a')}));
  // The newline after a full line is left for the next call: a blank line follows.
  std::string exact = std::string(1024, 'b') + "\nc";
  EXPECT_EQ(AllLines(exact, 8, 1 << 30), (Lines{std::string(1024, 'b'), "", "c"}));
  // A tab's blanks stop at the limit too.
  std::string tabbed = std::string(1020, 'd') + "\te";
  EXPECT_EQ(AllLines(tabbed, 8, 1 << 30), (Lines{std::string(1020, 'd') + "    ", "e"}));
}

TEST(InkwellLines, ACharacterWiderThanTheLineGoesAlone) { EXPECT_EQ(AllLines("abc", 8, 5), (Lines{"a", "b", "c"})); }

PrintOptions Options(std::vector<std::string> words) {
  PrintOptions options;
  words.insert(words.begin(), {"Print", ".t"});
  EXPECT_FALSE(ParsePrintOptions(words, 2, options));
  return options;
}

std::vector<std::string> TextsOnPage(const RecordingDevice& device, int page) {
  std::vector<std::string> texts;
  for (const Drawn& d : device.drawn) {
    if (d.page == page) texts.push_back(d.text);
  }
  return texts;
}

void PrintDocument(PrintJob& job, std::string_view text) {
  job.BeginDocument("doc", 0);
  job.BeginPage();
  PrintTextLines(job, text);
  job.EndPage(false);
  job.EndDocument();
}

std::string Numbered(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "L" + std::to_string(i) + "\n";
  return text;
}

TEST(InkwellLayout, PageBreakExactlyAtTheBoundary) {
  // Without pagination the first line starts at the top margin, 90 pixels:
  // line n ends at 110 + 20n, and a line may end at 1000 - 50 - 20 = 930.
  {
    RecordingDevice device;
    PrintJob job(device, Options({"-paginate", "0", "-margins", "0.9,0.9"}));
    PrintDocument(job, Numbered(43));
    EXPECT_EQ(device.pages, 2);
    EXPECT_EQ(TextsOnPage(device, 1).size(), 42u);
    EXPECT_EQ(TextsOnPage(device, 1).back(), "L42");
    EXPECT_EQ(device.drawn.front().y, 90);
    EXPECT_EQ(device.drawn.front().x, 90);
    EXPECT_EQ(device.drawn[41].y, 910);
    EXPECT_EQ(TextsOnPage(device, 2), (std::vector<std::string>{"L43"}));
    EXPECT_TRUE(device.rules.empty());
  }
  // One pixel lower and the 42nd line moves to the next page.
  {
    RecordingDevice device;
    PrintJob job(device, Options({"-paginate", "0", "-margins", "0.91,0.9"}));
    PrintDocument(job, Numbered(43));
    EXPECT_EQ(device.pages, 2);
    EXPECT_EQ(TextsOnPage(device, 1).size(), 41u);
    EXPECT_EQ(TextsOnPage(device, 2).front(), "L42");
  }
}

TEST(InkwellLayout, HeaderRuleAndFooter) {
  RecordingDevice device;
  // Top and left margins 1 inch: header at 100, rule at 140, body from 160;
  // a body line may end at 930, so 38 lines fit.
  PrintJob job(device, Options({"-title", "Report"}));
  PrintDocument(job, Numbered(39));
  ASSERT_EQ(device.pages, 2);
  EXPECT_EQ(device.endedPages, 2);
  std::vector<std::string> first = TextsOnPage(device, 1);
  ASSERT_EQ(first.size(), 3u + 38u + 1u);
  EXPECT_EQ(first[0], "Thu Jan 01 00:00:00 1970");
  EXPECT_EQ(first[1], "Report");
  EXPECT_EQ(first[2], "Page 1");
  EXPECT_EQ(first[3], "L1");
  EXPECT_EQ(first[40], "L38");
  EXPECT_EQ(first[41], "... 2");  // the default footer announces the next page
  EXPECT_EQ(device.drawn[3].y, 160);
  // The page number right-aligned at the right margin; the footer one line below the last.
  EXPECT_EQ(device.drawn[2].x, 900 - 60);
  EXPECT_EQ(device.drawn[41].x, 900 - 50);
  EXPECT_EQ(device.drawn[41].y, 160 + 38 * 20 + 20);
  ASSERT_EQ(device.rules.size(), 2u);
  EXPECT_EQ(device.rules[0].y, 140);
  EXPECT_EQ(device.rules[0].clip.left, 100);
  EXPECT_EQ(device.rules[0].clip.right, 900);
  // The last page has no footer.
  EXPECT_EQ(TextsOnPage(device, 2), (std::vector<std::string>{"Thu Jan 01 00:00:00 1970", "Report", "Page 2", "L39"}));
}

// The recording page is 10 × 10 inches at 100 dots per inch.
TEST(InkwellLayout, OptionsThatDoNotFitThePageAreRefused) {
  struct Case {
    std::vector<std::string> words;
    std::optional<std::string> message;
  };
  const std::string page = "a page of 10.00 by 10.00 inches: ";
  const Case cases[] = {
      {{}, std::nullopt},
      {{"-margins", "0,0,0,0"}, std::nullopt},
      {{"-margins", "1,4.9,5,1"}, std::nullopt},
      {{"-margins", "1,5,5,1"}, "Option \"margins\" does not fit " + page + "\"1,5,5,1\""},
      {{"-margins", "6,1,1,4"}, "Option \"margins\" does not fit " + page + "\"6,1,1,4\""},
      {{"-margins", "-0.5"}, "Option \"margins\" does not fit " + page + "\"-0.5,1,1,0.5\""},
      {{"-margins", "1e30,1e30,1e30,1e30"}, "Option \"margins\" does not fit " + page + "\"1e+30,1e+30,1e+30,1e+30\""},
      {{"-position", "9.99,-9.99"}, std::nullopt},
      {{"-position", "10,0"}, "Option \"position\" lies beyond " + page + "\"10,0\""},
      {{"-position", "0,-1e30"}, "Option \"position\" lies beyond " + page + "\"0,-1e+30\""},
      // 720 points are 10 inches, 1000 pixels: the whole page, and no more
      // (-721 points round to -1000 pixels, -722 to -1001).
      {{"-font", "Courier 720"}, std::nullopt},
      {{"-font", "Courier 721"}, "Option \"font\" asks for a font taller than " + page + "\"Courier 721\""},
      {{"-font", "{Courier New} -722"},
       "Option \"font\" asks for a font taller than " + page + "\"{Courier New} -722\""},
      {{"-font", "Courier 2147483647"},
       "Option \"font\" asks for a font taller than " + page + "\"Courier 2147483647\""},
      {{"-pagefont", "Terminal 100000"},
       "Option \"pagefont\" asks for a font taller than " + page + "\"Terminal 100000\""},
  };
  RecordingDevice device;
  for (const Case& c : cases) {
    EXPECT_EQ(CheckPageLayout(Options(c.words), device.Measure()), c.message)
        << (c.words.empty() ? "defaults" : c.words[1]);
  }
}

// The first line's place is known before a page is begun (the canvas's
// pages are counted from it) and is where BeginPage puts it.
TEST(InkwellLayout, FirstLineRectIsWhereBeginPageLeavesTheLine) {
  for (const char* paginate : {"1", "0"}) {
    RecordingDevice device;
    PrintJob job(device, Options({"-paginate", paginate}));
    const Rect first = job.FirstLineRect();
    EXPECT_TRUE(device.drawn.empty() && device.rules.empty() && device.pages == 0);
    job.BeginDocument("doc", 0);
    job.BeginPage();
    EXPECT_EQ(first.left, job.lineRect().left) << paginate;
    EXPECT_EQ(first.top, job.lineRect().top) << paginate;
    EXPECT_EQ(first.right, job.lineRect().right) << paginate;
    EXPECT_EQ(first.bottom, job.lineRect().bottom) << paginate;
  }
  // With the header: its line at 100, 20 high, the rule 20 below, the body a line after.
  RecordingDevice device;
  PrintJob job(device, Options({}));
  EXPECT_EQ(job.FirstLineRect().top, 160);
}

TEST(InkwellLayout, HeaderAndFooterFormats) {
  RecordingDevice device;
  PrintJob job(device, Options({"-title", "Report", "-header", "%t %20 %p", "-footer", "Page %p of many"}));
  job.BeginDocument("doc", 0);
  EXPECT_EQ(job.ExpandPageFormat("Page %p of many"), "Page 1 of many");
  EXPECT_EQ(job.ExpandPageFormat("%p-x"), "1");
  EXPECT_EQ(job.ExpandPageFormat("%N %% %%x %q 100%"), "2 % %x %q 100%");
  EXPECT_EQ(job.ExpandPageFormat("%T|%d"), "Report");
  EXPECT_EQ(job.ExpandPageFormat("%d"), "Thu Jan 01 00:00:00 1970");
  EXPECT_EQ(job.ExpandPageFormat("a %3 b %255 c"), "a     b  c");
  EXPECT_EQ(job.ExpandPageFormat("\"x  y\"   z"), "x  y z");
  job.BeginPage();
  job.EndPage(true);
  job.BeginPage();
  job.EndPage(true);
  job.BeginPage();
  EXPECT_EQ(job.ExpandPageFormat("%t %20 %p"), "Report " + std::string(20, ' ') + " 3");
  std::vector<std::string> first = TextsOnPage(device, 1);
  EXPECT_EQ(first, (std::vector<std::string>{"Report " + std::string(20, ' ') + " 1", "Page 1 of many"}));
  EXPECT_EQ(TextsOnPage(device, 2).back(), "Page 2 of many");
}

TEST(InkwellLayout, TextTooWideForItsPlaceIsShortened) {
  RecordingDevice device;
  PrintJob job(device, Options({"-header", std::string(100, 'h')}));
  job.BeginDocument("doc", 0);
  job.BeginPage();
  // 800 pixels for 100 characters of 10: (798 / 10) - 3 characters and "...".
  EXPECT_EQ(device.drawn[0].text, std::string(76, 'h') + "...");
  Rect rect{0, 0, 35, 20};
  EXPECT_EQ(TextToDisplay(device, job.bodyFont(), rect, "abcdef"), "abc");
  EXPECT_EQ(TextToDisplay(device, job.bodyFont(), rect, "abc"), "abc");
  EXPECT_EQ(TextToDisplay(device, job.bodyFont(), Rect{0, 0, 60, 20}, "abcdefg"), "ab...");
  EXPECT_EQ(TextToDisplay(device, job.bodyFont(), Rect{0, 0, 5, 20}, "abc"), "abc");
}

TEST(InkwellLayout, PlacementRectangles) {
  Rect r{100, 50, 500, 90};
  EXPECT_EQ((LeftRect(r, {120, 20})).top, 60);
  Rect left = LeftRect(r, {600, 40});
  EXPECT_EQ(left.left, 100);
  EXPECT_EQ(left.right, 500);
  EXPECT_EQ(left.top, 50);
  Rect right = RightRect(r, {120, 20});
  EXPECT_EQ(right.left, 380);
  EXPECT_EQ(right.right, 500);
  Rect centred = CenteredRect(r, {100, 40});
  EXPECT_EQ(centred.left, 250);
  EXPECT_EQ(centred.right, 350);
  EXPECT_EQ(centred.top, 51);
  EXPECT_EQ(centred.bottom, 89);
}

TEST(InkwellLayout, FontsFromDescriptions) {
  FontSpec spec = MakeFontFromSpec("{Courier New} 10 bold italic", 300);
  EXPECT_EQ(spec.face, "Courier New");
  EXPECT_EQ(spec.height, 42);  // 10 points at 300 dpi, rounded
  EXPECT_EQ(spec.weight, 700);
  EXPECT_TRUE(spec.italic);
  EXPECT_FALSE(spec.underline);
  spec = MakeFontFromSpec("Arial,12,b,light,under,strike,wide", 300);
  EXPECT_EQ(spec.face, "Arial");
  EXPECT_EQ(spec.height, 50);
  EXPECT_EQ(spec.weight, 300);
  EXPECT_TRUE(spec.underline);
  EXPECT_TRUE(spec.strikeout);
  spec = MakeFontFromSpec("TkFixedFont", 300);
  EXPECT_EQ(spec.face, "TkFixedFont");
  EXPECT_EQ(spec.height, 0);
  EXPECT_EQ(spec.weight, 400);
  // The job's fonts at the device's resolution.
  RecordingDevice device;
  PrintJob job(device, Options({"-font", "Courier 9"}));
  ASSERT_EQ(device.fonts.size(), 2u);
  EXPECT_EQ(device.fonts[0].height, 13);  // 9 * 100 / 72 + 0.5
  EXPECT_EQ(device.fonts[1].face, "Terminal");
  EXPECT_EQ(device.fonts[1].height, 14);
}

TEST(InkwellLayout, WindowsFacesFallBack) {
  EXPECT_EQ(FontFamilyFor("Courier New"), "Courier New,monospace");
  EXPECT_EQ(FontFamilyFor("terminal"), "terminal,monospace");
  EXPECT_EQ(FontFamilyFor("Arial"), "Arial,sans-serif");
  EXPECT_EQ(FontFamilyFor("Times New Roman"), "Times New Roman,serif");
  EXPECT_EQ(FontFamilyFor("DejaVu Sans"), "DejaVu Sans");
}

}  // namespace
}  // namespace inkwell
