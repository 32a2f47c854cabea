// CChartClass: the waveform chart of the waveform editor. It draws one colour channel of the shown
// gray table as voltage over time through all pulses in use, the edited pulse highlighted with
// its step numbers, and below the time axis one timing row per gray level showing which pulses
// that level uses. It only reads the configuration; the dialog redraws it after every change.
#pragma once

#include "formats/GhWaveCfg.h"
#include "platform/ui/ctrl/mfc/Button.h"
#include "platform/ui/gdi/Rect.h"

#include <string>
#include <vector>

namespace wavetool {

enum class ChartPen {
    Grid,      // dotted, 1 pixel
    MajorGrid, // solid black, 2 pixels
    Axis,      // solid black, 1 pixel
    Channel,   // the shown channel's colour, 3 pixels
    Highlight, // the highlighted pulse, green, 3 pixels
    Idle,      // timing row: a pulse the gray level does not use
    Active,    // timing row: a pulse the gray level uses
    Level,     // timing row: a level change, black
};

struct ChartLine {
    ChartPen pen;
    POINT from;
    POINT to;
};

struct ChartText {
    std::string text;
    POINT at;
    bool large; // the 12-point row captions; the rest are 8 point
    // The axis captions sit on the grid: they are drawn on the chart's white so that no grid line
    // crosses them.
    bool opaque = false;
};

// Everything the chart draws, in drawing order, computed from the control's size and the data.
struct ChartLayout {
    int width = 0, height = 0;
    int right = 0;     // o: the width rounded down to tens
    int bottom = 0;    // u: the height rounded down to tens
    int gridRight = 0; // F = o - 20
    int timeAxis = 0;  // y0 = u - 420
    double scale = 1.0;
    int channel = 0;
    std::vector<ChartLine> lines;
    std::vector<ChartText> texts;
};

// The chart of channel (0..7) of a gray table (null: axes and grids only), pulse highlighted
// (0..7), for a control of width x height pixels.
ChartLayout LayoutWaveChart(int width, int height, const tag_GHWAVETIMESEG *table, int channel,
                            int highlighted);
// The pen colour of a colour channel 0..7.
COLORREF ChannelColour(int channel);
// Draws a layout into a DC of at least its size (white first).
void RenderWaveChart(HDC dc, const ChartLayout &layout);

} // namespace wavetool

class CChartClass : public CStatic {
    DECLARE_DYNAMIC(CChartClass)
public:
    CChartClass();
    void OnPaint();
    void DrawWaveChart(CDC *dc);
    wavetool::ChartLayout Layout() const;

    RECT m_rcClient{};
    INT32 m_nChannel = 0;
    tag_GHWAVETIMESEG **m_ppTable = nullptr;
    INT32 m_nRateModeCopy = 0;
    INT32 m_nHighlightPulse = 0;
    // The dialog's editing state, kept in the control object.
    INT32 m_nRateMode = 0;
    INT32 m_nCurColor = -1;
    INT32 m_nCurPulse = -1;

    DECLARE_MESSAGE_MAP()
};
