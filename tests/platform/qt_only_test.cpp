// What only the Qt back end can show: real key events into real widgets, real
// message boxes that leave the main window usable, printing into a PDF file.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <malloc.h>

#include "platform/qt/qt_ui.h"
#include "platform/testing/scripted_responder.h"

namespace {

using namespace ui;

constexpr std::uint32_t EDIT_STYLE = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_RIGHT;

struct Proc : WindowProc {
    UiOps* ui = nullptr;
    std::vector<std::string> changes;  // the box's text at each change notification
    std::function<void(Hwnd)> onChange;
    std::function<void(int id)> onMenu;  // menu items and buttons
    int activations = 0, focusCalls = 0, closes = 0, destroys = 0, sessionEnds = 0;
    bool keepOnClose = true;
    std::function<void(PaintContext&)> paint;
    void onCommand(int id, int code, Hwnd control) override {
        if (code == CODE_COMMAND && onMenu) onMenu(id);
        if (code != EN_CHANGE) return;
        changes.push_back(ui->getText(control));
        if (onChange) onChange(control);
    }
    void onActivate() override { ++activations; }
    void onSetFocus() override { ++focusCalls; }
    bool onClose() override {
        ++closes;
        return keepOnClose;
    }
    void onDestroy() override { ++destroys; }
    void onEndSession() override { ++sessionEnds; }
    bool onKey(Hwnd, const KeyPress& key) override {
        keys.push_back(keyText(key));
        return false;
    }
    std::vector<std::string> keys;  // what onKey was told, in the portable form
    std::vector<std::string> pastes;  // what onPaste was asked to insert
    std::optional<std::string> onPaste(Hwnd, std::string_view text, bool) override {
        pastes.emplace_back(text);
        return std::string(text);
    }
    void onPaint(PaintContext& pc) override {
        if (paint) paint(pc);
    }
};

class QtBackEnd : public ::testing::Test {
protected:
    void SetUp() override {
        proc.ui = &qt;
        window = qt.createWindow("Calculator by Quor-" CALC_VERSION, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                 {112, 20, 300, 190}, 0, &proc, {255, 255, 198});
        input = qt.createControl(ControlClass::Edit, "", EDIT_STYLE, {15, 95, 165, 20}, window, 16);
        qt.showWindow(window);
        QCoreApplication::processEvents();
    }
    QLineEdit* lineEdit(Hwnd h) { return qobject_cast<QLineEdit*>(qt.widget(h)); }

    // Declared before the back end, so it is destroyed after it and the pointer that the window
    // was given stays valid while the back end shuts down.
    Proc proc;
    QtUi qt;
    Hwnd window = 0, input = 0;
};

TEST_F(QtBackEnd, RealKeyClicksNotifyOncePerKeyAlsoWhenTheHandlerRewritesTheBox) {
    // As the pop-up does: at "12+" the handler leaves only the operator, caret after it.
    proc.onChange = [&](Hwnd box) {
        // The nested change that setText causes arrives here with "+", which does not match, so
        // the handler does not run into itself again.
        if (qt.getText(box) == "12+") {
            qt.setText(box, "+");
            // The caret has to end up behind the operator, or the 5 would go in front of it and
            // the box would read "5+".
            qt.keyRight(box);
            qt.dropSelection(box);
        }
    };
    QTest::keyClicks(lineEdit(input), "12+5");
    // Four keys give five entries: the "+" comes from the handler's own setText, and the "12+"
    // before it from the key.
    EXPECT_EQ(proc.changes, (std::vector<std::string>{"1", "12", "12+", "+", "+5"}));
    EXPECT_EQ(lineEdit(input)->text(), "+5");
    EXPECT_EQ(lineEdit(input)->cursorPosition(), 2);
}

// Alt and a letter that no menu takes is no typing: the box keeps its text, and the
// key goes on to the window. Ctrl+Alt, which some keyboards type with, still types.
TEST_F(QtBackEnd, AltAndALetterTypesNothingIntoTheBox) {
#ifdef Q_OS_MACOS
    GTEST_SKIP() << "Option types characters on a Mac";
#endif
    QTest::keyClicks(lineEdit(input), "12");
    QTest::keyClick(lineEdit(input), Qt::Key_C, Qt::AltModifier);
    QTest::keyClick(lineEdit(input), Qt::Key_Q, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(lineEdit(input)->text(), "12");
    EXPECT_EQ(proc.changes, (std::vector<std::string>{"1", "12"}));
    // Built by hand so that the event carries text of its own, a superscript two, together with
    // both modifiers. A box that refused keys on Alt alone would drop it.
    QKeyEvent altGr(QEvent::KeyPress, Qt::Key_unknown, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("\u00B2"));
    QApplication::sendEvent(lineEdit(input), &altGr);
    EXPECT_EQ(lineEdit(input)->text(), QStringLiteral("12\u00B2"));
}

TEST_F(QtBackEnd, TheBoxesOwnClipboardKeysNotifyOnce) {
    QTest::keyClicks(lineEdit(input), "12");
    lineEdit(input)->selectAll();
    QTest::keySequence(lineEdit(input), QKeySequence::Cut);
    QTest::keySequence(lineEdit(input), QKeySequence::Paste);
    QTest::keySequence(lineEdit(input), QKeySequence::Paste);
    // Two keys, a cut and two pastes are five edits and five notifications. Selecting everything
    // changes no text and adds none. The second paste goes in at the caret behind the first, hence
    // "1212".
    EXPECT_EQ(proc.changes, (std::vector<std::string>{"1", "12", "", "12", "1212"}));
}

// Qt's box has an undo of its own, which must never act: its keys go to the window,
// however the platform spells them, and its own menu offers no Undo or Redo. That
// menu's Paste asks the window first (Qt names its items only from some version on,
// so they are known by their texts too). An edit still replaces the selection.
TEST_F(QtBackEnd, TheBoxesOwnUndoNeverActsAndItsKeysGoToTheWindow) {
    QTest::keyClicks(lineEdit(input), "123");
    QTest::keyClick(lineEdit(input), Qt::Key_Left);
    QTest::keyClick(lineEdit(input), Qt::Key_End);
    QTest::keySequence(lineEdit(input), QKeySequence::Undo);
    QTest::keyClick(lineEdit(input), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(lineEdit(input), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(lineEdit(input)->text(), "123");
    EXPECT_EQ(proc.changes, (std::vector<std::string>{"1", "12", "123"}));
    EXPECT_EQ(proc.keys, (std::vector<std::string>{"Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+Y"}));

    QGuiApplication::clipboard()->setText("4");
    QContextMenuEvent ask(QContextMenuEvent::Keyboard, QPoint(5, 5), lineEdit(input)->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(lineEdit(input), &ask);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "the box's own menu opens";
    QStringList items;
    QAction* paste = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        items << a->text().section('\t', 0, 0);
        if (items.back() == "&Paste") paste = a;
    }
    EXPECT_EQ(items.join('|').toStdString(), "Cu&t|&Copy|&Paste|Delete|Select All");
    // Its Paste asks the window first, as every way of pasting does.
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    EXPECT_EQ(proc.pastes, std::vector<std::string>{"4"});

    QTest::keyClick(lineEdit(input), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(lineEdit(input), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClicks(lineEdit(input), "9");
    EXPECT_EQ(lineEdit(input)->text(), "129");  // 1234 after the paste
}

// A box that a person edits for a long time without the program writing it (a
// variable, an input that does not pop) keeps no history of every key.
TEST_F(QtBackEnd, EditingABoxForLongKeepsTheHeapFlat) {
    QLineEdit* box = lineEdit(input);
    QTest::keyClicks(box, "12");
    const auto typeAndTakeBack = [&](int times) {
        for (int i = 0; i < times; ++i) {
            // Each round goes from "12" to "123" and back. The text ends as long as it began, so
            // growth of the heap would come from something kept per key.
            QTest::keyClick(box, Qt::Key_3);
            QTest::keyClick(box, Qt::Key_Backspace);
            // The test's own record of changes would otherwise grow with each key and be measured
            // as well.
            proc.changes.clear();
        }
    };
    // What malloc has handed out, from its heap and in blocks of their own.
    const auto heapInUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    // A warm-up, so that buffers and caches that are filled once are already in the first figure.
    typeAndTakeBack(200);
    const std::size_t before = heapInUse();
    if (before == 0) GTEST_SKIP() << "this allocator gives no figures (a sanitizer's)";
    typeAndTakeBack(10000);
    const std::size_t after = heapInUse();
    EXPECT_EQ(box->text(), "12");
    // 10,000 rounds are 20,000 keys. The limit of 32,768 bytes comes to about 1.6 bytes a key, too
    // little for even a small record of each one.
    EXPECT_LT(after, before + 32 * 1024) << "the heap grew by " << (after - before) << " bytes over 20,000 keys";
}

// Every file dialog brings icons of its own, and Qt keeps their pictures in its
// pixmap cache under keys that never come again; the back end keeps that cache
// small, so that dialogs coming and going do not grow the heap for long.
TEST_F(QtBackEnd, DialogsComingAndGoingKeepTheHeapFlat) {
    const auto heapInUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    // An empty folder of its own, so that what the dialog lists does not depend on the machine.
    QTemporaryDir folder;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Open;
    request.title = "Open File";
    request.filters = {{"CalcByQuor Files (*.qor)", "*.qor"}};
    request.proposedName = folder.filePath("Saved.qor").toStdString();
    const auto openAndCancel = [&](int times) {
        for (int i = 0; i < times; ++i) {
            // Queued before the dialog is opened, because fileDialog() returns only once the
            // dialog is answered. The callback runs in the event loop that turns meanwhile.
            QTimer::singleShot(0, [] {
                if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    dialog->grab();  // painted, as on a screen
                    dialog->reject();
                }
            });
            // A failed ASSERT in a lambda leaves the lambda, not the test. It ends this run of
            // dialogs and the measuring goes on.
            ASSERT_EQ(qt.fileDialog(request), std::nullopt);
        }
    };
    // The first dialogs fill caches that are then reused; the baseline is taken after them.
    openAndCancel(20);
    const std::size_t before = heapInUse();
    if (before == 0) GTEST_SKIP() << "this allocator gives no figures (a sanitizer's)";
    openAndCancel(100);
    const std::size_t after = heapInUse();
    // 1 MiB over 100 dialogs allows about 10 KB for each. The limit bounds the growth and does not
    // ask for none, since the pixmap cache may still be filling.
    EXPECT_LT(after, before + 1024 * 1024) << "the heap grew by " << (after - before) << " bytes over 100 dialogs";
}

// Answers the first visible dialog of its kind that appears, after letting act()
// run while it is open; gives up (dismissing every box) after five seconds.
template <class Dialog>
void whenOpen(std::function<void(Dialog*)> act) {
    // Both live on the heap because this function returns before the dialog exists. It has to be
    // called ahead of the blocking call that opens the dialog, whose event loop then drives the
    // polling. The branch that ends the polling also releases both.
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    // The pointers and act are captured by value, since the locals of this call are gone when the
    // timer first fires.
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<Dialog*>(w);
            if (box && box->isVisible()) {
                // Stopped before act() runs: act() may turn the event loop itself, and a timer
                // still running would find the same dialog and answer it a second time. The timer
                // is deleted later because this code runs inside its own signal.
                timer->stop();
                timer->deleteLater();
                delete clock;
                act(box);
                return;
            }
        }
        if (clock->elapsed() > 5000) {
            ADD_FAILURE() << "no " << Dialog::staticMetaObject.className() << " appeared";
            timer->stop();
            timer->deleteLater();
            delete clock;
        }
    });
    timer->start(10);
}

// Like whenOpen, this has to be called before messageBox(), which does not return until the box is
// answered.
void whenABoxIsOpen(std::function<void(QMessageBox*)> act) { whenOpen<QMessageBox>(std::move(act)); }

TEST_F(QtBackEnd, AnOpenMessageBoxLeavesTheMainWindowUsable) {
    bool ownerless = false, modeless = false, nothingModal = false;
    std::vector<std::string> changesWhileOpen;
    whenABoxIsOpen([&](QMessageBox* box) {
        // The state is collected while the box is open and checked after messageBox() has
        // returned, when the box has been answered.
        ownerless = box->parentWidget() == nullptr;
        modeless = box->windowModality() == Qt::NonModal;
        nothingModal = QApplication::activeModalWidget() == nullptr;
        // Typed into the main window while messageBox() is still waiting. The change has to arrive
        // now and not after the answer, so the list is copied before the button is clicked.
        QTest::keyClicks(lineEdit(input), "7");
        changesWhileOpen = proc.changes;
        box->button(QMessageBox::Ok)->click();
    });
    const int answer = qt.messageBox("Value out of range", "Domain Error", MB_OK);
    EXPECT_EQ(answer, IDOK);
    EXPECT_TRUE(ownerless);
    EXPECT_TRUE(modeless);
    EXPECT_TRUE(nothingModal);
    EXPECT_EQ(changesWhileOpen, std::vector<std::string>{"7"});
    EXPECT_EQ(qt.getText(input), "7");
}

TEST_F(QtBackEnd, AMessageBoxHasTheButtonsIconAndDefaultOfItsFlags) {
    struct Row {
        const char* rule;
        std::uint32_t flags;
        std::vector<QMessageBox::StandardButton> buttons;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::Icon icon;
        // What Escape answers depends on the buttons: a lone OK gives IDOK, a Cancel button gives
        // IDCANCEL, and Yes with No gives IDNO.
        int escapeAnswer;
    };
    const Row rows[] = {
        {"OK alone, no icon", MB_OK, {QMessageBox::Ok}, QMessageBox::Ok, QMessageBox::NoIcon, IDOK},
        {"yes, no, cancel with the second button as default", MB_YESNOCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION,
         {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}, QMessageBox::No, QMessageBox::Question, IDCANCEL},
        {"the stop icon", MB_OK | MB_ICONHAND, {QMessageBox::Ok}, QMessageBox::Ok, QMessageBox::Critical, IDOK},
        {"yes and no, escape means no", MB_YESNO | MB_ICONEXCLAMATION, {QMessageBox::Yes, QMessageBox::No},
         QMessageBox::Yes, QMessageBox::Warning, IDNO},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rule);
        std::vector<QMessageBox::StandardButton> buttons;
        QMessageBox::StandardButton def = QMessageBox::NoButton;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
        whenABoxIsOpen([&](QMessageBox* box) {
            for (QAbstractButton* b : box->buttons()) buttons.push_back(box->standardButton(b));
            def = box->standardButton(box->defaultButton());
            icon = box->icon();
            text = box->text();
            // Escape does two jobs: it gives the answer that is checked, and it ends the box so
            // that messageBox() returns.
            QTest::keyClick(box, Qt::Key_Escape);
        });
        EXPECT_EQ(qt.messageBox("Line one\nline two", "Caption", r.flags), r.escapeAnswer);
        // The order of the buttons in a box follows the platform's style, so both lists are sorted
        // and compared as sets.
        std::sort(buttons.begin(), buttons.end());
        std::vector<QMessageBox::StandardButton> expected = r.buttons;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(buttons, expected);
        EXPECT_EQ(def, r.defaultButton);
        EXPECT_EQ(icon, r.icon);
        EXPECT_EQ(text, "Line one\nline two");
    }
}

// Every button of a question carries its underlined letter; Alt and the letter answer.
TEST_F(QtBackEnd, AltAndTheUnderlinedLetterAnswerAYesNoCancelQuestion) {
    const std::pair<Qt::Key, int> rows[] = {{Qt::Key_Y, IDYES}, {Qt::Key_N, IDNO}, {Qt::Key_C, IDCANCEL}};
    for (const auto& [key, answer] : rows) {
        SCOPED_TRACE(answer);
        QString cancelText;
        // The key is captured through an initializer because lambdas could not capture a
        // structured binding directly before C++20.
        whenABoxIsOpen([&, key = key](QMessageBox* box) {
            cancelText = box->button(QMessageBox::Cancel)->text();
            QTest::keyClick(box, key, Qt::AltModifier);
            // The button shows itself pressed for a moment before it answers.
            QTest::qWait(300);
            // A letter that answers nothing leaves the box open: Yes ends it, wrongly.
            if (box->isVisible()) box->button(QMessageBox::Yes)->click();
        });
        EXPECT_EQ(qt.messageBox("Do you want to save present calculation?", "Reminder",
                                MB_YESNOCANCEL | MB_ICONERROR | MB_DEFBUTTON2),
                  answer);
        EXPECT_EQ(cancelText, "&Cancel");
    }
}

// Notices stand right of the window that has the keyboard, covering none of its
// boxes, each under the ones already there.
TEST_F(QtBackEnd, NoticesStandBesideTheWindowAndUnderEachOther) {
    // Activation takes a few turns of the event loop. It has to be complete here, since the
    // notices are placed beside the active window.
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), qt.widget(window));
    const Hwnd first = qt.showNotice("The argument must be between\n-1 and +1 for inverse sine.",
                                     "Inverse sine Error", MB_OK);
    const Hwnd second = qt.showNotice("The argument must be positive.", "Natural Log Error", MB_OK);
    // The frame geometry includes title bar and borders, so the windows are compared as they stand
    // on the screen.
    const QRect main = qt.widget(window)->frameGeometry();
    const QRect a = qt.widget(first)->frameGeometry();
    const QRect b = qt.widget(second)->frameGeometry();
    // QRect::right() is the last column inside the rectangle. A window at 112 that is 300 wide
    // ends at 411, so a notice starting at 412 touches it without covering it.
    EXPECT_GT(a.left(), main.right());
    EXPECT_FALSE(a.intersects(b));
    EXPECT_GT(b.top(), a.bottom());
    EXPECT_EQ(qobject_cast<QMessageBox*>(qt.widget(first))->text(), "The argument must be between\n-1 and +1 for inverse sine.");
    qt.closeNotice(first);
    qt.closeNotice(second);
}

TEST_F(QtBackEnd, TheSaveDialogOffersTheProposedPathWholeAlsoInAFolderYetToBeMade) {
    struct Row {
        const char* rule;
        const char* inFreshFolder;  // the proposed name, under a folder the dialog has not been in
    };
    const Row rows[] = {
        {"a file in a folder that the save will make", "CalcByQuor/Saved.qor"},
        {"two levels of folders still missing", "a/CalcByQuor/Saved.qor"},
        {"a file in a folder that exists", "Saved.qor"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rule);
        // A new folder for each row, so that the folder of an earlier dialog cannot help a later
        // one.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string proposed = dir.filePath(r.inFreshFolder).toStdString();
        FileDialogRequest request;
        request.kind = FileDialogRequest::Kind::Save;
        request.title = "Save File As";
        request.filters = {{"CalcByQuor Files (*.qor)", "*.qor"}, {"All Files (*.*)", "*.*"}};
        request.filterIndex = 1;
        request.proposedName = proposed;
        request.defaultExtension = "qor";
        request.overwritePrompt = true;
        request.owner = window;
        // The person takes the proposed name as it stands.
        whenOpen<QFileDialog>([](QFileDialog* d) { QMetaObject::invokeMethod(d, "accept"); });
        // The path has to come back whole, with the folders that do not exist yet. For the second
        // row that means both "a" and "CalcByQuor" under the temporary folder.
        EXPECT_EQ(qt.fileDialog(request), std::optional<std::string>(proposed));
    }
}

TEST_F(QtBackEnd, MenusAreQtMenusWithTheirMnemonicsAndSeparators) {
    const Hmenu file = qt.createPopupMenu();
    // The values are the separator flag, the text, the command id and the submenu, where 0 means
    // no submenu.
    qt.insertMenuItem(file, 0, {false, "&New Calculation", 31, 0});
    qt.insertMenuItem(file, 1, {true, "", 0, 0});
    qt.insertMenuItem(file, 2, {false, "&Save ", 33, 0});
    // Position 1 is taken by the separator, which moves down. The order becomes New, Open,
    // separator, Save.
    qt.insertMenuItem(file, 1, {false, "&Open", 32, 0});
    const Hmenu bar = qt.createMenu();
    qt.insertMenuItem(bar, 0, {false, "&File", 0, file});
    qt.setMenu(window, bar);
    QMenuBar* qbar = qt.menuBar(window);
    ASSERT_NE(qbar, nullptr);
    ASSERT_EQ(qbar->actions().size(), 1);
    EXPECT_EQ(qbar->actions()[0]->text(), "&File");
    const QList<QAction*> items = qbar->actions()[0]->menu()->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), "&New Calculation");
    EXPECT_EQ(items[1]->text(), "&Open");
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->text(), "&Save ");
    const std::vector<QMenuBar*> rows = qt.menuBarRows(window);
    ASSERT_EQ(rows.size(), 1u);
    // The row on screen holds the same actions as the bar the program built, not copies of them.
    EXPECT_EQ(rows[0]->actions(), qbar->actions());
    EXPECT_EQ(rows[0]->geometry().top(), 0);
    // The client area begins right below the menu row, so a control's coordinates do not count the
    // menu's height.
    EXPECT_EQ(qt.clientArea(window)->geometry().top(), rows[0]->height());
}

// The keys show beside the text, the way Qt shows shortcuts, and the text is left as
// it is; only a checked item is checkable, so the others show no empty box; and the
// mark a click would flip stays what the layer says until the program changes it.
TEST_F(QtBackEnd, ShortcutsShowBesideTheTextAndCheckMarksFollowTheLayer) {
    const Hmenu file = qt.createPopupMenu();
    MenuItemInfo save{false, "&Save ", 33, 0};
    save.shortcut = "Ctrl+Shift+S";
    qt.insertMenuItem(file, 0, save);
    const Hmenu display = qt.createPopupMenu();
    MenuItemInfo fixed2{false, "Fixed-&2", 102, 0};
    fixed2.checked = true;
    qt.insertMenuItem(display, 0, fixed2);
    qt.insertMenuItem(display, 1, {false, "Fixed-&4", 104, 0});
    const Hmenu bar = qt.createMenu();
    qt.insertMenuItem(bar, 0, {false, "&File", 0, file});
    qt.insertMenuItem(bar, 1, {false, "&Display", 0, display});
    qt.setMenu(window, bar);

    const QList<QAction*> fileActions = qt.menuBar(window)->actions()[0]->menu()->actions();
    EXPECT_EQ(fileActions[0]->text(), "&Save ");
    EXPECT_EQ(fileActions[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    const QList<QAction*> modes = qt.menuBar(window)->actions()[1]->menu()->actions();
    EXPECT_TRUE(modes[0]->isCheckable() && modes[0]->isChecked());
    EXPECT_FALSE(modes[1]->isCheckable());
    EXPECT_TRUE(modes[0]->shortcut().isEmpty());

    std::vector<int> chosen;
    proc.onMenu = [&](int id) { chosen.push_back(id); };
    modes[0]->trigger();  // Qt would uncheck it; the layer still says checked
    modes[1]->trigger();  // Qt would check it; the layer says not
    // Both clicks still reach the procedure, although neither changes a mark.
    EXPECT_EQ(chosen, (std::vector<int>{102, 104}));
    EXPECT_TRUE(modes[0]->isChecked());
    EXPECT_FALSE(modes[1]->isChecked());
    // The ids belong to items of the Display submenu; the call is given the bar and finds them
    // below it.
    EXPECT_TRUE(qt.checkMenuItem(bar, 102, false));
    EXPECT_TRUE(qt.checkMenuItem(bar, 104, true));
    EXPECT_FALSE(qt.menuItem(display, 0).checked);
    EXPECT_FALSE(modes[0]->isCheckable());
    EXPECT_TRUE(modes[1]->isCheckable() && modes[1]->isChecked());
}

TEST_F(QtBackEnd, AMenuOpenedFromTheKeyboardLeavesTheFocusedBoxItsSelection) {
    const Hmenu edit = qt.createPopupMenu();
    qt.insertMenuItem(edit, 0, {false, "&Copy...Ctrl+C", 60, 0});
    qt.insertMenuItem(edit, 1, {false, "C&ut.....Ctrl+X", 61, 0});
    const Hmenu bar = qt.createMenu();
    qt.insertMenuItem(bar, 0, {false, "&Edit", 0, edit});
    qt.setMenu(window, bar);
    qt.setText(input, "12+5");
    qt.setFocus(input);
    lineEdit(input)->setSelection(2, 2);  // "+5"
    Hwnd focusAtCommand = 0;
    proc.onMenu = [&](int id) {
        // Read at the moment of the command, because that is when a program asks which box Cut
        // should act on.
        focusAtCommand = qt.getFocus();
        if (id == 61) qt.cut(focusAtCommand);
    };
    // Alt+E takes the keyboard into the menu bar; the box keeps its selection, which
    // Cut then acts on, as the menu is used with the mouse.
    QTest::keyClick(lineEdit(input), Qt::Key_E, Qt::AltModifier);
    // Gives the menu a turn of the event loop to open before its visibility is checked.
    QCoreApplication::processEvents();
    QMenu* popup = qt.menuBar(window)->actions()[0]->menu();
    ASSERT_TRUE(popup->isVisible()) << "the keyboard opened the menu";
    // U is the underlined letter of "C&ut". The key is sent to the open menu and must not end up
    // in the box.
    QTest::keyClick(popup, Qt::Key_U);
    QCoreApplication::processEvents();
    // The menu had the keyboard, yet the layer still names the box as focused, and its selection
    // is intact for the cut.
    EXPECT_EQ(focusAtCommand, input);
    EXPECT_EQ(qt.getText(input), "12");
    EXPECT_EQ(qt.clipboardText(), "+5");
}

TEST_F(QtBackEnd, AMenuBarTooWideForTheWindowWrapsOntoAnotherRow) {
    const Hmenu bar = qt.createMenu();
    for (const char* name : {"&File", "&Edit", "&Memory", "&Display", "&Trig", "&Variables", "&Help"}) {
        const Hmenu m = qt.createPopupMenu();
        qt.insertMenuItem(m, 0, {false, "&About", 19, 0});
        // The current count used as the position appends the menu at the end.
        qt.insertMenuItem(bar, qt.menuItemCount(bar), {false, name, 0, m});
    }
    qt.setMenu(window, bar);
    // Measures the client height with a window 2000 wide, where the seven menus are expected on
    // one row, for comparison with the narrow window.
    const int oneRowClient = [&] {
        qt.moveWindow(window, {112, 20, 2000, 190});
        return qt.clientSize(window).h;
    }();
    qt.moveWindow(window, {112, 20, 120, 190});
    const std::vector<QMenuBar*> rows = qt.menuBarRows(window);
    ASSERT_GE(rows.size(), 2u);
    QList<QAction*> shown;
    int bottom = 0;
    for (QMenuBar* row : rows) {
        EXPECT_LE(row->sizeHint().width(), 120);
        EXPECT_EQ(row->geometry().top(), bottom);
        // QRect::bottom() is the last line inside the row. A row 20 high at the top ends at 19,
        // and the next must begin at 20, without gap or overlap.
        bottom = row->geometry().bottom() + 1;
        shown += row->actions();
    }
    EXPECT_EQ(shown, qt.menuBar(window)->actions()) << "every menu is on a row, in order";
    EXPECT_EQ(qt.clientArea(window)->geometry().top(), bottom);
    // The window height is 190 both times, so the extra menu rows have to come out of the client
    // area.
    EXPECT_LT(qt.clientSize(window).h, oneRowClient);
}

TEST_F(QtBackEnd, AFixedWindowCannotBeResizedOrMaximizedAndAnOverlappedOneCan) {
    QWidget* main = qt.widget(window);
    // Equal minimum and maximum sizes are how a Qt window gets a fixed size.
    EXPECT_EQ(main->minimumSize(), main->maximumSize());
    EXPECT_FALSE(main->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(main->windowFlags() & Qt::WindowMinimizeButtonHint);
    Proc help;
    help.ui = &qt;
    const Hwnd w = qt.createWindow("Menu Instructions", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {120, 255, 640, 150},
                                   window, &help, {255, 255, 255});
    EXPECT_NE(qt.widget(w)->minimumSize(), qt.widget(w)->maximumSize());
    // The window has an owner but is still a window of its own, not a child drawn inside the
    // owner.
    EXPECT_TRUE(qt.widget(w)->isWindow());
    // Destroyed before the test ends, because its procedure is a local that goes out of scope here
    // while the back end lives on.
    qt.destroyWindow(w);
}

TEST_F(QtBackEnd, TheClientAreaShowsTheBackgroundUnderWhatTheProcedurePaints) {
    // The band covers x from 187 to 299 and starts at y 20. Of the two points sampled below, (250,
    // 100) lies in it and (50, 100) to its left. Its height of 800 runs past the client area and
    // is cut off there.
    proc.paint = [](PaintContext& pc) { pc.fillRect({187, 20, 113, 800}, {203, 232, 255}); };
    // The box stands at x 15 to 179 and y 95 to 114, right over the background point (50, 100), so
    // it has to go first.
    qt.destroyWindow(input);
    // The box's widget is removed by a deferred deletion, which is sent now so that the picture is
    // taken without it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QImage img = qt.clientArea(window)->grab().toImage();
    EXPECT_EQ(QColor(img.pixel(250, 100)), QColor(203, 232, 255)) << "the band";
    EXPECT_EQ(QColor(img.pixel(50, 100)), QColor(255, 255, 198)) << "the background";
}

// WCAG's contrast of two colours: 1 for the same, 21 for black on white.
double contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pixel of a grabbed box that stands out most from its fill: the core of a glyph.
QColor inkOf(const QImage& img, const QColor& fill) {
    QColor ink = fill;
    int farthest = -1;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = img.width() / 2; x < img.width() - 3; ++x) {  // the text stands at the right
            const QColor c(img.pixel(x, y));
            const int d = std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) +
                          std::abs(c.blue() - fill.blue());
            if (d > farthest) {
                farthest = d;
                ink = c;
            }
        }
    }
    return ink;
}

// What a person sees of a not-used mark and a hint beside an unmarked box, in the
// light palette and in a dark one: the mark fills its box, the hint keeps the fill and
// writes blue italics; every text stands out from its fill by 4.5:1 or more.
TEST_F(QtBackEnd, ANotUsedMarkAndAHintAreToldApartInALightAndADarkPalette) {
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    for (auto [role, colour] : {std::pair{QPalette::Base, QColor(35, 35, 38)}, {QPalette::Window, QColor(50, 50, 54)},
                                {QPalette::Button, QColor(50, 50, 54)}, {QPalette::Text, QColor(230, 230, 230)},
                                {QPalette::WindowText, QColor(230, 230, 230)}})
        dark.setColor(role, colour);
    for (const auto& [name, palette] : {std::pair{"light", light}, {"dark", dark}}) {
        SCOPED_TRACE(name);
        QApplication::setPalette(palette);
        QCoreApplication::processEvents();  // the window takes the palette on
        const Hwnd plain = qt.createControl(ControlClass::Edit, "12.50", EDIT_STYLE, {15, 35, 165, 20}, window, 12);
        const Hwnd marked = qt.createControl(ControlClass::Edit, "$4.00", EDIT_STYLE, {15, 55, 165, 20}, window, 13);
        const Hwnd hinted = qt.createControl(ControlClass::Edit, "*1.19", EDIT_STYLE, {15, 75, 165, 20}, window, 14);
        qt.setMark(marked, "Not used", MarkKind::NotUsed);
        qt.setMark(hinted, "Applies to the term above only", MarkKind::Hint);
        QCoreApplication::processEvents();
        const QImage plainImg = qt.widget(plain)->grab().toImage();
        const QImage markedImg = qt.widget(marked)->grab().toImage();
        const QImage hintedImg = qt.widget(hinted)->grab().toImage();
        const QPoint inside(8, plainImg.height() / 2);  // left of the right-aligned text
        const QColor plainFill(plainImg.pixel(inside)), markedFill(markedImg.pixel(inside));
        const QColor hintedFill(hintedImg.pixel(inside));

        EXPECT_NE(markedFill, plainFill) << "the mark fills its box";
        EXPECT_GT(markedFill.red(), markedFill.blue() + 20);
        EXPECT_EQ(hintedFill, plainFill) << "the hint keeps the box's fill";
        const QColor markedInk = inkOf(markedImg, markedFill), hintedInk = inkOf(hintedImg, hintedFill);
        EXPECT_GT(markedInk.red(), markedInk.blue() + 60) << markedInk.name().toStdString();
        EXPECT_GT(hintedInk.blue(), hintedInk.red() + 60) << hintedInk.name().toStdString();
        EXPECT_TRUE(qt.widget(hinted)->font().italic());
        EXPECT_FALSE(qt.widget(marked)->font().italic());
        for (Hwnd h : {marked, hinted}) {
            const QPalette shown = qt.widget(h)->palette();
            EXPECT_GE(contrast(shown.color(QPalette::Text), shown.color(QPalette::Base)), 4.5)
                << shown.color(QPalette::Text).name().toStdString() << " on "
                << shown.color(QPalette::Base).name().toStdString();
        }

        qt.clearMark(marked);
        qt.clearMark(hinted);
        QCoreApplication::processEvents();
        for (Hwnd h : {marked, hinted}) {
            EXPECT_EQ(QColor(qt.widget(h)->grab().toImage().pixel(inside)), plainFill) << "nothing of a mark stays";
            EXPECT_EQ(qt.widget(h)->palette(), qt.widget(plain)->palette());
            EXPECT_EQ(qt.widget(h)->font(), qt.widget(plain)->font());
        }
        for (Hwnd h : {plain, marked, hinted}) qt.destroyWindow(h);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QApplication::setPalette(light);
    QCoreApplication::processEvents();
}

// A dark desktop palette as the dark themes have it: light text on near-black.
QPalette darkPalette() {
    QPalette dark = QApplication::palette();
    for (auto [role, colour] : {std::pair{QPalette::Base, QColor(61, 61, 61)}, {QPalette::Window, QColor(34, 32, 32)},
                                {QPalette::Button, QColor(66, 66, 69)}, {QPalette::Text, QColor(255, 255, 255)},
                                {QPalette::WindowText, QColor(255, 255, 255)},
                                {QPalette::ButtonText, QColor(255, 255, 255)}})
        dark.setColor(role, colour);
    return dark;
}

// The sheet, the band, a mark and a read-only box follow the desktop's palette when it
// changes while the window is open: dark fills on a dark palette, and exactly the light
// look again when the palette is light once more.
TEST_F(QtBackEnd, TheWindowFollowsThePaletteFromLightToDarkAndBack) {
    proc.paint = [](PaintContext& pc) { pc.fillRect({187, 20, 113, 800}, {203, 232, 255}); };
    const Hwnd marked = qt.createControl(ControlClass::Edit, "$4.00", EDIT_STYLE, {15, 55, 165, 20}, window, 13);
    qt.createControl(ControlClass::Edit, "4.00", EDIT_STYLE | ES_READONLY, {15, 117, 165, 20}, window, 14);
    qt.setMark(marked, "Not used", MarkKind::NotUsed);
    const QPalette light = QApplication::palette();
    struct Look {
        QColor sheet, band, mark, answer;
    };
    const auto look = [&] {
        // The window takes the palette on, then its controls after it.
        for (int turn = 0; turn < 2; ++turn) QCoreApplication::processEvents();
        const QImage img = qt.clientArea(window)->grab().toImage();
        return Look{img.pixel(5, 100), img.pixel(250, 110), img.pixel(15 + 8, 55 + 10), img.pixel(15 + 8, 117 + 10)};
    };
    const Look before = look();
    EXPECT_EQ(before.sheet, QColor(255, 255, 198));
    EXPECT_EQ(before.band, QColor(203, 232, 255));
    EXPECT_EQ(before.mark, QColor(255, 215, 215));

    QApplication::setPalette(darkPalette());
    const Look dark = look();
    EXPECT_EQ(dark.sheet, QColor(46, 44, 18));
    EXPECT_EQ(dark.band, QColor(20, 42, 66));
    EXPECT_EQ(dark.mark, QColor(92, 22, 22));
    EXPECT_EQ(qt.widget(marked)->palette().color(QPalette::Text), QColor(255, 170, 170));
    EXPECT_EQ(dark.answer, QColor(66, 66, 69)) << "a read-only box keeps the face of the palette in force";

    QApplication::setPalette(light);
    const Look after = look();
    EXPECT_EQ(after.sheet, before.sheet);
    EXPECT_EQ(after.band, before.band);
    EXPECT_EQ(after.mark, before.mark);
    EXPECT_EQ(after.answer, before.answer);
    EXPECT_EQ(qt.widget(marked)->palette().color(QPalette::Text), QColor(160, 0, 0));
}

// The control that has the keyboard wears a ring two pixels wide round its edge, a
// button as plainly as a box; it goes with the focus and moves with its control.
TEST_F(QtBackEnd, AFocusRingGoesRoundTheControlThatHasTheKeyboard) {
    const Hwnd button = qt.createControl(ControlClass::Button, "Clear", WS_CHILD | WS_VISIBLE,
                                         {195, 110, 90, 25}, window, 21);
    const QColor ring(0, 70, 170);
    const QPalette light = QApplication::palette();
    const auto framed = [&](Rect r) {
        const QImage img = qt.clientArea(window)->grab().toImage();
        for (auto [x, y] : {std::pair{r.x, r.y + r.h / 2}, {r.x + 1, r.y + r.h / 2}, {r.x + r.w / 2, r.y},
                            {r.x + r.w / 2, r.y + r.h - 2}, {r.x + r.w - 1, r.y + r.h / 2}})
            if (QColor(img.pixel(x, y)) != ring) return false;
        return QColor(img.pixel(r.x + 2, r.y + r.h / 2)) != ring;
    };
    qt.setFocus(input);
    QCoreApplication::processEvents();
    EXPECT_TRUE(framed({15, 95, 165, 20}));
    EXPECT_FALSE(framed({195, 110, 90, 25}));

    qt.setFocus(button);
    QCoreApplication::processEvents();
    EXPECT_TRUE(framed({195, 110, 90, 25}));
    EXPECT_FALSE(framed({15, 95, 165, 20}));

    qt.setFocus(input);
    qt.moveWindow(input, {15, 115, 165, 20});  // as the input goes down when a term pops
    QCoreApplication::processEvents();
    EXPECT_TRUE(framed({15, 115, 165, 20}));

    QApplication::setPalette(darkPalette());
    QCoreApplication::processEvents();
    const QImage img = qt.clientArea(window)->grab().toImage();
    EXPECT_EQ(QColor(img.pixel(15, 125)), QColor(255, 204, 0)) << "the dark palette's ring";
    QApplication::setPalette(light);
    QCoreApplication::processEvents();
}

TEST_F(QtBackEnd, ClosingTheWindowAsksItsProcedure) {
    proc.keepOnClose = true;
    qt.widget(window)->close();
    // The procedure is asked exactly once and its refusal keeps the window both alive and visible.
    EXPECT_EQ(proc.closes, 1);
    EXPECT_TRUE(qt.isWindow(window));
    EXPECT_TRUE(qt.widget(window)->isVisible());
    proc.keepOnClose = false;
    qt.widget(window)->close();
    // The counter runs on from the first attempt, so 2 means one more question. This time the
    // window goes, and the procedure hears of that once.
    EXPECT_EQ(proc.closes, 2);
    EXPECT_EQ(proc.destroys, 1);
    EXPECT_FALSE(qt.isWindow(window));
}

TEST_F(QtBackEnd, AClickOnTheWindowsBackgroundLeavesTheFocusInTheBox) {
    QWidget* main = qt.widget(window);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    qt.setFocus(input);
    // The point lies above the box, which starts at y 95, so the click meets bare background.
    QTest::mouseClick(qt.clientArea(window), Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_EQ(qt.getFocus(), input);
    // The key goes to whatever widget Qt says is focused, not straight to the box, so a focus that
    // had moved would show. With no focused widget nothing is typed and the next check fails.
    if (QWidget* focused = QApplication::focusWidget()) QTest::keyClicks(focused, "5");
    EXPECT_EQ(qt.getText(input), "5") << "the key goes into the box";
}

TEST_F(QtBackEnd, ActivatingTheWindowTellsItsProcedure) {
    QWidget* main = qt.widget(window);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    // At least one, not exactly one: showing the window in SetUp may already have activated it.
    EXPECT_GE(proc.activations, 1);
    EXPECT_GE(proc.focusCalls, 1);
}

// Destroyed windows' widgets are deleted by the event loop; a back end that goes
// first must not leave them to call into it.
TEST(QtBackEndLifetime, ABackEndGoneBeforeTheEventLoopRanLeavesNoWidgetBehind) {
    // A QPointer turns null when its widget is deleted, so these can be asked after the back end
    // is gone.
    QPointer<QWidget> windowWidget, boxWidget;
    {
        Proc proc;
        QtUi qt;
        proc.ui = &qt;
        const Hwnd window = qt.createWindow("w", WS_CAPTION | WS_SYSMENU, {0, 0, 300, 190}, 0, &proc, {});
        const Hwnd box = qt.createControl(ControlClass::Edit, "1", EDIT_STYLE, {15, 95, 165, 20}, window, 12);
        qt.showWindow(window);
        QCoreApplication::processEvents();
        windowWidget = qt.widget(window);
        boxWidget = qt.widget(box);
        // Both windows are destroyed but no event loop runs before the block ends. At its end the
        // back end goes first and the procedure after it, in reverse order of declaration.
        qt.destroyWindow(box);
        qt.destroyWindow(window);
    }
    // Null already, before any event was processed: the widgets went no later than the back end
    // itself.
    EXPECT_TRUE(windowWidget.isNull());
    EXPECT_TRUE(boxWidget.isNull());
    // Now the loop runs, so that an event left over for the back end that is gone would show
    // itself here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

TEST_F(QtBackEnd, PostQuitEndsTheMessageLoopWithItsCode) {
    // Queued first, because runMessageLoop() does not return until something ends it.
    QTimer::singleShot(0, [&] { qt.postQuit(3); });
    EXPECT_EQ(qt.runMessageLoop(), 3);
    qt.postQuit(0);
    EXPECT_EQ(qt.runMessageLoop(), 0) << "a quit posted before the loop ends it at once";
}

// The platform may end the loop itself (the session manager's end of the session):
// the windows are told, without being closed. The program's own quit tells nobody.
TEST_F(QtBackEnd, ALoopThatThePlatformEndsTellsTheWindowsTheSessionEnds) {
    // Ends the loop through Qt itself, past postQuit(), as the platform would.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    qt.runMessageLoop();
    EXPECT_EQ(proc.sessionEnds, 1);
    EXPECT_EQ(proc.closes, 0);
    QTimer::singleShot(0, [&] { qt.postQuit(0); });
    qt.runMessageLoop();
    // Still 1 from the first loop: the second was ended by postQuit() and added nothing.
    EXPECT_EQ(proc.sessionEnds, 1);
}

struct Word {
    double x, y;
};

// Every word that pdftotext finds, with its top-left corner in points.
std::multimap<std::string, Word> wordsOf(const QString& pdf) {
    QProcess p;
    // With -bbox the tool writes HTML that gives each word its box, and the dash sends it to
    // standard output.
    p.start(PDFTOTEXT, {"-bbox", pdf, "-"});
    // The result is not looked at. If the tool does not start, the output is empty, no words are
    // found, and the caller's counts fail.
    p.waitForFinished(20000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // A word may stand on the page more than once, so callers check the count before they take a
    // position.
    std::multimap<std::string, Word> out;
    // The groups are the left edge, the top edge and the text; the right and bottom edges are
    // skipped. HTML entities are not decoded, so an ampersand would read as "&amp;".
    static const QRegularExpression re(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.insert({m.captured(3).toStdString(), {m.captured(1).toDouble(), m.captured(2).toDouble()}});
    }
    return out;
}

TEST_F(QtBackEnd, PrintingIntoAPdfFileDrawsTheLinesAtTheirPlaces) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("page.pdf");
    ScriptedResponder responder;
    // The scripted answer takes the place of the print dialog: no printer name, and the path of
    // the file to write.
    responder.expectPrint(PrintTarget{"", pdf.toStdString()});
    qt.setResponder(&responder);
    {
        std::unique_ptr<PrintPage> page = qt.beginPrint(window, "Bitmap Printing Test");
        ASSERT_NE(page, nullptr);
        const TextMetrics tm = page->textMetrics();
        // Line step and character width are used in a division below, so zero has to stop the test
        // here.
        ASSERT_GT(tm.height, 0);
        ASSERT_GT(tm.aveCharWidth, 0);
        const int h = tm.height + tm.externalLeading;
        page->textOut(100, 100, "Calculator By Quor");
        page->textOut(100, 100 + 2 * h, "Define fixed=14.00");
        // The tab stops lie five average characters apart and are counted from 100, so the word
        // after the leading tab starts at 100 plus five of those widths.
        page->tabbedTextOut(100, 100 + 3 * h, "\tDisplays", 5 * tm.aveCharWidth, 100);
        // The page has to be ended before the file is read, so that the PDF is complete.
        page->end();
        // The ratio of the line step to the tab stop does not depend on the resolution.
        responder.verifyDone();
        // The responder is a local, while the back end belongs to the fixture and outlives it, so
        // the pointer is taken back.
        qt.setResponder(nullptr);
        const auto words = wordsOf(pdf);
        ASSERT_EQ(words.count("Calculator"), 1u);
        ASSERT_EQ(words.count("fixed=14.00"), 1u) << "no ligature: the letters read back as drawn";
        ASSERT_EQ(words.count("Displays"), 1u);
        const Word title = words.find("Calculator")->second;
        const Word tabbed = words.find("Displays")->second;
        const Word second = words.find("Define")->second;
        EXPECT_NEAR(second.x, title.x, 0.5);
        const double lineStep = (tabbed.y - title.y) / 3;
        const double tabStop = tabbed.x - title.x;
        // Points on one side and device units on the other cancel out in the ratio. With a step of
        // 20 and a character width of 8, both sides should be 40 / 20 = 2.
        EXPECT_NEAR(tabStop / lineStep, 5.0 * tm.aveCharWidth / h, 0.02);
        EXPECT_NEAR(second.y - title.y, 2 * lineStep, 0.5);
    }

    QProcess layout;
    // A second reading, with -layout, gives the text in lines as they stand on the page, which
    // checks order and wording where the first checked places.
    layout.start(PDFTOTEXT, {"-layout", pdf, "-"});
    layout.waitForFinished(20000);
    const QStringList lines = QString::fromUtf8(layout.readAllStandardOutput()).split('\n');
    QStringList found;
    for (const QString& l : lines)
        if (!l.trimmed().isEmpty()) found << l.trimmed();
    EXPECT_EQ(found.mid(0, 3), (QStringList{"Calculator By Quor", "Define fixed=14.00", "Displays"}));
}

}  // namespace
