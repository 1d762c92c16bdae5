// The scale of the Win32 back end: where the DPI of a window comes from (see
// win32_dpi.h), and what follows it: the controls' fonts, a window's icon, and the
// layout again when the window meets another scale.
#include "platform/win32/win32_dpi.h"

#include "platform/win32/win32_ui_impl.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui::dpi {

namespace {

// user32's functions of Windows 10 1607 and later, found once.
struct PerMonitorApi {
    UINT(WINAPI* dpiForWindow)(HWND) = nullptr;
    int(WINAPI* metricForDpi)(int, UINT) = nullptr;
    BOOL(WINAPI* adjustForDpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;

    PerMonitorApi() {
        HMODULE user32 = GetModuleHandleW(L"user32.dll");
        if (!user32) return;
        // A function pointer through FARPROC, the way GetProcAddress gives every one.
        dpiForWindow = reinterpret_cast<decltype(dpiForWindow)>(
            reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
        metricForDpi = reinterpret_cast<decltype(metricForDpi)>(
            reinterpret_cast<void*>(GetProcAddress(user32, "GetSystemMetricsForDpi")));
        adjustForDpi = reinterpret_cast<decltype(adjustForDpi)>(
            reinterpret_cast<void*>(GetProcAddress(user32, "AdjustWindowRectExForDpi")));
    }
};

const PerMonitorApi& api() {
    static const PerMonitorApi found;
    return found;
}

}  // namespace

int systemDpi() {
    HDC screen = GetDC(nullptr);
    const int found = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return found > 0 ? found : LAYOUT_DPI;
}

int windowDpi(HWND hwnd) {
    if (hwnd && api().dpiForWindow)
        if (const UINT found = api().dpiForWindow(hwnd)) return static_cast<int>(found);
    return systemDpi();
}

int systemMetric(int index, int dpi) {
    if (api().metricForDpi) return api().metricForDpi(index, static_cast<UINT>(dpi));
    // The system's metrics are at its own DPI.
    return MulDiv(GetSystemMetrics(index), dpi, systemDpi());
}

void adjustWindowRect(RECT& r, DWORD style, bool menu, DWORD exStyle, int dpi) {
    if (api().adjustForDpi && api().adjustForDpi(&r, style, menu, exStyle, static_cast<UINT>(dpi))) return;
    AdjustWindowRectEx(&r, style, menu, exStyle);
}

}  // namespace ui::dpi

namespace ui {

int Win32Ui::Impl::dpiOf(HWND hwnd) const {
    const WinWindow* top = window(handleOf(GetAncestor(hwnd, GA_ROOT)));
    return top && top->dpi > 0 ? top->dpi : dpi::windowDpi(hwnd);
}

HFONT Win32Ui::Impl::fontAt(int dpi) {
    Fonts& at = fonts[dpi];
    if (!at.upright) {
        // The stock font is made at the system's DPI.
        LOGFONTW look{};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof look, &look);
        look.lfHeight = dpi::toDevice(dpi::toLayout(look.lfHeight, dpi::systemDpi()), dpi);
        look.lfWidth = 0;
        at.upright = CreateFontIndirectW(&look);
        if (!at.upright) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    return at.upright;
}

HFONT Win32Ui::Impl::markFont(bool hint, int dpi) {
    HFONT upright = fontAt(dpi);
    if (!hint) return upright;
    Fonts& at = fonts[dpi];
    if (!at.italic) {
        LOGFONTW look{};
        GetObjectW(upright, sizeof look, &look);
        look.lfItalic = TRUE;
        at.italic = CreateFontIndirectW(&look);
    }
    return at.italic ? at.italic : upright;
}

void Win32Ui::Impl::dpiChanged(HWND hwnd, WinWindow& w, int dpi, const RECT& suggested) {
    const int was = w.dpi > 0 ? w.dpi : dpi::windowDpi(hwnd);
    w.dpi = dpi;
    // The controls first, at the place and size they had in layout pixels; the window's
    // own WM_SIZE, from the move below, then finds them at the new scale.
    std::vector<HWND> controls;
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) controls.push_back(c);
    for (HWND c : controls) {
        RECT r{};
        GetWindowRect(c, &r);
        MapWindowPoints(HWND_DESKTOP, hwnd, reinterpret_cast<POINT*>(&r), 2);
        const RECT now = dpi::toDevice(dpi::toLayout(r, was), dpi);
        const WinWindow* record = window(handleOf(c));
        const bool hint = record && record->marked && record->markKind == MarkKind::Hint;
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(markFont(hint, dpi)), FALSE);
        MoveWindow(c, now.left, now.top, now.right - now.left, now.bottom - now.top, TRUE);
    }
    if (w.icon) makeIcon(w);
    SetWindowPos(hwnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The picture is drawn for 32 pixels; at another scale each of its pixels becomes a
// square of the nearest size, so that at 200% it stays as crisp as at 100%.
void Win32Ui::Impl::makeIcon(WinWindow& w) {
    const Icon& icon = w.picture;
    if (icon.pixels.size() != 32 * 32 || icon.palette.empty()) return;
    const int side = std::max(dpi::toDevice(32, dpiOf(w.hwnd)), 1);
    // A 32-bit colour bitmap and an all-opaque mask.
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = side;
    header.bV5Height = -side;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colourBitmap = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                            nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!colourBitmap) return;
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const std::size_t from = static_cast<std::size_t>(y * 32 / side * 32 + x * 32 / side);
            const Rgb c = icon.palette[std::min<std::size_t>(icon.pixels[from], icon.palette.size() - 1)];
            pixels[y * side + x] = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
        }
    // Mask rows are whole 16-bit words.
    const int stride = (side + 15) / 16 * 2;
    std::vector<std::uint8_t> maskBits(static_cast<std::size_t>(stride * side), 0);
    HBITMAP mask = CreateBitmap(side, side, 1, 1, maskBits.data());
    ICONINFO info{TRUE, 0, 0, mask, colourBitmap};
    HICON made = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(colourBitmap);
    if (!made) return;
    SendMessageW(w.hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(made));
    SendMessageW(w.hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(made));
    if (w.icon) DestroyIcon(w.icon);  // no longer the window's
    w.icon = made;
}

}  // namespace ui
