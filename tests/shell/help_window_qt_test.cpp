// The help windows on the Qt back end: real widgets under the offscreen platform.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/qt/qt_ui.h"
#include "platform/testing/scripted_responder.h"
#include "shell/help_texts.h"
#include "shell/help_window.h"

namespace {

using shell::HelpKind;

// Members are built in declaration order, so ui exists before helpWindows takes a reference to it,
// and is destroyed after it.
class HelpWindowQtTest : public ::testing::Test {
protected:
    HelpWindowQtTest() { ui.setResponder(&responder); }
    // This body runs while all members still live, so the windows go before helpWindows and ui do.
    // The responder is declared after ui and dies first, so its pointer is cleared here.
    ~HelpWindowQtTest() override {
        for (ui::Hwnd w : opened) ui.destroyWindow(w);
        ui.setResponder(nullptr);
    }

    ui::Hwnd open(HelpKind kind) {
        // Owner 0 means no owner's destruction can take this window along, so its handle is kept
        // for the destructor.
        const ui::Hwnd w = helpWindows.open(kind, 0, [] { return std::string("10/29/2007 3:20 PM"); });
        opened.push_back(w);
        // Delivers the events that opening has queued, so that tests read settled geometry.
        QApplication::processEvents();
        return w;
    }
    ui::Hwnd textBox(ui::Hwnd w) const { return ui.handleOf(ui.clientArea(w)->findChild<QAbstractScrollArea*>()); }
    QAbstractScrollArea* boxWidget(ui::Hwnd w) const {
        // qobject_cast gives null for a widget of another type, which is why tests check the
        // result before using it.
        return qobject_cast<QAbstractScrollArea*>(ui.widget(textBox(w)));
    }
    // The box's text as the person sees it, line by line.
    static QStringList shownLines(QAbstractScrollArea* box) {
        // Read through the property by name, so the helper needs no concrete text widget class.
        // split keeps empty parts, so blank lines count in the comparison.
        return box->property("plainText").toString().split(QLatin1Char('\n'));
    }
    static QStringList tableLines(const std::vector<std::string>& table) {
        // A table that begins "", "HEADING" is expected as "", "", "HEADING".
        QStringList lines{QString()};  // the text opens with a line break
        for (const std::string& line : table) lines << QString::fromStdString(line);
        return lines;
    }

    ui::QtUi ui;
    ui::ScriptedResponder responder;
    shell::HelpWindows helpWindows{ui};
    std::vector<ui::Hwnd> opened;
};

TEST_F(HelpWindowQtTest, ShowsTheTextReadOnlyInAScrollingBoxThatFillsTheWindow) {
    const ui::Hwnd w = open(HelpKind::Instructions);
    QWidget* window = ui.widget(w);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Instructions-Calculator by Quor-" CALC_VERSION));

    QAbstractScrollArea* box = boxWidget(w);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->property("readOnly").toBool());
    EXPECT_EQ(shownLines(box), tableLines(shell::instructionsText()));
    // rect() starts at 0,0, so the two match only if the box sits in the corner and has the full
    // client size.
    EXPECT_EQ(box->geometry(), ui.clientArea(w)->rect());
    // The text is far taller than 150 pixels: the box scrolls.
    EXPECT_GT(box->verticalScrollBar()->maximum(), 0);

    // Both inserting and deleting are tried, since either alone could change the text.
    QTest::keyClicks(box, "abc");
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(shownLines(box), tableLines(shell::instructionsText()));
}

TEST_F(HelpWindowQtTest, PageDownScrollsTheText) {
    const ui::Hwnd w = open(HelpKind::Menus);
    QAbstractScrollArea* box = boxWidget(w);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->verticalScrollBar()->value(), 0);
    QTest::keyClick(box, Qt::Key_PageDown);
    EXPECT_GT(box->verticalScrollBar()->value(), 0);
}

TEST_F(HelpWindowQtTest, EachBoxFollowsItsOwnWindowsSize) {
    const ui::Hwnd a = open(HelpKind::Functions);
    const ui::Hwnd b = open(HelpKind::Functions);
    ASSERT_NE(boxWidget(a), boxWidget(b));
    // Both windows are of one kind, so b's untouched box is the baseline for a's growth as well as
    // for its own stillness.
    const QRect before = boxWidget(b)->geometry();

    ui.widget(a)->resize(800, 400);  // as the person drags the frame
    QApplication::processEvents();
    EXPECT_EQ(boxWidget(a)->geometry(), ui.clientArea(a)->rect());
    EXPECT_GT(boxWidget(a)->width(), before.width());
    EXPECT_GT(boxWidget(a)->height(), before.height());
    EXPECT_EQ(boxWidget(b)->geometry(), before);
}

TEST_F(HelpWindowQtTest, TheBoxTakesTheFocus) {
    const ui::Hwnd a = open(HelpKind::Functions);
    const ui::Hwnd b = open(HelpKind::Menus);
    for (ui::Hwnd w : {a, b}) {
        // Activation may complete later, so the test waits for it before reading the focus. Window
        // a comes first although b was opened last, so the focus has to move back.
        ui.widget(w)->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ui.widget(w)));
        EXPECT_EQ(QApplication::focusWidget(), boxWidget(w));
        EXPECT_EQ(ui.getFocus(), textBox(w));
    }
}

}  // namespace
