/*
 * Looks colours up in the header's table row by row and judges light against dark by WCAG
 * luminance: channel feeds relativeLuminance, on which shadeOf and contrastRatio rest, and
 * hintText picks by that ratio.
 */
#include "platform/common/colour_scheme.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

double channel(std::uint8_t v) {
    const double c = v / 255.0;
    // Undoes the sRGB curve: bytes 0 to 10 (10 / 255 is about 0.039) lie on its straight part,
    // higher ones on the power part.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

Rgb paintColour(Paint paint, Shade shade) {
    for (const PaintColours& row : PAINT_TABLE)
        if (row.paint == paint) return shade == Shade::Light ? row.light : row.dark;
    return {};
}

Rgb shown(Rgb named, Shade shade) {
    if (shade == Shade::Light) return named;
    // Matched by exact light value; were two rows to share one, the first row's dark colour would
    // win.
    for (const PaintColours& row : PAINT_TABLE)
        if (row.light == named) return row.dark;
    return named;
}

Shade shadeOf(Rgb windowText, Rgb window) {
    return relativeLuminance(windowText) > relativeLuminance(window) ? Shade::Dark : Shade::Light;
}

Rgb hintText(Rgb fill) {
    return contrastRatio(HINT_ON_LIGHT, fill) >= contrastRatio(HINT_ON_DARK, fill) ? HINT_ON_LIGHT : HINT_ON_DARK;
}

double relativeLuminance(Rgb c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); }

double contrastRatio(Rgb a, Rgb b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace ui
