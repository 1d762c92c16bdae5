// Messages of the Qt back end that do not wait: a message box shown beside the
// windows, which leaves the keyboard where it was.
#pragma once

#include <QMessageBox>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string_view>

namespace ui {

// The icon of a message box with these flags (MB_ICON...).
QMessageBox::Icon messageIcon(std::uint32_t flags);

// A box with an OK button that nobody waits for. It is shown without being
// activated, so the keys a person types go on into the box they were typing into;
// the person may click it, or move to it, and close it. closed runs when the person
// closes it (OK, Escape or the close box), once. A box that had the keyboard when it
// closed gives it back to the window that had it before.
class NoticeBox : public QMessageBox {
public:
    NoticeBox(std::string_view text, std::string_view caption, std::uint32_t flags, std::function<void()> closed);
    // Shows the box, leaving the active window and its focus as they are.
    void showBeside();

protected:
    bool event(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    std::function<void()> closed_;
    QPointer<QWidget> returnTo_;  // the window that was active when the box came
    bool giveBack_ = false;
};

}  // namespace ui
