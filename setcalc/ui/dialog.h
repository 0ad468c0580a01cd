// Modal dialogs of the toolkit layer. A dialog class owns its controls and all
// of its rules; a backend (script, graphical) only delivers the user's actions.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/grid.h"

namespace setcalc::ui {

class Toolkit;

enum class DialogResult { Ok, Cancel };

// Standard command ids of the default push buttons.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// A dialog's menu, in order. Items after the first separator are additions to
// the window's own (system) menu, such as the About item.
struct MenuItem {
    int command = 0;
    std::string text;  // "" for a separator
};

class Dialog {
public:
    Dialog(int resourceId, std::string caption);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    int resourceId() const { return resourceId_; }
    const std::string& caption() const { return caption_; }

    // Runs the dialog modally through `toolkit` and returns how it ended.
    DialogResult doModal(Toolkit& toolkit);

    // --- controls -------------------------------------------------------
    Control* find(int id);
    const Control* find(int id) const;
    // All controls in creation order (which is also tab and group order).
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

    // --- menu and accelerators -----------------------------------------
    const std::vector<MenuItem>& menu() const { return menu_; }
    // Accelerator key names ("Ctrl+D", "Delete") and the commands they send.
    const std::map<std::string, int>& accelerators() const { return accelerators_; }
    // True when `command` is a menu item or an accelerator command of this dialog.
    bool hasCommand(int command) const;

    // --- events, delivered by the backend --------------------------------
    virtual void onInitDialog() {}
    // A button click, a menu item or an accelerator. By default 1 runs onOK
    // and 2 runs onCancel.
    virtual void onCommand(int id);
    // The user changed the selection of a list or combo box.
    virtual void onSelChange(int /*id*/) {}
    // The user changed the text of an edit box.
    virtual void onEditChange(int /*id*/) {}
    // The user finished editing a grid cell in place.
    virtual void onGridEndEdit(int /*gridId*/, int /*row*/, int /*column*/) {}
    // The client area was resized to cx by cy pixels.
    virtual void onSize(int /*cx*/, int /*cy*/) {}
    virtual void onOK() { endDialog(DialogResult::Ok); }
    virtual void onCancel() { endDialog(DialogResult::Cancel); }
    // The window's close box.
    virtual void onClose() { onCancel(); }

    void endDialog(DialogResult result);
    bool ended() const { return ended_; }
    DialogResult result() const { return result_; }

    // Called by backends before onInitDialog; tests that drive a dialog
    // directly call it too.
    void attach(Toolkit& toolkit);
    bool attached() const { return toolkit_ != nullptr; }

    const Rect& windowRect() const { return window_; }
    void setWindowRect(const Rect& rect) { window_ = rect; }
    bool topmost() const { return topmost_; }

protected:
    template <typename T, typename... Args>
    T& addControl(Args&&... args) {
        auto control = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *control;
        controls_.push_back(std::move(control));
        return ref;
    }
    // Removes the controls created after the first `keep` ones.
    void destroyControlsAfter(std::size_t keep);

    void addMenuItem(int command, std::string text) { menu_.push_back({command, std::move(text)}); }
    void addAccelerator(std::string key, int command) { accelerators_[std::move(key)] = command; }
    void setTopmost(bool on) { topmost_ = on; }

    // The toolkit this dialog runs under; valid from attach on.
    Toolkit& toolkit();

    // Typed access; the control must exist with that type (a programming error otherwise).
    PushButton& button(int id) { return get<PushButton>(id); }
    CheckBox& checkBox(int id) { return get<CheckBox>(id); }
    RadioButton& radio(int id) { return get<RadioButton>(id); }
    EditBox& edit(int id) { return get<EditBox>(id); }
    StaticText& staticText(int id) { return get<StaticText>(id); }
    ListBox& listBox(int id) { return get<ListBox>(id); }
    ComboBox& comboBox(int id) { return get<ComboBox>(id); }
    GridControl& grid(int id) { return get<GridControl>(id); }

    template <typename T>
    T& get(int id);

private:
    int resourceId_;
    std::string caption_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::vector<MenuItem> menu_;
    std::map<std::string, int> accelerators_;
    Toolkit* toolkit_ = nullptr;
    bool ended_ = false;
    bool topmost_ = false;
    DialogResult result_ = DialogResult::Cancel;
    Rect window_;
};

[[noreturn]] void controlLookupFailed(int resourceId, int id);

template <typename T>
T& Dialog::get(int id) {
    T* control = dynamic_cast<T*>(find(id));
    if (control == nullptr) controlLookupFailed(resourceId_, id);
    return *control;
}

// Checks the radio button `id` and unchecks the other buttons of its group.
void checkRadioInGroup(const std::vector<std::unique_ptr<Control>>& controls, int id);

}  // namespace setcalc::ui
