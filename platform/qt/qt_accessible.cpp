// What the Qt back end tells assistive technology: Qt's accessibility layer carries
// it to the platform's (AT-SPI on Linux, UI Automation on Windows).
#include <QAccessible>
#include <QLineEdit>
#include <QWidget>

#include "platform/qt/qt_text.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/qt_ui_impl.h"

namespace ui {

namespace {

QWidget* widgetOf(const QtWindow* r) { return r ? r->widget.data() : nullptr; }

}  // namespace

// An empty name makes Qt name a label or a button by its text again.
void QtUi::setAccessibleName(Hwnd h, std::string_view name) {
    if (QWidget* w = widgetOf(d_->find(h))) w->setAccessibleName(qs(name));
}

void QtUi::setAccessibleDescription(Hwnd h, std::string_view description) {
    if (QWidget* w = widgetOf(d_->find(h))) w->setAccessibleDescription(qs(description));
}

// A line edit already reports its new text as a text update when it is written (AT-SPI
// sends it as text-changed); the value change is for the bridges that speak values.
void QtUi::notifyValueChanged(Hwnd h) {
    QWidget* w = widgetOf(d_->find(h));
    if (!w) return;
    // A line edit tells its new text itself (a text update, which AT-SPI passes on as
    // text-changed); a value change is only for a control that has a value, and the
    // Linux bridge warns of one sent for any other.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    if (!face || !face->valueInterface()) return;
    const auto* edit = qobject_cast<QLineEdit*>(w);
    QAccessibleValueChangeEvent event(w, edit ? edit->text() : QString());
    QAccessible::updateAccessibility(&event);
}

}  // namespace ui
