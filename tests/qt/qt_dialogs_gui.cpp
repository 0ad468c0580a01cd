// The Qt dialogs driven with real key and mouse events (QTest), the way a user
// works them, under a virtual display: typing into the truth table editor's
// grid, its accelerators, a nested dialog, and the layout on a resize.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>

#include "analysis/truth_table.h"
#include "analysis/truth_table_dialog.h"
#include "core/line_reader.h"
#include "ui/qt/qt_toolkit.h"

namespace setcalc {
namespace {

ui::QtToolkit* toolkit = nullptr;

// Conditions A, B and outcome Y: configuration A*B has 6 cases (5 with Y),
// A*~B 3 cases (2 with Y), ~A*B 1 case (with Y), ~A*~B none.
DataSet exampleData() {
    DataSet data;
    std::istringstream in(
        "data\nA,B,Y\n1,1,1\n1,1,1\n1,1,1\n1,1,1\n1,1,1\n1,1,0\n1,0,1\n1,0,1\n1,0,0\n0,1,1\nENDOFDATA\n");
    LineReader reader(in);
    std::ostringstream diagnostics;
    data.read(reader, diagnostics);
    data.chooseOutcome("Y");
    data.chooseConditions({"A", "B"});
    buildTruthTable(data);
    return data;
}

QWidget* openWindow(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == title) return w;
    }
    return nullptr;
}

// Runs `steps` once the window titled `title` is shown (inside its modal loop).
void whenOpen(const QString& title, std::function<void(QWidget&)> steps) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, title, steps] {
        QWidget* w = openWindow(title);
        if (w == nullptr) return;
        poll->stop();
        poll->deleteLater();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w)) ADD_FAILURE() << "window \"" << title.toStdString() << "\" never became active";
        steps(*w);
    });
    poll->start();
}

QPushButton* buttonNamed(QWidget& window, const QString& text) {
    for (QPushButton* b : window.findChildren<QPushButton*>()) {
        if (b->text() == text) return b;
    }
    return nullptr;
}

// The open in-place editor of the grid.
QWidget* editorOf(QTableView& view) {
    for (QLineEdit* line : view.findChildren<QLineEdit*>()) {
        if (line->isVisible()) return line;
    }
    ADD_FAILURE() << "no cell editor is open";
    return &view;
}

// Clicks the cell (row, column) of the grid, counting the header as row 0.
void clickCell(QTableView& view, int row, int column) {
    const QRect cell = view.visualRect(view.model()->index(row - 1, column));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
}

TEST(QtTruthTableEditor, TypedCodesDeleteKeyAndSpecifyAnalysis) {
    DataSet data = exampleData();
    TruthTableDialog dialog(data);
    const int outcome = dialog.outcomeColumn();
    whenOpen("Edit Truth Table", [&](QWidget& window) {
        auto* view = window.findChild<QTableView*>();
        ASSERT_NE(view, nullptr);
        // Rows: 6 cases, 3 cases, 1 case, none. Type the codes of the first two.
        clickCell(*view, 1, outcome);
        QTest::keyClicks(view, "1");
        QTest::keyClick(editorOf(*view), Qt::Key_Return);
        QTest::qWait(50);
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClicks(view, "0");
        QTest::keyClick(editorOf(*view), Qt::Key_Return);
        QTest::qWait(50);
        // Delete removes the focus row (3 cases).
        QTest::keyClick(view, Qt::Key_Delete);
        QTest::qWait(50);
        QTest::mouseClick(buttonNamed(window, "Specify Analysis"), Qt::LeftButton);
    });
    ASSERT_EQ(dialog.doModal(*toolkit), ui::DialogResult::Ok);
    const ui::GridControl& grid = dialog.table();
    ASSERT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.itemText(1, dialog.numberColumn()), "6");
    EXPECT_EQ(grid.itemText(1, outcome), "1");
    EXPECT_EQ(grid.itemText(2, dialog.numberColumn()), "1");
    EXPECT_EQ(grid.itemText(2, outcome), "");
    EXPECT_EQ(grid.itemText(3, dialog.numberColumn()), "0");
    // Smallest count 0; the only row coded 1 has raw consistency 5/6.
    EXPECT_EQ(dialog.frequencyCutoff(), 0.0);
    EXPECT_NEAR(dialog.consistencyCutoff(), 0.833333, 1e-9);
    EXPECT_FALSE(dialog.standardAnalyses());
}

TEST(QtTruthTableEditor, CtrlDOpensDeleteAndCodeAndEscapeCancels) {
    DataSet data = exampleData();
    TruthTableDialog dialog(data);
    whenOpen("Edit Truth Table", [&](QWidget& window) {
        auto* view = window.findChild<QTableView*>();
        ASSERT_NE(view, nullptr);
        view->setFocus();
        // Enter takes the offered thresholds 1 and 0.8 in the nested dialog.
        whenOpen("Delete and Code", [](QWidget& codeWindow) {
            auto* number = codeWindow.findChild<QLineEdit*>();
            ASSERT_NE(number, nullptr);
            EXPECT_EQ(number->text(), "1");
            QTest::keyClick(number, Qt::Key_Return);
        });
        QTest::keyClick(view, Qt::Key_D, Qt::ControlModifier);
        QTest::qWait(50);
        // The rows now run by raw consistency, highest first: 1, 5/6, 2/3.
        EXPECT_EQ(view->model()->index(0, dialog.rawColumn()).data().toString(), "1.000000");
        QTest::keyClick(view, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.doModal(*toolkit), ui::DialogResult::Cancel);
    const ui::GridControl& grid = dialog.table();
    ASSERT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.itemText(1, dialog.outcomeColumn()), "1");
    EXPECT_EQ(grid.itemText(2, dialog.outcomeColumn()), "1");
    EXPECT_EQ(grid.itemText(3, dialog.outcomeColumn()), "0");
    EXPECT_EQ(grid.itemText(3, dialog.numberColumn()), "3");
}

TEST(QtTruthTableEditor, ResizingPlacesTheGridAboveTheButtons) {
    DataSet data = exampleData();
    TruthTableDialog dialog(data);
    QRect gridArea;
    QSize client;
    QRect specify;
    whenOpen("Edit Truth Table", [&](QWidget& window) {
        window.resize(900, 700);
        QTest::qWait(100);
        auto* view = window.findChild<QTableView*>();
        ASSERT_NE(view, nullptr);
        gridArea = view->geometry();
        client = view->parentWidget()->size();
        specify = buttonNamed(window, "Specify Analysis")->geometry();
        QTest::mouseClick(buttonNamed(window, "Cancel"), Qt::LeftButton);
    });
    dialog.doModal(*toolkit);
    const ui::Size units = toolkit->baseUnits();
    const int buttonHeight = units.height * 14 / 8;
    const int buttonWidth = units.width * 50 / 4;
    // 10-pixel side margins, the grid from the top to 9 pixels above the
    // buttons, which stand 10 pixels above the bottom edge, three centred.
    EXPECT_EQ(gridArea, QRect(10, 0, client.width() - 20, client.height() - buttonHeight - 19));
    const int total = 3 * buttonWidth + 20;
    EXPECT_EQ(specify, QRect(client.width() / 2 - total / 2, client.height() - buttonHeight - 10, buttonWidth, buttonHeight));
}

}  // namespace
}  // namespace setcalc

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        std::cerr << "SKIP: no display (run under scripts/with-xvfb.sh)\n";
        return 77;
    }
    testing::InitGoogleTest(&argc, argv);
    auto owned = std::make_unique<setcalc::ui::QtToolkit>(nullptr, std::cerr);
    setcalc::toolkit = owned.get();
    const int status = RUN_ALL_TESTS();
    setcalc::toolkit = nullptr;
    owned.reset();
    return status;
}
