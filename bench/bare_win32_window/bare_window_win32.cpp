// A bare Win32 window: one EDIT and one STATIC, shown, then its message loop. With
// CALCBYQUOR_QUIT_AFTER_SHOW=1 it reports through the calculator's own probe:
// the time the window was shown and the peak memory, then quits.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "windows/startup_probe_win32.h"

namespace {

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"BareWindow";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, L"BareWindow", L"Bare window", WS_OVERLAPPEDWINDOW, 312, 20, 400, 200, nullptr,
                                  nullptr, instance, nullptr);
    CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 200, 24, window,
                    nullptr, instance, nullptr);
    CreateWindowExW(0, L"STATIC", L"0.00", WS_CHILD | WS_VISIBLE, 10, 44, 200, 24, window, nullptr, instance, nullptr);
    ShowWindow(window, show);
    UpdateWindow(window);
    windows_program::probeStartupIfAsked();
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
