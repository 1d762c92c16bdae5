// What only the Win32 back end can show: its real message boxes, answered as a person
// answers them, and where the keyboard goes after one; the system's colours followed.
#include <gtest/gtest.h>

#include <string>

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

// The control that has the keyboard, a button as plainly as a box, wears a ring two
// pixels wide over its outer edge; the one it left shows none.
TEST(Win32BackEnd, AFocusRingGoesRoundTheControlThatHasTheKeyboard) {
    Win32Ui ui;
    WindowProc proc;
    const Hwnd window = ui.createWindow("Calculator", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, {40, 20, 300, 190}, 0,
                                        &proc, {255, 255, 198});
    const Hwnd input = ui.createControl(ControlClass::Edit, "12", EDIT_STYLE, {15, 95, 165, 20}, window, 16);
    const Hwnd button = ui.createControl(ControlClass::Button, "Clear", WS_CHILD | WS_VISIBLE, {195, 110, 90, 25},
                                         window, 21);
    ui.showWindow(window);
    activateByHand(ui, window);
    const COLORREF ring = RGB(0, 70, 170);
    const auto framed = [&](Hwnd h) {
        settle();
        HWND hwnd = native(ui, h);
        RECT r{};
        GetWindowRect(hwnd, &r);
        const int w = r.right - r.left, ht = r.bottom - r.top;
        HDC dc = GetWindowDC(hwnd);
        bool all = true;
        for (auto [x, y] : {std::pair{0, ht / 2}, {1, ht / 2}, {w / 2, 0}, {w / 2, ht - 2}, {w - 1, ht / 2}})
            all = all && GetPixel(dc, x, y) == ring;
        ReleaseDC(hwnd, dc);
        return all;
    };
    ui.setFocus(input);
    EXPECT_TRUE(framed(input));
    EXPECT_FALSE(framed(button));
    ui.setFocus(button);
    EXPECT_TRUE(framed(button));
    EXPECT_FALSE(framed(input));
    ui.destroyWindow(window);
}

// The system's window colours, set for the test and put back after it.
class SystemColours {
public:
    SystemColours() : window_(GetSysColor(COLOR_WINDOW)), text_(GetSysColor(COLOR_WINDOWTEXT)) {}
    ~SystemColours() { set(window_, text_); }
    static void set(COLORREF window, COLORREF text) {
        const INT which[] = {COLOR_WINDOW, COLOR_WINDOWTEXT};
        const COLORREF values[] = {window, text};
        SetSysColors(2, which, values);
        settle();
    }

private:
    COLORREF window_, text_;
};

// What a person sees of the sheet and of a box marked as not used: the sheet's pixel
// left of the column, and the colours the box is told to draw in.
struct Seen {
    COLORREF sheet, markFill, markText;
};
Seen seen(Win32Ui& ui, Hwnd window, Hwnd marked) {
    settle();
    HWND hwnd = native(ui, window);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HDC screen = GetDC(hwnd);
    const COLORREF sheet = GetPixel(screen, 5, 60);
    ReleaseDC(hwnd, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    SendMessageW(hwnd, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(native(ui, marked)));
    const Seen s{sheet, GetBkColor(dc), GetTextColor(dc)};
    DeleteDC(dc);
    return s;
}

// Dark system colours (the window text lighter than the window) give the sheet and the
// mark their dark variants while the window is open; the light ones put back exactly
// the light look.
TEST(Win32BackEnd, TheSheetAndItsMarksFollowTheSystemColoursToDarkAndBack) {
    const SystemColours kept;
    SystemColours::set(RGB(255, 255, 255), RGB(0, 0, 0));
    Win32Ui ui;
    WindowProc proc;
    const Hwnd window = ui.createWindow("Calculator", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, {40, 20, 300, 190}, 0,
                                        &proc, {255, 255, 198});
    const Hwnd marked = ui.createControl(ControlClass::Edit, "$4.00", EDIT_STYLE, {15, 95, 165, 20}, window, 16);
    ui.setMark(marked, "Not used", MarkKind::NotUsed);
    ui.showWindow(window);

    const Seen light = seen(ui, window, marked);
    EXPECT_EQ(light.sheet, RGB(255, 255, 198));
    EXPECT_EQ(light.markFill, RGB(255, 215, 215));
    EXPECT_EQ(light.markText, RGB(160, 0, 0));

    SystemColours::set(RGB(34, 32, 32), RGB(255, 255, 255));
    const Seen dark = seen(ui, window, marked);
    EXPECT_EQ(dark.sheet, RGB(46, 44, 18));
    EXPECT_EQ(dark.markFill, RGB(92, 22, 22));
    EXPECT_EQ(dark.markText, RGB(255, 170, 170));

    SystemColours::set(RGB(255, 255, 255), RGB(0, 0, 0));
    const Seen back = seen(ui, window, marked);
    EXPECT_EQ(back.sheet, light.sheet);
    EXPECT_EQ(back.markFill, light.markFill);
    EXPECT_EQ(back.markText, light.markText);
    ui.destroyWindow(window);
}

// With High Contrast on, the sheet and the mark take the system's own colours. Where
// the system does not let a program turn High Contrast on (Wine does not), there is
// nothing to see.
TEST(Win32BackEnd, HighContrastPaintsInTheSystemsColours) {
    HIGHCONTRASTW was{};
    was.cbSize = sizeof was;
    if (!SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof was, &was, 0)) GTEST_SKIP() << "no High Contrast setting";
    HIGHCONTRASTW on = was;
    on.dwFlags |= HCF_HIGHCONTRASTON;
    HIGHCONTRASTW now{};
    now.cbSize = sizeof now;
    if (!SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof on, &on, SPIF_SENDCHANGE) ||
        !SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof now, &now, 0) || !(now.dwFlags & HCF_HIGHCONTRASTON))
        GTEST_SKIP() << "High Contrast cannot be turned on here";
    Win32Ui ui;
    WindowProc proc;
    const Hwnd window = ui.createWindow("Calculator", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, {40, 20, 300, 190}, 0,
                                        &proc, {255, 255, 198});
    const Hwnd marked = ui.createControl(ControlClass::Edit, "$4.00", EDIT_STYLE, {15, 95, 165, 20}, window, 16);
    ui.setMark(marked, "Not used", MarkKind::NotUsed);
    ui.showWindow(window);
    const Seen hc = seen(ui, window, marked);
    SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof was, &was, SPIF_SENDCHANGE);
    EXPECT_EQ(hc.sheet, GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(hc.markFill, GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(hc.markText, GetSysColor(COLOR_HIGHLIGHTTEXT));
    ui.destroyWindow(window);
}

}  // namespace
