// The native Windows back end of the UI-operations layer: real windows, EDIT, BUTTON
// and STATIC controls, menus, message boxes, the common file dialogs, the print dialog
// with GDI printing, and the clipboard, through the wide (W) functions of the Win32
// API. Texts are UTF-8 at the layer and UTF-16 inside.
//
// The windows and menus are kept in the shared table of platform/common; the Win32
// objects hang from its records. Change notifications: Windows sends EN_CHANGE for
// SetWindowText on a single-line edit (even for an unchanged text) but not on a
// multiline one, so the back end swallows the system's notification for its own
// writes and calls the procedure itself, once; typing, cut and paste notify through
// the system's EN_CHANGE. <windows.h> stays inside platform/win32 (its private
// headers and its .cpp files): its names clash with this layer's.
//
// One Win32Ui per process (the window procedure finds it through a static pointer).
// setResponder(nullptr) puts the real dialogs back.
#pragma once

#include <memory>

#include "platform/ui_ops.h"

namespace ui {

class Win32Ui : public UiOps {
public:
    Win32Ui();
    ~Win32Ui() override;
    Win32Ui(const Win32Ui&) = delete;
    Win32Ui& operator=(const Win32Ui&) = delete;

#include "platform/common/ui_ops_overrides.inc"

    // The real dialogs: message boxes with no owner, the common Open and Save
    // dialogs, the print dialog.

    // For tests: the HWND behind a handle (as void*, so that this header needs no
    // <windows.h>), and the handle of an HWND or of the nearest window above it.
    void* nativeWindow(Hwnd h) const;
    Hwnd handleOf(void* hwnd) const;
    // The tooltip window that shows the marks' texts; null before the first mark.
    void* tooltipWindow() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

}  // namespace ui
