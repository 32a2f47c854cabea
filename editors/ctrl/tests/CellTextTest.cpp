// The text colour on an ink's cell: readable on light and dark inks alike.
#include "editors/ctrl/CellText.h"

#include <gtest/gtest.h>

namespace {

TEST(CellText, DarkTextOnLightInksAndLightTextOnDarkOnes) {
    struct Case {
        COLORREF fill, text;
    };
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    const Case cases[] = {
        {RGB(0, 174, 239), black},   // cyan
        {RGB(109, 206, 246), black}, // light cyan
        {RGB(244, 153, 193), black}, // light magenta
        {RGB(255, 242, 0), black},   // yellow
        {RGB(192, 192, 192), black}, // varnish
        {white, black},
        {RGB(236, 0, 140), white}, // magenta
        {RGB(0, 0, 255), white},
        {black, white},
    };
    for (const Case &c : cases)
        EXPECT_EQ(editctrl::TextColourOn(c.fill), c.text) << std::hex << c.fill;
}

} // namespace
