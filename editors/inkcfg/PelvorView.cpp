/*
 * Caches a scale computed from the document's record on each update and on each highlight, and
 * recomputes the axes from the client rectangle at every paint. m_highlightRow decides whether a
 * paint draws one wide curve or a curve for every channel in use. m_bHighlight records that a
 * highlight is set and is cleared by the first full paint.
 */
#include "editors/inkcfg/PelvorView.h"

#include "editors/inkcfg/PelvorDoc.h"
#include "platform/ui/gdi/DC.h"

IMPLEMENT_DYNCREATE(CPelvorView, CView)

BEGIN_MESSAGE_MAP(CPelvorView, CView)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CPelvorView::CPelvorView() = default;

CPelvorDoc *CPelvorView::GetDocument() const {
    return static_cast<CPelvorDoc *>(m_pDocument);
}

void CPelvorView::OnInitialUpdate() {
    // The highlight is reset before the base call, which runs OnUpdate and so Recompute.
    m_bHighlight = FALSE;
    m_highlightRow = -1;
    CView::OnInitialUpdate();
}

void CPelvorView::OnUpdate(CView *, LPARAM, CObject *) {
    Recompute();
    // Updates can arrive before the window exists.
    if (m_hWnd) Invalidate(FALSE);
}

void CPelvorView::Recompute() {
    if (CPelvorDoc *doc = GetDocument()) m_scale = pelvor::ComputeScale(doc->Record());
}

BOOL CPelvorView::OnEraseBkgnd(CDC *) {
    return TRUE; // the drawing fills the whole client area
}

void CPelvorView::OnDraw(CDC *dc) {
    CPelvorDoc *doc = GetDocument();
    if (!doc) return;
    const InkConfigRecord &record = doc->Record();
    CRect client;
    GetClientRect(&client);
    // The axes are recomputed at every paint because the pane's size may have changed; Axes()
    // returns these values.
    m_axes = pelvor::ComputeAxes(client, m_scale);
    pelvor::DrawAxes(*dc, client, m_axes, m_scale, record.lowestTemperature);
    // The highlight lasts until the table drops it, so a repaint of the window keeps it.
    if (m_highlightRow >= 0) {
        pelvor::DrawCurve(*dc, m_axes, m_scale, record, m_highlightRow, 2);
        return;
    }
    const int rows = static_cast<int>(record.channelCount);
    // The loop is bounded by both channelCount and kRows, so a record that claims more channels
    // still draws at most kRows curves.
    for (int c = 0; c < rows && c < inkcfg::kRows; ++c)
        pelvor::DrawCurve(*dc, m_axes, m_scale, record, c, 1);
    m_bHighlight = FALSE;
}

void CPelvorView::Highlight(int row) {
    // Clearing when nothing is highlighted does no work and causes no repaint.
    if (row < 0 && !m_bHighlight) return;
    Recompute();
    // A row outside 0 to kRows - 1 counts as a clear, so 9 becomes -1.
    m_highlightRow = row >= 0 && row < inkcfg::kRows ? row : -1;
    m_bHighlight = m_highlightRow >= 0;
    if (!m_hWnd) return;
    Invalidate(FALSE);
    // The pane is painted at once instead of waiting for the next paint message.
    UpdateWindow();
}
