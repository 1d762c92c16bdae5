// The main window on the Qt back end (offscreen): real key clicks into the real
// line edits, the real menu bar and its actions, the window's pixels, the system
// clipboard, and a message box answered by the scripted responder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/qt_ui.h"
#include "platform/testing/scripted_responder.h"
#include "shell/main_window.h"
#include "tests/shell/expected_menu_bar.h"

namespace {

class QtShellTest : public ::testing::Test {
protected:
    QtShellTest() {
        ui.setResponder(&responder);
        window = std::make_unique<shell::MainWindow>(ui, [] { return store::LocalTime{2024, 3, 5, 15, 7}; });
        main = window->create();
        ui.showWindow(main);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(ui.widget(main)));
    }
    ~QtShellTest() override {
        window.reset();
        // The window's widgets go at the next turn of the loop; they must go
        // before the back end they belong to.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    const sheet::Sheet& sheet() { return window->sheet(); }
    const sheet::SheetControls& controls() { return sheet().controls(); }
    QLineEdit* edit(ui::Hwnd h) { return qobject_cast<QLineEdit*>(ui.widget(h)); }
    QLineEdit* inputEdit() { return edit(controls().inputBox); }
    QString labelText(ui::Hwnd h) {
        const QLabel* label = qobject_cast<QLabel*>(ui.widget(h));
        return label ? label->text() : QString("(not a label)");
    }
    // The pop-up boxes' own line edits, top to bottom.
    std::vector<std::string> boxTexts() {
        std::vector<std::string> texts;
        for (int i = sheet().boxCount(); i >= 1; --i) texts.push_back(edit(sheet().box(i))->text().toStdString());
        return texts;
    }
    QMenu* menu(int index) { return ui.menuBar(main)->actions().at(index)->menu(); }
    // By the item's own text: what Qt shows beside it stands after a tab.
    QAction* action(int menuIndex, const QString& text) {
        for (QAction* a : menu(menuIndex)->actions())
            if (a->text().section('\t', 0, 0) == text) return a;
        ADD_FAILURE() << "no item " << text.toStdString() << " in menu " << menuIndex;
        return nullptr;
    }
    void trigger(int menuIndex, const QString& text) {
        if (QAction* a = action(menuIndex, text)) a->trigger();
    }

    ui::QtUi ui;
    ui::ScriptedResponder responder;
    std::unique_ptr<shell::MainWindow> window;
    ui::Hwnd main = 0;
};

TEST_F(QtShellTest, KeyClicksIntoTheInputPopTermsAndShowTheAnswer) {
    QTest::keyClicks(inputEdit(), "12+5-3");
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"12", "+5"}));
    EXPECT_EQ(inputEdit()->text(), "-3");
    EXPECT_EQ(edit(controls().resultBox)->text(), "14.00");
    EXPECT_EQ(labelText(controls().modeLabel), "Fixed-2");
    EXPECT_EQ(ui.widget(sheet().box(2))->geometry(), QRect(15, 55, 165, 20));
    EXPECT_EQ(ui.widget(sheet().box(1))->geometry(), QRect(15, 75, 165, 20));
}

TEST_F(QtShellTest, MenuBarShowsEveryTextAndCarriesEveryId) {
    // Texts and separators as the real menus show them, ids as the layer keeps them.
    shell_test::MenuBar shown;
    const QList<QAction*> bar = ui.menuBar(main)->actions();
    for (int m = 0; m < bar.size(); ++m) {
        std::vector<std::string> items;
        const QList<QAction*> actions = bar[m]->menu()->actions();
        const ui::Hmenu popup = ui.getSubMenu(ui.getMenu(main), m);
        for (int i = 0; i < actions.size(); ++i) {
            const ui::MenuItemInfo info = ui.menuItem(popup, i);
            const QAction* a = actions[i];
            items.push_back(a->isSeparator()
                                ? "-"
                                : shell_test::shownItem(a->text().toStdString(), info.id,
                                                        a->shortcut().toString(QKeySequence::PortableText).toStdString(),
                                                        a->isChecked()));
        }
        shown.emplace_back(bar[m]->text().toStdString(), items);
    }
    EXPECT_EQ(shown, shell_test::EXPECTED_MENU_BAR);

    // Choosing real items runs their commands, and the check marks move with them.
    trigger(3, "Fixed-&14");
    EXPECT_EQ(sheet().displayMode(), sheet::DisplayMode::Fixed14);
    trigger(4, "&Radians");
    EXPECT_EQ(labelText(controls().angleLabel), "Radians");
    EXPECT_TRUE(action(3, "Fixed-&14")->isChecked());
    EXPECT_FALSE(action(3, "Fixed-&2")->isChecked());
    EXPECT_TRUE(action(4, "&Radians")->isChecked());
    EXPECT_FALSE(action(4, "&Degrees")->isChecked());
    trigger(4, "&Radians");  // a click on the checked item leaves it checked
    EXPECT_TRUE(action(4, "&Radians")->isChecked());
}

// Real key presses into the input box: Ctrl+S saves (asking for a name first), F1
// opens the instructions, and the box did not take the keys as typing.
TEST_F(QtShellTest, CtrlSSavesTheCalculationAndF1OpensTheInstructions) {
    QTest::keyClicks(inputEdit(), "12+5");
    const std::string path = ::testing::TempDir() + "qt_shortcut_save_" + std::to_string(QCoreApplication::applicationPid()) + ".qor";
    std::remove(path.c_str());
    responder.expectFileDialog(ui::FileDialogRequest::Kind::Save, "Save File As", path);
    ui.widget(main)->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ui.widget(main)));
    QTest::keyClick(inputEdit(), Qt::Key_S, Qt::ControlModifier);
    responder.verifyDone();
    QFile saved(QString::fromStdString(path));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << path;
    EXPECT_TRUE(saved.readAll().contains("+5"));
    EXPECT_TRUE(sheet().isClean());
    EXPECT_EQ(inputEdit()->text(), "+5");

    QTest::keyClick(inputEdit(), Qt::Key_F1);
    QCoreApplication::processEvents();
    bool instructions = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        instructions = instructions ||
                       (w->isVisible() && w->windowTitle() == "Instructions-Calculator by Quor-" CALC_VERSION);
    EXPECT_TRUE(instructions);
    std::remove(path.c_str());
}

// In the real window the undo keys reach the tape's Undo and Redo from any box, not
// the box's own one-step undo; Enter pops, Up moves into the column, Ctrl+Enter is
// Clear/Save.
TEST_F(QtShellTest, TheTapesKeysInTheRealWindow) {
    ui.widget(main)->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ui.widget(main)));
    QTest::keyClicks(inputEdit(), "3.99");
    QTest::keyClick(inputEdit(), Qt::Key_Return);
    QTest::keyClicks(inputEdit(), "5");
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"3.99"});
    QTest::keyClick(inputEdit(), Qt::Key_Up);
    QLineEdit* box = edit(sheet().box(1));
    ASSERT_EQ(QApplication::focusWidget(), box);
    for (int i = 0; i < 4; ++i) QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, "9.99");
    EXPECT_EQ(box->text(), "9.99");
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    box = edit(sheet().box(1));  // the column is built anew
    EXPECT_EQ(box->text(), "3.99") << "the whole edit of the box, not one key of it";
    EXPECT_EQ(QApplication::focusWidget(), box);
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit(sheet().box(1))->text(), "9.99");

    QTest::keyClick(inputEdit(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(inputEdit()->text(), "14.99");
    EXPECT_EQ(window->savedCalcs().count(), 1);
    QTest::keyClick(inputEdit(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->savedCalcs().count(), 0);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"9.99"});
    EXPECT_EQ(inputEdit()->text(), "+5");
}

TEST_F(QtShellTest, WindowIs300WideWithA146PixelClientAreaInItsColours) {
    QWidget* top = ui.widget(main);
    QWidget* client = ui.clientArea(main);
    EXPECT_EQ(top->width(), 300);
    EXPECT_EQ(client->height(), 146);
    EXPECT_EQ(top->windowTitle(), "Calculator by Quor-" CALC_VERSION);
    EXPECT_EQ(ui.widget(controls().inputBox)->geometry(), QRect(15, 95, 165, 20));
    EXPECT_EQ(ui.widget(controls().resultBox)->geometry(), QRect(15, 117, 165, 20));

    const QImage image = client->grab().toImage();
    const auto rgb = [&](int x, int y) { return QColor(image.pixel(x, y)).rgb() & 0xFFFFFF; };
    // Right of the buttons and below the file name: the band; left of the boxes: the background.
    EXPECT_EQ(rgb(292, 70), 0xCBE8FFu);
    EXPECT_EQ(rgb(190, 140), 0xCBE8FFu);
    EXPECT_EQ(rgb(5, 60), 0xFFFFC6u);
    EXPECT_EQ(rgb(183, 140), 0xFFFFC6u);
}

// Keys go where a real keyboard sends them: to an open menu, else to the widget that
// has the focus, in the window that is active. After each key every pending event
// runs, as between two real key presses.
void typeAtKeyboard(const QString& keys) {
    for (const QChar c : keys) {
        QWidget* target = QApplication::activePopupWidget();
        if (!target) target = QApplication::focusWidget();
        if (!target) target = QApplication::activeWindow();
        ASSERT_NE(target, nullptr) << "no widget has the keyboard before " << QString(c).toStdString();
        QTest::keyClicks(target, QString(c));
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    }
}

// The message boxes shown beside the window (notices), by caption.
std::vector<std::string> visibleNotices() {
    std::vector<std::string> captions;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(w) && w->isVisible()) captions.push_back(w->windowTitle().toStdString());
    return captions;
}

// Engine messages while typing neither wait (the responder would record a prompt) nor
// take the keyboard: every key lands in the input box.
TEST_F(QtShellTest, TypingLogOf1000AtTheKeyboardKeepsEveryKeyAndLeavesNoMessage) {
    inputEdit()->setFocus();
    typeAtKeyboard("log(1000)");
    EXPECT_EQ(inputEdit()->text(), "log(1000)");
    EXPECT_EQ(edit(controls().resultBox)->text(), "3.00");
    EXPECT_TRUE(visibleNotices().empty());
    EXPECT_TRUE(responder.prompts().empty());
}

TEST_F(QtShellTest, AnEngineMessageIsANoticeThatKeepsTheKeyboardAndClosesWhenMended) {
    inputEdit()->setFocus();
    typeAtKeyboard("asin(2");
    EXPECT_EQ(visibleNotices(), std::vector<std::string>{"Inverse sine Error"});
    EXPECT_EQ(QApplication::activeWindow(), ui.widget(main));
    EXPECT_EQ(QApplication::focusWidget(), inputEdit());
    typeAtKeyboard("0\b\b");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(visibleNotices().empty());
    EXPECT_EQ(inputEdit()->text(), "asin(");
    EXPECT_TRUE(responder.prompts().empty());
}

// The 29th box's warning stays open while the keys after it go on into the input.
TEST_F(QtShellTest, TheMaximumLengthWarningLeavesTheKeysAfterItInTheInput) {
    inputEdit()->setFocus();
    typeAtKeyboard(QString("1+").repeated(29));
    EXPECT_EQ(visibleNotices(), std::vector<std::string>{"Warning"});
    typeAtKeyboard("30+31+");
    EXPECT_EQ(inputEdit()->text(), "+30+31+");
    EXPECT_EQ(edit(controls().resultBox)->text(), "90.00");
    EXPECT_EQ(visibleNotices(), std::vector<std::string>{"Warning"});
    EXPECT_TRUE(responder.prompts().empty());
}

// Alt+D opens the Display menu from the keyboard; Escape closes it and gives the
// keyboard straight back to the input box, so that the next key is not lost.
TEST_F(QtShellTest, EscapeFromAMenuOpenedWithAltGivesTheNextKeyToTheInput) {
    inputEdit()->setFocus();
    typeAtKeyboard("12");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    QCoreApplication::processEvents();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_EQ(popup, menu(3)) << "Alt+D opens the Display menu";
    QTest::keyClick(popup, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    typeAtKeyboard("3");
    EXPECT_EQ(inputEdit()->text(), "123");
    EXPECT_EQ(QApplication::focusWidget(), inputEdit());
}

TEST_F(QtShellTest, RecallPutsTheMemoryOnTheSystemClipboardAndPastesIt) {
    QTest::keyClicks(inputEdit(), "42");
    trigger(2, "&Save 1");
    QTest::keyClick(inputEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(inputEdit(), Qt::Key_Backspace);
    ASSERT_EQ(inputEdit()->text(), "");
    QGuiApplication::clipboard()->setText("something else");

    inputEdit()->setFocus();
    trigger(2, "&Recall 1");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "42.00");
    EXPECT_EQ(inputEdit()->text(), "42.00");
    EXPECT_EQ(edit(controls().resultBox)->text(), "42.00");
}

TEST_F(QtShellTest, RecallCalcItemOfTheMemoryMenuBringsTheCalculationBack) {
    QTest::keyClicks(inputEdit(), "12+5");
    QTest::mouseClick(ui.widget(controls().clearButton), Qt::LeftButton);
    ASSERT_EQ(inputEdit()->text(), "");
    ASSERT_TRUE(boxTexts().empty());

    // The answer stands where Qt shows keys.
    const QAction* recall = action(2, "Recall Calc &1");
    ASSERT_NE(recall, nullptr);
    EXPECT_EQ(recall->text(), "Recall Calc &1\t17.00");
    EXPECT_TRUE(recall->shortcut().isEmpty());
    trigger(2, "Recall Calc &1");
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"12"}));
    EXPECT_EQ(inputEdit()->text(), "+5");
    EXPECT_EQ(edit(controls().resultBox)->text(), "17.00");
}

}  // namespace

namespace {

// The answers through the real widgets: keys clicked into the input, the system
// clipboard pasted with the paste keys, marks read from what the boxes show.
class QtAnswersTest : public QtShellTest {
protected:
    // A marked box shows red text and its tooltip.
    std::string markOf(ui::Hwnd h) {
        QWidget* w = ui.widget(h);
        if (w->palette().color(QPalette::Text) == QApplication::palette(w).color(QPalette::Text)) return "-";
        return "[" + w->toolTip().toStdString() + "]";
    }
    QString resultText() { return edit(controls().resultBox)->text(); }
};

TEST_F(QtAnswersTest, TheRowsOfWrongAnswersNowShowWhatIsWrong) {
    struct Row {
        const char* keys;
        const char* result;
        const char* inputMark;
    };
    const Row rows[] = {
        {"100+1/0+20", "ERROR", "-"},
        {"50%*200", "10000.00", "[Not used: \"*200\"]"},
        {"SIN30", "30.00", "[Not used: \"SIN30\"]"},
        {"2**3", "6.00", "[Not used: \"*3\"]"},
        {"0.7+0.1-0.8", "0.00", "-"},
    };
    for (const Row& row : rows) {
        window->sheet().clearTerms();
        QTest::keyClicks(inputEdit(), row.keys);
        EXPECT_EQ(resultText().toStdString(), row.result) << row.keys;
        EXPECT_EQ(markOf(controls().inputBox), row.inputMark) << row.keys;
        EXPECT_EQ(markOf(controls().resultBox) == "-", std::string(row.inputMark) == "-") << row.keys;
    }
}

TEST_F(QtAnswersTest, ACommaStopsTheTermAndMarksItsBox) {
    QTest::keyClicks(inputEdit(), "1,5+100");
    EXPECT_EQ(resultText(), "1.00");
    EXPECT_EQ(markOf(sheet().box(1)), "[Not used: \",5\"\nThe decimal point is \".\": 1,5 is written 1.5]");
    QTest::keyClick(inputEdit(), Qt::Key_Backspace);
    QTest::keyClick(inputEdit(), Qt::Key_Backspace);
    QTest::keyClick(inputEdit(), Qt::Key_Backspace);
    QTest::keyClick(inputEdit(), Qt::Key_Backspace);
    edit(sheet().box(1))->selectAll();
    QTest::keyClicks(edit(sheet().box(1)), "1.5");
    EXPECT_EQ(markOf(sheet().box(1)), "-");
    EXPECT_EQ(markOf(controls().resultBox), "-");
}

TEST_F(QtAnswersTest, TheKeyboardPastesAColumnFromTheSystemClipboardAsASum) {
    QGuiApplication::clipboard()->setText("12.50\n3.75\n8.00\n19.99");
    inputEdit()->setFocus();
    QTest::keyClick(inputEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"12.50", "+3.75", "+8.00"}));
    EXPECT_EQ(inputEdit()->text(), "+19.99");
    EXPECT_EQ(resultText(), "44.24");
    QGuiApplication::clipboard()->setText("100\n-20\n\n");
    window->sheet().clearTerms();
    QTest::keyClick(inputEdit(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"100"}));
    EXPECT_EQ(inputEdit()->text(), "-20");
    EXPECT_EQ(resultText(), "80.00");
}

// The real box holds 32767 characters and cuts a longer insert: a column that would not
// fit, once its terms popped, is refused whole instead of adding up cut short.
TEST_F(QtAnswersTest, AColumnTooLongForTheBoxIsNotCutShort) {
    QString column;
    for (int i = 0; i < 10000; ++i) column += "12345\n";
    QGuiApplication::clipboard()->setText(column);
    inputEdit()->setFocus();
    QTest::keyClick(inputEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_EQ(inputEdit()->text(), "");
    EXPECT_EQ(resultText(), "0.00");
    column.resize(column.size() / 2);  // 5,000 lines fit
    QGuiApplication::clipboard()->setText(column);
    QTest::keyClick(inputEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(boxTexts().size(), 29u);
    EXPECT_EQ(resultText(), "61725000.00");
}

}  // namespace
