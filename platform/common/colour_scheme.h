// The program's colours, in the light look it was designed in and in the dark variant
// that a dark desktop palette gets, in one table that every back end reads.
//
// The code above the layer names its colours as the light look has them (a window's
// background, a painted band). A back end shows each colour as the desktop's shade
// asks: on a light palette exactly as named, on a dark one as the table's dark
// variant. Colours the table does not hold are shown as named. The marks and the focus
// ring are the back ends' own drawing and take their colours from here too. (Windows
// in High Contrast goes further and uses the system's colours throughout: its back end
// resolves each entry's role there.)
//
// Every text keeps a contrast of 4.5:1 or more against what it stands on, and the focus
// ring 3:1 against what is around it, in both shades (colour_scheme_test.cpp holds the
// table to it).
#pragma once

#include "platform/ui_ops.h"

namespace ui {

enum class Shade : std::uint8_t { Light, Dark };

// What each colour of the table is for.
enum class Paint : std::uint8_t {
    Sheet,        // the main window's background, left of the band
    Panel,        // the band right of the boxes, behind the buttons
    NotUsedFill,  // a box marked as not used as written...
    NotUsedText,  // ...and its text
    FocusRing,    // the frame round the control that has the keyboard
};

struct PaintColours {
    Paint paint;
    Rgb light;
    Rgb dark;
};

// One row for each Paint. The dark variants keep each colour's hue, so a person who
// knows the light look finds the same places: an olive sheet, a night-blue band, a deep
// red mark under light red text. The focus ring is a dark blue in the light look and an
// amber in the dark one, unlike any fill it can stand on.
inline constexpr PaintColours PAINT_TABLE[] = {
    {Paint::Sheet, {255, 255, 198}, {46, 44, 18}},
    {Paint::Panel, {203, 232, 255}, {20, 42, 66}},
    {Paint::NotUsedFill, {255, 215, 215}, {92, 22, 22}},
    {Paint::NotUsedText, {160, 0, 0}, {255, 170, 170}},
    {Paint::FocusRing, {0, 70, 170}, {255, 204, 0}},
};

Rgb paintColour(Paint paint, Shade shade);

// A colour named in the light look (a background, a fill), as the shade shows it.
Rgb shown(Rgb named, Shade shade);

// A palette is dark when its window text is lighter than its window.
Shade shadeOf(Rgb windowText, Rgb window);

// A hint writes its text in blue: the dark blue on a light fill, the light blue on a
// dark one, whichever stands out more from the fill the box has.
Rgb hintText(Rgb fill);
inline constexpr Rgb HINT_ON_LIGHT{0, 70, 170};
inline constexpr Rgb HINT_ON_DARK{130, 180, 255};

// WCAG 2's relative luminance (0 black, 1 white) and the contrast ratio of two colours
// (1 for the same, 21 for black on white).
double relativeLuminance(Rgb c);
double contrastRatio(Rgb a, Rgb b);

// The width of the focus ring, in pixels, drawn just inside the control's edge.
inline constexpr int FOCUS_RING_WIDTH = 2;

}  // namespace ui
