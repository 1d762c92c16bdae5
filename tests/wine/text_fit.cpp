// The calculator's window on the Win32 back end at the screen's scale, measured from
// inside: the window must be its 96 DPI width times the scale, and every caption, label
// and box text must fit in its control in the font the control shows it in, at start,
// in every display and angle mode, with the variables shown and with terms popped. A control laid out at 96 DPI
// pixels with a scaled font (or the other way round) cuts its text, and this says which.
//
// Usage: text_fit.exe DPI   (the DPI Wine was set to; exit status 1 when something is off)
// Prints one line a control: class, text, the text's width and the room it has.
#include "platform/wide_text/wide_text.h"
#include "platform/win32/win32_ui.h"
#include "sheet/sheet.h"
#include "shell/main_window.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

using wide_text::utf8;

int failures = 0;

void fail(const std::string& what) {
    std::printf("FAILED: %s\n", what.c_str());
    ++failures;
}

void settle() {
    MSG msg;
    for (int turn = 0; turn < 3; ++turn)
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
}

std::wstring textOf(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring classOf(HWND hwnd) {
    wchar_t name[32] = {};
    GetClassNameW(hwnd, name, 32);
    return name;
}

std::vector<HWND> controlsOf(HWND window) {
    std::vector<HWND> controls;
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (IsWindowVisible(c)) controls.push_back(c);
    return controls;
}

// The room a control gives its text: its client area less what the class draws
// inside it (an edit's margins; a button's raised frame and focus rectangle, 3 pixels
// a side at 96 DPI).
SIZE roomOf(HWND c, const std::wstring& cls, int dpi) {
    RECT r{};
    GetClientRect(c, &r);
    SIZE room{r.right - r.left, r.bottom - r.top};
    if (_wcsicmp(cls.c_str(), L"Edit") == 0) {
        const LRESULT margins = SendMessageW(c, EM_GETMARGINS, 0, 0);
        room.cx -= LOWORD(margins) + HIWORD(margins);
    } else if (_wcsicmp(cls.c_str(), L"Button") == 0) {
        room.cx -= 2 * MulDiv(3, dpi, 96);
        room.cy -= 2 * MulDiv(3, dpi, 96);
    }
    return room;
}

// Every visible control's text against its room, in the control's own font.
void checkTexts(HWND window, int dpi, const std::string& when) {
    std::printf("%s:\n", when.c_str());
    HDC dc = GetDC(window);
    for (HWND c : controlsOf(window)) {
        const std::wstring text = textOf(c);
        if (text.empty()) continue;
        const std::wstring cls = classOf(c);
        const auto font = reinterpret_cast<HFONT>(SendMessageW(c, WM_GETFONT, 0, 0));
        HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(dc, old);
        const SIZE room = roomOf(c, cls, dpi);
        std::printf("  %s '%s': %ld by %ld in %ld by %ld\n", utf8(cls).c_str(), utf8(text).c_str(), extent.cx,
                    extent.cy, room.cx, room.cy);
        if (extent.cx > room.cx || extent.cy > room.cy)
            fail(when + ": '" + utf8(text) + "' is cut (" + std::to_string(extent.cx) + " by " +
                 std::to_string(extent.cy) + " in " + std::to_string(room.cx) + " by " + std::to_string(room.cy) + ")");
    }
    ReleaseDC(window, dc);
}

std::wstring withoutMnemonic(std::wstring text) {
    std::erase(text, L'&');
    return text;
}

// Each item of the menus that change what the labels say, and the variables shown,
// chosen as a click would.
void checkEveryMode(HWND window, int dpi) {
    HMENU bar = GetMenu(window);
    for (int i = 0, n = GetMenuItemCount(bar); i < n; ++i) {
        wchar_t title[64] = {};
        GetMenuStringW(bar, static_cast<UINT>(i), title, 64, MF_BYPOSITION);
        const std::wstring menuName = withoutMnemonic(title);
        const bool variables = menuName == L"Variables";
        if (menuName != L"Display" && menuName != L"Trig" && !variables) continue;
        HMENU menu = GetSubMenu(bar, i);
        for (int k = 0, m = GetMenuItemCount(menu); k < m; ++k) {
            const UINT id = GetMenuItemID(menu, k);
            if (id == static_cast<UINT>(-1) || id == 0) continue;
            wchar_t item[64] = {};
            GetMenuStringW(menu, static_cast<UINT>(k), item, 64, MF_BYPOSITION);
            // Of the variables, only the window grown to show them.
            if (variables && withoutMnemonic(item) != L"Show Variables") continue;
            SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
            settle();
            checkTexts(window, dpi, utf8(menuName + L" > " + withoutMnemonic(item)));
        }
    }
}

HWND inputBox(HWND window) {
    for (HWND c : controlsOf(window))
        if (_wcsicmp(classOf(c).c_str(), L"Edit") == 0 && !(GetWindowLongW(c, GWL_STYLE) & ES_READONLY) &&
            GetWindowTextLengthW(c) == 0)
            return c;
    return nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: text_fit DPI\n");
        return 2;
    }
    const int expected = _wtoi(argv[1]);
    ui::Win32Ui ui;
    shell::MainWindow calculator(ui);
    const ui::Hwnd main = calculator.create();
    ui.showWindow(main);
    settle();
    auto* window = static_cast<HWND>(ui.nativeWindow(main));

    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    RECT outer{}, client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    const int width = outer.right - outer.left;
    std::printf("screen at %d DPI; the window is %d by %ld pixels (its client area %ld high), %d wide to the sheet\n",
                dpi, width, outer.bottom - outer.top, client.bottom, ui.windowRect(main).w);
    if (dpi != expected) fail("the screen is at " + std::to_string(dpi) + " DPI, not " + std::to_string(expected));
    // The sheet's pixels times the scale: 300 wide, 146 high inside at 96 DPI.
    const int wantWidth = MulDiv(sheet::WINDOW_WIDTH, dpi, 96);
    const int wantHeight = MulDiv(sheet::BASE_CLIENT_HEIGHT, dpi, 96);
    if (width != wantWidth)
        fail("the window is " + std::to_string(width) + " pixels wide, not " + std::to_string(wantWidth));
    if (client.bottom != wantHeight)
        fail("the client area is " + std::to_string(client.bottom) + " pixels high, not " + std::to_string(wantHeight));
    if (ui.windowRect(main).w != sheet::WINDOW_WIDTH)
        fail("the sheet reads its window back " + std::to_string(ui.windowRect(main).w) + " wide");

    checkTexts(window, dpi, "at start");
    checkEveryMode(window, dpi);
    // Three terms popped and their answer, typed as the keyboard types them.
    if (HWND input = inputBox(window)) {
        for (wchar_t c : std::wstring(L"12+5-3")) {
            SendMessageW(input, WM_CHAR, c, 1);
            settle();
        }
        checkTexts(window, dpi, "after 12+5-3");
    } else {
        fail("no empty input box");
    }
    std::printf(failures == 0 ? "every text fits\n" : "%d faults\n", failures);
    return failures == 0 ? 0 : 1;
}
