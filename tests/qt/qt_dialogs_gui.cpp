// The Qt dialogs driven with real key and mouse events (QTest), the way a user
// works them, under a virtual display: typing into the truth table editor's
// grid, its accelerators, a nested dialog, and the layout on a resize; and
// the measured widgets: labels whole, columns as wide as their cells, rows of
// about a text line, windows within the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>

#include "analysis/intermediate_solution_dialog.h"
#include "analysis/truth_table.h"
#include "analysis/truth_table_dialog.h"
#include "core/line_reader.h"
#include "relations/sub_super_solution_dialog.h"
#include "relations/subset_superset.h"
#include "selection/variables_dialogs.h"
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
        if (!QTest::qWaitForWindowActive(w))
            ADD_FAILURE() << "window \"" << title.toStdString() << "\" never became active";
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
    // 50 x 14 dialog units, or what the widest label needs.
    int buttonWidth = units.width * 50 / 4;
    int buttonHeight = units.height * 14 / 8;
    for (const char* text : {"Specify Analysis", "Cancel", "Standard Analyses"}) {
        buttonWidth = std::max(buttonWidth, toolkit->buttonSize(text).width);
        buttonHeight = std::max(buttonHeight, toolkit->buttonSize(text).height);
    }
    // 10-pixel side margins, the grid from the top to 9 pixels above the
    // buttons, which stand 10 pixels above the bottom edge, three centred.
    EXPECT_EQ(gridArea, QRect(10, 0, client.width() - 20, client.height() - buttonHeight - 19));
    const int total = 3 * buttonWidth + 20;
    EXPECT_EQ(specify,
              QRect(client.width() / 2 - total / 2, client.height() - buttonHeight - 10, buttonWidth, buttonHeight));
}

// A data set whose condition names are long: A, B, C of exampleData with
// names of about 20 letters, and 1 + `extra` more conditions after them.
DataSet longNameData(int extra) {
    std::string header = "LONGCONDITIONALPHA,LONGCONDITIONBRAVO,LONGCONDITIONCHARLIE";
    for (int i = 0; i < extra; ++i) header += ",MORECONDITIONNUMBER" + std::to_string(i);
    header += ",OUTCOMEWITHALONGNAME";
    std::string text = "data\n" + header + "\n";
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 3 + extra + 1; ++c) text += (c > 0 ? "," : "") + std::to_string((r >> (c % 4)) & 1);
        text += "\n";
    }
    DataSet data;
    std::istringstream in(text + "ENDOFDATA\n");
    LineReader reader(in);
    std::ostringstream diagnostics;
    data.read(reader, diagnostics);
    return data;
}

// The text a button, label, check box or radio button shows lies within the
// part of the widget its style draws text into.
void expectLabelsWhole(QWidget& window) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (!button->isVisible() || button->text().isEmpty()) continue;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int text = button->fontMetrics().horizontalAdvance(button->text());
        EXPECT_LE(text, contents.width()) << "button \"" << button->text().toStdString() << "\"";
        EXPECT_GE(button->height(), button->fontMetrics().height()) << button->text().toStdString();
    }
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << "label \"" << label->text().toStdString() << "\"";
    }
    for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
        if (!box->isVisible() || box->text().isEmpty()) continue;
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), contents.width())
            << "check box \"" << box->text().toStdString() << "\"";
    }
}

// Every column as wide as its heading and every cell it shows; rows of about
// one text line.
void expectGridFits(QTableView& view) {
    const QFontMetrics cells(view.font());
    const int textMargin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const QHeaderView& header = *view.horizontalHeader();
    const QFontMetrics headings(header.font());
    const int headerMargin = view.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    QAbstractItemModel& model = *view.model();
    for (int c = 0; c < model.columnCount(); ++c) {
        const QString heading = model.headerData(c, Qt::Horizontal).toString();
        EXPECT_GE(view.columnWidth(c), headings.horizontalAdvance(heading) + 2 * headerMargin)
            << "column " << c << " \"" << heading.toStdString() << "\"";
        for (int r = 0; r < model.rowCount(); ++r) {
            const QString text = model.index(r, c).data().toString();
            EXPECT_GE(view.columnWidth(c), cells.horizontalAdvance(text) + 2 * textMargin)
                << "column " << c << " row " << r << " \"" << text.toStdString() << "\"";
        }
    }
    for (int r = 0; r < model.rowCount(); ++r) {
        EXPECT_GE(view.rowHeight(r), cells.height()) << "row " << r;
        EXPECT_LE(view.rowHeight(r), cells.height() + 8) << "row " << r;
    }
}

// The window, frame included, inside the screen's available area.
void expectOnScreen(QWidget& window) {
    const QRect available = window.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window.frameGeometry()))
        << "window " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
        << window.frameGeometry().width() << "x" << window.frameGeometry().height() << " on a screen of "
        << available.width() << "x" << available.height();
}

TEST(QtDialogSizes, EditorShowsLongNamesWholeAndIsWideEnoughForItsTable) {
    DataSet data = longNameData(0);
    data.chooseOutcome("OUTCOMEWITHALONGNAME");
    data.chooseConditions({"LONGCONDITIONALPHA", "LONGCONDITIONBRAVO", "LONGCONDITIONCHARLIE"});
    buildTruthTable(data);
    TruthTableDialog dialog(data);
    whenOpen("Edit Truth Table", [&](QWidget& window) {
        auto* view = window.findChild<QTableView*>();
        ASSERT_NE(view, nullptr);
        expectLabelsWhole(window);
        expectGridFits(*view);
        expectOnScreen(window);
        // Eight columns of long names fit on the screen, so the whole table shows.
        EXPECT_LE(view->horizontalHeader()->length(), view->viewport()->width());
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
        QTest::mouseClick(buttonNamed(window, "Cancel"), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.doModal(*toolkit), ui::DialogResult::Cancel);
}

TEST(QtDialogSizes, EditorWiderThanTheScreenStaysOnIt) {
    // Fourteen conditions of 18 or more letters: far wider than the screen.
    DataSet data = longNameData(11);
    data.chooseOutcome("OUTCOMEWITHALONGNAME");
    std::vector<std::string> conditions = {"LONGCONDITIONALPHA", "LONGCONDITIONBRAVO", "LONGCONDITIONCHARLIE"};
    for (int i = 0; i < 11; ++i) conditions.push_back("MORECONDITIONNUMBER" + std::to_string(i));
    data.chooseConditions(conditions);
    buildTruthTable(data);
    TruthTableDialog dialog(data);
    whenOpen("Edit Truth Table", [&](QWidget& window) {
        auto* view = window.findChild<QTableView*>();
        ASSERT_NE(view, nullptr);
        expectOnScreen(window);
        expectLabelsWhole(window);
        // As wide as the screen allows.
        EXPECT_GE(window.frameGeometry().width(), window.screen()->availableGeometry().width() - 1);
        EXPECT_GT(view->horizontalHeader()->length(), view->viewport()->width());
        QTest::mouseClick(buttonNamed(window, "Cancel"), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.doModal(*toolkit), ui::DialogResult::Cancel);
}

TEST(QtDialogSizes, SubSuperTableShowsTheLongestTermWhole) {
    DataSet data = longNameData(0);
    const std::vector<std::string> literals = {"LONGCONDITIONALPHA", "~LONGCONDITIONBRAVO", "LONGCONDITIONCHARLIE"};
    data.chooseOutcome("OUTCOMEWITHALONGNAME");
    data.chooseConditions(literals);
    const std::vector<SubSuperRow> rows = analyseSubsetSuperset(data, literals);
    std::ostringstream out;
    std::ostringstream diagnostics;
    SubSuperSolutionDialog dialog(rows, data.outcomeName(), out, diagnostics);
    whenOpen("Sub/Super Solution", [&](QWidget& window) {
        auto* view = window.findChild<QTableView*>();
        ASSERT_NE(view, nullptr);
        // The longest term, all three literals, is the first row.
        EXPECT_EQ(view->model()->index(0, 0).data().toString(),
                  "LONGCONDITIONALPHA*~LONGCONDITIONBRAVO*LONGCONDITIONCHARLIE");
        expectLabelsWhole(window);
        expectGridFits(*view);
        expectOnScreen(window);
        EXPECT_LE(view->horizontalHeader()->length(), view->viewport()->width());
        QTest::mouseClick(buttonNamed(window, "Cancel"), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.doModal(*toolkit), ui::DialogResult::Cancel);
    EXPECT_EQ(out.str(), "");
}

TEST(QtDialogSizes, IntermediateSolutionNamesEndBeforeTheirButtons) {
    const std::vector<std::string> names = {"A", "LONGCONDITIONALPHA", "LONGCONDITIONCHARLIEWITHMORE"};
    IntermediateSolutionDialog dialog(names, "OUTCOMEWITHALONGNAME");
    whenOpen("Intermediate Solution", [&](QWidget& window) {
        expectLabelsWhole(window);
        expectOnScreen(window);
        const QList<QRadioButton*> radios = window.findChildren<QRadioButton*>();
        ASSERT_EQ(radios.size(), 9);
        for (QLabel* label : window.findChildren<QLabel*>()) {
            for (QRadioButton* radio : radios) {
                const QRect labelBox(label->mapTo(&window, QPoint(0, 0)), label->size());
                const QRect radioBox(radio->mapTo(&window, QPoint(0, 0)), radio->size());
                EXPECT_FALSE(labelBox.intersects(radioBox))
                    << "label \"" << label->text().toStdString() << "\" under a radio button";
            }
        }
        QTest::mouseClick(buttonNamed(window, "Cancel"), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.doModal(*toolkit), ui::DialogResult::Cancel);
}

TEST(QtDialogSizes, SelectVariablesShowsEveryLabelWhole) {
    DataSet data = longNameData(0);
    const std::vector<std::string> labels = {"a label column with a long name"};
    TableVariablesDialog dialog(data, labels);
    whenOpen("Select Variables", [&](QWidget& window) {
        expectLabelsWhole(window);
        expectOnScreen(window);
        QTest::mouseClick(buttonNamed(window, "Cancel"), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.doModal(*toolkit), ui::DialogResult::Cancel);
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
