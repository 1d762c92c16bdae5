// What only the Win32 back end can show: its real message boxes, answered as a person
// answers them, and where the keyboard goes after one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/win32_ui.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

using namespace ui;

constexpr std::uint32_t EDIT_STYLE = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_RIGHT;

// Clicks a button of the message box with this caption once it is there, from the
// timer of the window that asked (it fires inside the box's own message loop).
struct Answerer : WindowProc {
    UiOps* ui = nullptr;
    Hwnd window = 0;
    std::wstring caption;
    int button = IDCANCEL;
    int tries = 0;
    bool answered = false;
    void onTimer(int id) override {
        HWND box = FindWindowW(L"#32770", caption.c_str());
        if (box && IsWindowVisible(box)) {
            SendMessageW(GetDlgItem(box, button), BM_CLICK, 0, 0);
            answered = true;
        } else if (++tries < 100) {
            ui->setTimer(window, id, 50);
        }
    }
};

void settle() {
    MSG msg;
    for (int turn = 0; turn < 3; ++turn)
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
}

HWND native(Win32Ui& ui, Hwnd h) { return static_cast<HWND>(ui.nativeWindow(h)); }

void activateByHand(Win32Ui& ui, Hwnd window) {
    SetForegroundWindow(native(ui, window));
    SetActiveWindow(native(ui, window));
    settle();
}

// The save question has no owner, so that the calculator stays usable while it waits;
// the system then hands the keyboard, when it goes, to whatever window lies under it,
// such as an open help window, which lies above the calculator that owns it. It must
// go back to where it was when the question came, by the back end's doing: the
// procedures here do nothing when their window is activated or loses it.
TEST(Win32BackEnd, AfterAMessageBoxTheKeyboardGoesBackToTheWindowThatHadIt) {
    Win32Ui ui;
    Answerer main;
    main.ui = &ui;
    main.caption = L"Reminder";
    WindowProc help;
    main.window = ui.createWindow("Calculator", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, {40, 20, 300, 190}, 0, &main,
                                  {255, 255, 198});
    const Hwnd input = ui.createControl(ControlClass::Edit, "12+5", EDIT_STYLE, {15, 95, 165, 20}, main.window, 16);
    ui.showWindow(main.window);
    const Hwnd instructions = ui.createWindow("Instructions", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {50, 215, 640, 150},
                                              main.window, &help, {255, 255, 255});
    settle();
    activateByHand(ui, instructions);
    activateByHand(ui, main.window);
    ui.setFocus(input);
    ASSERT_EQ(ui.handleOf(GetActiveWindow()), main.window);

    for (const int button : {IDCANCEL, IDNO}) {
        SCOPED_TRACE(button == IDCANCEL ? "Cancel" : "No");
        main.button = button;
        main.tries = 0;
        main.answered = false;
        ui.setTimer(main.window, 1, 50);
        const int answer = ui.messageBox("Do you want to save present calculation?", "Reminder",
                                         MB_YESNOCANCEL | MB_ICONERROR | MB_DEFBUTTON2);
        settle();
        ASSERT_TRUE(main.answered) << "no message box came";
        EXPECT_EQ(answer, button);
        EXPECT_EQ(ui.handleOf(GetActiveWindow()), main.window) << "the keyboard went to another window";
        EXPECT_EQ(ui.getFocus(), input);
    }
    ui.destroyWindow(instructions);
    ui.destroyWindow(main.window);
}

// The 32 by 32 picture of the program's icon resource, as the system draws it.
Icon resourceIcon() {
    Icon icon;
    HICON loaded = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, 0));
    ICONINFO info{};
    if (!loaded || !GetIconInfo(loaded, &info)) return icon;
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = 32;
    header.bmiHeader.biHeight = -32;  // top down
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> bits(32 * 32);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, info.hbmColor, 0, 32, bits.data(), &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(loaded);
    for (const std::uint32_t b : bits) {
        const Rgb c{static_cast<std::uint8_t>(b >> 16), static_cast<std::uint8_t>(b >> 8), static_cast<std::uint8_t>(b)};
        auto at = std::find(icon.palette.begin(), icon.palette.end(), c);
        if (at == icon.palette.end()) at = icon.palette.insert(at, c);
        icon.pixels.push_back(static_cast<std::uint8_t>(at - icon.palette.begin()));
    }
    return icon;
}

// The window class shows the program's icon resource: the same picture given to a
// window is not sent again, any other is, and after another the program's picture is
// sent too, to replace it.
TEST(Win32Only, AnIconIsSentUnlessTheClassAlreadyShowsIt) {
    Win32Ui ui;
    WindowProc proc;
    const Hwnd window = ui.createWindow("Icons", WS_CAPTION | WS_SYSMENU, {40, 20, 300, 190}, 0, &proc, {255, 255, 198});
    const auto shownIcon = [&] { return SendMessageW(native(ui, window), WM_GETICON, ICON_BIG, 0); };
    const Icon program = resourceIcon();
    ASSERT_EQ(program.pixels.size(), 32u * 32u) << "no icon resource in the test program";
    ASSERT_NE(GetClassLongPtrW(native(ui, window), GCLP_HICON), 0);

    ui.setIcon(window, program);
    EXPECT_EQ(shownIcon(), 0) << "the class's own picture was sent again";
    Icon other = program;
    other.palette[other.pixels[0]].r ^= 0x80;
    ui.setIcon(window, other);
    EXPECT_NE(shownIcon(), 0);
    const LRESULT otherIcon = shownIcon();
    ui.setIcon(window, program);
    EXPECT_NE(shownIcon(), otherIcon) << "the program's picture did not replace another one";
    ui.destroyWindow(window);
}

}  // namespace
