/*
 * Draws a record's head positions with GDI. Each colour gets a pen of width 4 in its record
 * colour, and each group and split gets a vertical line whose X comes from the shown X-offset word
 * and whose base and length come from the Y offset and the nozzle count. The two sliders set the X
 * and Y scales, and any slider move or resize repaints.
 */
#include "editors/headcfg/PreviewDlg.h"

#include "editors/headcfg/res/resource.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WindowDC.h"

#include <cmath>
#include <cstdio>

BEGIN_MESSAGE_MAP(CPreviewDlg, CDialog)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_HSCROLL()
END_MESSAGE_MAP()

CPreviewDlg::CPreviewDlg(const tag_PrintHeadOpt &record, headcfg::GridCounts counts,
                         int jetsPerGroup, float headDpi, bool homeRight, CWnd *parent)
    : CDialog(IDD_PREVIEW, parent), m_record(record), m_counts(counts), m_jets(jetsPerGroup),
      m_headDpi(headDpi), m_homeRight(homeRight) {}

BOOL CPreviewDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_xSlider.SetRange(1, 50);
    m_xSlider.SetPos(25);
    m_ySlider.SetRange(1, 50);
    m_ySlider.SetPos(10);
    return TRUE;
}

void CPreviewDlg::DoDataExchange(CDataExchange *dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_XSLIDER, m_xSlider);
    DDX_Control(dx, IDC_YSLIDER, m_ySlider);
}

void CPreviewDlg::OnHScroll(UINT, UINT, CScrollBar *bar) {
    // The bar is the slider that moved (the message map hands every sender over as a scroll bar).
    const CWnd *slider = reinterpret_cast<const CWnd *>(bar);
    if (slider != &m_xSlider && slider != &m_ySlider) return;
    char text[64];
    const int pos = slider == &m_xSlider ? m_xSlider.GetPos() : m_ySlider.GetPos();
    if (slider == &m_xSlider) {
        // Slider positions map to scales that stay positive: X position 25 gives 1.1 and position
        // 1 gives 0.14; Y position 10 gives 0.6.
        m_xScale = static_cast<float>(pos) / 25.0f + 0.1f;
        std::snprintf(text, sizeof text, "X向比率系数:%0.1f", m_xScale);
        SetDlgItemText(IDC_XLABEL, text);
    } else {
        m_yScale = static_cast<float>(pos) / 20.0f + 0.1f;
        std::snprintf(text, sizeof text, "Y向比率系数:%0.1f", m_yScale);
        SetDlgItemText(IDC_YLABEL, text);
    }
    Invalidate();
}

void CPreviewDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    Invalidate();
}

void CPreviewDlg::DrawHeads(CDC *dc, const CRect &client) const {
    // A zero, negative or non-finite dpi leaves the view blank, since the nozzle pitch divides by
    // it.
    if (!(m_headDpi > 0) || !std::isfinite(m_headDpi) || m_yScale <= 0 || m_xScale <= 0) return;
    // At 360 dpi and Y scale 0.5, each nozzle spans 25.4 / 360 / 0.5, about 0.14.
    const double perNozzle = 25.4 / m_headDpi / m_yScale;
    const int word = headcfg::ShownWord(m_homeRight);
    for (int c = 0; c < m_counts.colors; ++c) {
        CPen pen(PS_SOLID, 4, m_record.colorRef[c]);
        CPen *old = dc->SelectObject(&pen);
        for (int g = 0; g < m_counts.groups; ++g)
            for (int s = 0; s < m_counts.splits; ++s) {
                // X offsets are in thousandths, so at X scale 1 an offset of 12500 lands at 12 +
                // 10 = 22.
                const int x = static_cast<int>(m_record.xOffset[c][g][s][word] /
                                               (static_cast<double>(m_xScale) * 1000)) +
                              10;
                const int y0 = static_cast<int>((client.bottom - 10) -
                                                (m_record.yOffset[c][g] / 48) * perNozzle);
                dc->MoveTo(x, y0);
                dc->LineTo(x, static_cast<int>(y0 - m_jets * perNozzle));
            }
        dc->SelectObject(old);
    }
}

void CPreviewDlg::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DrawHeads(&dc, client);
}
