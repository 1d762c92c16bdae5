// The program icon as the desktops want it: PNG pictures at the sizes of an icon theme
// and a scalable SVG for Linux, an ICO file for the Windows program's resources, all
// drawn from the same 32 by 32 picture as the window icon.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui_ops.h"

namespace packaging {

// An opaque picture, row major, three bytes (red, green, blue) a pixel.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// The icon at size by size pixels. Each pixel is the average of the icon's pixels under
// it, weighted by how much of each it covers: whole multiples of 32 repeat every pixel
// exactly, 16 averages each 2 by 2 block, and 48 blends where a pixel's edge falls.
RgbImage renderIcon(const ui::Icon& icon, int size);

// The PNG file of an image (8-bit RGB, no interlace).
std::string encodePng(const RgbImage& image);

// An SVG of the icon, one square per pixel (runs of a colour joined), scaled by the
// viewer; the edges stay crisp.
std::string iconSvg(const ui::Icon& icon);

// The sizes a Windows icon file holds: the small icon, the large one, Explorer's
// medium view, and the large views and the Start menu's tiles.
inline constexpr int ICO_SIZES[] = {16, 32, 48, 256};

// The Windows icon file (ICO) of the icon at ICO_SIZES. The sizes below 256 are 32-bit
// DIBs (bottom-up BGRA, alpha 255, an all-zero AND mask): every reader of icons takes
// those, and they cost little. 256 is a PNG, which Windows reads in icons from Vista
// on (the first Windows that shows 256 px icons at all); as a DIB it would be 270 KB.
std::string encodeIco(const ui::Icon& icon);

}  // namespace packaging
