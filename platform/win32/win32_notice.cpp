// The notices of the Win32 back end: a message in a small window of its own beside the
// window that has the keyboard, which it leaves where it was. The notice is a
// top-level window of the back end's class with a STATIC for the text and an OK
// button; win32_widgets.cpp closes it at its OK button or its close box.
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_ui_impl.h"

#include <algorithm>

namespace ui {

Hwnd Win32Ui::Impl::showNotice(std::string_view text, std::string_view caption) {
    HWND returnTo = GetActiveWindow(), returnFocus = GetFocus();
    WinWindow& w = table.addNotice<WinWindow>();
    w.returnTo = returnTo;
    w.returnFocus = returnFocus;
    const std::wstring body = withCrLf(wide(text));
    // At the scale of the window it comes beside, in layout pixels times that scale.
    w.dpi = returnTo ? dpiOf(returnTo) : dpi::systemDpi();
    const auto px = [d = w.dpi](int v) { return dpi::toDevice(v, d); };
    HFONT font = fontAt(w.dpi);
    // Sized to the text: the lines in the message font, an OK button under them.
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font);
    RECT measure{0, 0, px(400), 0};
    DrawTextW(screen, body.c_str(), -1, &measure, DT_CALCRECT | DT_WORDBREAK);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    const int textW = std::max<int>(measure.right, px(200)), textH = measure.bottom;
    RECT outer{0, 0, textW + px(40), textH + px(80)};
    dpi::adjustWindowRect(outer, WS_CAPTION | WS_SYSMENU, false, WS_EX_TOPMOST | WS_EX_NOACTIVATE, w.dpi);
    w.hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, WINDOW_CLASS, wide(caption).c_str(),
                             WS_CAPTION | WS_SYSMENU | WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, outer.right - outer.left,
                             outer.bottom - outer.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!w.hwnd) {
        table.closeNotice(w.handle);
        return 0;
    }
    handles[w.hwnd] = w.handle;
    HWND label = CreateWindowExW(0, L"STATIC", body.c_str(), WS_CHILD | WS_VISIBLE, px(20), px(15), textW, textH,
                                 w.hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND ok = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON,
                              (textW + px(40)) / 2 - px(40), textH + px(30), px(80), px(26), w.hwnd,
                              reinterpret_cast<HMENU>(NOTICE_OK_ID), GetModuleHandleW(nullptr), nullptr);
    for (HWND c : {label, ok}) SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The OK button as a control of the notice, so that its click finds the notice.
    WinWindow* okRecord =
        table.addControl<WinWindow>(w.handle, ControlClass::Button, 0, static_cast<int>(NOTICE_OK_ID));
    if (okRecord) {
        okRecord->hwnd = ok;
        handles[ok] = okRecord->handle;
    }
    // Beside the window that has the keyboard, so that it hides nothing typed into.
    if (HWND active = GetActiveWindow()) {
        RECT a{};
        GetWindowRect(active, &a);
        SetWindowPos(w.hwnd, HWND_TOPMOST, a.right + px(8), a.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    }
    ShowWindow(w.hwnd, SW_SHOWNOACTIVATE);
    // A screen reader speaks an alert although the keyboard stays where it was.
    NotifyWinEvent(EVENT_SYSTEM_ALERT, w.hwnd, OBJID_CLIENT, CHILDID_SELF);
    return w.handle;
}

void Win32Ui::Impl::giveKeyboardBack(const WinWindow& notice) {
    if (!IsWindow(notice.returnTo)) return;
    SetActiveWindow(notice.returnTo);
    if (IsWindow(notice.returnFocus)) SetFocus(notice.returnFocus);
}

}  // namespace ui
