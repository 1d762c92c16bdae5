// The real dialogs of the Qt back end: what a person answers.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ui_ops.h"

class QWidget;
class QPrinter;

namespace ui {

// Real dialogs. Message boxes have no owner and do not block the other windows:
// the box waits in a local event loop, so the main window stays usable.
class QtResponder : public Responder {
public:
    QtResponder();
    ~QtResponder() override;
    int messageBox(std::string_view text, std::string_view caption, std::uint32_t flags) override;
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override;
    std::optional<PrintTarget> printDialog(Hwnd owner) override;

    // Finds the widget of an owner window for the modal dialogs; set by QtUi.
    void setOwnerLookup(std::function<QWidget*(Hwnd)> lookup) { lookup_ = std::move(lookup); }
    // The printer as the last print dialog configured it (once).
    std::unique_ptr<QPrinter> takePrinter();

private:
    QWidget* owner(Hwnd h) const;
    std::function<QWidget*(Hwnd)> lookup_;
    std::unique_ptr<QPrinter> lastPrinter_;
};

}  // namespace ui
