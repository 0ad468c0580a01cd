// Layout arithmetic shared by the resizable dialogs.
#include "ui/layout.h"

#include <algorithm>

namespace setcalc::ui {

namespace {
// Serves as the left margin, the gap between controls and rows, and the button row's distance from
// the bottom edge.
constexpr int kMargin = 10;
}  // namespace

Rect fitToMaximizedHeight(Rect window, int maximizedHeight) {
    // Only the height changes, and it is set to end at maximizedHeight: with a maximised height of
    // 1000, a window at y 50 that is 1000 high becomes 950 high.
    if (window.height + 1 > maximizedHeight) window.height = maximizedHeight - window.y;
    return window;
}

LayoutResult computeLayout(const LayoutPlan& plan, int cx, int cy) {
    // 50 by 14 dialog units in pixels, at least minButton: the default base units of 8 by 16 give
    // 100 by 28.
    const int buttonWidth = std::max(plan.baseUnits.width * 50 / 4, plan.minButton.width);
    const int buttonHeight = std::max(plan.baseUnits.height * 14 / 8, plan.minButton.height);
    const bool anyButton = plan.leftButton || plan.middleButton || plan.rightButton;

    // Example: cy 400, top 0 and 28-pixel buttons leave 363 before the per-row margins are taken
    // off.
    int freeHeight = anyButton ? cy - plan.top - buttonHeight - 9 : cy - plan.top + 1;
    int flexibleRows = 0;
    for (const LayoutItem& item : plan.items) {
        // Controls with a fixed width sit side by side in a row and take no height from the shared
        // space.
        if (item.fixedWidth != 0) continue;
        freeHeight -= kMargin;
        if (item.fixedHeight != 0) {
            freeHeight -= item.fixedHeight;
        } else {
            ++flexibleRows;
        }
    }
    // Integer division drops any remainder. Example: 363 minus two margins and one fixed 20-pixel
    // row leaves 323, so two flexible rows get 161 each.
    const int flexibleHeight = flexibleRows > 0 ? freeHeight / flexibleRows : 0;

    LayoutResult result;
    int x = kMargin;
    int y = plan.top;
    for (const LayoutItem& item : plan.items) {
        // A control without a fixed width fills what remains of the current row after any
        // fixed-width controls placed before it.
        const int width = item.fixedWidth != 0 ? item.fixedWidth : cx - x - kMargin;
        const int height = item.fixedHeight != 0 ? item.fixedHeight : flexibleHeight;
        result.items.push_back(Rect{x, y, std::max(width, 0), std::max(height, 0)});
        if (item.fixedWidth != 0) {
            x += width + kMargin;
        } else {
            y += height + kMargin;
            x = kMargin;
        }
    }

    if (anyButton) {
        const int top = cy - buttonHeight - kMargin;
        int total = buttonWidth;
        if (plan.middleButton) total += buttonWidth + kMargin;
        if (plan.rightButton) total += buttonWidth + kMargin;
        // Example: three 100-pixel buttons need 320 pixels, so in a client area 400 wide they
        // start at x 40.
        int left = cx / 2 - total / 2;
        const Rect size{0, top, buttonWidth, buttonHeight};
        for (auto [present, slot] :
             {std::pair{plan.leftButton, &result.leftButton}, std::pair{plan.middleButton, &result.middleButton},
              std::pair{plan.rightButton, &result.rightButton}}) {
            // Absent buttons are skipped, so the present ones sit next to each other without gaps.
            if (!present) continue;
            Rect rect = size;
            rect.x = left;
            *slot = rect;
            left += buttonWidth + kMargin;
        }
    }
    return result;
}

void LayoutHelper::addControl(Control& control, int fixedHeight, int fixedWidth) {
    controls_.push_back(&control);
    plan_.items.push_back(LayoutItem{fixedHeight, fixedWidth});
}

void LayoutHelper::setButtons(Control* left, Control* middle, Control* right) {
    left_ = left;
    middle_ = middle;
    right_ = right;
    plan_.leftButton = left != nullptr;
    plan_.middleButton = middle != nullptr;
    plan_.rightButton = right != nullptr;
}

void LayoutHelper::layout(int cx, int cy, const Toolkit& toolkit) {
    Size minButton;
    for (const Control* button : {left_, middle_, right_}) {
        if (button == nullptr) continue;
        const Size size = toolkit.buttonSize(button->text());
        minButton.width = std::max(minButton.width, size.width);
        minButton.height = std::max(minButton.height, size.height);
    }
    layout(cx, cy, toolkit.baseUnits(), minButton);
}

void LayoutHelper::layout(int cx, int cy, Size baseUnits, Size minButton) {
    plan_.baseUnits = baseUnits;
    plan_.minButton = minButton;
    const LayoutResult result = computeLayout(plan_, cx, cy);
    // addControl appends to controls_ and to plan_.items together, so result.items has one
    // rectangle for each control, in the same order.
    for (std::size_t i = 0; i < controls_.size(); ++i) controls_[i]->setRect(result.items[i]);
    if (left_ != nullptr && result.leftButton) left_->setRect(*result.leftButton);
    if (middle_ != nullptr && result.middleButton) middle_->setRect(*result.middleButton);
    if (right_ != nullptr && result.rightButton) right_->setRect(*result.rightButton);
}

}  // namespace setcalc::ui
