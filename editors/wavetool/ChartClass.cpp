/*
 * Lays out and draws the wave chart of one channel of a pulse table. LayoutWaveChart turns a size,
 * a table, a channel and a highlighted pulse into lists of lines, each tagged with a pen kind, and
 * texts; it draws nothing. RenderWaveChart paints those lists into a device context with eight
 * pens and two fonts. CChartClass reads its table through a pointer to a pointer. On each paint it
 * stores its client rectangle, builds the layout from it and renders into an off-screen bitmap
 * copied in one transfer.
 */
#include "editors/wavetool/ChartClass.h"

#include "platform/ui/MessageMap.h"
#include "platform/ui/gdi/DC.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace wavetool {

namespace {

// Indexed by the channel after ChannelColour clamps it to 0..7.
constexpr COLORREF kChannelColours[8] = {
    RGB(0, 174, 239),   RGB(236, 0, 140),   RGB(255, 242, 0),   RGB(0, 0, 0),
    RGB(109, 207, 246), RGB(244, 154, 193), RGB(255, 255, 255), RGB(192, 192, 192),
};

// The circled step numbers 1 to 8.
const char *const kStepMarks[8] = {"\u2460", "\u2461", "\u2462", "\u2463",
                                   "\u2464", "\u2465", "\u2466", "\u2467"};

// The last pulse drawn: the table's pulse count, at most 7; -1 when there is none.
int LastPulse(const tag_GHWAVETIMESEG &table) {
    // A pulse count past the table is held to the last pulse index, so loops running k up to this
    // value inclusive stay inside pulse[].
    return std::min(table.pulseCount, kGhPulses - 1);
}

// Whether a step takes part in the polyline (and so in the timing rows' widths).
bool StepDrawn(const tag_GHPULSE &pulse, int step) {
    return pulse.ratio[step] > 0 || pulse.time[step] > 0;
}

int StepWidth(const tag_GHPULSE &pulse, int step, double scale) {
    // Ten pixels per time unit, divided by the scale and truncated: time 3.7 at scale 1.5 gives
    // 24.
    return static_cast<int>(std::trunc(pulse.time[step] * 10.0 / scale));
}

int Level(int timeAxis, double volts) {
    // Screen y grows downward, so more volts sit higher: axis 230 and 12.5 V give 105.
    return static_cast<int>(std::trunc(timeAxis - volts * 10.0));
}

std::string Number(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

} // namespace

COLORREF ChannelColour(int channel) {
    // Out-of-range channels take the first or last colour.
    return kChannelColours[std::clamp(channel, 0, 7)];
}

ChartLayout LayoutWaveChart(int width, int height, const tag_GHWAVETIMESEG *table, int channel,
                            int highlighted) {
    ChartLayout c;
    c.width = width;
    c.height = height;
    c.channel = std::clamp(channel, 0, 7);
    // Sizes are rounded down to tens: 987 by 653 gives o 980, u 650, grid edge F 960 and time axis
    // y0 230.
    const int o = 10 * (width / 10), u = 10 * (height / 10);
    const int F = o - 20, y0 = u - 420;
    c.right = o;
    c.bottom = u;
    c.gridRight = F;
    c.timeAxis = y0;
    auto line = [&c](ChartPen pen, int x1, int y1, int x2, int y2) {
        c.lines.push_back({pen, POINT{x1, y1}, POINT{x2, y2}});
    };
    auto text = [&c](std::string s, int x, int y, bool large = false, bool opaque = false) {
        c.texts.push_back({std::move(s), POINT{x, y}, large, opaque});
    };

    // Axes with their arrow heads.
    line(ChartPen::Axis, 20, 0, 20, u);
    // The time axis sits 420 pixels above the rounded bottom, leaving the space below for the
    // timing rows.
    line(ChartPen::Axis, 20, y0, o, y0);
    line(ChartPen::Axis, 20, 0, 15, 10);
    line(ChartPen::Axis, 20, 0, 25, 10);
    line(ChartPen::Axis, o, y0, o - 10, y0 + 5);
    line(ChartPen::Axis, o, y0, o - 10, y0 - 5);

    // Voltage grid above the time axis, 10 pixels per volt, a major line every 10 V.
    const int n = (u - 430) / 10;
    // With u 650, n is 22 and y runs 220 to 10. Distances from u - 20 are 500 at y 130 and 600 at
    // y 30, so those two lines are major.
    std::vector<std::pair<int, int>> majors; // y, distance from u - 20
    for (int y = 10 * n; y >= 10; y -= 10) {
        const int distance = u - 20 - y;
        if (distance > 0 && distance % 100 == 0) {
            line(ChartPen::MajorGrid, 20, y, F, y);
            majors.push_back({y, distance});
        } else {
            line(ChartPen::Grid, 20, y, F, y);
        }
    }
    // Labelled 10, 20, 30 ... from the bottom up.
    std::sort(majors.begin(), majors.end(),
              [](const auto &a, const auto &b) { return a.second < b.second; });
    // Labels go by position after sorting, not by distance: the major line nearest the bottom is
    // 10 whatever its distance is.
    for (size_t i = 0; i < majors.size(); ++i)
        text(Number(10 * static_cast<int>(i + 1)), 0, majors[i].first);

    // Grid of the timing rows.
    for (int i = 0; i < 40; ++i)
        line(ChartPen::Grid, 20, u - 10 * i, F, u - 10 * i);

    // Scale: the pulses in use must fit between x = 20 and F.
    const tag_GHCOLORWAVE *wave = table ? &table->color[c.channel] : nullptr;
    const int last = table ? LastPulse(*table) : -1;
    // Starts at 20 for the lead-in and adds 10 pixels per time unit of every step of the pulses in
    // use. The loop only runs when a table exists, because last is -1 otherwise.
    double total = 20;
    for (int k = 0; k <= last; ++k)
        for (int j = 0; j < kGhSteps; ++j)
            total += 10.0 * wave->pulse[k].time[j];
    // F 960 and total 2000 give trunc((2.083 + 0.5) × 10) / 10 = 2.5; a total that fits leaves the
    // scale at 1.
    c.scale = (F > 0 && total > F) ? std::trunc((total / F + 0.5) * 10) / 10 : 1.0;

    // Time grid, a labelled major line every 100 pixels.
    if (F / 10 > 3) {
        int s = 0;
        // Lines every 10 pixels from x 30. Each line whose x - 20 is a multiple of 100 is major
        // and labelled 10, 20 and so on times the scale, so scale 2.5 gives 25, 50 and on.
        for (int i = 0, x = 30; i < F / 10 - 3; ++i, x += 10) {
            if ((x - 20) % 100 == 0) {
                line(ChartPen::MajorGrid, x, 0, x, u);
                s += 10;
                text(Number(static_cast<int>(std::trunc(s * c.scale))), x - 8, y0 + 10);
            } else {
                line(ChartPen::Grid, x, 0, x, u);
            }
        }
    }

    // Opaque so the grid lines do not show through the axis names.
    text("电压/V", 30, 0, false, true);
    text("时间/us", o - 40, y0 - 20, false, true);
    // Without a table the chart is only axes, grids and labels.
    if (!table) return c;

    // The channel's polyline through all pulses in use.
    const int g = Level(y0, wave->baseVoltage);
    // A 10-pixel lead-in at the base voltage, matching the 20 added to total.
    line(ChartPen::Channel, 20, g, 30, g);
    int x = 30, y = g;
    for (int k = 0; k <= last; ++k) {
        const tag_GHPULSE &pulse = wave->pulse[k];
        const bool lit = k == highlighted;
        for (int j = 0; j < kGhSteps; ++j) {
            // Steps with zero ratio and zero time add neither width nor a segment.
            if (!StepDrawn(pulse, j)) continue;
            const int x2 = x + StepWidth(pulse, j, c.scale);
            const int y2 = Level(y0, wave->baseVoltage * pulse.ratio[j]);
            line(lit ? ChartPen::Highlight : ChartPen::Channel, x, y, x2, y2);
            // Only the highlighted pulse's timed steps get a circled number, placed near the
            // segment's middle; the third step's mark is set further left.
            if (lit && pulse.time[j] > 0)
                text(kStepMarks[j], x2 - (x2 - x) / 2 - (j == 2 ? 10 : 6), y2 + (y - y2) / 2);
            x = x2;
            y = y2;
        }
    }

    // Timing rows: a pulse a gray level uses runs on the lower line.
    for (int i = 0; i < 8; ++i) {
        // Eight rows 50 pixels apart, with the label 20 pixels above each row's line; row 7 sits
        // at u - 30.
        const int yi = u - 380 + 50 * i;
        text("MN" + Number(i), 20, u - 400 + 50 * i, true);
        line(ChartPen::Idle, 20, yi, 30, yi);
        int rx = 30;
        bool previousUsed = false;
        for (int k = 0; k <= last; ++k) {
            const tag_GHPULSE &pulse = wave->pulse[k];
            int w = 0;
            // Summing the same drawn step widths as the polyline keeps each row's pulse edges
            // under the polyline's.
            for (int j = 0; j < kGhSteps; ++j)
                if (StepDrawn(pulse, j)) w += StepWidth(pulse, j, c.scale);
            // Bit i of the gray mask says whether gray level i uses this pulse.
            const bool used = (pulse.grayMask >> i) & 1u;
            if (used) {
                // A vertical edge is drawn only where use changes between neighbouring pulses; the
                // active line runs 19 pixels below the idle one.
                if (!previousUsed) line(ChartPen::Level, rx, yi, rx, yi + 19);
                line(ChartPen::Active, rx, yi + 19, rx + w, yi + 19);
            } else {
                if (previousUsed) line(ChartPen::Level, rx, yi + 19, rx, yi);
                line(ChartPen::Idle, rx, yi, rx + w, yi);
            }
            rx += w;
            previousUsed = used;
        }
    }
    return c;
}

void RenderWaveChart(HDC dc, const ChartLayout &c) {
    RECT all{0, 0, c.width, c.height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Each line's ChartPen value is its index into this array.
    HPEN pens[8] = {
        CreatePen(PS_DOT, 1, RGB(85, 153, 170)),  CreatePen(PS_SOLID, 2, RGB(0, 0, 0)),
        CreatePen(PS_SOLID, 1, RGB(0, 0, 0)),     CreatePen(PS_SOLID, 3, ChannelColour(c.channel)),
        CreatePen(PS_SOLID, 3, RGB(0, 255, 0)),   CreatePen(PS_SOLID, 3, RGB(160, 203, 0)),
        CreatePen(PS_SOLID, 3, RGB(176, 31, 34)), CreatePen(PS_SOLID, 3, RGB(0, 0, 0)),
    };
    const HGDIOBJ oldPen = SelectObject(dc, pens[0]);
    for (const ChartLine &l : c.lines) {
        SelectObject(dc, pens[static_cast<int>(l.pen)]);
        MoveToEx(dc, l.from.x, l.from.y, nullptr);
        LineTo(dc, l.to.x, l.to.y);
    }
    // The original pen goes back in before the created pens are deleted, so none is deleted while
    // selected.
    SelectObject(dc, oldPen);
    for (HPEN pen : pens)
        DeleteObject(pen);

    LOGFONT small{};
    small.lfHeight = -11; // 8 point at 96 dots per inch
    std::snprintf(small.lfFaceName, sizeof small.lfFaceName, "%s", "Arial");
    LOGFONT large = small;
    large.lfHeight = -16; // 12 point
    HFONT fonts[2] = {CreateFontIndirect(&small), CreateFontIndirect(&large)};
    const HGDIOBJ oldFont = SelectObject(dc, fonts[0]);
    // The white background shows only for texts drawn in opaque mode.
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    for (const ChartText &t : c.texts) {
        SelectObject(dc, fonts[t.large ? 1 : 0]);
        SetBkMode(dc, t.opaque ? OPAQUE : TRANSPARENT);
        TextOut(dc, t.at.x, t.at.y, t.text.c_str(), static_cast<int>(t.text.size()));
    }
    SelectObject(dc, oldFont);
    DeleteObject(fonts[0]);
    DeleteObject(fonts[1]);
}

} // namespace wavetool

IMPLEMENT_DYNAMIC(CChartClass, CStatic)

BEGIN_MESSAGE_MAP(CChartClass, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

CChartClass::CChartClass() = default;

wavetool::ChartLayout CChartClass::Layout() const {
    // A null m_ppTable, or one pointing at null, gives the chart without a polyline or timing
    // rows.
    const tag_GHWAVETIMESEG *table = m_ppTable ? *m_ppTable : nullptr;
    return wavetool::LayoutWaveChart(m_rcClient.right - m_rcClient.left,
                                     m_rcClient.bottom - m_rcClient.top, table, m_nChannel,
                                     m_nHighlightPulse);
}

void CChartClass::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    DrawWaveChart(CDC::FromHandle(dc));
    ::EndPaint(m_hWnd, &ps);
}

void CChartClass::DrawWaveChart(CDC *dc) {
    ::GetClientRect(m_hWnd, &m_rcClient);
    const wavetool::ChartLayout layout = Layout();
    // A zero-sized window gets no bitmap and no drawing.
    if (layout.width <= 0 || layout.height <= 0) return;
    // Drawn off screen and copied in one transfer, so the chart never flickers.
    HDC memory = ::CreateCompatibleDC(dc->GetSafeHdc());
    // The bitmap is made for the window's DC and not the memory DC, because a new memory DC holds
    // only a one-pixel monochrome bitmap.
    HBITMAP picture = ::CreateCompatibleBitmap(dc->GetSafeHdc(), layout.width, layout.height);
    const HGDIOBJ old = ::SelectObject(memory, picture);
    wavetool::RenderWaveChart(memory, layout);
    ::BitBlt(dc->GetSafeHdc(), 0, 0, layout.width, layout.height, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteObject(picture);
    ::DeleteDC(memory);
}
