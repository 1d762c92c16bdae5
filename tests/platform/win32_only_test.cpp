// What only the Win32 back end can show: its real message boxes, answered as a person
// answers them, and where the keyboard goes after one; the system's colours followed;
// and how it scales the layout's 96 DPI pixels to a monitor's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wide_text/wide_text.h"
#include "platform/win32/win32_dpi.h"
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

namespace {

// The scales Windows offers (100% to 300%), and one that is not a step of 25%.
constexpr int SCALES[] = {96, 120, 144, 168, 192, 216, 240, 288, 131};

// Whatever a caller sets, it reads back: every layout edge, negative ones too (a
// monitor left of the primary one), goes to a device pixel that goes back to it.
TEST(Win32Scale, EveryLayoutEdgeReadsBackAsSet) {
    for (int dpi : SCALES)
        for (int v = -3000; v <= 5000; ++v) {
            ASSERT_EQ(ui::dpi::toLayout(ui::dpi::toDevice(v, dpi), dpi), v) << v << " at " << dpi << " DPI";
            ASSERT_EQ(ui::dpi::toDevice(-v, dpi), -ui::dpi::toDevice(v, dpi)) << v << " at " << dpi << " DPI";
        }
}

// Rectangles scale by their edges: boxes that touch at 96 DPI touch at every scale (a
// column of term boxes shows no seam and no overlap), and a rectangle's width read back
// is its own, wherever it stands.
TEST(Win32Scale, RectanglesScaleByTheirEdges) {
    for (int dpi : SCALES)
        for (int y = 0; y < 400; y += 7) {
            const ui::Rect upper{15, y, 165, 20}, lower{15, y + 20, 165, 20};
            const RECT a = ui::dpi::toDevice(upper, dpi), b = ui::dpi::toDevice(lower, dpi);
            ASSERT_EQ(a.bottom, b.top) << "at y " << y << ", " << dpi << " DPI";
            ASSERT_EQ(ui::dpi::toLayout(a, dpi), upper) << "at y " << y << ", " << dpi << " DPI";
        }
}

TEST(Win32Scale, TheLayoutTimesTheScale) {
    struct Case {
        int dpi;
        ui::Rect layout;
        RECT device;
    };
    const Case cases[] = {
        {96, {40, 20, 300, 190}, {40, 20, 340, 210}},     // 100%: the pixels as they are
        {192, {40, 20, 300, 190}, {80, 40, 680, 420}},    // 200%: the 300-pixel window is 600 wide
        {144, {15, 95, 165, 20}, {23, 143, 270, 173}},    // 150%: each edge to the nearest, halves up
        {120, {-302, 0, 1, 1}, {-378, 0, -376, 1}},       // left of the primary monitor: halves away from 0
    };
    for (const Case& c : cases) {
        const RECT got = ui::dpi::toDevice(c.layout, c.dpi);
        EXPECT_EQ(got.left, c.device.left) << c.dpi;
        EXPECT_EQ(got.top, c.device.top) << c.dpi;
        EXPECT_EQ(got.right, c.device.right) << c.dpi;
        EXPECT_EQ(got.bottom, c.device.bottom) << c.dpi;
    }
}

// Windows tells a window that moved to a monitor of another scale (or whose monitor's
// scale changed) with WM_DPICHANGED and the rectangle it suggests. The window takes it,
// its controls keep their layout at the new scale, their fonts follow (a hint's
// italics too), and the caller reads back the layout it set. Sent here by hand: Wine
// gives every monitor one scale.
TEST(Win32Scale, AMoveToAMonitorOfAnotherScaleLaysTheWindowOutAgain) {
    ui::Win32Ui ui;
    ui::WindowProc proc;
    const ui::Rect outer{40, 20, 300, 190}, box{15, 95, 165, 20};
    const ui::Hwnd window = ui.createWindow("Calculator", WS_CAPTION | WS_SYSMENU, outer, 0, &proc, {255, 255, 198});
    const ui::Hwnd input = ui.createControl(ui::ControlClass::Edit, "12+5", EDIT_STYLE, box, window, 16);
    const ui::Hwnd hinted = ui.createControl(ui::ControlClass::Edit, "5", EDIT_STYLE, {15, 70, 165, 20}, window, 17);
    ui.setMark(hinted, "a hint", ui::MarkKind::Hint);
    ui.showWindow(window);
    settle();
    HWND hwnd = native(ui, window);
    const auto fontOf = [&](ui::Hwnd control) {
        LOGFONTW look{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(native(ui, control), WM_GETFONT, 0, 0)), sizeof look, &look);
        return look;
    };
    const int from = GetDpiForWindow(hwnd), to = 2 * from;
    const LONG heightBefore = fontOf(input).lfHeight;

    RECT suggested = ui::dpi::toDevice(outer, to);
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
    settle();

    RECT now{};
    GetWindowRect(hwnd, &now);
    EXPECT_EQ(now.right - now.left, suggested.right - suggested.left) << "the window takes the suggested size";
    EXPECT_EQ(now.bottom - now.top, suggested.bottom - suggested.top);
    RECT control{};
    GetWindowRect(native(ui, input), &control);
    MapWindowPoints(HWND_DESKTOP, hwnd, reinterpret_cast<POINT*>(&control), 2);
    const RECT want = ui::dpi::toDevice(box, to);
    EXPECT_EQ(control.left, want.left);
    EXPECT_EQ(control.top, want.top);
    EXPECT_EQ(control.right, want.right);
    EXPECT_EQ(control.bottom, want.bottom);
    EXPECT_EQ(ui.windowRect(input), box) << "the caller reads back the layout it set";
    EXPECT_EQ(ui.windowRect(window).w, outer.w);
    EXPECT_EQ(fontOf(input).lfHeight, ui::dpi::toDevice(ui::dpi::toLayout(heightBefore, from), to));
    EXPECT_EQ(fontOf(hinted).lfHeight, fontOf(input).lfHeight);
    EXPECT_TRUE(fontOf(hinted).lfItalic) << "the hint keeps its italics";

    // A control made after the move is made at the window's new scale.
    const ui::Hwnd later = ui.createControl(ui::ControlClass::Edit, "", EDIT_STYLE, box, window, 18);
    EXPECT_EQ(ui.windowRect(later), box);
    EXPECT_EQ(fontOf(later).lfHeight, fontOf(input).lfHeight);
    ui.destroyWindow(window);
}

// A notice is sized to its text in the controls' font at the scale of the window it
// comes beside: every line shows whole in its label, and the OK button holds its
// caption with room for its frame. (scripts/windows.sh runs this at 96 and 192 DPI.)
TEST(Win32Scale, ANoticeHoldsItsTextAtTheScreensScale) {
    ui::Win32Ui ui;
    ui::WindowProc proc;
    const ui::Hwnd window =
        ui.createWindow("Calculator", WS_CAPTION | WS_SYSMENU, {40, 20, 300, 190}, 0, &proc, {255, 255, 198});
    const ui::Hwnd input = ui.createControl(ui::ControlClass::Edit, "", EDIT_STYLE, {15, 95, 165, 20}, window, 16);
    ui.showWindow(window);
    activateByHand(ui, window);
    const ui::Hwnd notice = ui.showNotice(
        "The paste would not fit in the box, which holds 32767 characters, so nothing was pasted.\nPaste less at a time.",
        "Paste", 0);
    settle();
    HWND hwnd = native(ui, notice);
    ASSERT_NE(hwnd, nullptr);
    const int dpi = GetDpiForWindow(native(ui, window));
    const auto fontHeight = [](HWND c) {
        LOGFONTW look{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(c, WM_GETFONT, 0, 0)), sizeof look, &look);
        return look.lfHeight;
    };
    int checked = 0;
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT), ++checked) {
        wchar_t text[512] = {};
        GetWindowTextW(c, text, 512);
        RECT room{};
        GetClientRect(c, &room);
        const bool button = GetDlgCtrlID(c) == IDOK;
        if (button) InflateRect(&room, -MulDiv(3, dpi, 96), -MulDiv(3, dpi, 96));
        HDC dc = GetDC(c);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(c, WM_GETFONT, 0, 0)));
        RECT need{0, 0, room.right - room.left, 0};
        DrawTextW(dc, text, -1, &need, DT_CALCRECT | (button ? DT_SINGLELINE : DT_WORDBREAK));
        SelectObject(dc, old);
        ReleaseDC(c, dc);
        EXPECT_LE(need.right, room.right - room.left) << wide_text::utf8(text);
        EXPECT_LE(need.bottom, room.bottom - room.top) << wide_text::utf8(text);
        EXPECT_EQ(fontHeight(c), fontHeight(native(ui, input))) << "the notice's font is the controls' at this scale";
    }
    EXPECT_EQ(checked, 2) << "a label and an OK button";
    ui.destroyWindow(notice);
    ui.destroyWindow(window);
}

// The EDIT control's own undo answers none of the ways in: the messages its menu and
// other programs send, Ctrl+Z typed as a character, and Alt+Backspace.
TEST(Win32BackEnd, TheEditControlsOwnUndoNeverActs) {
    Win32Ui ui;
    WindowProc proc;
    const Hwnd window = ui.createWindow("Calculator", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, {40, 20, 300, 190}, 0,
                                        &proc, {255, 255, 198});
    const Hwnd input = ui.createControl(ControlClass::Edit, "", EDIT_STYLE, {15, 95, 165, 20}, window, 16);
    ui.showWindow(window);
    settle();
    HWND edit = native(ui, input);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"12"));
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"3"));
    EXPECT_EQ(SendMessageW(edit, EM_CANUNDO, 0, 0), 0);
    SendMessageW(edit, EM_UNDO, 0, 0);
    SendMessageW(edit, WM_UNDO, 0, 0);
    SendMessageW(edit, WM_CHAR, 0x1A, 0);
    SendMessageW(edit, WM_SYSKEYDOWN, VK_BACK, 1 << 29);
    settle();
    EXPECT_EQ(ui.getText(input), "123");
    ui.destroyWindow(window);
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
