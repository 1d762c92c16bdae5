// The window procedures of the Win32 back end: what the system's messages to our
// top-level windows, notices and EDIT controls do, the shortcut keys and the menus
// opened with Alt and a letter, and the tooltips that show the marks.
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_ui_impl.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <string>

namespace ui {

namespace {

class GdiPaint : public PaintContext {
public:
    GdiPaint(HDC dc, const Win32Ui::Impl& ui, int dpi) : dc_(dc), ui_(ui), dpi_(dpi) {}
    void fillRect(Rect r, Rgb c) override {
        HBRUSH brush = CreateSolidBrush(ui_.shownColour(c));
        const RECT rect = dpi::toDevice(r, dpi_);
        FillRect(dc_, &rect, brush);
        DeleteObject(brush);
    }

private:
    HDC dc_;
    const Win32Ui::Impl& ui_;
    int dpi_;
};

Rgb rgbOf(COLORREF c) {
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

}  // namespace

// --- the desktop's colours ---

DesktopLook Win32Ui::Impl::readLook() {
    DesktopLook look;
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    look.highContrast =
        SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) && (contrast.dwFlags & HCF_HIGHCONTRASTON);
    look.shade = shadeOf(rgbOf(GetSysColor(COLOR_WINDOWTEXT)), rgbOf(GetSysColor(COLOR_WINDOW)));
    return look;
}

COLORREF Win32Ui::Impl::paint(Paint p) const {
    if (!look.highContrast) return colour(paintColour(p, look.shade));
    switch (p) {
    case Paint::Sheet: return GetSysColor(COLOR_WINDOW);
    case Paint::Panel: return GetSysColor(COLOR_BTNFACE);
    case Paint::NotUsedFill: return GetSysColor(COLOR_HIGHLIGHT);
    case Paint::NotUsedText: return GetSysColor(COLOR_HIGHLIGHTTEXT);
    case Paint::FocusRing: return GetSysColor(COLOR_WINDOWTEXT);
    }
    return GetSysColor(COLOR_WINDOWTEXT);
}

COLORREF Win32Ui::Impl::shownColour(Rgb named) const {
    if (!look.highContrast) return colour(shown(named, look.shade));
    for (const PaintColours& row : PAINT_TABLE)
        if (row.light == named) return paint(row.paint);
    return GetSysColor(COLOR_WINDOW);
}

void Win32Ui::Impl::lookChanged() {
    look = readLook();
    if (HBRUSH fresh = CreateSolidBrush(paint(Paint::NotUsedFill))) {
        DeleteObject(markBrush);
        markBrush = fresh;
    }
    for (const auto& [h, rec] : table.records()) {
        auto& w = static_cast<WinWindow&>(*rec);
        if (!w.topLevel || !w.hwnd) continue;
        if (w.brush) DeleteObject(w.brush);
        w.brush = CreateSolidBrush(shownColour(w.background));
        RedrawWindow(w.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    }
}

void Win32Ui::Impl::registerWindowClass() {
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = topLevelProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    cls.lpszClassName = WINDOW_CLASS;
    cls.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    // The icon file's own small picture, not one the system shrinks from the big one.
    cls.hIconSm = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    RegisterClassExW(&cls);
}

LRESULT CALLBACK Win32Ui::Impl::topLevelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Impl* d = instance) return d->windowProc(hwnd, message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK Win32Ui::Impl::editSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return instance->editProc(hwnd, message, wParam, lParam);
}

LRESULT Win32Ui::Impl::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const Hwnd h = handleOf(hwnd);
    WinWindow* w = window(h);
    if (!w) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_GETOBJECT:
        accessibleObjectAsked();
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        const MSG key{hwnd, message, wParam, lParam, 0, {}};
        if (shortcutKey(hwnd, key)) return 0;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_SYSCOMMAND:
        return sysCommand(wParam, lParam, [&] { return DefWindowProcW(hwnd, message, wParam, lParam); });
    case WM_MENUSELECT:
        if (mnemonicMenuFilter) {
            menuOwner = hwnd;
            menuSelected = reinterpret_cast<HMENU>(lParam);
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_COMMAND: {
        const int code = HIWORD(wParam);
        const int id = LOWORD(wParam);
        if (lParam == 0) {  // a menu item (0) or an accelerator (1)
            if (w->notice) return 0;
            table.command(h, id);
            return 0;
        }
        const Hwnd control = handleOf(reinterpret_cast<HWND>(lParam));
        const WinWindow* c = window(control);
        if (!c) return 0;
        if (w->notice && id == static_cast<int>(NOTICE_OK_ID) && code == BN_CLICKED) {
            table.closeNotice(h);
            return 0;
        }
        if (c->isEdit() && code == EN_CHANGE) {
            systemChanged(control);
        } else if (c->cls == ControlClass::Button && code == BN_CLICKED) {
            table.notifyClicked(control);
        }
        return 0;
    }
    case WM_CLOSE:
        if (w->notice) {
            table.closeNotice(h);
        } else {
            table.close(h);
        }
        return 0;
    case WM_ACTIVATE:
        table.activated(h, LOWORD(wParam) != WA_INACTIVE);
        return 0;
    case WM_SETFOCUS:
        if (w->proc) w->proc->onSetFocus();
        return 0;
    case WM_SIZE:
        if (w->proc) {
            const Size client = dpi::toLayout(Size{LOWORD(lParam), HIWORD(lParam)}, dpiOf(hwnd));
            w->proc->onSize(client.w, client.h);
        }
        return 0;
    case WM_DPICHANGED:
        dpiChanged(hwnd, *w, LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_TIMER:
        KillTimer(hwnd, wParam);  // a timer fires once
        table.timerDue(h, static_cast<int>(wParam));
        return 0;
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
        // Told to every top-level window: each with a procedure remakes every brush, the
        // same each time (the notices have none, and draw in the system's colours).
        if (w->proc) lookChanged();
        return 0;
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETHIGHCONTRAST && w->proc) lookChanged();
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_ENDSESSION:
        if (wParam) table.endSession();
        return 0;
    case WM_ERASEBKGND: {
        RECT r{};
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, w->brush ? w->brush : GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(hwnd, &ps);
        GdiPaint painter(dc, *this, dpiOf(hwnd));
        if (w->proc) w->proc->onPaint(painter);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: {
        const WinWindow* c = window(handleOf(reinterpret_cast<HWND>(lParam)));
        HDC dc = reinterpret_cast<HDC>(wParam);
        LRESULT brush = 0;
        // Statics and read-only boxes stand on the window's colour.
        if (message == WM_CTLCOLORSTATIC && c && c->cls == ControlClass::Static && w->brush) {
            SetBkColor(dc, shownColour(w->background));
            if (look.shade == Shade::Dark || look.highContrast) SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            brush = reinterpret_cast<LRESULT>(w->brush);
        } else {
            brush = DefWindowProcW(hwnd, message, wParam, lParam);
        }
        return c && c->marked ? markColours(*c, dc, brush) : brush;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT Win32Ui::Impl::editProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const Hwnd h = handleOf(hwnd);
    WinWindow* w = window(h);
    WNDPROC base = w ? w->editProc : reinterpret_cast<WNDPROC>(GetPropW(hwnd, L"CalcByQuorEdit"));
    if (message == WM_GETOBJECT) accessibleObjectAsked();
    if ((w && w->cls == ControlClass::Button) || message == WM_NCPAINT || message == WM_SETFOCUS ||
        message == WM_KILLFOCUS)
        return ringed(hwnd, message, CallWindowProcW(base, hwnd, message, wParam, lParam));
    if (w && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)) {
        const MSG key{hwnd, message, wParam, lParam, 0, {}};
        if (shortcutKey(hwnd, key)) return 0;
    }
    // The box has no undo of its own (the window's reaches further back): neither its
    // keys (Ctrl+Z, Alt+Backspace) nor its menu's Undo may act.
    if (w && (message == WM_UNDO || message == EM_UNDO || message == EM_CANUNDO || message == EM_EMPTYUNDOBUFFER))
        return 0;
    if (w && (message == WM_CHAR && wParam == 0x1A)) return 0;
    if (w && message == WM_SYSKEYDOWN && wParam == VK_BACK) return 0;
    if (w && message == WM_CHAR && wParam == 0x01) {  // Ctrl+A: the whole text, as every box on the desktop does
        SendMessageW(hwnd, EM_SETSEL, 0, -1);
        return 0;
    }
    if (w && message == WM_CHAR && (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) && wParam >= 0x20) {
        return 0;  // Ctrl or Alt with a letter types nothing
    }
    // The system may send the command of Alt and a letter to the box that has the focus
    // rather than to its window (Wine does).
    if (w && message == WM_SYSCOMMAND) {
        return sysCommand(wParam, lParam, [&] { return CallWindowProcW(base, hwnd, message, wParam, lParam); });
    }
    if (w && message == WM_CONTEXTMENU && !w->contextItems.empty()) return boxMenu(hwnd, h, lParam);
    if (w && message == WM_PASTE && (GetWindowLongW(hwnd, GWL_STYLE) & ES_READONLY) == 0) {
        // The window's procedure decides what goes in.
        DWORD start = 0, end = 0;
        SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        const bool endsAtEnd = end >= static_cast<DWORD>(GetWindowTextLengthW(hwnd));
        const std::optional<std::string> text = table.pasting(h, ui.clipboardText(), endsAtEnd);
        if (!(w = window(h)) || !text || text->empty()) return 0;
        const std::wstring insert = (w->style & ES_MULTILINE) ? withCrLf(wide(*text)) : wide(*text);
        SendMessageW(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(insert.c_str()));
        return 0;
    }
    return CallWindowProcW(base, hwnd, message, wParam, lParam);
}

LRESULT Win32Ui::Impl::ringed(HWND hwnd, UINT message, LRESULT result) {
    switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
        break;
    // What the control draws of itself: a box its edge, a button itself, also when it is
    // pressed and let go outside its paint.
    case WM_NCPAINT:
    case WM_PAINT:
    case BM_SETSTATE:
    case WM_LBUTTONUP:
    case WM_KEYUP:
        if (GetFocus() == hwnd) drawFocusRing(hwnd);
        break;
    default: break;
    }
    return result;
}

void Win32Ui::Impl::drawFocusRing(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    OffsetRect(&r, -r.left, -r.top);
    HDC dc = GetWindowDC(hwnd);
    HBRUSH ring = CreateSolidBrush(paint(Paint::FocusRing));
    // As wide at 200% as it looks at 100%.
    const int width = dpi::toDevice(FOCUS_RING_WIDTH, dpiOf(hwnd));
    for (int i = 0; i < width; ++i) {
        FrameRect(dc, &r, ring);
        InflateRect(&r, -1, -1);
    }
    DeleteObject(ring);
    ReleaseDC(hwnd, dc);
}

void Win32Ui::Impl::systemChanged(Hwnd h) {
    WinWindow* w = window(h);
    if (ownWrites != 0 || !w) return;
    std::wstring now = windowText(w->hwnd);
    if (now == w->lastText) return;
    w->lastText = std::move(now);
    table.notifyChange(h);
}

// --- the marks' looks and tooltips ---

LRESULT Win32Ui::Impl::markColours(const WinWindow& c, HDC dc, LRESULT brush) {
    if (c.markKind == MarkKind::NotUsed) {
        SetBkColor(dc, paint(Paint::NotUsedFill));
        SetTextColor(dc, paint(Paint::NotUsedText));
        return reinterpret_cast<LRESULT>(markBrush);
    }
    // The hint's blue against the fill the box keeps: a light box gets the dark one.
    const Rgb fill = rgbOf(GetBkColor(dc));
    Rgb ink = hintText(fill);
    if (look.highContrast) {
        ink = rgbOf(GetSysColor(COLOR_HOTLIGHT));
        if (contrastRatio(ink, fill) < 4.5) ink = rgbOf(GetSysColor(COLOR_WINDOWTEXT));
    }
    SetTextColor(dc, colour(ink));
    return brush;
}

HWND Win32Ui::Impl::tooltipWindow() {
    if (!tooltips) {
        // The common controls are wanted for the marks' tooltips alone, so they load
        // with the first mark, not at start.
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        tooltips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        // A width makes a tip wrap its long lines and break at its line breaks: a mark
        // may say several things, one to a line.
        if (tooltips) SendMessageW(tooltips, TTM_SETMAXTIPWIDTH, 0, dpi::toDevice(420, dpi::systemDpi()));
    }
    return tooltips;
}

namespace {

TOOLINFOW toolFor(HWND control) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    return tool;
}

}  // namespace

void Win32Ui::Impl::setTooltip(HWND control, const std::wstring& text) {
    removeTooltip(control);
    TOOLINFOW tool = toolFor(control);
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(tooltipWindow(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Win32Ui::Impl::removeTooltip(HWND control) {
    if (!tooltips) return;
    TOOLINFOW tool = toolFor(control);
    SendMessageW(tooltips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// --- the keyboard ---

bool Win32Ui::Impl::shortcutKey(HWND hwnd, const MSG& key) {
    const Hwnd window = handleOf(GetAncestor(hwnd, GA_ROOT));
    const int id = window ? shortcutCommand(window, key) : 0;
    if (id != 0) {
        table.command(window, id);
        return true;
    }
    // No menu took it: a key of KeyPress in one of our boxes goes to the box's window.
    const Hwnd box = handleOf(hwnd);
    const WinWindow* w = window ? this->window(box) : nullptr;
    if (!w || !w->isEdit() || key.message != WM_KEYDOWN) return false;
    KeyPress k;
    k.ctrl = GetKeyState(VK_CONTROL) < 0;
    k.shift = GetKeyState(VK_SHIFT) < 0;
    k.alt = GetKeyState(VK_MENU) < 0;
    switch (key.wParam) {
    case VK_RETURN: k.key = KEY_ENTER; break;
    case VK_UP: k.key = KEY_UP; break;
    case VK_DOWN: k.key = KEY_DOWN; break;
    default:
        if (key.wParam < 'A' || key.wParam > 'Z') return false;
        k.key = static_cast<int>(key.wParam);
    }
    return reportedKey(k) && table.keyPressed(box, k);
}

int Win32Ui::Impl::shortcutCommand(Hwnd window, const MSG& msg) {
    std::string key;
    if (GetKeyState(VK_CONTROL) < 0) key += "Ctrl+";
    if (GetKeyState(VK_SHIFT) < 0) key += "Shift+";
    if (GetKeyState(VK_MENU) < 0) key += "Alt+";
    const WPARAM vk = msg.wParam;
    if (vk >= 'A' && vk <= 'Z') {
        key += static_cast<char>(vk);
    } else if (vk >= VK_F1 && vk <= VK_F12) {
        key += "F" + std::to_string(vk - VK_F1 + 1);
    } else if (vk == VK_INSERT || vk == VK_DELETE) {
        key += vk == VK_INSERT ? "Ins" : "Del";
    } else {
        return 0;
    }
    return table.menus().commandOfShortcut(table.getMenu(window), key);
}

template <class Default> LRESULT Win32Ui::Impl::sysCommand(WPARAM wParam, LPARAM lParam, Default runDefault) {
    const bool mnemonic = (wParam & 0xFFF0) == SC_KEYMENU && lParam != 0 && lParam != ' ';
    if (!mnemonic || mnemonicMenuFilter) return runDefault();
    mnemonicMenuFilter = SetWindowsHookExW(WH_MSGFILTER, menuFilter, nullptr, GetCurrentThreadId());
    const LRESULT result = runDefault();  // the system's menu loop, until the menu closes
    if (mnemonicMenuFilter) UnhookWindowsHookEx(mnemonicMenuFilter);
    mnemonicMenuFilter = nullptr;
    menuOwner = nullptr;
    menuSelected = nullptr;
    return result;
}

bool Win32Ui::Impl::inDropDown() const {
    HMENU bar = menuOwner ? GetMenu(menuOwner) : nullptr;
    if (!bar || !menuSelected) return false;
    for (int i = 0, n = GetMenuItemCount(bar); i < n; ++i)
        if (GetSubMenu(bar, i) == menuSelected) return true;
    return false;
}

LRESULT CALLBACK Win32Ui::Impl::menuFilter(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_MENU && instance && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE &&
        instance->inDropDown()) {
        EndMenu();
        return 1;  // the menu loop does not see this Escape
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace ui
