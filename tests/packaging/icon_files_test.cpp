// The desktop icon files: the pictures at each size, the PNG bytes, and the SVG, each
// checked against the 32 by 32 picture they are drawn from.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <regex>
#include <string>

#include "packaging/icon_files.h"
#include "shell/main_window.h"

namespace {

using packaging::RgbImage;

// A picture in three colours: the left half black, the right half white, and the
// top-left 2 by 2 block red, black, white, blue (a block that 16 px averages).
ui::Icon fixtureIcon() {
    ui::Icon icon;
    icon.palette = {{0, 0, 0}, {255, 255, 255}, {240, 0, 0}, {0, 0, 240}};
    icon.pixels.assign(32 * 32, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 16; x < 32; ++x) icon.pixels[y * 32 + x] = 1;
    icon.pixels[0] = 2;
    icon.pixels[1] = 0;
    icon.pixels[32] = 1;
    icon.pixels[33] = 3;
    return icon;
}

ui::Rgb at(const RgbImage& img, int x, int y) {
    const std::uint8_t* p = &img.rgb[(y * img.width + x) * 3];
    return {p[0], p[1], p[2]};
}

ui::Rgb paletteAt(const ui::Icon& icon, int x, int y) { return icon.palette[icon.pixels[y * 32 + x]]; }

// Whole multiples repeat each pixel exactly; 32 is the picture itself.
TEST(IconRender, WholeMultiplesRepeatEachPixel) {
    const ui::Icon icon = fixtureIcon();
    for (int size : {32, 64, 256}) {
        const RgbImage img = packaging::renderIcon(icon, size);
        ASSERT_EQ(img.width, size);
        ASSERT_EQ(img.rgb.size(), static_cast<std::size_t>(size * size * 3));
        const int k = size / 32;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                ASSERT_EQ(at(img, x, y), paletteAt(icon, x / k, y / k)) << size << " px at " << x << "," << y;
    }
}

// Smaller and in-between sizes average what each pixel covers, rounding to nearest.
TEST(IconRender, OtherSizesAverageTheCoveredPixels) {
    const ui::Icon icon = fixtureIcon();
    const RgbImage small = packaging::renderIcon(icon, 16);
    EXPECT_EQ(at(small, 0, 0), (ui::Rgb{124, 64, 124}));  // (red + black + white + blue) / 4
    EXPECT_EQ(at(small, 7, 5), (ui::Rgb{0, 0, 0}));
    EXPECT_EQ(at(small, 8, 5), (ui::Rgb{255, 255, 255}));

    // At 48 px an output pixel is two thirds of a source pixel: pixel (1, 1) lies a quarter
    // on each pixel of the top-left block; the edge at source 16 is output 24, a clean one.
    const RgbImage mid = packaging::renderIcon(icon, 48);
    EXPECT_EQ(at(mid, 1, 1), (ui::Rgb{124, 64, 124}));
    EXPECT_EQ(at(mid, 0, 0), (ui::Rgb{240, 0, 0}));
    EXPECT_EQ(at(mid, 23, 10), (ui::Rgb{0, 0, 0}));
    EXPECT_EQ(at(mid, 24, 10), (ui::Rgb{255, 255, 255}));
}

std::uint32_t bigEndian(const std::string& s, std::size_t at) {
    return (std::uint32_t(std::uint8_t(s[at])) << 24) | (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint32_t(std::uint8_t(s[at + 3]));
}

// The PNG reads back: signature, IHDR with the size and 8-bit RGB, every chunk's CRC,
// and the inflated rows (each after filter byte 0) are the image's pixels.
TEST(IconPng, ReadsBackAsTheImage) {
    const RgbImage img = packaging::renderIcon(fixtureIcon(), 48);
    const std::string png = packaging::encodePng(img);
    ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n"));

    std::string types, idat, ihdr;
    for (std::size_t at = 8; at < png.size();) {
        ASSERT_LE(at + 12, png.size());
        const std::uint32_t length = bigEndian(png, at);
        const std::string typed = png.substr(at + 4, 4 + length);
        const auto crc = ::crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
        EXPECT_EQ(bigEndian(png, at + 8 + length), crc) << typed.substr(0, 4);
        types += typed.substr(0, 4) + " ";
        if (typed.starts_with("IHDR")) ihdr = typed.substr(4);
        if (typed.starts_with("IDAT")) idat += typed.substr(4);
        at += 12 + length;
    }
    EXPECT_EQ(types, "IHDR IDAT IEND ");
    ASSERT_EQ(ihdr.size(), 13u);
    EXPECT_EQ(bigEndian(ihdr, 0), 48u);
    EXPECT_EQ(bigEndian(ihdr, 4), 48u);
    EXPECT_EQ(ihdr.substr(8), std::string("\x08\x02\x00\x00\x00", 5));

    std::string rows(48 * (1 + 48 * 3), '\x7f');
    uLongf rowsSize = rows.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(rows.data()), &rowsSize, reinterpret_cast<const Bytef*>(idat.data()),
                         idat.size()),
              Z_OK);
    ASSERT_EQ(rowsSize, rows.size());
    for (int y = 0; y < 48; ++y) {
        EXPECT_EQ(rows[y * (1 + 48 * 3)], '\0');
        EXPECT_EQ(rows.compare(y * (1 + 48 * 3) + 1, 48 * 3,
                               std::string(reinterpret_cast<const char*>(&img.rgb[y * 48 * 3]), 48 * 3)),
                  0)
            << "row " << y;
    }
}

// The SVG's squares paint every pixel of the program icon exactly once, in its colour.
TEST(IconSvg, PaintsEachPixelOnceInItsColour) {
    const ui::Icon& icon = shell::programIcon();
    const std::string svg = packaging::iconSvg(icon);
    EXPECT_NE(svg.find("viewBox=\"0 0 32 32\""), std::string::npos);

    int painted[32][32] = {};
    const std::regex rect(R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="1" fill="#([0-9a-f]{6})"/>)re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator(); ++it) {
        const int x0 = std::stoi((*it)[1]), y = std::stoi((*it)[2]), w = std::stoi((*it)[3]);
        const unsigned long rgb = std::stoul((*it)[4], nullptr, 16);
        const ui::Rgb colour{std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)};
        for (int x = x0; x < x0 + w; ++x) {
            ASSERT_TRUE(x < 32 && y < 32) << x << "," << y;
            ++painted[y][x];
            EXPECT_EQ(colour, paletteAt(icon, x, y)) << x << "," << y;
        }
    }
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) EXPECT_EQ(painted[y][x], 1) << x << "," << y;
}

}  // namespace
