// Text colours chosen for their background read at 4.5:1 or better, and a colour that reads
// already, or that means something, is kept as far as it can be.
#include "platform/ui/gdi/TextContrast.h"

#include <gtest/gtest.h>

namespace {

TEST(TextContrast, RatiosAreThoseOfTheLuminanceFormula) {
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    EXPECT_NEAR(plat::ContrastRatio(black, white), 21.0, 1e-9);
    EXPECT_NEAR(plat::ContrastRatio(white, black), 21.0, 1e-9);
    EXPECT_NEAR(plat::ContrastRatio(RGB(12, 34, 56), RGB(12, 34, 56)), 1.0, 1e-9);
    // Known pairs: pure red on white 4.0:1, #767676 on white 4.54:1.
    EXPECT_NEAR(plat::ContrastRatio(RGB(255, 0, 0), white), 4.0, 0.01);
    EXPECT_NEAR(plat::ContrastRatio(RGB(0x76, 0x76, 0x76), white), 4.54, 0.01);
}

TEST(TextContrast, AColourThatDoesNotReadIsDarkenedOrLightenedKeepingItsHue) {
    struct Case {
        const char *what;
        COLORREF background, wanted;
    };
    const COLORREF lightGrey = RGB(0xD4, 0xD0, 0xC8), cyan = RGB(0, 255, 255),
                   magenta = RGB(255, 0, 255);
    const Case cases[] = {
        {"yellow header on light grey", lightGrey, RGB(255, 255, 0)},
        {"white header on light grey", lightGrey, RGB(255, 255, 255)},
        {"inverse grey on grey", RGB(128, 128, 128), RGB(127, 127, 127)},
        {"red number on cyan", cyan, RGB(255, 0, 0)},
        {"green number on magenta", magenta, RGB(0, 255, 0)},
        {"green label on white", RGB(255, 255, 255), RGB(0, 255, 0)},
        {"blue on black", RGB(0, 0, 0), RGB(0, 0, 255)},
        {"mid grey on the darkest grey black still reads on", RGB(0x76, 0x76, 0x76),
         RGB(0x70, 0x70, 0x70)},
    };
    for (const Case &c : cases) {
        const COLORREF text = plat::LegibleTextColour(c.background, c.wanted);
        EXPECT_GE(plat::ContrastRatio(c.background, text), plat::kLegibleContrast) << c.what;
        // The hue stays: the channels keep their order (a yellow stays a yellow, grey a grey).
        const int w[3] = {GetRValue(c.wanted), GetGValue(c.wanted), GetBValue(c.wanted)};
        const int t[3] = {GetRValue(text), GetGValue(text), GetBValue(text)};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (w[i] > w[j]) {
                    EXPECT_GE(t[i], t[j]) << c.what;
                }
    }
}

TEST(TextContrast, LegibleColoursAreKeptAndPlainTextIsBlackOrWhite) {
    EXPECT_EQ(plat::LegibleTextColour(RGB(255, 255, 255), RGB(0, 0, 0)), RGB(0, 0, 0));
    EXPECT_EQ(plat::LegibleTextColour(RGB(255, 255, 255), RGB(0, 0, 255)), RGB(0, 0, 255));
    EXPECT_EQ(plat::LegibleTextColour(RGB(0, 0, 0), RGB(255, 255, 0)), RGB(255, 255, 0));
    // The top byte of a COLORREF (a palette flag) does not count.
    EXPECT_EQ(plat::LegibleTextColour(0x02FFFFFF, 0x02000000), RGB(0, 0, 0));

    struct Case {
        COLORREF fill, text;
    };
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    const Case cases[] = {
        {RGB(0, 174, 239), black}, {RGB(255, 242, 0), black}, {RGB(192, 192, 192), black},
        {RGB(0, 255, 255), black}, {RGB(255, 0, 255), black}, {white, black},
        {RGB(236, 0, 140), black}, {RGB(0, 0, 255), white},   {black, white},
        {RGB(40, 64, 100), white},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(plat::TextColourOn(c.fill), c.text) << std::hex << c.fill;
        EXPECT_GE(plat::ContrastRatio(c.fill, plat::TextColourOn(c.fill)), plat::kLegibleContrast);
    }
}

// Every text colour of the system's look reads on the ground it is drawn on: selected text on the
// selection, the windows', buttons', menus' and tips' texts, and grey (disabled) text on a face.
TEST(TextContrast, TheSystemsTextColoursReadOnTheirGrounds) {
    const struct {
        int text, ground;
    } pairs[] = {
        {COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHT},
        {COLOR_HIGHLIGHTTEXT, COLOR_MENUHILIGHT},
        {COLOR_WINDOWTEXT, COLOR_WINDOW},
        {COLOR_BTNTEXT, COLOR_BTNFACE},
        {COLOR_MENUTEXT, COLOR_MENU},
        {COLOR_INFOTEXT, COLOR_INFOBK},
        {COLOR_CAPTIONTEXT, COLOR_ACTIVECAPTION},
        {COLOR_GRAYTEXT, COLOR_BTNFACE},
        {COLOR_GRAYTEXT, COLOR_WINDOW},
    };
    for (const auto &p : pairs)
        EXPECT_GE(plat::ContrastRatio(GetSysColor(p.text), GetSysColor(p.ground)),
                  plat::kLegibleContrast)
            << p.text << " on " << p.ground;
}

} // namespace
