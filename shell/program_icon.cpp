// The program icon, drawn here: a calculator with its paper tape coming out of the
// top, the tape showing a short column of terms and a total line.
#include <array>
#include <string_view>

#include "shell/main_window.h"

namespace shell {

namespace {

// One character per pixel; each character names a colour of the palette below.
constexpr std::array<std::string_view, 32> PICTURE = {
    "..........gwwwwwwwwwwwg.........",
    "..........gwwwwwwwwwwwg.........",
    "..........gwwwwwwkkkkwg.........",
    "..........gwwwwwwwwwwwg.........",
    "..........gwwwwwwrwkkwg.........",
    "..........gwwwwwwwwwwwg.........",
    "..........gwwwrwkkkkkwg.........",
    "..........gwwwwwwwwwwwg.........",
    "..........gwwwwwrwkkkwg.........",
    "..........gwwwwwwwwwwwg.........",
    "..........gwwBBBBBBBBwg.........",
    "....kkkkkkkkkkkkkkkkkkkkkkkkk...",
    "....kgggggggggggggggggggggggk...",
    "....kdddddddddddddddddddddddk...",
    "....kddGGGGGGGGGGGGGGGGGGGddk...",
    "....kddGyyyyyyyyyyyGyGyGyGddk...",
    "....kddGyyyyyyyyyyyGyGGGyGddk...",
    "....kddGyyyyyyyyyyyGyyyGyGddk...",
    "....kddGGGGGGGGGGGGGGGGGGGddk...",
    "....kdddddddddddddddddddddddk...",
    "....kdddddddddddddddddddddddk...",
    "....kddrrrrdlllldlllldbbbbddk...",
    "....kddrrrrdlllldlllldbbbbddk...",
    "....kdddddddddddddddddddddddk...",
    "....kddlllldlllldlllldbbbbddk...",
    "....kddlllldlllldlllldbbbbddk...",
    "....kdddddddddddddddddddddddk...",
    "....kddlllldlllldlllldooooddk...",
    "....kddlllldlllldlllldooooddk...",
    "....kdddddddddddddddddddddddk...",
    "....kdddddddddddddddddddddddk...",
    "....kkkkkkkkkkkkkkkkkkkkkkkkk...",
};

constexpr bool everyRowIs32Wide() {
    for (std::string_view row : PICTURE)
        if (row.size() != 32) return false;
    return true;
}
static_assert(everyRowIs32Wide());

struct PaletteEntry {
    char key;
    ui::Rgb colour;
};
constexpr PaletteEntry PALETTE[] = {
    {'.', {255, 255, 198}},  // the window's light yellow
    {'w', {255, 255, 255}},  // tape
    {'g', {128, 128, 128}},  // tape edges, the body's top light
    {'k', {0, 0, 0}},        // outline, printed terms
    {'r', {192, 0, 0}},      // printed operators, the clear key
    {'B', {0, 0, 128}},      // the total line
    {'d', {64, 64, 64}},     // body
    {'G', {0, 96, 0}},       // display frame and digits
    {'y', {160, 224, 160}},  // display
    {'l', {192, 192, 192}},  // number keys
    {'b', {203, 232, 255}},  // operator keys, the window's light blue
    {'o', {255, 160, 0}},    // the equals key
};
static_assert(std::size(PALETTE) <= 16);

ui::Icon makeIcon() {
    ui::Icon icon;
    for (const PaletteEntry& e : PALETTE) icon.palette.push_back(e.colour);
    icon.pixels.reserve(32 * 32);
    for (std::string_view row : PICTURE) {
        for (char c : row) {
            std::uint8_t index = 0;
            for (std::uint8_t i = 0; i < std::size(PALETTE); ++i)
                if (PALETTE[i].key == c) index = i;
            icon.pixels.push_back(index);
        }
    }
    return icon;
}

}  // namespace

const ui::Icon& programIcon() {
    static const ui::Icon icon = makeIcon();
    return icon;
}

}  // namespace shell
