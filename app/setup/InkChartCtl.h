// CInkChartCtl: the bar chart of an ink estimate: per plane one bar per drop level with its
// coverage, the plane's volume under its bars and the total below. A white plane's bars are drawn
// in a light grey so that they show on the white ground.
#pragma once

#include "app/setup/InkEstimate.h"
#include "platform/ui/ctrl/mfc/Button.h"

// A coverage (0..1) as a percentage that fits width pixels in dc's font: one decimal, else none;
// the last one when neither fits (the chart then draws it in a smaller font).
ZIRA_EXPORT CString InkCoverageText(CDC &dc, float coverage, int width);

class ZIRA_EXPORT CInkChartCtl : public CStatic {
    DECLARE_DYNAMIC(CInkChartCtl)
public:
    CInkChartCtl();

    // The image's planes (at most 16 shown) and depth, and the plane colours (null: kept). A
    // depth the chart cannot show leaves it invalid.
    void SetLayout(int planes, int bitsPerPixel, const COLORREF *colours);
    void SetEstimate(const tag_INK_ESTIMATE &estimate) { m_estimate = estimate; }
    const tag_INK_ESTIMATE &GetEstimate() const { return m_estimate; }
    int GetBars() const { return m_bars; }
    int GetLevels() const { return m_levels; }
    bool IsValid() const { return m_valid; }
    // A line shown instead of the bars (empty: none).
    void SetNote(const CString &note) { m_note = note; }

    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void Draw(CDC &dc);

    tag_INK_ESTIMATE m_estimate{};
    COLORREF m_colours[zira::kInkPlanes];
    int m_planes = 0;
    int m_levels = 1;
    int m_bars = 0;
    bool m_valid = false;
    CString m_note;
    CFont m_font;
    // Smaller fonts for a coverage figure that is too wide for its bar in the chart's own.
    CFont m_smallFonts[2];
};
