/*
 * Maps a colour channel index to its default ink name and colour from one table, and lets a
 * channel's kind override the colour it shows. An index outside 0..kColors-1 gives an empty name
 * and colour 0, as do the unnamed entries from 12 on.
 */
#include "editors/headcfg/InkColors.h"

namespace headcfg {

namespace {

struct DefaultInk {
    const char *name;
    COLORREF color;
};

const DefaultInk kDefaultInks[kColors] = {{"C", RGB(0, 174, 239)},
                                          {"M", RGB(236, 0, 140)},
                                          {"Y", RGB(255, 242, 0)},
                                          {"K", RGB(0, 0, 0)},
                                          {"LC", RGB(109, 207, 246)},
                                          {"LM", RGB(244, 154, 193)},
                                          {"W", RGB(255, 255, 255)},
                                          {"R", RGB(192, 192, 192)},
                                          {"W1", 0},
                                          {"W2", 0},
                                          {"W3", 0},
                                          {"W4", 0},
                                          {"", 0},
                                          {"", 0},
                                          {"", 0},
                                          {"", 0}};

} // namespace

const char *DefaultColorName(int c) {
    return c >= 0 && c < kColors ? kDefaultInks[c].name : "";
}

COLORREF DefaultColor(int c) {
    return c >= 0 && c < kColors ? kDefaultInks[c].color : 0;
}

// Only the white and varnish kinds replace the chosen colour; any other kind value, known or not,
// keeps it.
COLORREF KindColor(BYTE kind, COLORREF chosen) {
    if (kind == kKindWhite) return RGB(255, 255, 255);
    if (kind == kKindVarnish) return RGB(192, 192, 192);
    return chosen;
}

} // namespace headcfg
