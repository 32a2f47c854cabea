/*
 * Shows an ink record as a table with one column per channel and one row per temperature point,
 * under a header row and beside a header column. A click on a cell opens one reused edit control
 * over it. Its text is written into the coefficient on Enter, on the next click, on vertical
 * scrolling or on the commit hint. A click on the corner, a row header or a column header fills
 * the whole table, that row or that column with one typed value. After each change, the first
 * chart view of the document is recomputed and redrawn. Scroll offsets are clamped in OnDraw and
 * used by CellRect and HitTest.
 */
#include "editors/inkcfg/LeftView.h"

#include "editors/ctrl/GridPicture.h"
#include "editors/ctrl/ScrollStep.h"
#include "editors/inkcfg/InkChart.h"
#include "editors/inkcfg/PelvorApp.h"
#include "editors/inkcfg/PelvorDoc.h"
#include "editors/inkcfg/PelvorView.h"
#include "editors/inkcfg/ValueInputDlg.h"
#include "editors/inkcfg/res/resource.h"
#include "platform/MessageBox.h"
#include "platform/ui/ctrl/Controls.h"
#include "platform/ui/gdi/DC.h"
#include "platform/ui/WindowDC.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

IMPLEMENT_DYNCREATE(CLeftView, CView)

BEGIN_MESSAGE_MAP(CLeftView, CView)
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_VSCROLL()
ON_WM_HSCROLL()
END_MESSAGE_MAP()

namespace {

constexpr int kEditorId = 1;

} // namespace

CLeftView::CLeftView() {
    m_font.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FF_SWISS, "Arial");
}

CLeftView::~CLeftView() = default;

CPelvorDoc *CLeftView::GetDocument() const {
    return static_cast<CPelvorDoc *>(m_pDocument);
}

// The first view of the document that is a CPelvorView. It is null without a document or without
// such a view.
CPelvorView *CLeftView::ChartView() const {
    CPelvorDoc *doc = GetDocument();
    if (!doc) return nullptr;
    POSITION position = doc->GetFirstViewPosition();
    while (position)
        if (auto *chart = dynamic_cast<CPelvorView *>(doc->GetNextView(position))) return chart;
    return nullptr;
}

BOOL CLeftView::PreCreateWindow(CREATESTRUCT &cs) {
    cs.style |= WS_HSCROLL | WS_VSCROLL;
    return CView::PreCreateWindow(cs);
}

// Columns are capped at kRows and rows at kPoints. Drawing, hit tests, edits and fills all stay
// inside these counts.
void CLeftView::TakeCounts() {
    CPelvorDoc *doc = GetDocument();
    if (!doc) return;
    const InkConfigRecord &record = doc->Record();
    m_nColumns = static_cast<int>(std::min<UINT32>(record.channelCount, inkcfg::kRows));
    m_nRows = std::min(inkcfg::PointCount(record), inkcfg::kPoints);
}

void CLeftView::OnInitialUpdate() {
    // The scroll offsets are reset before the base call, which calls OnUpdate and so takes the
    // counts.
    m_scrollX = m_scrollY = 0;
    CView::OnInitialUpdate();
}

void CLeftView::OnUpdate(CView *, LPARAM hint, CObject *) {
    // The commit hint writes an open edit and leaves the counts and drawing alone. Every other
    // update drops the edit and takes the counts again.
    if (hint == pelvor::kHintCommitEdit) {
        CommitEdit();
        return;
    }
    // The record was replaced or its range changed: an edit still open belongs to what was shown
    // before and is dropped, never written into the new content.
    DropEdit();
    TakeCounts();
    if (m_hWnd) Invalidate(FALSE);
}

void CLeftView::DropEdit() {
    // With m_editing cleared, a later CommitEdit returns FALSE and writes nothing.
    m_editing = nullptr;
    if (m_editor && m_editor->m_hWnd) m_editor->ShowWindow(SW_HIDE);
}

void CLeftView::Edited() {
    if (CPelvorDoc *doc = GetDocument()) doc->SetModifiedFlag(TRUE);
}

CRect CLeftView::CellRect(int column, int row) const {
    // Column 0 starts one cell width in, after the header column. Column 0, row 0 unscrolled is
    // the rectangle from (kCellWidth, kCellHeight).
    const int x = kCellWidth * (column + 1) - m_scrollX;
    const int y = kCellHeight * (row + 1) - m_scrollY;
    return CRect(x, y, x + kCellWidth, y + kCellHeight);
}

void CLeftView::HitTest(CPoint point, int *column, int *row) const {
    // Points in the header column or row give kNone: cx = kCellWidth gives kNone, cx = kCellWidth
    // + 1 gives 0. Indices past the counts are not filtered here; callers check them.
    const int cx = point.x + m_scrollX, cy = point.y + m_scrollY;
    *column = cx - kCellWidth > 0 ? (cx - kCellWidth) / kCellWidth : kNone;
    *row = cy - kCellHeight > 0 ? (cy - kCellHeight) / kCellHeight : kNone;
}

BOOL CLeftView::OnEraseBkgnd(CDC *) {
    return TRUE; // the drawing fills the whole client area
}

void CLeftView::OnDraw(CDC *target) {
    CPelvorDoc *doc = GetDocument();
    if (!doc) return;
    const InkConfigRecord &record = doc->Record();
    // m_client and the ranges are kept for Scroll. Each range is how far the table reaches past
    // the client area, and clamping keeps the offsets valid after the table or window shrinks.
    GetClientRect(&m_client);
    const int width = kCellWidth * m_nColumns + kCellWidth;
    const int height = kCellHeight * m_nRows + kCellHeight;
    m_rangeX = std::max(0, width - m_client.Width());
    m_rangeY = std::max(0, height - m_client.Height());
    m_scrollX = std::clamp(m_scrollX, 0, m_rangeX);
    m_scrollY = std::clamp(m_scrollY, 0, m_rangeY);

    editctrl::GridPicture picture(target, m_client, &m_font, CPoint(m_scrollX, m_scrollY));
    picture.Lines(m_nColumns + 1, m_nRows + 1, CSize(kCellWidth, kCellHeight));
    const CString corner = pelvor::ResourceText(IDS_CORNER);
    picture.Header(CRect(0, 0, kCellWidth, kCellHeight), corner, RGB(0, 0, 0));
    for (int c = 0; c < m_nColumns; ++c)
        picture.Header(CRect(kCellWidth * (c + 1), 0, kCellWidth * (c + 2), kCellHeight),
                       pelvor::ChannelName(c), pelvor::ChannelColour(c));
    char text[64];
    for (int r = 0; r < m_nRows; ++r) {
        std::snprintf(text, sizeof text, "%0.1fC",
                      record.lowestTemperature + static_cast<float>(r) * record.temperatureStep);
        picture.Header(CRect(0, kCellHeight * (r + 1), kCellWidth, kCellHeight * (r + 2)), text,
                       RGB(0, 0, 0));
    }
    for (int c = 0; c < m_nColumns; ++c)
        for (int r = 0; r < m_nRows; ++r) {
            CRect cell(kCellWidth * (c + 1), kCellHeight * (r + 1), kCellWidth * (c + 2),
                       kCellHeight * (r + 2));
            cell.DeflateRect(1, 1);
            std::snprintf(text, sizeof text, "%0.2f", record.coefficient[c][r]);
            picture.Value(cell, text, pelvor::ChannelColour(c));
        }
    picture.Show();
    // The scroll bars are set after drawing from the same range, position and page size the
    // drawing used.
    editctrl::ShowScrollBars(m_hWnd, CPoint(m_rangeX, m_rangeY), CPoint(m_scrollX, m_scrollY),
                             m_client.Size());
}

// Enter in the editor is consumed only when it committed an edit; focus then returns to the view.
// Any other message takes the normal route.
BOOL CLeftView::PreTranslateMessage(MSG *msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && m_editor &&
        msg->hwnd == m_editor->m_hWnd && CommitEdit()) {
        SetFocus();
        return TRUE;
    }
    return CView::PreTranslateMessage(msg);
}

BOOL CLeftView::CommitEdit() {
    // FALSE means nothing was open. OnLButtonDown uses this to tell a click that closed an edit
    // from a plain click.
    if (!m_editing || !m_editor || !m_editor->IsWindowVisible()) return FALSE;
    CString text;
    m_editor->GetWindowText(text);
    // The target is taken, m_editing cleared and the editor hidden before the value is applied, so
    // a second call cannot apply the same text again.
    FLOAT *target = m_editing;
    m_editing = nullptr;
    m_editor->ShowWindow(SW_HIDE);
    // The leading number of the text, 0 when there is none; what is no finite number (an
    // overflow, "inf", "nan") would make the file unreadable and keeps the value as it was.
    const FLOAT value = static_cast<FLOAT>(std::strtod(text.GetString(), nullptr));
    // An unchanged value does not mark the document modified or recompute the chart.
    if (std::isfinite(value) && value != *target) {
        *target = value;
        Edited();
        if (CPelvorView *chart = ChartView()) {
            chart->Recompute();
            chart->Invalidate(FALSE);
        }
    }
    Invalidate(FALSE);
    return TRUE;
}

// Out-of-range cells or a missing document do nothing. The editor is created once on first use,
// then moved to each cell. It edits floats in steps of 0.01 within -100..100.
void CLeftView::EditCell(int column, int row) {
    CPelvorDoc *doc = GetDocument();
    if (!doc || column < 0 || column >= m_nColumns || row < 0 || row >= m_nRows) return;
    FLOAT &value = doc->Record().coefficient[column][row];
    const CRect cell = CellRect(column, row);
    if (!m_editor) {
        auto editor = std::make_unique<CColorEdit>(editctrl::ColorEditVariant::InkCfg);
        if (!editor->Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, cell, this, kEditorId)) return;
        editor->m_bFloat = TRUE;
        editor->m_fStep = 0.01f;
        editor->m_fMin = -100.0f;
        editor->m_fMax = 100.0f;
        editor->SetFont(&m_font);
        m_editor = std::move(editor);
    }
    // m_editing points into the document's record; OnUpdate clears it when the record is replaced.
    m_editing = &value;
    char text[64];
    std::snprintf(text, sizeof text, "%0.2f", value);
    m_editor->MoveWindow(&cell);
    m_editor->SetWindowText(text);
    m_editor->ShowWindow(SW_SHOW);
    m_editor->SetFocus();
    m_editor->SetSel(0, -1);
    // The chart is asked to highlight the curve of the edited column.
    if (CPelvorView *chart = ChartView()) chart->Highlight(column);
}

// The area is the whole table for the corner, one row band, or one column band. It is inverted as
// a mark while the dialog is open and repainted by the Invalidate below. Only OK with a finite
// value changes cells: those matching the column and row, with kNone matching all.
void CLeftView::SetArea(int column, int row) {
    CPelvorDoc *doc = GetDocument();
    if (!doc) return;
    const int width = kCellWidth * m_nColumns + kCellWidth;
    const int height = kCellHeight * m_nRows + kCellHeight;
    CRect area(0, 0, width, height);
    if (row != kNone) area = CRect(0, kCellHeight * (row + 1), width, kCellHeight * (row + 2));
    if (column != kNone)
        area = CRect(kCellWidth * (column + 1), 0, kCellWidth * (column + 2), height);
    area.OffsetRect(-m_scrollX, -m_scrollY);
    {
        // The client DC lives only in this block, so it is released before the modal dialog runs.
        CClientDC dc(this);
        dc.InvertRect(&area);
    }
    CValueInputDlg dialog(this);
    const bool typed = dialog.DoModal() == IDOK && std::isfinite(dialog.m_value);
    if (typed) {
        InkConfigRecord &record = doc->Record();
        for (int c = 0; c < m_nColumns; ++c)
            for (int r = 0; r < m_nRows; ++r)
                if ((column == kNone || column == c) && (row == kNone || row == r))
                    record.coefficient[c][r] = dialog.m_value;
        Edited();
    }
    Invalidate(FALSE);
    if (CPelvorView *chart = ChartView()) {
        chart->Recompute();
        chart->Invalidate(FALSE);
    }
}

void CLeftView::OnLButtonDown(UINT, CPoint point) {
    // The open edit is committed first. A click that closed an edit does not also start a fill
    // from a header.
    const BOOL committed = CommitEdit();
    int column = kNone, row = kNone;
    HitTest(point, &column, &row);
    if (column != kNone && row != kNone && column < m_nColumns && row < m_nRows) {
        EditCell(column, row);
        return;
    }
    const bool corner = column == kNone && row == kNone;
    const bool rowHeader = column == kNone && row != kNone && row < m_nRows;
    const bool columnHeader = row == kNone && column != kNone && column < m_nColumns;
    if (!committed && (corner || rowHeader || columnHeader)) {
        SetArea(column, row);
        return;
    }
    // A click on no cell and no fill, including cells past the counts, clears the chart's
    // highlight.
    if (CPelvorView *chart = ChartView()) chart->Highlight(-1);
}

void CLeftView::OnLButtonDblClk(UINT flags, CPoint point) {
    // A quick second click on the table is one more click.
    OnLButtonDown(flags, point);
}

// Only vertical scrolling commits an open edit. The thumb moves the table only when released, and
// only the vertical bar goes to its ends.
void CLeftView::Scroll(int bar, UINT code, UINT pos) {
    const bool vertical = bar == SB_VERT;
    if (vertical) CommitEdit();
    int &position = vertical ? m_scrollY : m_scrollX;
    const int range = vertical ? m_rangeY : m_rangeX;
    const int page = vertical ? m_client.Height() : m_client.Width();
    // The thumb moves the table when released; only the vertical bar goes to its ends.
    editctrl::ScrollRules rules;
    rules.followThumb = false;
    rules.ends = vertical;
    // When no new position comes back, the bar and the table are left as they are.
    if (!editctrl::ScrolledPosition(code, pos, position, page, range, rules, &position)) return;
    ::SetScrollPos(m_hWnd, bar, position, TRUE);
    Invalidate(FALSE);
}

void CLeftView::OnVScroll(UINT code, UINT pos, CScrollBar *) {
    Scroll(SB_VERT, code, pos);
}

void CLeftView::OnHScroll(UINT code, UINT pos, CScrollBar *) {
    Scroll(SB_HORZ, code, pos);
}
