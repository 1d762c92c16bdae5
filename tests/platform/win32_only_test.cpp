// What only the Win32 back end can show: its real message boxes, answered as a person
// answers them, and where the keyboard goes after one.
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

}  // namespace
