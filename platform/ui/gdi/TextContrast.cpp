#include "platform/ui/gdi/TextContrast.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

double Linear(unsigned channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// a moved toward b by t (0 keeps a, 1 gives b), each channel rounded away from a so that the last
// step reaches b.
COLORREF Mix(COLORREF a, COLORREF b, double t) {
    const auto channel = [t](unsigned from, unsigned to) {
        const double v = from + (static_cast<double>(to) - from) * t;
        return static_cast<BYTE>(to >= from ? std::ceil(v) : std::floor(v));
    };
    return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
               channel(GetBValue(a), GetBValue(b)));
}

} // namespace

double RelativeLuminance(COLORREF colour) {
    return 0.2126 * Linear(GetRValue(colour)) + 0.7152 * Linear(GetGValue(colour)) +
           0.0722 * Linear(GetBValue(colour));
}

double ContrastRatio(COLORREF a, COLORREF b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

COLORREF TextColourOn(COLORREF background) {
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    return ContrastRatio(background, black) >= ContrastRatio(background, white) ? black : white;
}

COLORREF LegibleTextColour(COLORREF background, COLORREF wanted) {
    background &= 0xFFFFFF;
    wanted &= 0xFFFFFF;
    if (ContrastRatio(background, wanted) >= kLegibleContrast) return wanted;
    // A mixed colour aims a little beyond the least: smoothed text is drawn lighter than its
    // colour at the edges of thin strokes. Black or white reaches at least 4.58:1 on any
    // background, so the mix always ends legible.
    const double aim = kLegibleContrast + 0.5;
    const COLORREF end = TextColourOn(background);
    constexpr int kSteps = 64;
    for (int step = 1; step < kSteps; ++step) {
        const COLORREF mixed = Mix(wanted, end, static_cast<double>(step) / kSteps);
        if (ContrastRatio(background, mixed) >= aim) return mixed;
    }
    return end;
}

} // namespace plat
