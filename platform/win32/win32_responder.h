// The real dialogs of the Win32 back end: what a person answers. Message boxes have
// no owner, so the main window stays usable while one is open; the common Open and
// Save dialogs and the print dialog belong to the window that asks.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/win32_text.h"

namespace ui {

class Win32Responder : public Responder {
public:
    int messageBox(std::string_view text, std::string_view caption, std::uint32_t flags) override;
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override;
    std::optional<PrintTarget> printDialog(Hwnd owner) override;

    // The paper, orientation and copies the person chose in the last print dialog, for
    // the printer it names; the layer's PrintTarget carries only the printer's name.
    const DEVMODEW* chosenSettings(const std::wstring& printer) const {
        return !settings_.empty() && printer == settingsPrinter_ ? reinterpret_cast<const DEVMODEW*>(settings_.data())
                                                                 : nullptr;
    }
    void forgetSettings() {
        settings_.clear();
        settingsPrinter_.clear();
    }

    // Finds the window of an owner for the modal dialogs; set by Win32Ui.
    HWND (*windowOf)(Hwnd) = nullptr;

private:
    std::vector<std::byte> settings_;  // a DEVMODEW with its driver's private part
    std::wstring settingsPrinter_;
};

}  // namespace ui
