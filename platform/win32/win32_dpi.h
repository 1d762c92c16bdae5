// The scale of the Win32 back end. The layer's callers lay their windows out in pixels
// of a 96 DPI screen; the back end turns every rectangle, size and font height into the
// pixels of the monitor the window is on (dpi / 96 of them) and back, so that the
// window is as large and as sharp on a 200% monitor as on a 100% one and nothing above
// the back end knows.
//
// Edges are scaled, not widths: two boxes that touch at 96 DPI touch at every scale,
// and a rectangle set and read back is the one that was set (at 96 DPI and above every
// device pixel edge comes from one layout edge, and rounding to the nearest goes back
// to it).
#pragma once

#include "platform/ui_ops.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace ui::dpi {

inline constexpr int LAYOUT_DPI = 96;

// v layout pixels in device pixels at dpi, and back; each rounds to the nearest,
// halves away from zero (as MulDiv does), so negative positions mirror positive ones.
constexpr int toDevice(int v, int dpi) {
    const long long scaled = static_cast<long long>(v) * dpi;
    return static_cast<int>(scaled >= 0 ? (scaled + LAYOUT_DPI / 2) / LAYOUT_DPI : -((-scaled + LAYOUT_DPI / 2) / LAYOUT_DPI));
}
constexpr int toLayout(int v, int dpi) {
    const long long scaled = static_cast<long long>(v) * LAYOUT_DPI;
    return static_cast<int>(scaled >= 0 ? (scaled + dpi / 2) / dpi : -((-scaled + dpi / 2) / dpi));
}

inline RECT toDevice(Rect r, int dpi) {
    return {toDevice(r.x, dpi), toDevice(r.y, dpi), toDevice(r.x + r.w, dpi), toDevice(r.y + r.h, dpi)};
}
inline Rect toLayout(const RECT& r, int dpi) {
    const int x = toLayout(r.left, dpi), y = toLayout(r.top, dpi);
    return {x, y, toLayout(r.right, dpi) - x, toLayout(r.bottom, dpi) - y};
}
inline Size toLayout(Size s, int dpi) { return {toLayout(s.w, dpi), toLayout(s.h, dpi)}; }

// The DPI of the screen for this process: the system's (the primary monitor's, for a
// program that says it scales itself), read from a screen DC.
int systemDpi();
// The DPI of the monitor the window is on, where the system can say (Windows 10 1607
// on; looked up at run time, since older systems and Wine versions lack it); the
// system's otherwise.
int windowDpi(HWND hwnd);
// A system metric (SM_CXICON...) at a DPI: the system's own where it has them per DPI,
// else the 96 DPI metric scaled.
int systemMetric(int index, int dpi);
// AdjustWindowRectEx at a DPI: the frame, caption and menu bar of a window on that
// monitor around the client rectangle r.
void adjustWindowRect(RECT& r, DWORD style, bool menu, DWORD exStyle, int dpi);

}  // namespace ui::dpi
