// The operations of the Win32 back end: each call of the window layer, on the window
// table's records and the system's windows behind them (see win32_ui.h).
#include "platform/win32/win32_ui.h"

// The back end's headers first: they bring <windows.h>, which the system's other
// headers need before them.
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_print.h"
#include "platform/win32/win32_ui_impl.h"

#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace ui {

namespace {

// The menu text with the shortcut (or what stands beside the item) after a tab, where
// Windows shows it.
std::wstring menuText(const MenuItemInfo& item) {
    std::wstring text = wide(item.text);
    // The shortcut wins when an item has both. An item "Copy" with shortcut "Ctrl+C" becomes
    // "Copy", a tab, "Ctrl+C"; with neither text there is no tab at all.
    if (!item.shortcut.empty())
        text += L"\t" + wide(item.shortcut);
    else if (!item.beside.empty())
        text += L"\t" + wide(item.beside);
    return text;
}

// Whether the program's icon resource, which the window class shows, holds this very
// picture at 32 by 32 pixels, every one opaque. Read from the resource as it is
// stored (a 32-bit image, rows bottom up): no device context, nothing converted.
bool classIconShows(const Icon& icon) {
    // A null name gives the running program's own module. The resource memory found below belongs
    // to that module, so nothing here is released.
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC groupInfo = FindResourceW(self, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    const auto* group = groupInfo ? static_cast<const BYTE*>(LockResource(LoadResource(self, groupInfo))) : nullptr;
    const DWORD groupSize = groupInfo ? SizeofResource(self, groupInfo) : 0;
    // The group starts with a six-byte header whose last two bytes, low byte first, are the number
    // of images. Entries of 14 bytes follow.
    if (!group || groupSize < 6) return false;
    const unsigned count = group[4] | group[5] << 8;
    // An entry is read only when it lies wholly inside the resource: the second one (i = 1) needs
    // 6 + 14 * 2 = 34 bytes.
    for (unsigned i = 0; i < count && 6 + 14 * (i + 1) <= groupSize; ++i) {
        const BYTE* entry = group + 6 + 14 * i;  // width, height, colours, 0, planes, bits, size, id
        // The first entry of 32 by 32 at 32 bits decides the answer; other sizes and depths are
        // passed over.
        if (entry[0] != 32 || entry[1] != 32 || (entry[6] | entry[7] << 8) != 32) continue;
        // The entry's last two bytes are the id of the image itself, a separate resource of type 3
        // (RT_ICON).
        HRSRC imageInfo = FindResourceW(self, MAKEINTRESOURCEW(entry[12] | entry[13] << 8), MAKEINTRESOURCEW(3));
        const auto* image = imageInfo ? static_cast<const BYTE*>(LockResource(LoadResource(self, imageInfo))) : nullptr;
        BITMAPINFOHEADER header{};
        // The 40-byte header and 32 * 32 * 4 = 4096 bytes of colour must be there, 4136 in all,
        // before either is read.
        if (!image || SizeofResource(self, imageInfo) < sizeof header + 32 * 32 * 4) return false;
        std::memcpy(&header, image, sizeof header);
        // The height is 64 for a 32-pixel icon because an icon's header counts the rows of the
        // mask along with those of the colours.
        if (header.biSize != sizeof header || header.biWidth != 32 || header.biHeight != 64 || header.biBitCount != 32 ||
            header.biCompression != BI_RGB)
            return false;
        const BYTE* colours = image + sizeof header;  // blue, green, red, alpha
        for (std::size_t at = 0; at < icon.pixels.size(); ++at) {
            // An index past the palette takes its last colour. The palette must not be empty, or
            // size() - 1 would wrap round, and the picture must hold no more than 1024 pixels, or
            // p would leave the image; setIcon checks both before it calls.
            const Rgb c = icon.palette[std::min<std::size_t>(icon.pixels[at], icon.palette.size() - 1)];
            // The picture runs from the top row down, the resource from the bottom up. Pixel 0 is
            // therefore read at (31 * 32 + 0) * 4 = 3968, and pixel 33, second row and second
            // column, at (30 * 32 + 1) * 4 = 3844.
            const BYTE* p = colours + ((31 - at / 32) * 32 + at % 32) * 4;
            if (p[0] != c.b || p[1] != c.g || p[2] != c.r || p[3] != 0xFF) return false;
        }
        return true;
    }
    return false;
}

}  // namespace

// Set by the constructor and cleared by the destructor. The dialogs' windowOf is a plain function
// pointer that can carry no object, so it reaches the back end through this; a second Win32Ui
// alive at the same time would take it over.
Win32Ui::Impl* Win32Ui::Impl::instance = nullptr;

// --- the window table's hooks ---

void Win32Ui::Impl::windowRemoved(Hwnd h, WindowRecord& rec) {
    // The cast needs the table's records to have been added as WinWindow, as createWindow and
    // createControl do.
    auto& w = static_cast<WinWindow&>(rec);
    HWND hwnd = w.hwnd;
    // The mapping and the record's handle go before DestroyWindow, which sends messages to the
    // window while it runs; a lookup made by those no longer finds the record. After a failed
    // creation hwnd is null, and just the brush and icon below are left to free.
    handles.erase(hwnd);
    w.hwnd = nullptr;
    if (hwnd) {
        if (w.marked || !w.toolTip.empty()) removeTooltip(hwnd);
        forgetAccessible(hwnd);
        // The focus goes back to the window, not nowhere.
        if (!w.topLevel && GetFocus() == hwnd) SetFocus(GetParent(hwnd));
        // A focus still waiting for this window, or for a control inside it, is dropped, or
        // showWindow would later work with a destroyed handle.
        if (focusWhenShown == hwnd || IsChild(hwnd, focusWhenShown)) focusWhenShown = nullptr;
        // DestroyWindow also destroys a menu that is still attached. Detached first, the menu
        // stays valid until menuRemoved.
        if (w.topLevel) SetMenu(hwnd, nullptr);  // the table takes the menu down itself
        // Asked before the window goes, since destroying the active window moves the activation
        // elsewhere.
        const bool hadKeyboard = w.notice && GetActiveWindow() == hwnd;
        DestroyWindow(hwnd);
        if (hadKeyboard) giveKeyboardBack(w);
    }
    // Freed last, when the window that paints with the brush and shows the icon is gone.
    if (w.brush) DeleteObject(w.brush);
    if (w.icon) DestroyIcon(w.icon);
    (void)h;
}

void Win32Ui::Impl::timerStarted(Hwnd h, int id, int delayMs) {
    // A delay of zero or less becomes 1 ms; a negative one would otherwise turn into an enormous
    // unsigned delay. With no callback given, the timer arrives as WM_TIMER at the window.
    if (HWND hwnd = hwndOf(h)) SetTimer(hwnd, static_cast<UINT_PTR>(id), static_cast<UINT>(std::max(delayMs, 1)), nullptr);
}

void Win32Ui::Impl::timerStopped(Hwnd h, int id) {
    if (HWND hwnd = hwndOf(h)) KillTimer(hwnd, static_cast<UINT_PTR>(id));
}

void Win32Ui::Impl::itemInserted(Hmenu m, MenuRecord& rec, int at) {
    auto& menu = static_cast<WinMenu&>(rec);
    // The record already holds the new item when this hook runs, at the same position it is about
    // to take in the system's menu. The later hooks address items by position, so both lists must
    // stay in step.
    const MenuItemInfo& item = rec.items[static_cast<std::size_t>(at)];
    // Kept in a variable because info points into it until InsertMenuItemW has returned.
    const std::wstring text = menuText(item);
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    if (item.separator) {
        info.fMask = MIIM_FTYPE;
        info.fType = MFT_SEPARATOR;
    } else {
        info.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE | (item.submenu ? MIIM_SUBMENU : 0);
        info.dwTypeData = const_cast<wchar_t*>(text.c_str());
        info.wID = static_cast<UINT>(item.id);
        info.fState = item.checked ? MFS_CHECKED : MFS_UNCHECKED;
        info.hSubMenu = item.submenu ? hmenuOf(item.submenu) : nullptr;
    }
    // TRUE makes the number a position, not a command id.
    InsertMenuItemW(menu.hmenu, static_cast<UINT>(at), TRUE, &info);
    redrawBar(m, rec);
}

void Win32Ui::Impl::itemRemoved(Hmenu m, MenuRecord& rec, int at, const MenuItemInfo&) {
    // RemoveMenu detaches a submenu without destroying it, where DeleteMenu would destroy it too.
    // The submenu has a record of its own, and menuRemoved destroys its handle.
    RemoveMenu(static_cast<WinMenu&>(rec).hmenu, static_cast<UINT>(at), MF_BYPOSITION);
    redrawBar(m, rec);
}

void Win32Ui::Impl::menuRemoved(Hmenu, MenuRecord& rec) {
    auto& menu = static_cast<WinMenu&>(rec);
    if (menu.hmenu) DestroyMenu(menu.hmenu);
    menu.hmenu = nullptr;
}

void Win32Ui::Impl::itemChecked(Hmenu, MenuRecord& rec, int at) {
    // The record has been changed already, so the new state is read from it.
    const bool checked = rec.items[static_cast<std::size_t>(at)].checked;
    CheckMenuItem(static_cast<WinMenu&>(rec).hmenu, static_cast<UINT>(at),
                  MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// A drop-down is drawn when it opens; only a change of the bar itself shows at once.
// Redrawing the bar for every item of a drop-down made each of them a frame change
// (under Wine a full one), which was most of the start-up's menu building.
void Win32Ui::Impl::redrawBar(Hmenu m, const MenuRecord& rec) {
    if (!rec.bar) return;
    // A bar that has not been given to a window yet has nothing to redraw.
    if (Hwnd h = table.menus().windowOf(m))
        if (HWND hwnd = hwndOf(h)) DrawMenuBar(hwnd);
}

void Win32Ui::Impl::writeQuietly(WinWindow& w, const std::wstring& text) {
    {
        // The braces end the guard right after the write, so it covers just the notifications the
        // box sends from inside SetWindowTextW.
        const OwnEdit own(ownWrites);
        SetWindowTextW(w.hwnd, text.c_str());
    }
    // Read back from the box, so that lastText is what the box really holds, whatever it made of
    // the text it was given.
    w.lastText = windowText(w.hwnd);
}

Win32Ui::Win32Ui() : d_(std::make_unique<Impl>(*this)) {
    Impl::instance = d_.get();
    d_->realDialogs.windowOf = [](Hwnd h) { return Impl::instance ? Impl::instance->hwndOf(h) : nullptr; };
    Impl::registerWindowClass();
}

Win32Ui::~Win32Ui() {
    // The handles are taken into a list first because each destroy changes the table. This comes
    // before all other clean-up, as the removal hooks still use the tooltips, the accessibility
    // data and the rest of Impl.
    std::vector<Hwnd> windows = d_->table.topLevelWindows();
    for (Hwnd h : windows) d_->table.destroy(h);
    d_->releaseAccessible();
    if (d_->tooltips) DestroyWindow(d_->tooltips);
    DeleteObject(d_->markBrush);
    for (auto& [dpi, fonts] : d_->fonts)
        for (HFONT f : {fonts.upright, fonts.italic})
            if (f) DeleteObject(f);
    Impl::instance = nullptr;
}

void* Win32Ui::nativeWindow(Hwnd h) const { return d_->hwndOf(h); }

void* Win32Ui::tooltipWindow() const { return d_->tooltips; }

Hwnd Win32Ui::handleOf(void* native) const {
    // Climbs from a system window to the nearest one the layer knows, so a window nested inside a
    // control gives that control's handle. For a popup GetParent returns the owner, so the climb
    // can go on there. 0 means none was found.
    for (HWND hwnd = static_cast<HWND>(native); hwnd; hwnd = GetParent(hwnd))
        if (const Hwnd h = d_->handleOf(hwnd)) return h;
    return 0;
}

// --- windows and controls ---

Hwnd Win32Ui::createWindow(std::string_view title, std::uint32_t style, Rect outer, Hwnd owner, WindowProc* proc,
                           Rgb background) {
    // The record comes first, as it supplies the handle and holds the brush; each failure below
    // must therefore take it out of the table again.
    WinWindow& w = d_->table.addWindow<WinWindow>(style, owner, proc, background);
    w.brush = CreateSolidBrush(d_->shownColour(background));
    // At the scale of its owner's monitor, else the primary one's; should the system
    // put it on a monitor of another scale, it is laid out again at that one.
    HWND ownerHwnd = d_->hwndOf(owner);
    w.dpi = ownerHwnd ? d_->dpiOf(ownerHwnd) : dpi::systemDpi();
    const RECT device = dpi::toDevice(outer, w.dpi);
    // WS_VISIBLE is held back so that the window appears through showWindow, which also hands over
    // a waiting focus and reports the first size. WS_CLIPCHILDREN keeps the background from being
    // painted over the controls.
    w.hwnd = CreateWindowExW(0, WINDOW_CLASS, wide(title).c_str(), (style & ~WS_VISIBLE) | WS_CLIPCHILDREN, device.left,
                             device.top, device.right - device.left, device.bottom - device.top, ownerHwnd, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (!w.hwnd) {
        // Destroying the record runs windowRemoved, which frees the brush although there is no
        // window.
        d_->table.destroy(w.handle);
        return 0;
    }
    d_->handles[w.hwnd] = w.handle;
    // The focus shows on every control from the start, not only after a key has been
    // pressed, as the system would otherwise have it for a window opened by the mouse.
    SendMessageW(w.hwnd, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    // The new size is worked out from the layout rectangle again, not from the device one, so no
    // rounding of the first scale is carried into the second.
    if (const int placed = dpi::windowDpi(w.hwnd); placed != w.dpi) {
        w.dpi = placed;
        const RECT again = dpi::toDevice(outer, placed);
        SetWindowPos(w.hwnd, nullptr, again.left, again.top, again.right - again.left, again.bottom - again.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return d_->table.created(w.handle, *this);
}

Hwnd Win32Ui::createControl(ControlClass cls, std::string_view text, std::uint32_t style, Rect rect, Hwnd parent,
                            int id) {
    HWND parentHwnd = d_->hwndOf(parent);
    WinWindow* w = d_->table.addControl<WinWindow>(parent, cls, style, id);
    if (!w || !parentHwnd) return 0;
    // Any class other than Edit and Button becomes a STATIC.
    const wchar_t* className = cls == ControlClass::Edit ? L"EDIT" : cls == ControlClass::Button ? L"BUTTON" : L"STATIC";
    DWORD winStyle = style | WS_CHILD;
    if (cls == ControlClass::Button) winStyle |= BS_PUSHBUTTON | WS_TABSTOP;
    // Without ES_AUTOHSCROLL a single-line box would accept no more text than fits its width.
    if (cls == ControlClass::Edit) winStyle |= WS_TABSTOP | (style & ES_MULTILINE ? 0 : ES_AUTOHSCROLL);
    std::wstring initial = wide(text);
    if (style & ES_MULTILINE) initial = withCrLf(initial);
    const int dpi = d_->dpiOf(parentHwnd);
    const RECT device = dpi::toDevice(rect, dpi);
    {
        // The guard covers the creation too, since the box may report its initial text to the
        // parent while it is being made.
        const OwnEdit own(d_->ownWrites);
        w->hwnd = CreateWindowExW(cls == ControlClass::Edit ? WS_EX_CLIENTEDGE : 0, className, initial.c_str(),
                                  winStyle, device.left, device.top, device.right - device.left,
                                  device.bottom - device.top, parentHwnd,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                  nullptr);
    }
    if (!w->hwnd) {
        d_->table.destroy(w->handle);
        return 0;
    }
    d_->handles[w->hwnd] = w->handle;
    // FALSE asks for no repaint: the control has only just been made.
    SendMessageW(w->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(d_->fontAt(dpi)), FALSE);
    SendMessageW(w->hwnd, WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    if (cls == ControlClass::Edit) {
        w->editProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(w->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Impl::editSubclassProc)));
        // The earlier procedure is kept on the window as well as in the record. windowRemoved
        // takes the window out of the handles before destroying it, and messages still arrive
        // after that; the property can then be found from the HWND alone.
        SetPropW(w->hwnd, L"CalcByQuorEdit", reinterpret_cast<HANDLE>(w->editProc));
        // The layer's limit, not the EDIT class's own (30,000 under Wine).
        if (!(style & ES_MULTILINE)) setMaxLength(w->handle, MAX_BOX_TEXT);
    } else if (cls == ControlClass::Button) {
        // For its focus ring alone.
        w->editProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(w->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Impl::editSubclassProc)));
        SetPropW(w->hwnd, L"CalcByQuorEdit", reinterpret_cast<HANDLE>(w->editProc));
    }
    return w->handle;
}

void Win32Ui::destroyWindow(Hwnd h) { d_->table.destroy(h); }

bool Win32Ui::isWindow(Hwnd h) const { return d_->table.find(h) != nullptr; }

void Win32Ui::showWindow(Hwnd h) {
    WinWindow* w = d_->window(h);
    if (!w) return;
    // A notice appears without taking the keyboard from the window in use.
    ShowWindow(w->hwnd, w->notice ? SW_SHOWNOACTIVATE : SW_SHOW);
    // Delivers the focus setFocus put aside while this window was hidden. One waiting for another
    // window stays as it is.
    if (d_->focusWhenShown && GetAncestor(d_->focusWhenShown, GA_ROOT) == w->hwnd) {
        SetFocus(d_->focusWhenShown);
        d_->focusWhenShown = nullptr;
    }
    if (w->topLevel) {
        UpdateWindow(w->hwnd);
        // The size is reported at each show, even if it has not changed, so the program can lay
        // out its controls without waiting for a resize. The numbers are in layout units, as
        // clientSize gives them.
        if (w->proc) {
            const Size s = clientSize(h);
            w->proc->onSize(s.w, s.h);
        }
    }
}

void Win32Ui::moveWindow(Hwnd h, Rect r) {
    HWND hwnd = d_->hwndOf(h);
    if (!hwnd) return;
    // The scale is that of the monitor the window is on before the move.
    const RECT device = dpi::toDevice(r, d_->dpiOf(hwnd));
    MoveWindow(hwnd, device.left, device.top, device.right - device.left, device.bottom - device.top, TRUE);
}

Rect Win32Ui::windowRect(Hwnd h) const {
    const WinWindow* w = d_->window(h);
    if (!w) return {};
    RECT r{};
    GetWindowRect(w->hwnd, &r);
    // GetWindowRect answers in screen coordinates. A control's corners are turned into its
    // parent's client coordinates, the ones createControl and moveWindow take, so a rectangle read
    // here can be passed back to them.
    if (!w->topLevel) MapWindowPoints(HWND_DESKTOP, GetParent(w->hwnd), reinterpret_cast<POINT*>(&r), 2);
    return dpi::toLayout(r, d_->dpiOf(w->hwnd));
}

Size Win32Ui::clientSize(Hwnd h) const {
    const WinWindow* w = d_->window(h);
    HWND hwnd = w ? w->hwnd : nullptr;
    if (!hwnd) return {};
    // A control's client area is the whole control at the layer, its frame included.
    if (!w->topLevel) {
        // GetClientRect would leave out an edit box's sunken frame and give less than the size the
        // box was created with.
        const Rect r = windowRect(h);
        return {r.w, r.h};
    }
    RECT r{};
    GetClientRect(hwnd, &r);
    return dpi::toLayout(Size{r.right - r.left, r.bottom - r.top}, d_->dpiOf(hwnd));
}

// The primary monitor, at its scale.
Size Win32Ui::screenSize() const {
    return dpi::toLayout(Size{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, dpi::systemDpi());
}

void Win32Ui::setIcon(Hwnd h, const Icon& icon) {
    WinWindow* w = d_->window(h);
    // Exactly 1024 pixels and at least one colour: classIconShows counts on both.
    if (!w || !w->topLevel || icon.pixels.size() != 32 * 32 || icon.palette.empty()) return;
    // Stored even when no icon is made below, because makeIcon works from the record.
    w->picture = icon;
    // The program's own icon is the class's already, in every size of the icon file
    // (the system picks the one for the monitor's scale); sending it again would only
    // have the desktop convert it once more (under Wine a fifth of the main window's
    // creation).
    if (!w->icon && classIconShows(icon)) return;
    // Also reached when the window already has an icon of its own and the new picture equals the
    // class's: the old icon must then be replaced, not left showing.
    d_->makeIcon(*w);
}

void Win32Ui::invalidate(Hwnd h) {
    if (HWND hwnd = d_->hwndOf(h)) InvalidateRect(hwnd, nullptr, TRUE);
}

// --- text ---

void Win32Ui::setText(Hwnd h, std::string_view text) {
    WinWindow* w = d_->window(h);
    if (!w) return;
    std::wstring value = wide(text);
    if (w->isEdit()) {
        // EM_SETLIMITTEXT holds back typing and pasting, not a text set by the program, so it is
        // cut here. The cut comes before the line ends are widened: with a limit of 3, "a", line
        // feed, "b" stays whole and then takes four characters in the box. A limit of 0 cuts
        // nothing.
        if (w->maxLength > 0 && value.size() > static_cast<std::size_t>(w->maxLength))
            value.resize(static_cast<std::size_t>(w->maxLength));
        if (w->style & ES_MULTILINE) value = withCrLf(value);
        // The write is kept quiet and the change reported separately, so the program hears of it
        // one time whatever the box itself sends.
        d_->writeQuietly(*w, value);
        d_->table.notifyChange(h);  // once, also for an unchanged text
        return;
    }
    SetWindowTextW(w->hwnd, value.c_str());
}

std::string Win32Ui::getText(Hwnd h) const {
    const WinWindow* w = d_->window(h);
    if (!w) return {};
    std::string text = utf8(windowText(w->hwnd));
    // Undoes the widening setText did, so a text with plain line feeds reads back as it was set.
    return (w->style & ES_MULTILINE) ? withoutCr(text) : text;
}

std::string Win32Ui::getText(Hwnd h, int limit) const { return limitedText(getText(h), limit); }

void Win32Ui::setMaxLength(Hwnd h, int maxChars) {
    WinWindow* w = d_->window(h);
    if (!w || !w->isEdit()) return;
    w->maxLength = boxLimit(maxChars);
    SendMessageW(w->hwnd, EM_SETLIMITTEXT, static_cast<WPARAM>(w->maxLength), 0);
    // EM_SETLIMITTEXT leaves a longer text as it is: the box must hold no more.
    const std::wstring text = windowText(w->hwnd);
    // Unlike setText, a text shortened here is not reported through notifyChange.
    if (w->maxLength > 0 && text.size() > static_cast<std::size_t>(w->maxLength))
        d_->writeQuietly(*w, text.substr(0, static_cast<std::size_t>(w->maxLength)));
}

void Win32Ui::keyRight(Hwnd h) {
    const WinWindow* w = d_->window(h);
    if (!w || !w->isEdit()) return;
    DWORD start = 0, end = 0;
    SendMessageW(w->hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const DWORD length = static_cast<DWORD>(GetWindowTextLengthW(w->hwnd));
    // Counts from the end of the selection: with 2 to 5 selected in ten characters the caret lands
    // at 6, and at the end of the text it stays at 10.
    const DWORD caret = std::min(end + 1, length);
    SendMessageW(w->hwnd, EM_SETSEL, caret, caret);
}

int Win32Ui::getCaret(Hwnd h) const {
    const WinWindow* w = d_->window(h);
    if (!w || !w->isEdit()) return 0;
    DWORD start = 0, end = 0;
    SendMessageW(w->hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // With a selection, its far end counts as the caret, whichever way it was made.
    return static_cast<int>(end);
}

void Win32Ui::setCaret(Hwnd h, int pos) {
    const WinWindow* w = d_->window(h);
    if (!w || !w->isEdit()) return;
    const int length = GetWindowTextLengthW(w->hwnd);
    // In a text of five characters, -3 becomes 0 and 99 becomes 5. The lower bound matters because
    // EM_SETSEL gives -1 a meaning of its own.
    const int at = std::clamp(pos, 0, length);
    SendMessageW(w->hwnd, EM_SETSEL, static_cast<WPARAM>(at), static_cast<LPARAM>(at));
}

void Win32Ui::dropSelection(Hwnd h) {
    const WinWindow* w = d_->window(h);
    if (!w || !w->isEdit()) return;
    DWORD start = 0, end = 0;
    SendMessageW(w->hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    SendMessageW(w->hwnd, EM_SETSEL, end, end);
}

// --- focus and clipboard ---

void Win32Ui::setFocus(Hwnd h) {
    HWND hwnd = d_->hwndOf(h);
    if (!hwnd) return;
    // A control cannot usefully take the focus while its window is hidden, so it is remembered
    // until showWindow; a later call replaces it. A top-level window itself goes straight to
    // SetFocus.
    if (hwnd != GetAncestor(hwnd, GA_ROOT) && !IsWindowVisible(GetAncestor(hwnd, GA_ROOT))) {
        d_->focusWhenShown = hwnd;
        return;
    }
    // A focus given now overrides one that was still waiting, whichever window that was for.
    d_->focusWhenShown = nullptr;
    SetFocus(hwnd);
}

// Until its window shows, the control it will give the focus to.
Hwnd Win32Ui::getFocus() const {
    const HWND focus = GetFocus();
    // The real focus comes first; the waiting control answers only while this thread has no focus
    // at all.
    return d_->handleOf(focus || !d_->focusWhenShown ? focus : d_->focusWhenShown);
}

// Copy, cut and paste go to the box as the messages its own keys and menu use, so they act on its
// selection and pass through its subclass procedure. Anything but an edit box ignores them.
void Win32Ui::copy(Hwnd h) {
    const WinWindow* w = d_->window(h);
    if (w && w->isEdit()) SendMessageW(w->hwnd, WM_COPY, 0, 0);
}

void Win32Ui::cut(Hwnd h) {
    const WinWindow* w = d_->window(h);
    if (w && w->isEdit()) SendMessageW(w->hwnd, WM_CUT, 0, 0);
}

void Win32Ui::paste(Hwnd h) {
    const WinWindow* w = d_->window(h);
    if (w && w->isEdit()) SendMessageW(w->hwnd, WM_PASTE, 0, 0);
}

bool Win32Ui::setClipboardText(std::string_view text) {
    // Fails while another program has the clipboard open; the caller gets false and the clipboard
    // is left as it was.
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    const std::wstring w = withCrLf(wide(text));
    // The clipboard requires movable memory, and the extra character is the closing zero that
    // marks the end of the text.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (w.size() + 1) * sizeof(wchar_t));
    bool done = false;
    if (memory) {
        std::memcpy(GlobalLock(memory), w.c_str(), (w.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(memory);
        done = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        // Once SetClipboardData succeeds the system owns the memory; it is freed here only when
        // the clipboard refused it.
        if (!done) GlobalFree(memory);
    }
    CloseClipboard();
    return done;
}

std::string Win32Ui::clipboardText() const {
    if (!OpenClipboard(nullptr)) return {};
    std::string text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        // The data stays the clipboard's: it is locked, copied and unlocked, not freed, and all of
        // that before CloseClipboard.
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = withoutCr(utf8(chars));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// --- menus ---

Hmenu Win32Ui::createMenu() {
    WinMenu& m = d_->table.menus().add<WinMenu>(true);
    m.hmenu = CreateMenu();
    return m.handle;
}

Hmenu Win32Ui::createPopupMenu() {
    WinMenu& m = d_->table.menus().add<WinMenu>(false);
    m.hmenu = CreatePopupMenu();
    return m.handle;
}

// Changes go to the menu records, and the table's hooks, such as itemInserted and itemRemoved,
// carry them over to the system's menu. Changing an HMENU directly would leave the two out of
// step.
void Win32Ui::insertMenuItem(Hmenu m, int pos, const MenuItemInfo& item) { d_->table.menus().insert(m, pos, item); }

void Win32Ui::deleteMenuByPosition(Hmenu m, int pos) { d_->table.menus().removeAt(m, pos); }

void Win32Ui::deleteMenuById(Hmenu m, int id) { d_->table.menus().removeFirstById(m, id); }

int Win32Ui::menuItemCount(Hmenu m) const { return d_->table.menus().count(m); }

MenuItemInfo Win32Ui::menuItem(Hmenu m, int pos) const { return d_->table.menus().item(m, pos); }

Hmenu Win32Ui::getSubMenu(Hmenu m, int pos) const { return d_->table.menus().item(m, pos).submenu; }

void Win32Ui::setMenu(Hwnd h, Hmenu m) {
    HWND hwnd = d_->hwndOf(h);
    if (!hwnd) return;
    MenuRecord* bar = d_->table.setMenu(h, m);
    // SetMenu does not destroy the bar it replaces; that handle lives until its record is removed.
    // With no bar, null takes the menu off the window.
    SetMenu(hwnd, bar ? static_cast<WinMenu*>(bar)->hmenu : nullptr);
}

Hmenu Win32Ui::getMenu(Hwnd h) const { return d_->table.getMenu(h); }

void Win32Ui::drawMenuBar(Hwnd h) {
    if (HWND hwnd = d_->hwndOf(h)) DrawMenuBar(hwnd);
}

bool Win32Ui::checkMenuItem(Hmenu m, int id, bool checked) { return d_->table.menus().checkFirstById(m, id, checked); }

// --- things that wait for a person ---

int Win32Ui::messageBox(std::string_view text, std::string_view caption, std::uint32_t flags) {
    return d_->responder->messageBox(text, caption, flags);
}

std::optional<std::string> Win32Ui::fileDialog(const FileDialogRequest& request) {
    return d_->responder->fileDialog(request);
}

std::unique_ptr<PrintPage> Win32Ui::beginPrint(Hwnd owner, std::string_view documentName) {
    d_->realDialogs.forgetSettings();  // only a dialog of this print may choose them
    const std::optional<PrintTarget> target = d_->responder->printDialog(owner);
    // No page is returned when the dialog was cancelled, nor below when no printer can be found.
    if (!target) return nullptr;
    const std::wstring printer = printerFor(*target);
    if (printer.empty()) return nullptr;
    // The settings are passed on only if the real dialog chose them for this same printer. When
    // another responder answered they were cleared above, so this is null. The pointer leads into
    // the responder's own storage and lasts until forgetSettings or the next dialog.
    return beginPage(printer, d_->realDialogs.chosenSettings(printer), documentName, target->pdfFile);
}

// Null brings back the real dialogs. The responder is not owned here and must stay alive as long
// as it is set.
void Win32Ui::setResponder(Responder* responder) { d_->responder = responder ? responder : &d_->realDialogs; }

// --- notices ---

Hwnd Win32Ui::showNotice(std::string_view text, std::string_view caption, std::uint32_t flags) {
    (void)flags;
    return d_->showNotice(text, caption);
}

void Win32Ui::closeNotice(Hwnd h) { d_->table.closeNotice(h); }

// --- timers ---

void Win32Ui::setTimer(Hwnd h, int id, int delayMs) { d_->table.setTimer(h, id, delayMs); }

void Win32Ui::killTimer(Hwnd h, int id) { d_->table.killTimer(h, id); }

// --- marks ---

void Win32Ui::setContextItems(Hwnd h, std::vector<MenuItemInfo> items) {
    // Kept for edit boxes only; boxMenu reads the list afresh each time it opens.
    if (WinWindow* w = d_->window(h); w && w->isEdit()) w->contextItems = std::move(items);
}

std::vector<MenuItemInfo> Win32Ui::contextItems(Hwnd h) const {
    const WinWindow* w = d_->window(h);
    return w ? w->contextItems : std::vector<MenuItemInfo>{};
}

// The system's box cannot be given items of ours, so the menu is made here: the box's
// own editing items, each sent to the box as its own menu sends it (a paste goes
// through the window's procedure as every paste does), then ours. The system's Delete
// item lends its letter to ours.
LRESULT Win32Ui::Impl::boxMenu(HWND hwnd, Hwnd h, LPARAM lParam) {
    // The ids run from 0xE101 to 0xE106. They start above 0 because TrackPopupMenu returns 0 when
    // nothing was chosen.
    enum : UINT { UNDO = 0xE101, CUT, COPY, PASTE, CLEAR, SELECT_ALL };  // no command of ours has these ids
    SetFocus(hwnd);
    // Asked of the window itself, as read-only can be switched after creation.
    const bool readOnly = (GetWindowLongW(hwnd, GWL_STYLE) & ES_READONLY) != 0;
    DWORD start = 0, end = 0;
    SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const bool selected = start != end;
    HMENU menu = CreatePopupMenu();
    const auto add = [menu](UINT id, const wchar_t* text, bool enabled) {
        AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), id, text);
    };
    add(UNDO, L"&Undo", !readOnly && SendMessageW(hwnd, EM_CANUNDO, 0, 0) != 0);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    add(CUT, L"Cu&t", !readOnly && selected);
    add(COPY, L"&Copy", selected);
    add(PASTE, L"&Paste", !readOnly && IsClipboardFormatAvailable(CF_UNICODETEXT));
    add(CLEAR, L"Delete", !readOnly && selected);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    add(SELECT_ALL, L"Select &All", GetWindowTextLengthW(hwnd) > 0);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    if (const WinWindow* w = window(h)) {
        for (const MenuItemInfo& item : w->contextItems) {
            if (item.separator)
                AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            else
                AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(item.id), menuText(item).c_str());
        }
    }
    // The halves are signed: on a monitor left of the primary one x can be -10, which arrives as
    // 0xFFF6 and would read as 65526 without the cast.
    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (lParam == -1) {  // the menu key: below the box
        RECT r{};
        GetWindowRect(hwnd, &r);
        at = {r.left, r.bottom};
    }
    // TPM_RETURNCMD hands the choice back here instead of sending WM_COMMAND, so one switch serves
    // both the box's items and the program's.
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, hwnd, nullptr));
    DestroyMenu(menu);
    switch (chosen) {
    case 0: break;
    case UNDO: SendMessageW(hwnd, WM_UNDO, 0, 0); break;
    case CUT: SendMessageW(hwnd, WM_CUT, 0, 0); break;
    case COPY: SendMessageW(hwnd, WM_COPY, 0, 0); break;
    case PASTE: SendMessageW(hwnd, WM_PASTE, 0, 0); break;
    case CLEAR: SendMessageW(hwnd, WM_CLEAR, 0, 0); break;
    case SELECT_ALL: SendMessageW(hwnd, EM_SETSEL, 0, -1); break;
    default:
        // The record is looked up again, not kept from above, because messages run while the menu
        // is open and the box may have been removed meanwhile.
        if (const WinWindow* w = window(h)) {
            SetFocus(hwnd);
            table.command(w->parent, static_cast<int>(chosen));
        }
    }
    return 0;
}

void Win32Ui::setMark(Hwnd h, std::string_view tooltip, MarkKind kind) {
    WinWindow* w = d_->window(h);
    if (!w || w->topLevel) return;
    w->marked = true;
    w->markKind = kind;
    // The mark's text takes the place of the control's own tooltip on screen; w->toolTip is left
    // alone so that clearMark can bring it back.
    d_->setTooltip(w->hwnd, wide(tooltip));
    SendMessageW(w->hwnd, WM_SETFONT,
                 reinterpret_cast<WPARAM>(d_->markFont(kind == MarkKind::Hint, d_->dpiOf(w->hwnd))), FALSE);
    // WM_SETFONT was told not to repaint, so the new font and the mark show through this.
    InvalidateRect(w->hwnd, nullptr, TRUE);
}

void Win32Ui::clearMark(Hwnd h) {
    WinWindow* w = d_->window(h);
    if (!w || !w->marked) return;
    w->marked = false;
    // The mark's tooltip goes first; the control's own returns if it has one, including one set
    // while the mark was on.
    d_->removeTooltip(w->hwnd);
    if (!w->toolTip.empty()) d_->setTooltip(w->hwnd, wide(w->toolTip));
    SendMessageW(w->hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(d_->fontAt(d_->dpiOf(w->hwnd))), FALSE);
    InvalidateRect(w->hwnd, nullptr, TRUE);
}

void Win32Ui::setToolTip(Hwnd h, std::string_view text) {
    WinWindow* w = d_->window(h);
    if (!w || w->topLevel) return;
    w->toolTip = std::string(text);
    // While a mark is on, its tooltip stays and the new text is just stored for clearMark.
    if (w->marked) return;
    if (text.empty()) d_->removeTooltip(w->hwnd);
    else d_->setTooltip(w->hwnd, wide(text));
}

// --- the program ---

void Win32Ui::close(Hwnd h) { d_->table.close(h); }

void Win32Ui::postQuit(int exitCode) { PostQuitMessage(exitCode); }

int Win32Ui::runMessageLoop() {
    MSG msg{};
    // The loop ends at WM_QUIT, for which GetMessageW returns 0, and also at an error, for which
    // it returns -1.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Shortcuts come before TranslateMessage, so a key used as one does not also type a
        // character into the box with the focus.
        if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && d_->shortcutKey(msg.hwnd, msg)) continue;
        // Tab and Shift+Tab between the controls; Enter presses nothing by itself.
        HWND top = GetAncestor(msg.hwnd, GA_ROOT);
        // IsDialogMessageW is given Tab alone, since it would also turn Enter and Escape into
        // button commands. A message without a window has no top and goes straight on.
        if (top && msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && IsDialogMessageW(top, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // For WM_QUIT this is the exit code given to postQuit.
    return static_cast<int>(msg.wParam);
}

}  // namespace ui
