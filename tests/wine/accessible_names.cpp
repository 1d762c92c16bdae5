// Prints what a screen reader reads of a top-level window's controls, one a line as
// "class<TAB>name<TAB>description", in UTF-8: each control's accessible object asked
// through oleacc (AccessibleObjectFromWindow), as a screen reader asks it.
//
// Usage: accessible_names.exe TITLE   (exit status 1 when no window has that title)
//        accessible_names.exe --listen SECONDS TITLE
//   listens instead, as a screen reader does, to the WinEvents of that window's process
//   for SECONDS: prints "value<TAB>TEXT" for each value change (the control's text when
//   it is heard) and "alert<TAB>TEXT" for each alert (the alerting window's title).
#include "platform/wide_text/wide_text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <string>

namespace {

using wide_text::utf8;

std::string accessibleText(IAccessible* acc, bool name) {
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    const HRESULT hr = name ? acc->get_accName(self, &text) : acc->get_accDescription(self, &text);
    std::string out = SUCCEEDED(hr) && text ? utf8(text) : std::string();
    SysFreeString(text);
    return out;
}

BOOL CALLBACK printControl(HWND control, LPARAM) {
    wchar_t className[256] = {};
    GetClassNameW(control, className, 256);
    IAccessible* acc = nullptr;
    std::string name, description;
    const HRESULT found = AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                     reinterpret_cast<void**>(&acc));
    if (SUCCEEDED(found) && acc) {
        name = accessibleText(acc, true);
        description = accessibleText(acc, false);
        acc->Release();
    }
    for (char& c : description)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    std::printf("%s\t%s\t%s\n", utf8(className).c_str(), name.c_str(), description.c_str());
    return TRUE;
}

std::wstring textOf(HWND hwnd) {
    // WM_GETTEXT crosses into the program's process; GetWindowText would not ask it.
    const LRESULT length = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

void CALLBACK heard(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG, LONG, DWORD, DWORD) {
    if (!hwnd) return;
    const char* kind = event == EVENT_OBJECT_VALUECHANGE ? "value" : event == EVENT_SYSTEM_ALERT ? "alert" : nullptr;
    if (!kind) return;
    std::printf("%s\t%s\n", kind, utf8(textOf(hwnd)).c_str());
    std::fflush(stdout);
}

int listen(HWND window, int seconds) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_OBJECT_VALUECHANGE, nullptr, heard, process, 0, WINEVENT_OUTOFCONTEXT);
    if (!hook) return 1;
    std::printf("listening\n");
    std::fflush(stdout);
    const DWORD until = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    while (static_cast<int>(until - GetTickCount()) > 0) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, until - GetTickCount(), QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    UnhookWinEvent(hook);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool listening = argc == 4 && std::wstring(argv[1]) == L"--listen";
    if (argc != 2 && !listening) {
        std::fprintf(stderr, "usage: accessible_names [--listen SECONDS] TITLE\n");
        return 2;
    }
    HWND window = FindWindowW(nullptr, argv[argc - 1]);
    if (!window) return 1;
    if (listening) return listen(window, _wtoi(argv[2]));
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    EnumChildWindows(window, printControl, 0);
    CoUninitialize();
    return 0;
}
