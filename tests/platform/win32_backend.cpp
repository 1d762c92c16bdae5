// The contract suite over the Win32 back end, under Wine or Windows with a display:
// keys go to the real EDIT controls as the window messages a keyboard makes.
#include <gtest/gtest.h>

#include "platform/win32/win32_ui.h"
#include "platform/wide_text/wide_text.h"
#include "tests/platform/backend.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <string>
#include <vector>

namespace platform_test {
namespace {

using wide_text::wide;

// Each action turns a ui handle into an HWND through native(), drives that window with messages or
// queued input, and in most cases ends in settle(), so that the effects are in place before a test
// looks. Sent messages reach a window procedure directly; SendInput goes through the system queue
// and lands wherever the focus is. WinEvents arrive by a separate path: the hook held by
// listening_ fills events(), and takeTold() empties it.
class Win32Backend : public Backend {
public:
    ui::UiOps& ui() override { return ui_; }
    void type(ui::Hwnd box, std::string_view keys) override {
        HWND hwnd = native(box);
        // Widened first, so a character outside ASCII goes out as UTF-16 units and not as separate
        // UTF-8 bytes.
        for (wchar_t c : wide(keys)) {
            SendMessageW(hwnd, WM_CHAR, c, 1);
            settle();
        }
    }
    void select(ui::Hwnd box, int start, int end) override { SendMessageW(native(box), EM_SETSEL, start, end); }
    // EM_GETSEL gives the two ends in order and not which one the caret is at, so this is the
    // selection's upper end, and the caret itself when nothing is selected.
    int caret(ui::Hwnd box) override { return selection(box).second; }
    std::pair<int, int> selection(ui::Hwnd box) override {
        DWORD start = 0, end = 0;
        // The positions come back through the pointers because the message's return value packs
        // each into only 16 bits.
        SendMessageW(native(box), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {static_cast<int>(start), static_cast<int>(end)};
    }
    void clickButton(ui::Hwnd button) override {
        SendMessageW(native(button), BM_CLICK, 0, 0);
        settle();
    }
    void chooseMenuItem(ui::Hwnd window, int barPos, int itemPos) override {
        HMENU bar = GetMenu(native(window));
        HMENU menu = bar ? GetSubMenu(bar, barPos) : nullptr;
        // GetMenuItemID gives -1 for a submenu or a position that does not exist; then no command
        // is sent. The menu itself is never opened, only its command delivered.
        const UINT id = menu ? GetMenuItemID(menu, itemPos) : static_cast<UINT>(-1);
        if (id != static_cast<UINT>(-1)) SendMessageW(native(window), WM_COMMAND, MAKEWPARAM(id, 0), 0);
        settle();
    }
    // Real keys, through the system's input queue: they go where a keyboard's would,
    // into an open menu first.
    void typeAtFocus(std::string_view keys) override {
        for (wchar_t c : wide(keys)) {
            INPUT in[2] = {};
            for (INPUT& i : in) {
                i.type = INPUT_KEYBOARD;
                // With KEYEVENTF_UNICODE the character travels in wScan and wVk stays 0; the
                // TranslateMessage in settle() makes a WM_CHAR of it.
                i.ki.wScan = c;
                i.ki.dwFlags = KEYEVENTF_UNICODE;
            }
            in[1].ki.dwFlags |= KEYEVENTF_KEYUP;
            SendInput(2, in, sizeof(INPUT));
            settle();
        }
    }
    ui::Hwnd activeWindow() override { return ui_.handleOf(GetActiveWindow()); }
    void activateByHand(ui::Hwnd window) override {
        SetForegroundWindow(native(window));
        SetActiveWindow(native(window));
        settle();
    }
    // Alt and the letter go into the input queue; the menu they open runs its own loop
    // once messages are handled, so that waits for the next keys (pressEscape, or
    // typeAtFocus).
    void pressAltMnemonic(ui::Hwnd window, char letter) override {
        (void)window;
        // Clearing bit 0x20 turns 'f' (0x66) into 'F' (0x46), which is also its virtual key code.
        // This holds for letters only: '1' (0x31) would become 0x11, another key. The window is
        // not activated here, so it must already have the focus.
        sendKeys({VK_MENU}, static_cast<WORD>(letter & ~0x20));
    }
    void pressEscape() override {
        sendKeys({}, VK_ESCAPE);
        // Escape is already queued when this runs, so a menu opened by an Alt key still waiting in
        // the queue finds it in its own loop and closes.
        settle();
    }
    void closeNoticeByHand(ui::Hwnd notice) override {
        HWND ok = GetDlgItem(native(notice), 1);
        if (ok) SendMessageW(ok, BM_CLICK, 0, 0);
        settle();
    }
    // The close box and Alt+F4 reach the window as this command; the system's own
    // handling of it sends the window WM_CLOSE.
    void closeByHand(ui::Hwnd window) override {
        SendMessageW(native(window), WM_SYSCOMMAND, SC_CLOSE, 0);
        settle();
    }
    bool shown(ui::Hwnd window) override {
        HWND hwnd = native(window);
        // IsWindowVisible also looks at the parents, so a control in a hidden window counts as not
        // shown.
        return hwnd && IsWindowVisible(hwnd);
    }
    void pressKeys(ui::Hwnd window, std::string_view keys) override {
        SetForegroundWindow(native(window));
        SetActiveWindow(native(window));
        settle();
        // "Ctrl+Shift+S", "F1": the modifiers down, the key, all up again.
        std::vector<WORD> down;
        std::string rest(keys);
        // Modifiers are pressed in this table's order, whatever their order in the string.
        // "Ctrl+Shift+S" leaves down = {VK_CONTROL, VK_SHIFT} and rest = "S".
        for (auto [name, vk] : {std::pair{"Ctrl+", VK_CONTROL}, {"Shift+", VK_SHIFT}, {"Alt+", VK_MENU}}) {
            if (rest.find(name) != std::string::npos) {
                down.push_back(static_cast<WORD>(vk));
                rest.erase(rest.find(name), std::string(name).size());
            }
        }
        // Capital letters and digits are their own virtual key codes. A small letter is not: 's'
        // is 0x73, the code of F4.
        WORD key = static_cast<WORD>(rest[0]);
        // Named keys replace the first-letter guess. "F5" gives VK_F1 + 5 - 1 = VK_F5, while a
        // lone "F" stays the letter because of the size check.
        if (rest == "Ins") key = VK_INSERT;
        else if (rest == "Del") key = VK_DELETE;
        else if (rest == "Enter") key = VK_RETURN;
        else if (rest == "Up") key = VK_UP;
        else if (rest == "Down") key = VK_DOWN;
        else if (rest.size() > 1 && rest[0] == 'F') key = static_cast<WORD>(VK_F1 + std::stoi(rest.substr(1)) - 1);
        sendKeys(down, key);
        settle();
    }
    // The menu runs its own loop until it closes: a timer that fires inside that loop
    // reads it and chooses by the item's letter, as a person's key does.
    std::vector<std::string> openContextMenu(ui::Hwnd box, char letter) override {
        // A timer callback takes no context, so the lambda captures nothing and reads these
        // statics. They are set anew on every call, before the timer starts.
        static std::vector<std::string>* seen = nullptr;
        static char wanted = 0;
        static HWND owner = nullptr;
        std::vector<std::string> texts;
        seen = &texts;
        wanted = letter;
        owner = native(box);
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
            HWND menuWindow = FindWindowW(L"#32768", nullptr);
            // No menu on screen yet: the timer keeps running and looks again at the next tick.
            if (!menuWindow || !IsWindowVisible(menuWindow)) return;
            // Stopped before reading, so the items are listed and the choice made only once.
            KillTimer(nullptr, id);
            HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
            for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
                MENUITEMINFOW info{};
                info.cbSize = sizeof info;
                info.fMask = MIIM_FTYPE;
                GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
                if (info.fType & MFT_SEPARATOR) {
                    seen->push_back("-");
                    continue;
                }
                wchar_t text[256] = {};
                GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
                seen->push_back(wide_text::utf8(text));
            }
            // The letter is posted, not sent, so that the menu's loop takes it from the queue;
            // sent, it would go straight to the box's procedure. A letter of 0 means only read the
            // items and close.
            if (wanted != 0)
                PostMessageW(owner, WM_CHAR, static_cast<WPARAM>(wanted), 1);
            else
                EndMenu();
        });
        RECT r{};
        GetWindowRect(native(box), &r);
        // WM_CONTEXTMENU carries screen coordinates, which is what GetWindowRect gives.
        SendMessageW(native(box), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(native(box)), MAKELPARAM(r.left + 5, r.top + 5));
        // If no menu appeared, the callback never stopped its timer. It must not outlive this
        // call, since seen points at the local texts; the result is then empty.
        KillTimer(nullptr, timer);
        settle();
        return texts;
    }
    void pasteKeys(ui::Hwnd box) override {
        SendMessageW(native(box), WM_PASTE, 0, 0);
        settle();
    }
    // A mark is what a person sees: the box's colours, asked of its window as the box
    // itself asks when it paints (a not-used mark fills it in pale red, a hint writes
    // blue italics), and the tooltip's text.
    std::optional<ui::MarkKind> markKind(ui::Hwnd control) override {
        HWND hwnd = native(control);
        if (!hwnd) return std::nullopt;
        HDC dc = GetDC(hwnd);
        // Starting colours that match neither test below, so a parent that sets none reads as no
        // mark.
        SetBkColor(dc, RGB(1, 2, 3));
        SetTextColor(dc, RGB(1, 2, 3));
        // A read-only edit box asks its parent with WM_CTLCOLORSTATIC, as a static control does.
        // The style bit means ES_READONLY only for edit controls, hence the class check.
        const bool editable = (GetWindowLongW(hwnd, GWL_STYLE) & ES_READONLY) == 0 && isEdit(hwnd);
        SendMessageW(GetParent(hwnd), editable ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(hwnd));
        // Both colours are read before the DC is given back, as its settings need not survive the
        // release.
        const COLORREF fill = GetBkColor(dc);
        const COLORREF text = GetTextColor(dc);
        ReleaseDC(hwnd, dc);
        // RGB(255, 200, 200) passes; a light grey such as RGB(240, 240, 240) fails on green and
        // blue. Tested before the hint, so a control showing both counts as not used.
        if (GetRValue(fill) >= 200 && GetGValue(fill) <= 220 && GetBValue(fill) <= 220 && fill != RGB(255, 255, 255))
            return ui::MarkKind::NotUsed;
        LOGFONTW look{};
        const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
        // Both signs are needed: an italic font, and blue more than 40 above red. RGB(60, 90, 160)
        // passes since 160 > 100; black does not.
        if (font && GetObjectW(font, sizeof look, &look) && look.lfItalic && GetBValue(text) > GetRValue(text) + 40)
            return ui::MarkKind::Hint;
        return std::nullopt;
    }
    std::optional<std::string> mark(ui::Hwnd control) override {
        // The tooltip counts as a mark only when the colours show one. A marked control without a
        // tooltip gives an empty string, not nullopt.
        if (!markKind(control)) return std::nullopt;
        return toolTip(control);
    }
    std::string toolTip(ui::Hwnd control) override {
        HWND hwnd = native(control);
        if (!hwnd || !ui_.tooltipWindow()) return {};
        wchar_t text[1024] = {};
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // The tooltip finds a tool by hwnd and uId together: the parent window and the control's
        // own handle. If none matches, text stays zeroed and the result is empty.
        tool.hwnd = GetParent(hwnd);
        tool.uId = reinterpret_cast<UINT_PTR>(hwnd);
        tool.lpszText = text;
        SendMessageW(static_cast<HWND>(ui_.tooltipWindow()), TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
        return wide_text::utf8(text);
    }
    void settle() override {
        MSG msg;
        // A turn ends when the queue is empty; the further turns pick up what has arrived since.
        for (int turn = 0; turn < 3; ++turn)
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {  // the message loop's to end on: left for it
                    // PeekMessage has already removed the quit message, so it is posted again.
                    // Returning at once matters: another peek would fetch it again without end.
                    PostQuitMessage(static_cast<int>(msg.wParam));
                    return;
                }
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
    }
    // As a screen reader asks: the control's accessible object, through oleacc.
    std::string accessibleName(ui::Hwnd control) override { return accessibleText(control, true); }
    std::string accessibleDescription(ui::Hwnd control) override { return accessibleText(control, false); }
    bool readsGivenTexts() override {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        // Only Wine's ntdll exports this function, so the answer is false under Wine and true on
        // Windows.
        return !(ntdll && GetProcAddress(ntdll, "wine_get_version"));
    }
    // The WinEvents the system passed to a hook of this thread.
    std::optional<std::vector<Told>> takeTold() override {
        // The hook's callbacks run while this thread fetches messages, so without this the latest
        // events would be missed.
        settle();
        std::vector<Told> out;
        for (const auto& [event, hwnd] : events()) {
            const ui::Hwnd h = ui_.handleOf(hwnd);
            // An alert is kept even if its window has no ui handle; a value change is kept only
            // for a window ui_ knows.
            if (event == EVENT_SYSTEM_ALERT) out.push_back({Told::Alert, h});
            if (event == EVENT_OBJECT_VALUECHANGE && h) out.push_back({Told::ValueChanged, h});
        }
        events().clear();
        return out;
    }
    void passTime(int ms) override {
        const DWORD until = GetTickCount() + static_cast<DWORD>(ms);
        // The signed difference survives the tick counter's wrap: until = 0x10 and now =
        // 0xFFFFFFF0 leave 32 ms. With ms at 0 the loop is not entered and nothing is settled.
        while (static_cast<int>(until - GetTickCount()) > 0) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, until - GetTickCount(), QS_ALLINPUT);
            settle();
        }
    }

private:
    // The modifiers down, the key down and up, the modifiers up, into the input queue.
    static void sendKeys(const std::vector<WORD>& modifiers, WORD key) {
        std::vector<INPUT> inputs;
        auto push = [&](WORD vk, bool up) {
            INPUT in{};
            in.type = INPUT_KEYBOARD;
            in.ki.wVk = vk;
            in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
            inputs.push_back(in);
        };
        for (WORD vk : modifiers) push(vk, false);
        push(key, false);
        push(key, true);
        // Released in reverse: Ctrl and Shift with S give Ctrl down, Shift down, S down, S up,
        // Shift up, Ctrl up.
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) push(*it, true);
        // One call for the whole chord, so no other input can fall between its keys.
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    }
    HWND native(ui::Hwnd h) { return static_cast<HWND>(ui_.nativeWindow(h)); }
    std::string accessibleText(ui::Hwnd control, bool name) {
        IAccessible* acc = nullptr;
        if (FAILED(AccessibleObjectFromWindow(native(control), static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                              reinterpret_cast<void**>(&acc))) ||
            !acc)
            return {};
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR text = nullptr;
        const HRESULT hr = name ? acc->get_accName(self, &text) : acc->get_accDescription(self, &text);
        acc->Release();
        // A call can succeed and still give no text, so the pointer is checked as well. The string
        // belongs to the caller and is freed once copied; SysFreeString accepts null.
        std::string out = SUCCEEDED(hr) && text ? wide_text::utf8(text) : std::string();
        SysFreeString(text);
        return out;
    }
    // Shared by all instances, because the hook callback gets no pointer to the backend it serves.
    static std::vector<std::pair<DWORD, HWND>>& events() {
        static std::vector<std::pair<DWORD, HWND>> list;
        return list;
    }
    static void CALLBACK heard(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG, LONG, DWORD, DWORD) {
        events().emplace_back(event, hwnd);
    }
    // Declared before ui_, so the hook is in place before ui_ is built and is removed after ui_ is
    // destroyed.
    struct Listening {
        Listening() {
            CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            // Out of context, the callback runs on this thread and only as it handles messages.
            // The range takes in many other events, which takeTold() passes over.
            hook = SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_OBJECT_VALUECHANGE, nullptr, &heard,
                                   GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
            // Drops what an earlier backend left in the shared list.
            events().clear();
        }
        ~Listening() {
            if (hook) UnhookWinEvent(hook);
        }
        HWINEVENTHOOK hook = nullptr;
    } listening_;
    static bool isEdit(HWND hwnd) {
        wchar_t name[16] = {};
        // A name longer than 15 characters is cut short, which cannot make it equal to "Edit".
        GetClassNameW(hwnd, name, 16);
        return _wcsicmp(name, L"Edit") == 0;
    }
    ui::Win32Ui ui_;
};

}  // namespace

std::vector<BackendFactory> contractBackends() {
    // Each call of the factory builds a new backend, with its own ui_ and its own hook.
    return {{"Win32", [] { return std::make_unique<Win32Backend>(); }}};
}

}  // namespace platform_test
