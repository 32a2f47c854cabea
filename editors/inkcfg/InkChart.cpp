#include "editors/inkcfg/InkChart.h"

#include "platform/ui/gdi/DC.h"
#include "platform/ui/gdi/GdiObject.h"
#include "platform/ui/gdi/TextContrast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pelvor {

namespace {

struct Channel {
    const char *name;
    COLORREF colour;
};

const Channel kChannels[inkcfg::kRows] = {
    {"C", RGB(0, 174, 239)},    {"M", RGB(236, 0, 140)},    {"Y", RGB(255, 242, 0)},
    {"K", RGB(0, 0, 0)},        {"LC", RGB(109, 206, 246)}, {"LM", RGB(244, 153, 193)},
    {"R1", RGB(255, 255, 255)}, {"R2", RGB(192, 192, 192)},
};

constexpr COLORREF kSilver = RGB(192, 192, 192);

// A pixel offset from a float, to the nearest pixel; what cannot be a pixel (not finite, far
// outside) is held to the edge of a coordinate's range.
int Pixels(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(std::round(value), -1.0e6, 1.0e6));
}

// Whole hundredths, as the value axis is labelled; a hair of float rounding does not count.
double HundredthsBelow(double value) {
    return std::floor(value * 100.0 + 1e-4) / 100.0;
}
double HundredthsAbove(double value) {
    return std::ceil(value * 100.0 - 1e-4) / 100.0;
}

void Text(CDC &dc, const char *text, CRect box, UINT format) {
    dc.DrawText(text, -1, &box, format | DT_SINGLELINE | DT_NOPREFIX);
}

} // namespace

const char *ChannelName(int row) {
    return row >= 0 && row < inkcfg::kRows ? kChannels[row].name : "";
}

COLORREF ChannelColour(int row) {
    return row >= 0 && row < inkcfg::kRows ? kChannels[row].colour : 0;
}

ChartScale ComputeScale(const InkConfigRecord &record) {
    ChartScale scale;
    scale.span = record.highestTemperature - record.lowestTemperature;
    scale.points = std::min(inkcfg::PointCount(record), inkcfg::kPoints);
    const int rows = static_cast<int>(std::min<UINT32>(record.channelCount, inkcfg::kRows));
    float largest = 0.0f, smallest = 100000.0f;
    for (int c = 0; c < rows; ++c)
        for (int i = 0; i < scale.points; ++i) {
            largest = std::max(largest, record.coefficient[c][i]);
            smallest = std::min(smallest, record.coefficient[c][i]);
        }
    // The value axis runs from 0.06 below the smallest to 0.06 above the largest coefficient,
    // widened to six divisions of whole hundredths: the labels, printed to two decimals, are then
    // the values of their grid lines.
    const double lower = HundredthsBelow(static_cast<double>(smallest) - 0.06);
    const double division = HundredthsAbove((static_cast<double>(largest) + 0.06 - lower) / 6.0);
    scale.lower = static_cast<float>(lower);
    scale.upper = static_cast<float>(lower + 6.0 * division);
    return scale;
}

ChartAxes ComputeAxes(const CRect &client, const ChartScale &scale) {
    ChartAxes a;
    a.x0 = client.left + 40;
    a.y0 = client.top + 50;
    a.x1 = a.x0 + 40 * ((client.right - a.x0 - 40) / 40);
    a.y1 = a.y0 + 25 * ((client.bottom - 25 - a.y0) / 25);
    a.dy = (scale.upper - scale.lower) / 6.0f;
    a.dx = scale.span * 0.1f;
    a.px = (a.x1 - a.x0) / 10;
    a.py = (a.y1 - a.y0) / 6;
    // A range of one temperature has no width: its single point sits on the value axis.
    a.pixelsPerDegree = a.dx != 0.0f ? static_cast<float>(a.px) / a.dx : 0.0f;
    a.pixelsPerUnit = a.dy != 0.0f ? static_cast<float>(a.py) / a.dy : 0.0f;
    return a;
}

CPoint CurvePoint(const ChartAxes &axes, const ChartScale &scale, float step, int i,
                  float coefficient) {
    const float along = static_cast<float>(i) * axes.pixelsPerDegree * step;
    const float up = (coefficient - scale.lower) * axes.pixelsPerUnit;
    return CPoint(axes.x0 + Pixels(along), axes.y1 - Pixels(up));
}

void DrawAxes(CDC &dc, const CRect &client, const ChartAxes &a, const ChartScale &scale,
              float lowest) {
    const int L = client.left, T = client.top, R = client.right;
    const COLORREF back = RGB(255, 255, 255);
    dc.FillSolidRect(&client, back);
    dc.SetBkMode(TRANSPARENT);
    char text[64];

    CPen dotted(PS_DOT, 1, kSilver);
    CPen *oldPen = dc.SelectObject(&dotted);
    dc.SetTextColor(RGB(0, 0, 0));
    // Each label stands on its own grid line, counted from the axis up as the curves are.
    for (int j = 0; j <= 6; ++j) {
        const int y = a.y1 - j * a.py;
        dc.MoveTo(a.x0, y);
        dc.LineTo(a.x0 + 10 * a.px, y);
        std::snprintf(text, sizeof text, "%0.2f", scale.lower + static_cast<float>(j) * a.dy);
        Text(dc, text, CRect(L - 2, y - 16, L + 38, y), DT_RIGHT | DT_BOTTOM);
    }
    // The temperature axis's labels are green, dark enough to read on the white chart.
    dc.SetTextColor(plat::LegibleTextColour(back, RGB(0, 255, 0)));
    for (int k = 0; k <= 10; ++k) {
        const int x = a.x0 + k * a.px;
        dc.MoveTo(x, a.y0);
        dc.LineTo(x, a.y1);
        std::snprintf(text, sizeof text, "%0.1f", lowest + static_cast<float>(k) * a.dx);
        Text(dc, text, CRect(x - 8, a.y1 + 6, x + 32, a.y1 + 31), DT_LEFT | DT_TOP);
    }

    CPen axis(PS_SOLID, 2, kSilver);
    dc.SelectObject(&axis);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.MoveTo(a.x0, a.y1);
    dc.LineTo(a.x0, a.y0 - 20);
    dc.LineTo(L + 45, a.y0 - 15);
    Text(dc, "F", CRect(L - 2, T + 2, L + 38, T + 27), DT_RIGHT);
    dc.MoveTo(a.x0, a.y1);
    dc.LineTo(R, a.y1);
    dc.LineTo(R - 5, a.y1 - 5);
    Text(dc, "T(C)", CRect(R - 41, a.y1 + 1, R - 1, a.y1 + 26), DT_RIGHT);
    dc.SelectObject(oldPen);
}

void DrawCurve(CDC &dc, const ChartAxes &axes, const ChartScale &scale,
               const InkConfigRecord &record, int row, int width) {
    if (row < 0 || row >= inkcfg::kRows || scale.points < 1) return;
    CPen pen(PS_SOLID, width, ChannelColour(row));
    CPen *oldPen = dc.SelectObject(&pen);
    const float step = record.temperatureStep;
    for (int i = 0; i < scale.points; ++i) {
        const CPoint p = CurvePoint(axes, scale, step, i, record.coefficient[row][i]);
        if (i == 0)
            dc.MoveTo(p.x, p.y);
        else
            dc.LineTo(p.x, p.y);
    }
    dc.SelectObject(oldPen);
}

} // namespace pelvor
