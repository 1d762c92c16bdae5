// The desktop and Windows icon files: the pictures at each size, the PNG bytes, the ICO
// file, and the SVG, each checked against the 32 by 32 picture they are drawn from.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "packaging/icon_files.h"
#include "shell/main_window.h"

namespace {

using packaging::RgbImage;

// A picture in four colours: the left half black, the right half white, and the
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

std::uint32_t littleEndian(const std::string& s, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | std::uint8_t(s.at(at + i));
    return v;
}

// Reads a PNG as encodePng writes it, checking as it goes: signature, the chunks IHDR,
// IDAT, IEND and each one's CRC, 8-bit RGB without interlace, and filter byte 0 before
// every row. Gives the pixels, or an empty image after a failure.
RgbImage readPng(const std::string& png) {
    if (png.substr(0, 8) != std::string("\x89PNG\r\n\x1a\n")) {
        ADD_FAILURE() << "no PNG signature";
        return {};
    }
    std::string types, idat, ihdr;
    for (std::size_t at = 8; at < png.size();) {
        if (at + 12 > png.size()) {
            ADD_FAILURE() << "a chunk runs past the end";
            return {};
        }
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
    if (ihdr.size() != 13u) {
        ADD_FAILURE() << "IHDR holds " << ihdr.size() << " bytes";
        return {};
    }
    EXPECT_EQ(ihdr.substr(8), std::string("\x08\x02\x00\x00\x00", 5));
    RgbImage img;
    img.width = static_cast<int>(bigEndian(ihdr, 0));
    img.height = static_cast<int>(bigEndian(ihdr, 4));
    const std::size_t stride = static_cast<std::size_t>(img.width) * 3;

    std::string rows(img.height * (1 + stride), '\x7f');
    uLongf rowsSize = rows.size();
    if (uncompress(reinterpret_cast<Bytef*>(rows.data()), &rowsSize, reinterpret_cast<const Bytef*>(idat.data()),
                   idat.size()) != Z_OK ||
        rowsSize != rows.size()) {
        ADD_FAILURE() << "IDAT does not inflate to " << img.height << " rows of " << img.width << " pixels";
        return {};
    }
    for (int y = 0; y < img.height; ++y) {
        EXPECT_EQ(rows[y * (1 + stride)], '\0') << "row " << y;
        img.rgb.insert(img.rgb.end(), rows.begin() + y * (1 + stride) + 1, rows.begin() + (y + 1) * (1 + stride));
    }
    return img;
}

// The PNG reads back as the image it was made from.
TEST(IconPng, ReadsBackAsTheImage) {
    const RgbImage img = packaging::renderIcon(fixtureIcon(), 48);
    const RgbImage read = readPng(packaging::encodePng(img));
    EXPECT_EQ(read.width, 48);
    EXPECT_EQ(read.height, 48);
    EXPECT_TRUE(read.rgb == img.rgb) << "the pixels differ";
}

// The Windows icon file: its header, one directory entry for each size, the images
// laid end to end after the directory and filling the file; each small image a 32-bit
// DIB of the rendered picture with an all-zero AND mask, the 256 px one a PNG of it.
TEST(IconIco, HoldsEachSizeAsItsDirectorySays) {
    const ui::Icon icon = fixtureIcon();
    const std::string ico = packaging::encodeIco(icon);
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(littleEndian(ico, 0, 2), 0u);  // reserved
    EXPECT_EQ(littleEndian(ico, 2, 2), 1u);  // an icon, not a cursor
    ASSERT_EQ(littleEndian(ico, 4, 2), 4u);
    ASSERT_GE(ico.size(), 6u + 4 * 16);

    std::size_t expectedOffset = 6 + 4 * 16;
    const int sizes[] = {16, 32, 48, 256};
    for (int i = 0; i < 4; ++i) {
        const int size = sizes[i];
        SCOPED_TRACE(std::to_string(size) + " px");
        const std::size_t entry = 6 + 16 * i;
        EXPECT_EQ(std::uint8_t(ico[entry]), size % 256);  // 0 stands for 256
        EXPECT_EQ(std::uint8_t(ico[entry + 1]), size % 256);
        EXPECT_EQ(littleEndian(ico, entry + 2, 2), 0u);  // no palette, reserved
        EXPECT_EQ(littleEndian(ico, entry + 4, 2), 1u);  // planes
        EXPECT_EQ(littleEndian(ico, entry + 6, 2), 32u);
        const std::uint32_t bytes = littleEndian(ico, entry + 8, 4);
        const std::uint32_t offset = littleEndian(ico, entry + 12, 4);
        ASSERT_EQ(offset, expectedOffset);
        ASSERT_LE(offset + std::size_t{bytes}, ico.size());
        expectedOffset = offset + bytes;
        const std::string image = ico.substr(offset, bytes);
        const RgbImage rendered = packaging::renderIcon(icon, size);

        if (size == 256) {
            const RgbImage read = readPng(image);
            EXPECT_EQ(read.width, 256);
            EXPECT_EQ(read.height, 256);
            EXPECT_TRUE(read.rgb == rendered.rgb) << "the PNG's pixels differ from the rendered picture";
            continue;
        }
        const std::size_t maskStride = (size + 31) / 32 * 4;
        const std::size_t colourBytes = std::size_t(size) * size * 4;
        ASSERT_EQ(bytes, 40 + colourBytes + maskStride * size);
        EXPECT_EQ(littleEndian(image, 0, 4), 40u);  // BITMAPINFOHEADER
        EXPECT_EQ(littleEndian(image, 4, 4), std::uint32_t(size));
        EXPECT_EQ(littleEndian(image, 8, 4), std::uint32_t(2 * size));  // colour and mask rows
        EXPECT_EQ(littleEndian(image, 12, 2), 1u);
        EXPECT_EQ(littleEndian(image, 14, 2), 32u);
        EXPECT_EQ(littleEndian(image, 16, 4), 0u);  // BI_RGB
        EXPECT_EQ(littleEndian(image, 20, 4), colourBytes + maskStride * size);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const std::size_t p = 40 + (std::size_t(size - 1 - y) * size + x) * 4;  // bottom up
                const ui::Rgb c{std::uint8_t(image[p + 2]), std::uint8_t(image[p + 1]), std::uint8_t(image[p])};
                ASSERT_EQ(c, at(rendered, x, y)) << x << "," << y;
                ASSERT_EQ(std::uint8_t(image[p + 3]), 0xff) << x << "," << y;
            }
        }
        EXPECT_EQ(image.substr(40 + colourBytes), std::string(maskStride * size, '\0')) << "the AND mask hides pixels";
    }
    EXPECT_EQ(expectedOffset, ico.size()) << "bytes after the last image";
}

// windows/calcbyquor.ico, which the Windows program's resources hold, is what the
// drawing gives: a change to the picture that leaves it behind fails here.
TEST(IconIco, RepositoryFileIsTheDrawing) {
    const std::string path = CALC_SOURCE_DIR "/windows/calcbyquor.ico";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << path;
    const std::string committed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(committed == packaging::encodeIco(shell::programIcon()))
        << path << " is not what the program icon draws; after scripts/test.sh, write it afresh with\n"
        << "  build/packaging/icon_export --ico windows/calcbyquor.ico\n"
        << "in the top folder of the tree, and commit it";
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
