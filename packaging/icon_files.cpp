#include "packaging/icon_files.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>

namespace packaging {

namespace {

constexpr int SIDE = 32;  // the icon's pixels a side

ui::Rgb pixelAt(const ui::Icon& icon, int x, int y) {
    const std::uint8_t index = icon.pixels.at(static_cast<std::size_t>(y * SIDE + x));
    return index < icon.palette.size() ? icon.palette[index] : icon.palette.at(0);
}

// How much of the source pixel s lies under the output pixel o, in units where a source
// pixel is size long and an output pixel SIDE long.
int overlap(int s, int o, int size) {
    const int lo = std::max(s * size, o * SIDE);
    const int hi = std::min((s + 1) * size, (o + 1) * SIDE);
    return std::max(0, hi - lo);
}

void appendBigEndian(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

void appendChunk(std::string& out, const char (&type)[5], const std::string& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    const auto crc = ::crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    appendBigEndian(out, static_cast<std::uint32_t>(crc));
}

void appendLittleEndian(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// An icon image as a DIB: the BITMAPINFOHEADER (its height counts the colour rows and
// the mask rows), the colour rows bottom up in BGRA, then the AND mask, one bit a pixel
// with rows padded to 32 bits; 0 everywhere, since the alpha says every pixel is opaque.
std::string iconDib(const RgbImage& image) {
    const int w = image.width, h = image.height;
    const std::uint32_t maskStride = static_cast<std::uint32_t>((w + 31) / 32 * 4);
    const std::uint32_t imageBytes = static_cast<std::uint32_t>(w * h * 4) + maskStride * h;
    std::string dib;
    appendLittleEndian(dib, 40, 4);  // header size
    appendLittleEndian(dib, static_cast<std::uint32_t>(w), 4);
    appendLittleEndian(dib, static_cast<std::uint32_t>(2 * h), 4);
    appendLittleEndian(dib, 1, 2);   // planes
    appendLittleEndian(dib, 32, 2);  // bits a pixel
    appendLittleEndian(dib, 0, 4);   // BI_RGB, no compression
    appendLittleEndian(dib, imageBytes, 4);
    dib.append(16, '\0');  // resolution and palette: unused
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = &image.rgb[(static_cast<std::size_t>(y) * w + x) * 3];
            dib.push_back(static_cast<char>(p[2]));
            dib.push_back(static_cast<char>(p[1]));
            dib.push_back(static_cast<char>(p[0]));
            dib.push_back(static_cast<char>(0xff));
        }
    }
    dib.append(maskStride * h, '\0');
    return dib;
}

std::string hexColour(ui::Rgb c) {
    std::array<char, 8> buf{};
    std::snprintf(buf.data(), buf.size(), "#%02x%02x%02x", c.r, c.g, c.b);
    return buf.data();
}

}  // namespace

RgbImage renderIcon(const ui::Icon& icon, int size) {
    if (size <= 0) throw std::invalid_argument("icon size must be positive");
    RgbImage img{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 3)};
    const int area = SIDE * SIDE;  // every output pixel covers this much, in overlap units squared
    for (int oy = 0; oy < size; ++oy) {
        for (int ox = 0; ox < size; ++ox) {
            std::array<int, 3> sum{};
            // Only the source pixels near the output pixel can overlap it.
            const int sy0 = oy * SIDE / size, sy1 = std::min(SIDE - 1, ((oy + 1) * SIDE - 1) / size);
            const int sx0 = ox * SIDE / size, sx1 = std::min(SIDE - 1, ((ox + 1) * SIDE - 1) / size);
            for (int sy = sy0; sy <= sy1; ++sy) {
                const int wy = overlap(sy, oy, size);
                for (int sx = sx0; sx <= sx1; ++sx) {
                    const int w = wy * overlap(sx, ox, size);
                    const ui::Rgb c = pixelAt(icon, sx, sy);
                    sum[0] += w * c.r;
                    sum[1] += w * c.g;
                    sum[2] += w * c.b;
                }
            }
            std::uint8_t* out = &img.rgb[(static_cast<std::size_t>(oy) * size + ox) * 3];
            for (int k = 0; k < 3; ++k) out[k] = static_cast<std::uint8_t>((sum[k] + area / 2) / area);
        }
    }
    return img;
}

std::string encodePng(const RgbImage& image) {
    std::string png = "\x89PNG\r\n\x1a\n";

    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(image.width));
    appendBigEndian(header, static_cast<std::uint32_t>(image.height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter method, no interlace
    appendChunk(png, "IHDR", header);

    // Each row opens with its filter type, 0 (none).
    std::string rows;
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
    for (int y = 0; y < image.height; ++y) {
        rows.push_back('\0');
        rows.append(reinterpret_cast<const char*>(&image.rgb[y * stride]), stride);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
                  static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("cannot compress the icon");
    packed.resize(packedSize);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    return png;
}

std::string encodeIco(const ui::Icon& icon) {
    std::vector<std::string> images;
    for (int size : ICO_SIZES) {
        const RgbImage image = renderIcon(icon, size);
        images.push_back(size < 256 ? iconDib(image) : encodePng(image));
    }
    // The header (reserved, type 1 for an icon, the count), a directory entry of 16
    // bytes for each image, then the images in the same order.
    std::string ico;
    appendLittleEndian(ico, 0, 2);
    appendLittleEndian(ico, 1, 2);
    appendLittleEndian(ico, static_cast<std::uint32_t>(images.size()), 2);
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int size = ICO_SIZES[i];
        const char side = static_cast<char>(size == 256 ? 0 : size);  // 0 stands for 256
        ico.push_back(side);
        ico.push_back(side);
        ico.push_back('\0');            // no palette
        ico.push_back('\0');            // reserved
        appendLittleEndian(ico, 1, 2);   // planes
        appendLittleEndian(ico, 32, 2);  // bits a pixel
        appendLittleEndian(ico, static_cast<std::uint32_t>(images[i].size()), 4);
        appendLittleEndian(ico, offset, 4);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const std::string& image : images) ico += image;
    return ico;
}

std::string iconSvg(const ui::Icon& icon) {
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\" "
        "shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE;) {
            const ui::Rgb c = pixelAt(icon, x, y);
            int end = x + 1;
            while (end < SIDE && pixelAt(icon, end, y) == c) ++end;
            svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
                   std::to_string(end - x) + "\" height=\"1\" fill=\"" + hexColour(c) + "\"/>\n";
            x = end;
        }
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace packaging
