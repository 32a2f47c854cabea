/*
 * Draws the ink estimate as a bar chart. SetLayout turns the plane count and pixel depth into one
 * bar per plane and drop level, and SetEstimate supplies the coverage and volume. Each paint
 * redraws everything from those members. A note, when one is set, takes the place of the bars.
 * Slot widths, figure precision and font size are fitted per bar at paint time.
 */
#include "app/setup/InkChartCtl.h"

#include "platform/ui/MessageMap.h"
#include "platform/ui/WindowDC.h"
#include "platform/ui/gdi/TextContrast.h"

IMPLEMENT_DYNAMIC(CInkChartCtl, CStatic)

BEGIN_MESSAGE_MAP(CInkChartCtl, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kWhiteBar = 0xC8DCDC;
constexpr COLORREF kWhiteText = RGB(0x64, 0x64, 0x64);
} // namespace

// Every plane is grey until colours are given. The chart font is 14 px Arial, with 12 and 10 px
// fallbacks.
CInkChartCtl::CInkChartCtl() {
    for (COLORREF &c : m_colours)
        c = RGB(0x80, 0x80, 0x80);
    m_font.CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                      "Arial");
    const int smallHeights[] = {12, 10};
    for (int i = 0; i < 2; ++i)
        m_smallFonts[i].CreateFont(smallHeights[i], 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                   DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                   DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
}

// An unusable depth or no planes only clears m_valid, so the previous counts stay. For example, 4
// planes at 2 bits give 3 levels and 12 bars, and 20 planes are cut to 16. Colours, when given,
// are read for all 16 planes.
void CInkChartCtl::SetLayout(int planes, int bitsPerPixel, const COLORREF *colours) {
    const int levels = zira::InkChartLevels(bitsPerPixel);
    if (levels == 0 || planes <= 0) {
        m_valid = false;
        return;
    }
    m_planes = planes < zira::kInkPlanes ? planes : zira::kInkPlanes;
    m_levels = levels;
    m_bars = m_planes * m_levels;
    m_valid = true;
    if (colours)
        for (int i = 0; i < zira::kInkPlanes; ++i)
            m_colours[i] = colours[i];
}

void CInkChartCtl::Draw(CDC &dc) {
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    dc.FillSolidRect(&client, kWhite);
    dc.SetBkMode(TRANSPARENT);
    CFont *old = dc.SelectObject(&m_font);
    if (!m_note.IsEmpty()) {
        dc.SetTextColor(RGB(0, 0, 0));
        dc.DrawText(m_note, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    if (m_valid && m_bars > 0 && m_note.IsEmpty()) {
        // The bars share the width less 8 pixels, so 12 bars in 488 pixels get 40-pixel slots. A
        // full coverage of 1 puts the top at h - (h - 76) - 60 = 16, just below the level labels
        // at y = 1.
        const int slot = (w - 8) / m_bars;
        const int scale = h - 76;
        float total = 0;
        CString text;
        for (int b = 0; b < m_bars; ++b) {
            const int c = b / m_levels, k = b % m_levels;
            // Bar k shows drop level k + 1, so column 0 of the estimate is never charted.
            const float r = m_estimate.coverage[c][k + 1];
            const int x0 = b * slot;
            const bool white = m_colours[c] == kWhite;
            const COLORREF bar = white ? kWhiteBar : m_colours[c];
            // Each bar's texts are in its ink's colour, dark enough to read on the white chart.
            const COLORREF ink = plat::LegibleTextColour(kWhite, white ? kWhiteText : m_colours[c]);
            dc.Draw3dRect(x0, h - 60, slot, 20, RGB(0x14, 0x14, 0x14), RGB(0, 0, 0));
            const int top = h - static_cast<int>(static_cast<float>(scale) * r) - 60;
            dc.FillSolidRect(x0 + 4, top, slot - 3, h - 60 - top, bar);
            dc.SetTextColor(ink);
            text.Format("%dL", k + 1);
            dc.TextOut(x0 + 4, 1, text);
            // The coverage stays inside its bar's slot, shortened when the slot is narrow, so
            // that neighbouring bars' figures never run into each other.
            CRect figure(x0 + 1, h - 58, x0 + slot - 1, h - 42);
            text = InkCoverageText(dc, r, figure.Width());
            // The percent sign stays: a figure too wide for its bar gets a smaller font.
            CFont *chartFont = nullptr;
            // Tries the 12 px font and then the 10 px one until the text fits. The 10 px font is
            // kept even when the text still does not fit. Only the previous font from the first
            // swap, the chart font, is remembered for the restore.
            for (CFont &smaller : m_smallFonts) {
                if (dc.GetTextExtent(text).cx <= figure.Width()) break;
                CFont *previous = dc.SelectObject(&smaller);
                if (!chartFont) chartFont = previous;
            }
            dc.DrawText(text, &figure, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
            if (chartFont) dc.SelectObject(chartFont);
            // At each plane's first level, one cell spanning all its level slots shows the plane's
            // volume divided by 1000 and adds it to the total.
            if (k == 0) {
                CRect cell(x0, h - 40, x0 + m_levels * slot, h - 20);
                dc.Draw3dRect(&cell, RGB(0x14, 0x14, 0x14), RGB(0, 0, 0));
                text.Format("%0.2fml", static_cast<double>(m_estimate.volume[c]) / 1000.0);
                dc.DrawText(text, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
                total += m_estimate.volume[c];
            }
        }
        CRect sum(0, h - 20, m_bars * slot, h);
        dc.Draw3dRect(&sum, RGB(0x14, 0x14, 0x14), RGB(0, 0, 0));
        dc.SetTextColor(RGB(0, 0, 0));
        text.Format("Total:%0.1fml", static_cast<double>(total) / 1000.0);
        dc.DrawText(text, &sum, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // Puts back the DC's original font, whatever fonts the bars selected.
    dc.SelectObject(old);
}

// For example, 0.1234 gives "12.3%", or "12%" when that is too wide. The last try is returned even
// when it does not fit.
CString InkCoverageText(CDC &dc, float coverage, int width) {
    const double percent = static_cast<double>(coverage) * 100.0;
    CString text;
    for (const char *format : {"%0.1f%%", "%0.0f%%"}) {
        text.Format(format, percent);
        if (dc.GetTextExtent(text).cx <= width) break;
    }
    return text;
}

void CInkChartCtl::OnPaint() {
    CPaintDC dc(this);
    Draw(dc);
}
