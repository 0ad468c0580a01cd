// Places a dialog's controls and its row of up to three buttons for a client
// size: the arithmetic is a pure function, the helper applies it to controls.
#pragma once

#include <optional>
#include <vector>

#include "ui/controls.h"
#include "ui/toolkit.h"

namespace setcalc::ui {

// One registered control: a fixed height and a fixed width, where 0 means a
// flexible height and a full-row width respectively.
struct LayoutItem {
    int fixedHeight = 0;
    int fixedWidth = 0;
};

struct LayoutPlan {
    int top = 0;
    std::vector<LayoutItem> items;
    bool leftButton = false;
    bool middleButton = false;
    bool rightButton = false;
    Size baseUnits{8, 16};  // dialog base units: horizontal, vertical
    Size minButton{0, 0};   // the smallest size that shows every button's text
};

struct LayoutResult {
    std::vector<Rect> items;  // one per registered control, in order
    std::optional<Rect> leftButton;
    std::optional<Rect> middleButton;
    std::optional<Rect> rightButton;
};

// Lays out `plan` for a client area of cx by cy pixels. Controls fill rows
// from x = 10, y = top with 10-pixel gaps; flexible heights share what the
// full-row controls and the button row leave; the buttons (50 x 14 dialog
// units, or larger where a label needs it, all of one size) sit centred 10
// pixels above the bottom edge. A size that would come out negative in a
// tiny window is 0.
LayoutResult computeLayout(const LayoutPlan& plan, int cx, int cy);

// `window` shortened to end at `maximizedHeight`, the height of a maximised
// window, when its height plus one exceeds that; its top-left corner and width
// stay. The plus one makes a window exactly as high as a maximised one count
// as too high: at the top of the screen, where the grid dialogs start, fitting
// it changes nothing, and one placed lower is shortened to end on the screen.
Rect fitToMaximizedHeight(Rect window, int maximizedHeight);

// Registers controls and buttons and moves them on every layout.
class LayoutHelper {
public:
    explicit LayoutHelper(int top = 0) { plan_.top = top; }

    void addControl(Control& control, int fixedHeight = 0, int fixedWidth = 0);
    // Any of the three may be null.
    void setButtons(Control* left, Control* middle, Control* right);
    // Computes the layout for cx by cy with `baseUnits` and moves the controls.
    void layout(int cx, int cy, Size baseUnits, Size minButton = {});
    // The same with the base units and button sizes `toolkit` measures.
    void layout(int cx, int cy, const Toolkit& toolkit);

private:
    LayoutPlan plan_;
    std::vector<Control*> controls_;
    Control* left_ = nullptr;
    Control* middle_ = nullptr;
    Control* right_ = nullptr;
};

}  // namespace setcalc::ui
