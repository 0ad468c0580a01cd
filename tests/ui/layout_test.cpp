// Layout arithmetic of the resizable dialogs, worked out by hand.
#include "ui/layout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace setcalc::ui {

// Lets googletest print a Rect in failure messages as its four numbers; it sits in setcalc::ui so
// that argument-dependent lookup finds it.
void PrintTo(const Rect& r, std::ostream* out) {
    *out << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}

namespace {

// One hand-worked layout: the plan, the client width cx and height cy, the expected rectangle of
// each planned row item in plan order, and the expected rectangle of each of the three buttons,
// nullopt for a button the plan leaves out.
struct LayoutCase {
    const char* name;
    LayoutPlan plan;
    int cx;
    int cy;
    std::vector<Rect> items;
    std::optional<Rect> left, middle, right;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

// Every item rectangle and all three button slots must match, so an extra, missing or misplaced
// control fails the row.
TEST_P(Layout, PlacesControlsAndButtons) {
    const LayoutCase& c = GetParam();
    const LayoutResult result = computeLayout(c.plan, c.cx, c.cy);
    EXPECT_EQ(result.items, c.items);
    EXPECT_EQ(result.leftButton, c.left);
    EXPECT_EQ(result.middleButton, c.middle);
    EXPECT_EQ(result.rightButton, c.right);
}

// In every row the items keep 10 pixels from the left and right edges, and the buttons are 10
// pixels apart and 10 above the bottom. For OddSizes: items 501 - 20 = 481 wide and 301 - 22 - 9 -
// 10 = 260 high, button top 301 - 22 - 10 = 269, total width 75 + 85 + 85 = 245. For TinyWindow:
// the button top is 30 - 28 - 10 = -8, 15 / 2 truncates to 7, and 7 - 160 = -153 puts the left
// button partly outside the window. Each row's test name comes from its name field.
INSTANTIATE_TEST_SUITE_P(Layout, Layout,
                         ::testing::Values(
                             // The editor: one flexible full-row grid and three buttons. Base units
                             // 8 x 16 give buttons of 100 x 28; H = 480 - 28 - 9 - 10 = 433. The
                             // buttons' top is 480 - 28 - 10 = 442, 9 pixels below the grid; total
                             // width 100 + 110 + 110 = 320 starts at 320 - 160.
                             LayoutCase{"Editor",
                                        LayoutPlan{0, {{0, 0}}, true, true, true, {8, 16}},
                                        640,
                                        480,
                                        {{10, 0, 620, 433}},
                                        Rect{160, 442, 100, 28},
                                        Rect{270, 442, 100, 28},
                                        Rect{380, 442, 100, 28}},
                             // Base units 6 x 13: 75 x 22 (182 / 8 truncated). 501 / 2 - 245 / 2 = 250 - 122.
                             LayoutCase{"OddSizes",
                                        LayoutPlan{0, {{0, 0}}, true, true, true, {6, 13}},
                                        501,
                                        301,
                                        {{10, 0, 481, 260}},
                                        Rect{128, 269, 75, 22},
                                        Rect{213, 269, 75, 22},
                                        Rect{298, 269, 75, 22}},
                             // No buttons: H = 300 + 1; the fixed-width label shares the row of a
                             // fixed-height edit (- 10 - 20), two flexible rows share 301 - 30 - 20.
                             LayoutCase{
                                 "RowsWithoutButtons",
                                 LayoutPlan{0, {{20, 60}, {20, 0}, {0, 0}, {0, 0}}, false, false, false, {8, 16}},
                                 400,
                                 300,
                                 {{10, 0, 60, 20}, {80, 0, 310, 20}, {10, 30, 380, 125}, {10, 165, 380, 125}},
                                 std::nullopt,
                                 std::nullopt,
                                 std::nullopt},
                             // Top 5, left and right buttons only: the total counts one button
                             // plus one more, 100 + 110, from 200 - 105.
                             LayoutCase{"TopAndTwoButtons",
                                        LayoutPlan{5, {{0, 0}}, true, false, true, {8, 16}},
                                        400,
                                        200,
                                        {{10, 5, 380, 148}},
                                        Rect{95, 162, 100, 28},
                                        std::nullopt,
                                        Rect{205, 162, 100, 28}},
                             // Labels that need 130 x 30: every button grows to that size. H = 480 -
                             // 30 - 9 - 10 = 431; top 480 - 30 - 10 = 440; total 3 * 130 + 20 = 410
                             // starts at 320 - 205.
                             LayoutCase{"WideLabels",
                                        LayoutPlan{0, {{0, 0}}, true, true, true, {8, 16}, {130, 30}},
                                        640,
                                        480,
                                        {{10, 0, 620, 431}},
                                        Rect{115, 440, 130, 30},
                                        Rect{255, 440, 130, 30},
                                        Rect{395, 440, 130, 30}},
                             // Labels that fit into 50 x 14 dialog units change nothing (as "Editor").
                             LayoutCase{"NarrowLabels",
                                        LayoutPlan{0, {{0, 0}}, true, true, true, {8, 16}, {60, 20}},
                                        640,
                                        480,
                                        {{10, 0, 620, 433}},
                                        Rect{160, 442, 100, 28},
                                        Rect{270, 442, 100, 28},
                                        Rect{380, 442, 100, 28}},
                             // A window too small for its contents gets empty controls, never
                             // negative sizes; the buttons start at 15 / 2 - 160.
                             LayoutCase{"TinyWindow",
                                        LayoutPlan{0, {{0, 0}}, true, true, true, {8, 16}},
                                        15,
                                        30,
                                        {{10, 0, 0, 0}},
                                        Rect{-153, -8, 100, 28},
                                        Rect{-43, -8, 100, 28},
                                        Rect{67, -8, 100, 28}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// One window rectangle and the rectangle fitToMaximizedHeight is expected to make of it.
struct FitCase {
    const char* name;
    Rect window;
    Rect fitted;
};

class FitToMaximizedHeight : public ::testing::TestWithParam<FitCase> {};

// Against a maximised height of 768.
TEST_P(FitToMaximizedHeight, ShortensTallWindows) {
    // A height of 768 or more is cut to 768 minus the window's top, whatever that top is (20 gives
    // 748), while left, top and width stay. A smaller height is kept even when the window then
    // reaches below 768, as with a top of 100 and a height of 700.
    EXPECT_EQ(fitToMaximizedHeight(GetParam().window, 768), GetParam().fitted);
}

// Test names are taken from each row's name field.
INSTANTIATE_TEST_SUITE_P(Layout, FitToMaximizedHeight,
                         ::testing::Values(FitCase{"Fits", {0, 0, 640, 480}, {0, 0, 640, 480}},
                                           FitCase{"OneShort", {0, 0, 640, 767}, {0, 0, 640, 767}},
                                           FitCase{"ExactlyAsHighAtTheTop", {0, 0, 640, 768}, {0, 0, 640, 768}},
                                           FitCase{"TallerAtTheTop", {0, 0, 640, 900}, {0, 0, 640, 768}},
                                           // 768 - 100: it ends at the maximised height.
                                           FitCase{"TallerPlacedLower", {0, 100, 640, 800}, {0, 100, 640, 668}},
                                           FitCase{"ExactlyAsHighPlacedLower", {0, 100, 640, 768}, {0, 100, 640, 668}},
                                           // The test is on the height alone: 700 + 1 does not exceed 768.
                                           FitCase{"LowerButNotTooHigh", {0, 100, 640, 700}, {0, 100, 640, 700}},
                                           FitCase{"KeepsLeftAndWidth", {5, 20, 300, 1000}, {5, 20, 300, 748}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The helper moves the controls it was given: with base units 8 x 16 it gives the same rectangles
// as the Editor row. A second call at 800 x 600 lays them out again: the grid is 800 - 20 = 780
// wide and 600 - 28 - 9 - 10 = 553 high, and the buttons' 320 pixels start at 400 - 160 = 240.
// That puts the middle button at 240 + 110 = 350 and its top at 600 - 28 - 10 = 562.
TEST(LayoutHelper, MovesRegisteredControls) {
    GridControl grid(1005);
    PushButton left(1011, "Specify Analysis");
    PushButton middle(2, "Cancel");
    PushButton right(1017, "Standard Analyses");
    LayoutHelper helper;
    helper.addControl(grid);
    helper.setButtons(&left, &middle, &right);
    helper.layout(640, 480, {8, 16});
    EXPECT_EQ(grid.rect(), (Rect{10, 0, 620, 433}));
    EXPECT_EQ(left.rect(), (Rect{160, 442, 100, 28}));
    EXPECT_EQ(right.rect(), (Rect{380, 442, 100, 28}));
    helper.layout(800, 600, {8, 16});
    EXPECT_EQ(grid.rect(), (Rect{10, 0, 780, 553}));
    EXPECT_EQ(middle.rect(), (Rect{350, 562, 100, 28}));
}

// Buttons 9 pixels a character plus 12, 20 high.
class WideFontToolkit : public Toolkit {
public:
    // Only buttonSize matters to the layout; the other overrides just answer Cancel, do nothing,
    // or give no file.
    DialogResult runModal(Dialog&) override { return DialogResult::Cancel; }
    void messageBox(const std::string&) override {}
    std::optional<std::string> saveFileDialog(const FileDialogOptions&) override { return std::nullopt; }
    // Width grows by 9 per byte of the label, so "Cancel" gives 6 * 9 + 12 = 66 and "Specify
    // Analysis" gives 16 * 9 + 12 = 156.
    Size buttonSize(const std::string& text) const override { return {static_cast<int>(text.size()) * 9 + 12, 20}; }
};

// All three buttons take the width of the widest label even though the other two labels need less,
// and the reported height of 20 does not shrink them below the dialog-unit height. The grid keeps
// the Editor row's rectangle because the button height does not change.
TEST(LayoutHelper, ButtonsTakeTheWidthOfTheLongestLabel) {
    GridControl grid(1005);
    PushButton left(1011, "Specify Analysis");
    PushButton middle(2, "Cancel");
    PushButton right(1017, "Standard Analyses");
    LayoutHelper helper;
    helper.addControl(grid);
    helper.setButtons(&left, &middle, &right);
    // "Standard Analyses", 17 characters: 165 wide; the height stays 14
    // dialog units (28). Total 3 * 165 + 20 = 515 from 320 - 257.
    helper.layout(640, 480, WideFontToolkit());
    EXPECT_EQ(grid.rect(), (Rect{10, 0, 620, 433}));
    EXPECT_EQ(left.rect(), (Rect{63, 442, 165, 28}));
    EXPECT_EQ(middle.rect(), (Rect{238, 442, 165, 28}));
    EXPECT_EQ(right.rect(), (Rect{413, 442, 165, 28}));
}

}  // namespace
}  // namespace setcalc::ui
