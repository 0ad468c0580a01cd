// Which backend runs the dialogs: the --toolkit values and "auto".
#include "ui/toolkit_choice.h"

#include <gtest/gtest.h>

namespace setcalc::ui {
namespace {

// Only exact, lower-case words are accepted; case, trailing blanks, extra text and the empty
// string are all refused.
TEST(ToolkitChoice, ParsesTheThreeValuesOnly) {
    EXPECT_EQ(parseToolkitChoice("auto"), ToolkitChoice::Auto);
    EXPECT_EQ(parseToolkitChoice("qt"), ToolkitChoice::Qt);
    EXPECT_EQ(parseToolkitChoice("headless"), ToolkitChoice::Headless);
    for (const char* bad : {"", "Qt", "gtk", "qt ", "auto=1"}) EXPECT_FALSE(parseToolkitChoice(bad)) << bad;
}

// The first argument is the display name and the second the Wayland name; either one being
// non-empty is enough, and null counts the same as empty.
TEST(ToolkitChoice, ADisplayIsANonEmptyDisplayOrWaylandName) {
    EXPECT_TRUE(displayAvailable(":0", nullptr));
    EXPECT_TRUE(displayAvailable(nullptr, "wayland-0"));
    EXPECT_TRUE(displayAvailable("", "wayland-0"));
    EXPECT_FALSE(displayAvailable(nullptr, nullptr));
    EXPECT_FALSE(displayAvailable("", ""));
}

// One row: the choice given, whether Qt support is built, whether a display exists, and the choice
// expected.
struct AutoCase {
    const char* name;
    ToolkitChoice asked;
    bool qtBuilt;
    bool display;
    ToolkitChoice expected;
};

class AutoChoice : public testing::TestWithParam<AutoCase> {};

// Auto becomes Qt only when Qt is built and a display exists. Headless stays headless, and an
// explicit Qt stays Qt even with neither condition met.
TEST_P(AutoChoice, Resolves) {
    const AutoCase& c = GetParam();
    EXPECT_EQ(resolveToolkitChoice(c.asked, c.qtBuilt, c.display), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoChoice,
    testing::Values(AutoCase{"AutoWithDisplay", ToolkitChoice::Auto, true, true, ToolkitChoice::Qt},
                    AutoCase{"AutoWithoutDisplay", ToolkitChoice::Auto, true, false, ToolkitChoice::Headless},
                    AutoCase{"AutoWithoutQt", ToolkitChoice::Auto, false, true, ToolkitChoice::Headless},
                    AutoCase{"HeadlessWithDisplay", ToolkitChoice::Headless, true, true, ToolkitChoice::Headless},
                    AutoCase{"QtStaysQt", ToolkitChoice::Qt, false, false, ToolkitChoice::Qt}),
    [](const testing::TestParamInfo<AutoCase>& row) { return row.param.name; });

// --parent-window: the ids xwininfo and Tk write, and what is no id.
struct WindowIdCase {
    // The text given and the id it should yield, or nullopt where it must be refused.
    const char* name;
    const char* text;
    std::optional<unsigned long> id;
};

class WindowId : public ::testing::TestWithParam<WindowIdCase> {};

TEST_P(WindowId, Parses) {
    const WindowIdCase& c = GetParam();
    EXPECT_EQ(parseWindowId(c.text), c.id) << c.text;
}

// Accepted ids are decimal or hexadecimal with 0x or 0X, non-zero, and at most 0xffffffff. Zero,
// signs, blanks, a bare prefix, hex digits without the prefix, values past 32 bits and words are
// all refused.
INSTANTIATE_TEST_SUITE_P(
    Values, WindowId,
    ::testing::Values(WindowIdCase{"Decimal", "37748743", 37748743ul}, WindowIdCase{"Hex", "0x2400007", 0x2400007ul},
                      WindowIdCase{"HexUpper", "0X2A0000F", 0x2a0000ful},
                      WindowIdCase{"Largest", "0xffffffff", 0xfffffffful},
                      WindowIdCase{"LargestDecimal", "4294967295", 4294967295ul}, WindowIdCase{"One", "1", 1ul},
                      WindowIdCase{"Zero", "0", std::nullopt}, WindowIdCase{"HexZero", "0x0", std::nullopt},
                      WindowIdCase{"Empty", "", std::nullopt}, WindowIdCase{"PrefixOnly", "0x", std::nullopt},
                      WindowIdCase{"Negative", "-5", std::nullopt}, WindowIdCase{"Plus", "+5", std::nullopt},
                      WindowIdCase{"Blank", " 5", std::nullopt}, WindowIdCase{"Trailing", "5 ", std::nullopt},
                      WindowIdCase{"HexDigitsInDecimal", "12ab", std::nullopt},
                      WindowIdCase{"Above32Bits", "0x100000000", std::nullopt},
                      WindowIdCase{"Above32BitsDecimal", "4294967296", std::nullopt},
                      WindowIdCase{"Huge", "99999999999999999999999", std::nullopt},
                      WindowIdCase{"Word", "root", std::nullopt}),
    [](const ::testing::TestParamInfo<WindowIdCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace setcalc::ui
