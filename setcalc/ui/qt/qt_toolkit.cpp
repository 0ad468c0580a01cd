// The Qt Widgets backend. The dialog object stays the only owner of state and
// rules: a user's action on a widget is copied into the control and handed to
// the dialog as its event, and after every event all widgets are brought back
// in line with the controls.
#include "ui/qt/qt_toolkit.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "ui/qt/dialog_templates.h"

namespace setcalc::ui {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }
std::string ss(const QString& text) { return text.toStdString(); }

// Qt's own messages belong on standard error, never among the replies.
void toStandardError(QtMsgType, const QMessageLogContext&, const QString& message) {
    std::fprintf(stderr, "qt: %s\n", message.toLocal8Bit().constData());
}

// The client area: it reports its size to the dialog on every resize.
class ClientArea : public QWidget {
public:
    std::function<void(int, int)> resized;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (resized) resized(width(), height());
    }
};

// Remembers the editor it made last, so that a script can type into it.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        lastEditor = editor;
        return editor;
    }
    mutable QPointer<QWidget> lastEditor;
};

}  // namespace

class QtDialogWindow;

// Shows a grid control. The first fixed row is the column header; further
// fixed rows are rows that cannot be edited.
class GridModel : public QAbstractTableModel {
public:
    GridModel(GridControl& grid, QtDialogWindow& window) : grid_(grid), window_(window) { cache(); }

    int headerRows() const { return grid_.fixedRowCount() > 0 ? 1 : 0; }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : std::max(rows_ - headerRows(), 0);
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns_; }
    QVariant data(const QModelIndex& index, int role) const override {
        const int row = index.row() + headerRows();
        if (role == Qt::DisplayRole) return qs(grid_.displayText(row, index.column()));
        if (role == Qt::EditRole) return qs(grid_.itemText(row, index.column()));
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) return {};
        if (orientation == Qt::Horizontal) return headerRows() > 0 ? qs(grid_.displayText(0, section)) : QVariant();
        return section + headerRows();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (grid_.editable() && index.row() + headerRows() >= grid_.fixedRowCount()) flags |= Qt::ItemIsEditable;
        return flags;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Takes in whatever the dialog did to the grid.
    void refresh() {
        if (rows_ != grid_.rowCount() || columns_ != grid_.columnCount()) {
            beginResetModel();
            cache();
            endResetModel();
        } else if (rows_ > 0 && columns_ > 0) {
            Q_EMIT dataChanged(index(0, 0), index(std::max(rowCount() - 1, 0), columns_ - 1));
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
        }
    }

private:
    void cache() {
        rows_ = grid_.rowCount();
        columns_ = grid_.columnCount();
    }

    GridControl& grid_;
    QtDialogWindow& window_;
    int rows_ = 0;
    int columns_ = 0;
};

// One open dialog: its window, the widget of every control, and the script
// actions performed on those widgets.
class QtDialogWindow : public QDialog, public ScriptActions {
public:
    QtDialogWindow(Dialog& dialog, QWidget* parent) : QDialog(parent), dialog_(dialog) {
        setWindowModality(Qt::ApplicationModal);
        setWindowTitle(qs(dialog.caption()));
        if (dialog.topmost()) setWindowFlag(Qt::WindowStaysOnTopHint);
        auto* frame = new QVBoxLayout(this);
        frame->setContentsMargins(0, 0, 0, 0);
        frame->setSpacing(0);
        buildMenu(*frame);
        client_ = new ClientArea;
        frame->addWidget(client_, 1);
        buildControls();
        sync();
    }

    // Runs a user's (or the script's) action, then shows its outcome.
    void deliver(const std::function<void()>& action) {
        if (syncing_ || dialog_.ended()) return;
        action();
        sync();
    }

    // Brings every widget in line with its control; hides the window once the
    // dialog has ended.
    void sync() {
        if (controlsChanged()) buildControls();
        syncing_ = true;
        setWindowTitle(qs(dialog_.caption()));
        for (const auto& owned : dialog_.controls()) syncControl(*owned);
        syncing_ = false;
        if (fitPending_.isValid()) {
            fitToContent(fitPending_);
            fitPending_ = QSize();
        }
        if (dialog_.ended()) {
            hide();
            if (loop_ != nullptr) loop_->quit();
        }
    }

    void setLoop(QEventLoop* loop) { loop_ = loop; }

    // Moves the shown window, shrunk first if need be, into the screen's
    // available area, frame included.
    void keepOnScreen() {
        const QScreen* display = screen();
        if (display == nullptr) return;
        const QRect available = display->availableGeometry();
        QRect frame = frameGeometry();
        const int tooWide = std::max(0, frame.width() - available.width());
        const int tooHigh = std::max(0, frame.height() - available.height());
        if (tooWide > 0 || tooHigh > 0) {
            resize(width() - tooWide, height() - tooHigh);
            frame = frameGeometry();
        }
        const int x = std::clamp(frame.x(), available.left(), available.right() + 1 - frame.width());
        const int y = std::clamp(frame.y(), available.top(), available.bottom() + 1 - frame.height());
        if (x != frame.x() || y != frame.y()) move(x, y);
    }

    // The user finished editing a cell in place.
    void gridEdited(int id, int row, int column) {
        deliver([&] { dialog_.onGridEndEdit(id, row, column); });
    }

    // --- script actions, applied to the widgets -------------------------
    void click(Dialog&, Control& control) override {
        if (auto* button = qobject_cast<QAbstractButton*>(widget(control))) button->click();
    }
    void select(Dialog&, ItemControl& control, int index) override {
        QWidget* w = widget(control);
        syncing_ = true;
        if (auto* list = qobject_cast<QListWidget*>(w)) list->setCurrentRow(index);
        if (auto* combo = qobject_cast<QComboBox*>(w)) combo->setCurrentIndex(index);
        syncing_ = false;
        userSelected(control);
    }
    void type(Dialog&, EditBox& box, const std::string& text) override {
        auto* line = qobject_cast<QLineEdit*>(widget(box));
        if (line == nullptr) return;
        line->setFocus();
        line->selectAll();
        line->insert(qs(text));
        deliver([&] {
            box.setText(ss(line->text()));
            dialog_.onEditChange(box.id());
        });
    }
    void command(Dialog&, int command, const std::string& key) override {
        QAction* action = nullptr;
        if (!key.empty() && accelerators_.count(key) != 0) action = accelerators_[key];
        if (action == nullptr && menuActions_.count(command) != 0) action = menuActions_[command];
        if (action == nullptr) {
            for (const auto& [name, candidate] : accelerators_) {
                if (dialog_.accelerators().at(name) == command) action = candidate;
            }
        }
        if (action != nullptr) action->trigger();
    }
    void focusCell(Dialog&, GridControl& grid, int row, int column) override {
        auto found = grids_.find(&grid);
        if (found == grids_.end()) return;
        QTableView* view = found->second.view;
        view->setFocus();
        view->setCurrentIndex(found->second.model->index(row - found->second.model->headerRows(), column));
    }
    void editCell(Dialog& dialog, GridControl& grid, int row, int column, const std::string& text) override {
        focusCell(dialog, grid, row, column);
        auto found = grids_.find(&grid);
        if (found == grids_.end()) return;
        QTableView* view = found->second.view;
        const QModelIndex index = found->second.model->index(row - found->second.model->headerRows(), column);
        found->second.delegate->lastEditor = nullptr;
        view->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(found->second.delegate->lastEditor.data());
        if (editor == nullptr) {
            found->second.model->setData(index, qs(text), Qt::EditRole);
            return;
        }
        editor->setText(qs(text));
        // Enter commits the edit, as it does for a user.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &press);
        // The view commits and closes the editor a moment later; wait for that,
        // so the next action finds the cell written.
        QPointer<QWidget> open = editor;
        for (int round = 0; round < 100 && open != nullptr && open->isVisible(); ++round) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        QApplication::processEvents();
    }
    void close(Dialog&) override { QDialog::close(); }
    ControlState state(const Dialog&, const Control& control) const override {
        ControlState state = modelState(control);
        QWidget* w = widget(control);
        if (w == nullptr) return state;
        state.enabled = w->isEnabled();
        state.visible = !w->isHidden();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            state.text = ss(button->text());
            state.checked = button->isChecked();
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            state.text = ss(label->text());
        } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
            state.text = ss(line->text());
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            state.items.clear();
            for (int i = 0; i < list->count(); ++i) state.items.push_back(ss(list->item(i)->text()));
            state.selection = list->currentRow();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            state.items.clear();
            for (int i = 0; i < combo->count(); ++i) state.items.push_back(ss(combo->itemText(i)));
            state.selection = combo->currentIndex();
        }
        return state;
    }
    std::string cellText(const Dialog&, const GridControl& grid, int row, int column) const override {
        auto found = grids_.find(&grid);
        if (found == grids_.end()) return grid.displayText(row, column);
        const GridModel& model = *found->second.model;
        if (row < model.headerRows()) return ss(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        return ss(model.data(model.index(row - model.headerRows(), column), Qt::DisplayRole).toString());
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        if (key == Qt::Key_Escape) {
            deliver([&] { dialog_.onCommand(kIdCancel); });
            return;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
            // A focused push button takes Enter; otherwise the default button (1).
            if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
                button->click();
                return;
            }
            const Control* ok = dialog_.find(kIdOk);
            if (ok == nullptr || (ok->enabled() && ok->visible())) deliver([&] { dialog_.onCommand(kIdOk); });
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        deliver([&] { dialog_.onClose(); });
    }
    void reject() override {
        deliver([&] { dialog_.onCommand(kIdCancel); });
    }
    void accept() override {}

private:
    struct GridView {
        QTableView* view = nullptr;
        GridModel* model = nullptr;
        GridDelegate* delegate = nullptr;
        int fittedRedraws = -1;  // the grid's redraw count when the columns were last fitted
    };

    QWidget* widget(const Control& control) const {
        const auto found = widgets_.find(&control);
        return found == widgets_.end() ? nullptr : found->second;
    }

    bool controlsChanged() const {
        const auto& controls = dialog_.controls();
        if (controls.size() != built_.size()) return true;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (controls[i].get() != built_[i]) return true;
        }
        return false;
    }

    // Menu items up to the first separator form the dialog's menu; the items
    // after it are the window menu's additions.
    void buildMenu(QVBoxLayout& frame) {
        if (dialog_.menu().empty() && dialog_.accelerators().empty()) return;
        if (!dialog_.menu().empty()) {
            auto* bar = new QMenuBar(this);
            QMenu* menu = bar->addMenu(tr("&Table"));
            for (const MenuItem& item : dialog_.menu()) {
                if (item.text.empty()) {
                    if (menu->title() != tr("&Window")) {
                        menu = bar->addMenu(tr("&Window"));
                    } else {
                        menu->addSeparator();
                    }
                    continue;
                }
                QAction* action = menu->addAction(qs(item.text));
                const int command = item.command;
                connect(action, &QAction::triggered, this,
                        [this, command] { deliver([&] { dialog_.onCommand(command); }); });
                menuActions_[command] = action;
            }
            frame.setMenuBar(bar);
        }
        for (const auto& [key, command] : dialog_.accelerators()) {
            auto* action = new QAction(this);
            action->setShortcut(QKeySequence(qs(key)));
            action->setShortcutContext(Qt::WindowShortcut);
            const int cmd = command;
            connect(action, &QAction::triggered, this, [this, cmd] { deliver([&] { dialog_.onCommand(cmd); }); });
            addAction(action);
            accelerators_[key] = action;
        }
    }

    QWidget* makeWidget(Control& control) {
        const int id = control.id();
        switch (control.kind()) {
            case ControlKind::PushButton: {
                auto* button = new QPushButton(qs(control.text()));
                button->setAutoDefault(false);
                button->setDefault(id == kIdOk);
                connect(button, &QPushButton::clicked, this, [this, id] { deliver([&] { dialog_.onCommand(id); }); });
                return button;
            }
            case ControlKind::CheckBox: {
                auto* box = new QCheckBox(qs(control.text()));
                auto* model = static_cast<CheckBox*>(&control);
                connect(box, &QCheckBox::clicked, this, [this, box, model, id] {
                    deliver([&] {
                        model->setChecked(box->isChecked());
                        dialog_.onCommand(id);
                    });
                });
                return box;
            }
            case ControlKind::RadioButton: {
                auto* radio = new QRadioButton(qs(control.text()));
                if (static_cast<RadioButton&>(control).groupStart() || group_ == nullptr) {
                    group_ = new QButtonGroup(client_);
                }
                group_->addButton(radio);
                connect(radio, &QRadioButton::clicked, this, [this, id] {
                    deliver([&] {
                        checkRadioInGroup(dialog_.controls(), id);
                        dialog_.onCommand(id);
                    });
                });
                return radio;
            }
            case ControlKind::EditBox: {
                auto* line = new QLineEdit;
                auto* model = static_cast<EditBox*>(&control);
                line->setReadOnly(model->readOnly());
                connect(line, &QLineEdit::textEdited, this, [this, model, id](const QString& text) {
                    deliver([&] {
                        model->setText(ss(text));
                        dialog_.onEditChange(id);
                    });
                });
                return line;
            }
            case ControlKind::StaticText:
                return new QLabel(qs(control.text()));
            case ControlKind::ListBox: {
                auto* list = new QListWidget;
                list->setSelectionMode(QAbstractItemView::SingleSelection);
                auto* model = static_cast<ItemControl*>(&control);
                connect(list, &QListWidget::currentRowChanged, this, [this, model] { userSelected(*model); });
                return list;
            }
            case ControlKind::ComboBox: {
                auto* combo = new QComboBox;
                auto* model = static_cast<ItemControl*>(&control);
                connect(combo, &QComboBox::activated, this, [this, model] { userSelected(*model); });
                return combo;
            }
            case ControlKind::Grid: {
                auto& grid = static_cast<GridControl&>(control);
                auto* view = new QTableView;
                auto* model = new GridModel(grid, *this);
                auto* delegate = new GridDelegate(view);
                model->setParent(view);
                view->setModel(model);
                view->setItemDelegate(delegate);
                view->setSelectionMode(QAbstractItemView::SingleSelection);
                view->setSelectionBehavior(QAbstractItemView::SelectItems);
                view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed);
                view->verticalHeader()->setVisible(false);
                // Rows as high as a line of text with a little air, not the style's default.
                const int rowHeight = view->fontMetrics().height() + 4;
                view->verticalHeader()->setMinimumSectionSize(rowHeight);
                view->verticalHeader()->setDefaultSectionSize(rowHeight);
                view->horizontalHeader()->setSectionsClickable(false);
                view->horizontalHeader()->setHighlightSections(false);
                view->setTabKeyNavigation(false);
                connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
                        [this, &grid, model](const QModelIndex& current) {
                            if (syncing_) return;
                            if (current.isValid()) {
                                grid.setFocusCell(current.row() + model->headerRows(), current.column());
                            } else {
                                grid.clearFocus();
                            }
                        });
                grids_[&grid] = GridView{view, model, delegate};
                return view;
            }
        }
        return new QWidget;
    }

    // A list or combo box whose current entry the user changed.
    void userSelected(ItemControl& control) {
        if (syncing_) return;
        QWidget* w = widget(control);
        int index = -1;
        if (auto* list = qobject_cast<QListWidget*>(w)) index = list->currentRow();
        if (auto* combo = qobject_cast<QComboBox*>(w)) index = combo->currentIndex();
        deliver([&] {
            control.setCurSel(index);
            dialog_.onSelChange(control.id());
        });
    }

    void buildControls() {
        for (QWidget* old : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete old;
        delete client_->layout();
        widgets_.clear();
        grids_.clear();
        built_.clear();
        group_ = nullptr;

        bool placed = false;
        for (const auto& control : dialog_.controls()) {
            if (control->rect().width > 0 || control->rect().height > 0) placed = true;
        }
        if (placed) {
            buildPlaced();
        } else {
            buildFromTemplate();
        }
        for (const auto& control : dialog_.controls()) built_.push_back(control.get());
    }

    // Dialogs that place their own controls: widgets go where the controls say,
    // and every resize is laid out by the dialog again.
    void buildPlaced() {
        for (const auto& control : dialog_.controls()) {
            QWidget* w = makeWidget(*control);
            w->setParent(client_);
            widgets_[control.get()] = w;
        }
        Rect window = dialog_.windowRect();
        int width = window.width;
        int height = window.height;
        if (width == 0 || height == 0) {
            for (const auto& control : dialog_.controls()) {
                const Rect& r = control->rect();
                width = std::max(width, r.x + r.width + 10);
                height = std::max(height, r.y + r.height + 10);
            }
        }
        client_->resized = [this](int cx, int cy) { deliver([&] { dialog_.onSize(cx, cy); }); };
        resize(width, height + menuHeight());
        setSizeGripEnabled(true);
        // Widened to the content once the widgets show their texts.
        fitPending_ = QSize(width, height);
    }

    int menuHeight() const {
        return layout() != nullptr && layout()->menuBar() != nullptr ? layout()->menuBar()->sizeHint().height() : 0;
    }

    // Grows the client area from the size the dialog chose to what its
    // content needs, within the screen.
    void fitToContent(QSize client) {
        QSize wanted = contentSize(client);
        if (const QScreen* display = screen()) {
            const QRect available = display->availableGeometry();
            wanted = wanted.boundedTo(QSize(available.width(), available.height() - menuHeight()));
        }
        resize(wanted.width(), wanted.height() + menuHeight());
    }

    // Dialogs without geometry: a conventional layout from the dialog's
    // template, or one column with the buttons along the bottom.
    void buildFromTemplate() {
        const DialogTemplate* found = findDialogTemplate(dialog_.resourceId());
        DialogTemplate plan = found != nullptr ? *found : DialogTemplate{};
        std::set<const Control*> done;
        auto* outer = new QVBoxLayout(client_);
        auto* columns = new QHBoxLayout;
        outer->addLayout(columns, 1);

        // A static text right before a list, combo or edit box is its label.
        auto labelOf = [&](const Control& control) -> Control* {
            const auto& controls = dialog_.controls();
            for (std::size_t i = 1; i < controls.size(); ++i) {
                if (controls[i].get() != &control) continue;
                Control* before = controls[i - 1].get();
                return before->kind() == ControlKind::StaticText ? before : nullptr;
            }
            return nullptr;
        };
        auto add = [&](QBoxLayout& into, Control* control) {
            if (control == nullptr || done.count(control) != 0) return;
            const ControlKind kind = control->kind();
            if (kind == ControlKind::ListBox || kind == ControlKind::ComboBox || kind == ControlKind::EditBox ||
                kind == ControlKind::Grid) {
                if (Control* label = labelOf(*control); label != nullptr && done.count(label) == 0) {
                    QWidget* w = makeWidget(*label);
                    widgets_[label] = w;
                    done.insert(label);
                    into.addWidget(w);
                }
            }
            QWidget* w = makeWidget(*control);
            widgets_[control] = w;
            done.insert(control);
            const bool tall = kind == ControlKind::ListBox || kind == ControlKind::Grid;
            into.addWidget(w, tall ? 1 : 0);
            if (Control* label = labelOf(*control); label != nullptr && widgets_.count(label) != 0) {
                if (auto* text = qobject_cast<QLabel*>(widgets_[label])) text->setBuddy(w);
            }
        };

        for (const std::vector<int>& column : plan.columns) {
            auto* box = new QVBoxLayout;
            bool buttonsOnly = true;
            for (const int id : column) {
                Control* c = dialog_.find(id);
                if (c != nullptr && c->kind() != ControlKind::PushButton) buttonsOnly = false;
            }
            if (buttonsOnly) box->addStretch(1);
            for (const int id : column) add(*box, dialog_.find(id));
            if (buttonsOnly) box->addStretch(1);
            columns->addLayout(box, buttonsOnly ? 0 : 1);
        }
        auto* rest = new QVBoxLayout;
        for (const int id : plan.below) add(*rest, dialog_.find(id));
        std::vector<Control*> buttons;
        for (const int id : plan.buttons) {
            if (Control* c = dialog_.find(id)) buttons.push_back(c);
        }
        for (const auto& owned : dialog_.controls()) {
            Control* c = owned.get();
            if (done.count(c) != 0 || std::find(buttons.begin(), buttons.end(), c) != buttons.end()) continue;
            if (c->kind() == ControlKind::PushButton && found == nullptr) {
                buttons.push_back(c);
            } else {
                add(plan.columns.empty() ? *static_cast<QBoxLayout*>(columns) : *rest, c);
            }
        }
        if (plan.columns.empty()) columns->setDirection(QBoxLayout::TopToBottom);
        outer->addLayout(rest);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        for (Control* c : buttons) add(*row, c);
        outer->addLayout(row);
        // Tab order follows the layout, which is the order the widgets were made in.
        QWidget* previous = nullptr;
        for (QWidget* w : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (previous != nullptr) setTabOrder(previous, w);
            previous = w;
        }
    }

    // Makes every column as wide as its heading and the cells it shows, and at
    // least as wide as a width the dialog set (a text width, to which the
    // cell's margins are added).
    void fitColumns(const GridControl& grid, GridView& view) {
        view.fittedRedraws = grid.redrawCount();
        QTableView& table = *view.view;
        const int margins = 2 * (table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1) +
                            (table.showGrid() ? 1 : 0);
        for (int c = 0; c < view.model->columnCount(); ++c) {
            // The hint is protected in QTableView but public in its base.
            const int cells = static_cast<QAbstractItemView&>(table).sizeHintForColumn(c);
            int width = std::max(cells, table.horizontalHeader()->sectionSizeHint(c));
            if (grid.columnWidth(c) > 0) width = std::max(width, grid.columnWidth(c) + margins);
            table.setColumnWidth(c, width);
        }
    }

    // The client size at which every grid shows all its columns (and as many
    // rows as it has) and every button row has its margins; never smaller
    // than `client`.
    QSize contentSize(QSize client) const {
        int buttonsLeft = INT_MAX;
        int buttonsRight = INT_MIN;
        for (const auto& owned : dialog_.controls()) {
            const Control& control = *owned;
            const Rect& r = control.rect();
            if (control.kind() == ControlKind::PushButton && r.width > 0) {
                buttonsLeft = std::min(buttonsLeft, r.x);
                buttonsRight = std::max(buttonsRight, r.x + r.width);
            }
            if (control.kind() != ControlKind::Grid) continue;
            const auto found = grids_.find(static_cast<const GridControl*>(&control));
            if (found == grids_.end()) continue;
            const QTableView& table = *found->second.view;
            const int frame = 2 * table.frameWidth();
            const int scrollBar = table.verticalScrollBar()->sizeHint().width();
            const int width = table.horizontalHeader()->length() + frame + scrollBar;
            const int height = table.horizontalHeader()->sizeHint().height() + table.verticalHeader()->length() +
                               frame + table.horizontalScrollBar()->sizeHint().height();
            client.setWidth(std::max(client.width(), client.width() + width - r.width));
            client.setHeight(std::max(client.height(), client.height() + height - r.height));
        }
        if (buttonsLeft < buttonsRight) client.setWidth(std::max(client.width(), buttonsRight - buttonsLeft + 20));
        return client;
    }

    void syncControl(Control& control) {
        QWidget* w = widget(control);
        if (w == nullptr) return;
        w->setEnabled(control.enabled());
        w->setHidden(!control.visible());
        const QString text = qs(control.text());
        switch (control.kind()) {
            case ControlKind::PushButton:
                if (static_cast<QPushButton*>(w)->text() != text) static_cast<QPushButton*>(w)->setText(text);
                break;
            case ControlKind::CheckBox:
                static_cast<QCheckBox*>(w)->setText(text);
                static_cast<QCheckBox*>(w)->setChecked(static_cast<CheckBox&>(control).checked());
                break;
            case ControlKind::RadioButton:
                static_cast<QRadioButton*>(w)->setText(text);
                static_cast<QRadioButton*>(w)->setChecked(static_cast<RadioButton&>(control).checked());
                break;
            case ControlKind::EditBox: {
                auto* line = static_cast<QLineEdit*>(w);
                if (line->text() != text) line->setText(text);
                line->setReadOnly(static_cast<EditBox&>(control).readOnly());
                break;
            }
            case ControlKind::StaticText:
                static_cast<QLabel*>(w)->setText(text);
                break;
            case ControlKind::ListBox: {
                auto* list = static_cast<QListWidget*>(w);
                auto& items = static_cast<ItemControl&>(control);
                if (!sameItems(
                        items, [&](int i) { return list->item(i)->text(); }, list->count())) {
                    list->clear();
                    for (const std::string& item : items.items()) list->addItem(qs(item));
                }
                list->setCurrentRow(items.curSel());
                break;
            }
            case ControlKind::ComboBox: {
                auto* combo = static_cast<QComboBox*>(w);
                auto& items = static_cast<ItemControl&>(control);
                if (!sameItems(
                        items, [&](int i) { return combo->itemText(i); }, combo->count())) {
                    combo->clear();
                    for (const std::string& item : items.items()) combo->addItem(qs(item));
                }
                combo->setCurrentIndex(items.curSel());
                break;
            }
            case ControlKind::Grid: {
                auto& grid = static_cast<GridControl&>(control);
                GridView& view = grids_[&grid];
                const int rows = view.model->rowCount();
                const int columns = view.model->columnCount();
                view.model->refresh();
                // After a fill, a sort or a delete (the dialog redraws) and whenever the shape changed.
                if (view.fittedRedraws != grid.redrawCount() || rows != view.model->rowCount() ||
                    columns != view.model->columnCount()) {
                    fitColumns(grid, view);
                }
                const std::optional<CellPosition> focus = grid.focusCell();
                const int header = view.model->headerRows();
                if (focus && focus->row >= header) {
                    view.view->setCurrentIndex(view.model->index(focus->row - header, focus->column));
                } else {
                    view.view->setCurrentIndex({});
                }
                break;
            }
        }
        const Rect& r = control.rect();
        if (w->parentWidget() == client_ && client_->layout() == nullptr) w->setGeometry(r.x, r.y, r.width, r.height);
    }

    template <typename TextAt>
    static bool sameItems(const ItemControl& items, TextAt textAt, int count) {
        if (count != items.count()) return false;
        for (int i = 0; i < count; ++i) {
            if (textAt(i) != qs(items.itemText(i))) return false;
        }
        return true;
    }

    Dialog& dialog_;
    ClientArea* client_ = nullptr;
    QEventLoop* loop_ = nullptr;
    QButtonGroup* group_ = nullptr;
    QSize fitPending_;
    bool syncing_ = false;
    std::map<const Control*, QWidget*> widgets_;
    std::map<const GridControl*, GridView> grids_;
    std::vector<const Control*> built_;
    std::map<int, QAction*> menuActions_;
    std::map<std::string, QAction*> accelerators_;
};

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    const int row = index.row() + headerRows();
    const int column = index.column();
    const std::string text = ss(value.toString());
    // The grid is brought in line after the editor has closed, not inside its commit.
    grid_.setFocusCell(row, column);
    grid_.setItemText(row, column, text);
    QtDialogWindow* window = &window_;
    const int id = grid_.id();
    QTimer::singleShot(0, window, [window, id, row, column] { window->gridEdited(id, row, column); });
    return true;
}

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// A connection to the X server held from the check until Qt has its own: an
// X server without other clients resets when its last client leaves, and
// refuses connections while it does.
xcb_connection_t* heldConnection = nullptr;

void releaseHeldConnection() {
    if (heldConnection != nullptr) xcb_disconnect(heldConnection);
    heldConnection = nullptr;
}

// Whether the X server DISPLAY names accepts a connection; a connection that
// succeeds is held.
bool xServerAnswers() {
    releaseHeldConnection();
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    heldConnection = connection;
    return true;
}

// Whether a compositor listens on the Wayland socket `name`: a path, or a
// socket name in XDG_RUNTIME_DIR.
bool waylandAnswers(const std::string& name) {
    std::string path = name;
    if (path.front() != '/') {
        const std::string runtime = environment("XDG_RUNTIME_DIR");
        if (runtime.empty()) return false;
        path = runtime + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

int probeChannel = -1;

// In the probing child: the first line of each of Qt's messages goes to the parent.
void toProbeChannel(QtMsgType, const QMessageLogContext&, const QString& message) {
    QByteArray line = message.toLocal8Bit();
    const qsizetype end = line.indexOf('\n');
    if (end >= 0) line.truncate(end);
    line.append('\n');
    const auto size = static_cast<std::size_t>(line.size());
    [[maybe_unused]] const ssize_t written = ::write(probeChannel, line.constData(), size);
}

constexpr int kProbeSeconds = 20;

// Starts Qt's platform integration in a child process, since Qt aborts a
// process in which it cannot start. True when it started; otherwise `said`
// holds the first thing Qt said, or what became of the child.
bool qtStartsInChild(std::string& said) {
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        said = std::string("cannot try it: ") + std::strerror(errno);
        return false;
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        said = std::string("cannot try it: ") + std::strerror(errno);
        ::close(channel[0]);
        ::close(channel[1]);
        return false;
    }
    if (child == 0) {
        // Nothing of the child reaches the protocol or the terminal.
        ::close(channel[0]);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        probeChannel = channel[1];
        qInstallMessageHandler(toProbeChannel);
        int argc = 1;
        char name[] = "setcalc";
        char* argv[] = {name, nullptr};
        const QGuiApplication app(argc, argv);
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string heard;
    bool timedOut = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kProbeSeconds);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd wait{channel[0], POLLIN, 0};
        const int ready = left > 0 ? ::poll(&wait, 1, static_cast<int>(left)) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) timedOut = true;
        if (ready <= 0) break;
        char buffer[512];
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (heard.size() < 4096) heard.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    if (timedOut) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    const std::size_t newline = heard.find('\n');
    said = heard.substr(0, newline);
    if (timedOut) {
        said = "no answer within " + std::to_string(kProbeSeconds) + " seconds";
    } else if (said.empty() && WIFSIGNALED(status)) {
        said = std::string("it ended with signal ") + std::to_string(WTERMSIG(status));
    } else if (said.empty()) {
        said = "it ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return false;
}

QtToolkit* liveToolkit = nullptr;

}  // namespace

bool QtToolkit::platformAvailable(std::string& reason) {
    const std::string platform = environment("QT_QPA_PLATFORM");
    const std::string display = environment("DISPLAY");
    const std::string wayland = environment("WAYLAND_DISPLAY");
    // The displays a user names get a plain reason and cost no child; with
    // a platform list ("xcb;wayland") Qt would go on to the next, so the
    // child tries it.
    const bool onlyX = platform == "xcb" || platform.rfind("xcb:", 0) == 0 || (platform.empty() && wayland.empty());
    if (!display.empty() && !xServerAnswers() && onlyX) {
        reason = "cannot open display \"" + display + "\"";
        return false;
    }
    const bool onlyWayland = platform.empty()
                                 ? display.empty()
                                 : platform.rfind("wayland", 0) == 0 && platform.find(';') == std::string::npos;
    if (!wayland.empty() && onlyWayland && !waylandAnswers(wayland)) {
        releaseHeldConnection();
        reason = "cannot connect to Wayland display \"" + wayland + "\"";
        return false;
    }
    std::string said;
    if (qtStartsInChild(said)) return true;
    releaseHeldConnection();
    reason = "Qt cannot start";
    if (!platform.empty()) reason += " with QT_QPA_PLATFORM=\"" + platform + "\"";
    reason += ": " + said;
    return false;
}

class QtToolkit::ModalScope {
public:
    explicit ModalScope(QtToolkit& toolkit) : toolkit_(toolkit) { ++toolkit_.modalDepth_; }
    ~ModalScope() { --toolkit_.modalDepth_; }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    QtToolkit& toolkit_;
};

QtToolkit::QtToolkit(ScriptRunner* script, std::ostream& diagnostics) : script_(script), diagnostics_(diagnostics) {
    static char name[] = "setcalc";
    argv_[0] = name;
    argv_[1] = nullptr;
    qInstallMessageHandler(toStandardError);
    app_ = std::make_unique<QApplication>(argc_, argv_);
    releaseHeldConnection();
    QApplication::setQuitOnLastWindowClosed(false);
    liveToolkit = this;
    // Registered after Qt's start-up, so that it runs before the exit handlers Qt registered there.
    static const bool watching = std::atexit(&QtToolkit::atExit) == 0;
    if (!watching) diagnostics_ << "setcalc: cannot watch for the loss of the display\n";
}

QtToolkit::~QtToolkit() {
    liveToolkit = nullptr;
    app_.reset();
}

void QtToolkit::atExit() {
    QtToolkit* toolkit = liveToolkit;
    if (toolkit == nullptr || toolkit->modalDepth_ == 0) return;
    // Qt calls exit() when its connection to the display breaks. The command
    // under the open dialog never gets to reply, so its cancel reply is
    // written for it, after whatever it wrote before.
    toolkit->diagnostics_ << "setcalc: the display went away while ";
    if (toolkit->dialogs_.empty()) {
        toolkit->diagnostics_ << "a dialog";
    } else {
        const Dialog& dialog = *toolkit->dialogs_.back();
        toolkit->diagnostics_ << "dialog " << dialog.resourceId() << " \"" << dialog.caption() << "\"";
    }
    toolkit->diagnostics_ << " was open; it counts as cancelled and setcalc ends\n";
    toolkit->diagnostics_.flush();
    if (toolkit->replies_ != nullptr) {
        *toolkit->replies_ << toolkit->cancelReply();
        toolkit->replies_->flush();
    }
    // Nothing more may run: Qt's objects still refer to the lost display.
    std::_Exit(1);
}

QWidget* QtToolkit::topWindow() const { return open_.empty() ? nullptr : open_.back(); }

namespace {

// The rectangle of `window` on the screen, in X's pixels; nothing when it
// does not exist.
std::optional<QRect> windowArea(xcb_connection_t* connection, xcb_window_t window) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), &error);
    std::free(error);
    error = nullptr;
    std::optional<QRect> area;
    if (geometry != nullptr) {
        xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, geometry->root, 0, 0), &error);
        std::free(error);
        if (origin != nullptr) area = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        std::free(origin);
        std::free(geometry);
    }
    return area;
}

// A top-level window of another program, as the dialogs are tied to it.
struct ForeignWindow {
    xcb_window_t id = XCB_WINDOW_NONE;
    QRect area;  // on the screen, in X's pixels
};

// The parent of `window` (XCB_WINDOW_NONE when it does not exist), and the
// root in `root`.
xcb_window_t parentOf(xcb_connection_t* connection, xcb_window_t window, xcb_window_t& root) {
    xcb_generic_error_t* error = nullptr;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), &error);
    std::free(error);
    if (tree == nullptr) return XCB_WINDOW_NONE;
    root = tree->root;
    const xcb_window_t parent = tree->parent;
    std::free(tree);
    return parent;
}

bool hasProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), &error);
    std::free(error);
    const bool found = reply != nullptr && reply->type != XCB_ATOM_NONE;
    std::free(reply);
    return found;
}

// The client top-level window that holds `window` (any window of it: Tk's
// inner window, its wrapper, or a window manager's frame around it), as
// ICCCM's WM_TRANSIENT_FOR must name it: the window with WM_STATE in the
// branch under the root, or that branch's top without a window manager.
// Nothing when `window` does not exist. Asked on a connection of its own,
// whose errors (a window gone) come back here rather than to Qt's log.
std::optional<ForeignWindow> foreignTopLevel(unsigned long id) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    std::optional<ForeignWindow> found;
    if (xcb_connection_has_error(connection) == 0) {
        xcb_window_t root = XCB_WINDOW_NONE;
        xcb_window_t top = static_cast<xcb_window_t>(id);
        xcb_window_t parent = parentOf(connection, top, root);
        // Up to the child of the root; a bound, since the tree is another program's.
        for (int depth = 0; parent != XCB_WINDOW_NONE && parent != root && depth < 64; ++depth) {
            top = parent;
            parent = parentOf(connection, top, root);
        }
        xcb_window_t window = parent == XCB_WINDOW_NONE ? static_cast<xcb_window_t>(XCB_WINDOW_NONE) : top;
        xcb_generic_error_t* error = nullptr;
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, 8, "WM_STATE"), &error);
        std::free(error);
        const xcb_atom_t wmState = atom != nullptr ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(atom);
        if (window != XCB_WINDOW_NONE && wmState != XCB_ATOM_NONE && !hasProperty(connection, window, wmState)) {
            // A window manager's frame: the client is a window below it
            // with WM_STATE, searched breadth first a few levels down.
            std::vector<xcb_window_t> level{window};
            xcb_window_t client = XCB_WINDOW_NONE;
            for (int depth = 0; depth < 4 && client == XCB_WINDOW_NONE && !level.empty(); ++depth) {
                std::vector<xcb_window_t> next;
                for (const xcb_window_t w : level) {
                    xcb_query_tree_reply_t* tree =
                        xcb_query_tree_reply(connection, xcb_query_tree(connection, w), &error);
                    std::free(error);
                    error = nullptr;
                    if (tree == nullptr) continue;
                    const xcb_window_t* children = xcb_query_tree_children(tree);
                    for (int i = 0; i < xcb_query_tree_children_length(tree) && client == XCB_WINDOW_NONE; ++i) {
                        if (hasProperty(connection, children[i], wmState)) client = children[i];
                        next.push_back(children[i]);
                    }
                    std::free(tree);
                }
                level = std::move(next);
            }
            if (client != XCB_WINDOW_NONE) window = client;
        }
        if (window != XCB_WINDOW_NONE) {
            std::optional<QRect> area = windowArea(connection, window);
            if (area) found = ForeignWindow{window, *area};
        }
    }
    xcb_disconnect(connection);
    return found;
}

}  // namespace

QtToolkit::ParentTie QtToolkit::tieToParent(QWidget& window) {
    ParentTie tie;
    if (parentWindow_ == 0 || window.parentWidget() != nullptr) return tie;
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", parentWindow_);
    // The id is X's: on another platform Qt has no window to tie to.
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        if (!parentGoneTold_)
            diagnostics_ << "setcalc: --parent-window " << id << ": the dialogs are not on X11; they open untied\n";
        parentGoneTold_ = true;
        return tie;
    }
    const std::optional<ForeignWindow> parent = foreignTopLevel(parentWindow_);
    if (!parent) {
        diagnostics_ << "setcalc: the parent window " << id << " does not exist (any more); the dialog opens untied\n";
        return tie;
    }
    tie.window.reset(QWindow::fromWinId(static_cast<WId>(parent->id)));
    if (tie.window == nullptr) return tie;
    // Qt's own pixels: X's divided by the screen's scale.
    const qreal ratio = window.devicePixelRatioF() > 0 ? window.devicePixelRatioF() : 1.0;
    const QRect& area = parent->area;
    tie.area = QRect(qRound(area.x() / ratio), qRound(area.y() / ratio), qRound(area.width() / ratio),
                     qRound(area.height() / ratio));
    // The native window exists from here on; show() names the parent in its
    // WM_TRANSIENT_FOR, and a modal window gets _NET_WM_STATE_MODAL with it.
    window.winId();
    if (QWindow* handle = window.windowHandle()) handle->setTransientParent(tie.window.get());
    return tie;
}

void QtToolkit::centreOnParent(QWidget& window, const ParentTie& tie) {
    if (tie.window == nullptr) return;
    const QRect frame = window.frameGeometry();
    window.move(tie.area.x() + (tie.area.width() - frame.width()) / 2,
                tie.area.y() + (tie.area.height() - frame.height()) / 2);
}

DialogResult QtToolkit::runModal(Dialog& dialog) {
    if (script_ != nullptr && !script_->opening(dialog)) return DialogResult::Cancel;
    const ModalScope modal(*this);
    dialog.attach(*this);
    dialog.onInitDialog();
    QtDialogWindow window(dialog, topWindow());
    const ParentTie tie = tieToParent(window);
    open_.push_back(&window);
    dialogs_.push_back(&dialog);
    if (!dialog.ended()) {
        // Placed before it shows, then again with its frame.
        centreOnParent(window, tie);
        window.show();
        centreOnParent(window, tie);
        window.keepOnScreen();
        window.raise();
        window.activateWindow();
        QApplication::processEvents();
    }
    if (script_ != nullptr) {
        screenshot(window, std::to_string(dialog.resourceId()) + "-open");
        while (!dialog.ended()) {
            script_->step(dialog, window);
            window.sync();
            QApplication::processEvents();
            screenshot(window, std::to_string(dialog.resourceId()) + "-step");
        }
    } else if (!dialog.ended()) {
        QEventLoop loop;
        window.setLoop(&loop);
        loop.exec(QEventLoop::DialogExec);
        window.setLoop(nullptr);
    }
    window.hide();
    open_.pop_back();
    dialogs_.pop_back();
    QApplication::processEvents();
    return dialog.result();
}

void QtToolkit::messageBox(const std::string& text) {
    const ModalScope modal(*this);
    diagnostics_ << "message: " << text << "\n";
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("setcalc"), qs(text), QMessageBox::Ok, topWindow());
    const ParentTie tie = tieToParent(box);
    if (script_ == nullptr) {
        // Placed once shown, when the box has its size.
        QTimer::singleShot(0, &box, [&box, &tie] { centreOnParent(box, tie); });
        box.exec();
        return;
    }
    // A script acknowledges the message at once.
    box.show();
    centreOnParent(box, tie);
    QApplication::processEvents();
    screenshot(box, "message");
    box.accept();
}

std::optional<std::string> QtToolkit::saveFileDialog(const FileDialogOptions& options) {
    const ModalScope modal(*this);
    QFileDialog files(topWindow(), QStringLiteral("Save As"));
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.setOption(QFileDialog::DontUseNativeDialog);
    if (!options.overwritePrompt) files.setOption(QFileDialog::DontConfirmOverwrite);
    // No default suffix here: Qt would add it to every name, also to an existing file's.
    // "Description|pattern|..." pairs become Qt's "Description (pattern)" filters.
    QStringList filters;
    const QStringList parts = qs(options.filter).split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        filters << (parts[i].contains(QLatin1Char('(')) ? parts[i] : parts[i] + " (" + parts[i + 1] + ")");
    }
    if (!filters.isEmpty()) files.setNameFilters(filters);
    files.setDirectory(QDir::current());
    const ParentTie tie = tieToParent(files);

    if (script_ == nullptr) {
        QTimer::singleShot(0, &files, [&files, &tie] { centreOnParent(files, tie); });
        if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty()) return std::nullopt;
        return withDefaultExtension(ss(files.selectedFiles().front()), options.defaultExtension);
    }
    const std::optional<std::string> answer = script_->fileAnswer();
    files.show();
    centreOnParent(files, tie);
    QApplication::processEvents();
    if (!answer) {
        files.reject();
        return std::nullopt;
    }
    const std::string path = withDefaultExtension(*answer, options.defaultExtension);
    files.selectFile(QDir::current().absoluteFilePath(qs(path)));
    screenshot(files, "file");
    static_cast<QDialog&>(files).accept();
    QApplication::processEvents();
    // The path as the script wrote it, as the headless backend returns it: the
    // dialog would make it absolute, and a script must give the same output on both.
    files.hide();
    return path;
}

Size QtToolkit::textExtent(const std::string& text) const {
    const QFontMetrics metrics(QApplication::font());
    return {metrics.horizontalAdvance(qs(text)), metrics.height()};
}

Size QtToolkit::buttonSize(const std::string& text) const {
    const QPushButton button(qs(text));
    const QSize hint = button.sizeHint();
    return {hint.width(), hint.height()};
}

Size QtToolkit::baseUnits() const {
    // The average width of the Latin letters and the font's height.
    const QFontMetrics metrics(QApplication::font());
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return {(metrics.horizontalAdvance(letters) / 26 + 1) / 2, metrics.height()};
}

int QtToolkit::maximizedHeight() const {
    const QScreen* screen = QApplication::primaryScreen();
    return screen == nullptr ? Toolkit::maximizedHeight() : screen->availableGeometry().height();
}

void QtToolkit::screenshot(QWidget& window, const std::string& what) {
    if (screenshots_.empty()) return;
    QApplication::processEvents();
    char name[32];
    std::snprintf(name, sizeof name, "%03d-", ++shot_);
    const QString path = QDir(qs(screenshots_)).filePath(qs(name + what) + ".png");
    if (!window.grab().save(path)) diagnostics_ << "setcalc: cannot write " << ss(path) << "\n";
}

}  // namespace setcalc::ui
