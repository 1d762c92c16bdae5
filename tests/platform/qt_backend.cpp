/*
 * Plays the person's part on the Qt back end: gestures become QTest events or calls on real
 * widgets, and answers are read from the widgets themselves. ui_ turns a handle into its widget,
 * and the methods start from there or from whatever popup or focus Qt reports. Many gestures end
 * in settle(), because Qt delivers activation, focus changes and deletions through queued events,
 * and a query made earlier could see the old state. Widgets need a QApplication, so one must exist
 * before the factory is called.
 */
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "platform/qt/qt_ui.h"
#include "tests/platform/backend.h"

namespace platform_test {
namespace {

class QtBackend : public Backend {
public:
    ui::UiOps& ui() override { return ui_; }
    // The keys go straight to this widget, whether or not it has the focus; typeAtFocus() is the
    // one that follows the focus. The length is passed along because a string_view need not end in
    // a null.
    void type(ui::Hwnd box, std::string_view keys) override {
        QTest::keyClicks(ui_.widget(box), QString::fromUtf8(keys.data(), static_cast<qsizetype>(keys.size())));
    }
    // setSelection() takes a length, not an end: 2 to 5 becomes start 2, length 3, and leaves the
    // caret at 5. An empty range is just a caret move.
    void select(ui::Hwnd box, int start, int end) override {
        if (auto* e = lineEdit(box)) {
            if (start == end) e->setCursorPosition(start);
            else e->setSelection(start, end - start);
        }
    }
    int caret(ui::Hwnd box) override {
        auto* e = lineEdit(box);
        return e ? e->cursorPosition() : 0;
    }
    // Without a selection Qt gives -1 as the start, so the caret stands for both ends, as select()
    // with equal ends would leave it.
    std::pair<int, int> selection(ui::Hwnd box) override {
        auto* e = lineEdit(box);
        if (!e) return {0, 0};
        if (!e->hasSelectedText()) return {e->cursorPosition(), e->cursorPosition()};
        return {e->selectionStart(), e->selectionEnd()};
    }
    void clickButton(ui::Hwnd button) override { QTest::mouseClick(ui_.widget(button), Qt::LeftButton); }
    // Triggers the action without opening the menu, so focus and popups stay out of it. A window
    // without a bar, or a bar entry without a submenu, does nothing.
    void chooseMenuItem(ui::Hwnd window, int barPos, int itemPos) override {
        QMenuBar* bar = ui_.menuBar(window);
        QMenu* menu = bar ? bar->actions().value(barPos)->menu() : nullptr;
        if (menu) menu->actions().value(itemPos)->trigger();
    }
    void typeAtFocus(std::string_view keys) override {
        for (const QChar c : QString::fromUtf8(keys.data(), static_cast<qsizetype>(keys.size()))) {
            // Where a real key goes: an open menu, else the focus, else the active window.
            QWidget* target = QApplication::activePopupWidget();
            if (!target) target = QApplication::focusWidget();
            if (!target) target = QApplication::activeWindow();
            if (!target) return;
            QTest::keyClicks(target, QString(c));
            // A key may open a menu or move the focus; letting that happen now makes the next
            // character's lookup find the new target.
            settle();
        }
    }
    ui::Hwnd activeWindow() override { return ui_.handleOf(QApplication::activeWindow()); }
    void activateByHand(ui::Hwnd window) override {
        if (QWidget* w = ui_.widget(window)) w->activateWindow();
        settle();
    }
    // The window serves only as a fallback, when no widget has the focus.
    void pressAltMnemonic(ui::Hwnd window, char letter) override {
        QWidget* target = QApplication::focusWidget();
        if (!target) target = ui_.widget(window);
        // Setting bit 0x20 makes an ASCII letter lower case, so 'F' and 'f' both give 5 past 'a'
        // and thus Key_F. Only A to Z work here.
        QTest::keyClick(target, static_cast<Qt::Key>(Qt::Key_A + (letter | 0x20) - 'a'), Qt::AltModifier);
        settle();
    }
    void pressEscape() override {
        QWidget* target = QApplication::activePopupWidget();
        if (!target) target = QApplication::focusWidget();
        if (target) QTest::keyClick(target, Qt::Key_Escape);
        settle();
    }
    void closeNoticeByHand(ui::Hwnd notice) override {
        if (auto* box = qobject_cast<QMessageBox*>(ui_.widget(notice)))
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    }
    // Through the window's platform window, as the window manager's close reaches Qt:
    // a spontaneous close event for the widget.
    void closeByHand(ui::Hwnd window) override {
        // A widget has no window handle until its platform window is made. The close may destroy
        // the widget, so w is not touched after this line.
        if (QWidget* w = ui_.widget(window); w && w->windowHandle()) w->windowHandle()->close();
        settle();
    }
    // isVisible() also needs the parents to be visible, so a control in a hidden window counts as
    // not shown.
    bool shown(ui::Hwnd window) override {
        QWidget* w = ui_.widget(window);
        return w && w->isVisible();
    }
    // Activation comes first because Qt has a focus widget only in an active window. A failed
    // activation is recorded, and the keys are still sent, to the window itself if nothing has the
    // focus.
    void pressKeys(ui::Hwnd window, std::string_view keys) override {
        QWidget* top = ui_.widget(window);
        top->activateWindow();
        if (!QTest::qWaitForWindowActive(top)) ADD_FAILURE() << "the window did not become active";
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : top;
        // PortableText reads names such as "Ctrl+Z" the same way on every platform and in every
        // language.
        QTest::keySequence(target, QKeySequence(QString::fromUtf8(keys.data(), static_cast<qsizetype>(keys.size())),
                                                QKeySequence::PortableText));
        QCoreApplication::processEvents();
    }
    // Real time passes, with the event loop running, so timers that fall due fire.
    void passTime(int ms) override { QTest::qWait(ms); }
    // Counts on the menu opening without a loop of its own: under exec(), sendEvent() would not
    // return until the menu had closed.
    std::vector<std::string> openContextMenu(ui::Hwnd box, char letter) override {
        QWidget* w = ui_.widget(box);
        QContextMenuEvent open(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(w, &open);
        settle();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no menu opened";
            return {};
        }
        std::vector<std::string> texts;
        // The texts are taken before a key or close() ends the menu, since a closed menu may be
        // deleted.
        for (QAction* a : menu->actions()) texts.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        // An open QMenu takes a plain letter as a mnemonic, with no Alt. Without a letter the menu
        // is closed unanswered, so that it does not catch later keys.
        if (letter != 0)
            QTest::keyClick(menu, static_cast<Qt::Key>(QChar(letter).toUpper().unicode()));
        else
            menu->close();
        settle();
        return texts;
    }
    std::string toolTip(ui::Hwnd control) override {
        QWidget* w = ui_.widget(control);
        return w ? w->toolTip().toStdString() : std::string();
    }
    void pasteKeys(ui::Hwnd box) override {
        QTest::keyClick(ui_.widget(box), Qt::Key_V, Qt::ControlModifier);
        settle();
    }
    // A mark is what a person sees, and the tooltip: a not-used mark fills the box in a
    // red beside the unmarked box's fill, under red text; a hint writes blue italics.
    std::optional<std::string> mark(ui::Hwnd control) override {
        // This check also covers a handle without a widget, so the next line always has one.
        if (!markKind(control)) return std::nullopt;
        return ui_.widget(control)->toolTip().toStdString();
    }
    std::optional<ui::MarkKind> markKind(ui::Hwnd control) override {
        QWidget* w = ui_.widget(control);
        if (!w) return std::nullopt;
        const QColor text = w->palette().color(QPalette::Text);
        const QColor fill = w->palette().color(QPalette::Base);
        // Red must lead both other channels by more than 20: a fill of 255, 215, 215 passes, white
        // does not.
        const bool reddish = fill.red() > fill.green() + 20 && fill.red() > fill.blue() + 20;
        // Comparing with the application's own fill keeps a palette that is reddish by itself from
        // reading as a mark.
        if (reddish && fill != QApplication::palette(w).color(QPalette::Base) && text.red() >= 130 &&
            text.green() <= 60 && text.blue() <= 60)
            return ui::MarkKind::NotUsed;
        // Italics alone are not enough; the blue of the text must also exceed its red by more than
        // 40.
        if (w->font().italic() && text.blue() > text.red() + 40) return ui::MarkKind::Hint;
        return std::nullopt;
    }
    // Through Qt's accessibility layer, as its platform bridges (AT-SPI) read it.
    std::string accessibleName(ui::Hwnd control) override { return accessibleText(control, QAccessible::Name); }
    std::string accessibleDescription(ui::Hwnd control) override {
        return accessibleText(control, QAccessible::Description);
    }
    // Qt hands an event to a listener only while a platform bridge is active, and the
    // offscreen platform has none.
    std::optional<std::vector<Told>> takeTold() override { return std::nullopt; }
    void settle() override {
        // An activation can answer another one, a turn later.
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
        // processEvents() leaves objects given to deleteLater() alone, so their deletion is forced
        // here, for all receivers. A raw widget pointer taken before settle() may therefore dangle
        // after it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    // Null when the handle's widget is missing or is no line edit; qobject_cast passes a null
    // through.
    QLineEdit* lineEdit(ui::Hwnd h) { return qobject_cast<QLineEdit*>(ui_.widget(h)); }
    // Qt makes the interface on request and keeps ownership, so it is not deleted here. No widget
    // or no interface gives an empty string.
    std::string accessibleText(ui::Hwnd h, QAccessible::Text which) {
        QWidget* w = ui_.widget(h);
        QAccessibleInterface* iface = w ? QAccessible::queryAccessibleInterface(w) : nullptr;
        return iface ? iface->text(which).toStdString() : std::string();
    }
    ui::QtUi ui_;
};

}  // namespace

std::vector<BackendFactory> contractBackends() {
    return {{"Qt", [] { return std::make_unique<QtBackend>(); }}};
}

}  // namespace platform_test
