// The program icon as the desktop wants it: PNG pictures at the sizes of an icon theme
// and a scalable SVG, all drawn from the same 32 by 32 picture as the window icon.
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

}  // namespace packaging
