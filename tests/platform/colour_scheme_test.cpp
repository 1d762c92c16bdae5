// The colour table every back end paints from: the light look as designed, the dark
// variants, and the contrast each keeps.
#include <gtest/gtest.h>

#include <string>

#include "platform/common/colour_scheme.h"

namespace ui {
namespace {

std::string name(Rgb c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

TEST(ColourScheme, ContrastFollowsWcag) {
    EXPECT_DOUBLE_EQ(contrastRatio({0, 0, 0}, {255, 255, 255}), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio({255, 255, 255}, {0, 0, 0}), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio({90, 20, 200}, {90, 20, 200}), 1.0);
    // The grey that famously just fails AA on white.
    EXPECT_NEAR(contrastRatio({0x77, 0x77, 0x77}, {255, 255, 255}), 4.48, 0.01);
}

// A palette is dark by its window text, not by any one colour: a dark window under
// dark text (a broken theme) stays light, and so does an unreadable grey on grey.
TEST(ColourScheme, APaletteIsDarkWhenItsWindowTextIsLighterThanItsWindow) {
    struct Case {
        const char* what;
        Rgb windowText, window;
        Shade shade;
    } cases[] = {
        {"the usual light desktop", {0, 0, 0}, {239, 239, 239}, Shade::Light},
        {"a dark desktop", {255, 255, 255}, {34, 32, 32}, Shade::Dark},
        {"a dark desktop with grey text", {180, 180, 180}, {60, 60, 60}, Shade::Dark},
        {"dark text on a dark window", {20, 20, 20}, {60, 60, 60}, Shade::Light},
        {"text as light as the window", {128, 128, 128}, {128, 128, 128}, Shade::Light},
    };
    for (const Case& c : cases) EXPECT_EQ(shadeOf(c.windowText, c.window), c.shade) << c.what;
}

// On a light desktop every colour is shown exactly as named; on a dark one the table's
// colours become their dark variants, and any other colour is left as it is.
TEST(ColourScheme, TheLightLookStaysAsNamedAndTheDarkOneSwapsTheTablesColours) {
    const Rgb sheet{255, 255, 198}, band{203, 232, 255}, white{255, 255, 255}, other{12, 34, 56};
    for (Rgb c : {sheet, band, white, other}) EXPECT_EQ(shown(c, Shade::Light), c) << name(c);
    EXPECT_EQ(shown(sheet, Shade::Dark), paintColour(Paint::Sheet, Shade::Dark));
    EXPECT_EQ(shown(band, Shade::Dark), paintColour(Paint::Panel, Shade::Dark));
    EXPECT_EQ(shown(white, Shade::Dark), white);
    EXPECT_EQ(shown(other, Shade::Dark), other);
    for (const PaintColours& row : PAINT_TABLE) {
        EXPECT_EQ(paintColour(row.paint, Shade::Light), row.light);
        EXPECT_EQ(paintColour(row.paint, Shade::Dark), row.dark);
        const bool fill = row.paint == Paint::Sheet || row.paint == Paint::Panel || row.paint == Paint::NotUsedFill;
        if (fill) {
            EXPECT_LT(relativeLuminance(row.dark), 0.05) << "a fill stays dark: " << name(row.dark);
        }
    }
}

// The fills a box may have in each shade: the platform's own (a white or grey box on a
// light desktop; the dark themes' near-black boxes) and the table's.
struct ShadeFills {
    Shade shade;
    const char* what;
    Rgb text;                 // the platform's window text in that shade
    std::vector<Rgb> boxes;   // fills a hinted box may have
    std::vector<Rgb> ground;  // what a ring or a label may stand beside
};

std::vector<ShadeFills> shades() {
    const Rgb sheetL = paintColour(Paint::Sheet, Shade::Light), panelL = paintColour(Paint::Panel, Shade::Light);
    const Rgb sheetD = paintColour(Paint::Sheet, Shade::Dark), panelD = paintColour(Paint::Panel, Shade::Dark);
    return {
        {Shade::Light, "light", {0, 0, 0}, {{255, 255, 255}, {239, 239, 239}, {240, 240, 240}},
         {sheetL, panelL, {255, 255, 255}, {239, 239, 239}, paintColour(Paint::NotUsedFill, Shade::Light)}},
        {Shade::Dark, "dark", {255, 255, 255}, {{61, 61, 61}, {35, 35, 38}, {42, 42, 42}, {30, 30, 30}},
         {sheetD, panelD, {61, 61, 61}, {66, 66, 69}, {35, 35, 38}, paintColour(Paint::NotUsedFill, Shade::Dark)}},
    };
}

TEST(ColourScheme, EveryTextKeepsAContrastOfFourAndAHalfInBothShades) {
    for (const ShadeFills& s : shades()) {
        SCOPED_TRACE(s.what);
        const Rgb fill = paintColour(Paint::NotUsedFill, s.shade), ink = paintColour(Paint::NotUsedText, s.shade);
        EXPECT_GE(contrastRatio(ink, fill), 4.5) << "a not-used mark: " << name(ink) << " on " << name(fill);
        for (Rgb box : s.boxes)
            EXPECT_GE(contrastRatio(hintText(box), box), 4.5) << "a hint: " << name(hintText(box)) << " on " << name(box);
        // Labels that stand on the window's own colour write in the platform's text.
        for (Paint p : {Paint::Sheet, Paint::Panel})
            EXPECT_GE(contrastRatio(s.text, paintColour(p, s.shade)), 4.5) << name(paintColour(p, s.shade));
    }
}

TEST(ColourScheme, TheFocusRingStandsOutThreeToOneFromWhatItMayTouch) {
    for (const ShadeFills& s : shades()) {
        SCOPED_TRACE(s.what);
        const Rgb ring = paintColour(Paint::FocusRing, s.shade);
        for (Rgb g : s.ground) EXPECT_GE(contrastRatio(ring, g), 3.0) << name(ring) << " beside " << name(g);
        for (Rgb g : s.boxes) EXPECT_GE(contrastRatio(ring, g), 3.0) << name(ring) << " on " << name(g);
    }
}

}  // namespace
}  // namespace ui
