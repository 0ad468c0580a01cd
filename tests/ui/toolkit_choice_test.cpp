// Which backend runs the dialogs: the --toolkit values and "auto".
#include "ui/toolkit_choice.h"

#include <gtest/gtest.h>

namespace setcalc::ui {
namespace {

TEST(ToolkitChoice, ParsesTheThreeValuesOnly) {
    EXPECT_EQ(parseToolkitChoice("auto"), ToolkitChoice::Auto);
    EXPECT_EQ(parseToolkitChoice("qt"), ToolkitChoice::Qt);
    EXPECT_EQ(parseToolkitChoice("headless"), ToolkitChoice::Headless);
    for (const char* bad : {"", "Qt", "gtk", "qt ", "auto=1"}) EXPECT_FALSE(parseToolkitChoice(bad)) << bad;
}

TEST(ToolkitChoice, ADisplayIsANonEmptyDisplayOrWaylandName) {
    EXPECT_TRUE(displayAvailable(":0", nullptr));
    EXPECT_TRUE(displayAvailable(nullptr, "wayland-0"));
    EXPECT_TRUE(displayAvailable("", "wayland-0"));
    EXPECT_FALSE(displayAvailable(nullptr, nullptr));
    EXPECT_FALSE(displayAvailable("", ""));
}

struct AutoCase {
    const char* name;
    ToolkitChoice asked;
    bool qtBuilt;
    bool display;
    ToolkitChoice expected;
};

class AutoChoice : public testing::TestWithParam<AutoCase> {};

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

}  // namespace
}  // namespace setcalc::ui
