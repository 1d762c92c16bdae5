#include "platform/qt/qt_notice.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

#include <utility>

#include "platform/qt/qt_text.h"
#include "platform/ui_ops.h"

namespace ui {

QMessageBox::Icon messageIcon(std::uint32_t flags) {
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

NoticeBox::NoticeBox(std::string_view text, std::string_view caption, std::uint32_t flags,
                     std::function<void()> closed)
    : closed_(std::move(closed)) {
    setWindowTitle(qs(caption));
    setTextFormat(Qt::PlainText);
    setText(qs(text));
    setIcon(messageIcon(flags));
    setStandardButtons(QMessageBox::Ok);
    setWindowModality(Qt::NonModal);
    // Window systems that honour it map the box without giving it the keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating);
    connect(this, &QDialog::finished, this, [this] {
        if (auto closed = std::exchange(closed_, nullptr)) closed();
    });
}

void NoticeBox::showBeside() {
    returnTo_ = QApplication::activeWindow();
    // The offscreen platform activates every window it shows, whatever it is asked:
    // that activation goes straight back to the window that had the keyboard.
    giveBack_ = QGuiApplication::platformName() == QLatin1String("offscreen");
    // Beside the window that has the keyboard, so that it covers none of its boxes;
    // where the screen ends, as near as it allows.
    if (returnTo_) {
        adjustSize();
        const QRect by = returnTo_->frameGeometry();
        // Under the notices already there, so that none hides another.
        QPoint at(by.right() + 12, by.top() + 40);
        for (const QWidget* w : QApplication::topLevelWidgets())
            if (w != this && dynamic_cast<const NoticeBox*>(w) && w->isVisible())
                at.setY(std::max(at.y(), w->frameGeometry().bottom() + 8));
        if (const QScreen* screen = returnTo_->screen()) {
            const QRect room = screen->availableGeometry();
            at.setX(std::max(room.left(), std::min(at.x(), room.right() - width())));
            at.setY(std::max(room.top(), std::min(at.y(), room.bottom() - height())));
        }
        move(at);
    }
    show();
}

bool NoticeBox::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && giveBack_) {
        giveBack_ = false;
        if (returnTo_ && returnTo_ != this) {
            returnTo_->activateWindow();
            return true;
        }
    }
    return QMessageBox::event(e);
}

void NoticeBox::hideEvent(QHideEvent* e) {
    // The keyboard may be here, or on its way here (a click gives it before Qt has
    // heard), and leaves with the box: it goes back to the window it came from.
    // Without this a window system with no window manager leaves it nowhere. A window
    // that the person went to meanwhile keeps it.
    const QWidget* active = QApplication::activeWindow();
    if (returnTo_ && returnTo_ != this && (active == nullptr || active == this || active == returnTo_))
        returnTo_->activateWindow();
    QMessageBox::hideEvent(e);
}

}  // namespace ui
