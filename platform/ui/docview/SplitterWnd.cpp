#include "platform/ui/docview/SplitterWnd.h"

#include "platform/ui/docview/FrameWnd.h"
#include "platform/ui/gdi/DC.h"

#include <algorithm>

namespace {

CFrameWnd *FrameAbove(const CWnd *wnd) {
    for (CWnd *parent = wnd->GetParent(); parent; parent = parent->GetParent())
        if (parent->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd *>(parent);
    return nullptr;
}

} // namespace

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd() = default;

CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd *parent, int rows, int cols, DWORD style, UINT id) {
    if (!parent || rows < 1 || rows > 16 || cols < 1 || cols > 16 || m_hWnd) return FALSE;
    m_nRows = rows;
    m_nCols = cols;
    m_colInfo.assign(static_cast<size_t>(cols), Info{});
    m_rowInfo.assign(static_cast<size_t>(rows), Info{});
    CRect rect;
    parent->GetClientRect(&rect);
    return CWnd::Create(nullptr, nullptr, style | WS_CHILD | WS_CLIPCHILDREN, rect, parent, id);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass *viewClass, SIZE initial,
                              CCreateContext *context) {
    if (!m_hWnd || row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || !viewClass ||
        GetPane(row, col))
        return FALSE;
    m_colInfo[static_cast<size_t>(col)].ideal = std::max(0, static_cast<int>(initial.cx));
    m_rowInfo[static_cast<size_t>(row)].ideal = std::max(0, static_cast<int>(initial.cy));
    CObject *made = viewClass->CreateObject();
    CWnd *pane = made && made->IsKindOf(RUNTIME_CLASS(CWnd)) ? static_cast<CWnd *>(made) : nullptr;
    if (!pane) {
        delete made;
        return FALSE;
    }
    CRect rect(0, 0, initial.cx, initial.cy);
    // A view whose window fails deletes itself.
    if (!pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, rect, this,
                      static_cast<UINT>(IdFromRowCol(row, col)), context))
        return FALSE;
    RecalcLayout();
    return TRUE;
}

CWnd *CSplitterWnd::GetPane(int row, int col) const {
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols) return nullptr;
    return GetDlgItem(IdFromRowCol(row, col));
}

BOOL CSplitterWnd::IsChildPane(CWnd *wnd, int *row, int *col) {
    for (int r = 0; r < m_nRows; ++r) {
        for (int c = 0; c < m_nCols; ++c) {
            CWnd *pane = GetPane(r, c);
            if (pane && wnd && pane->m_hWnd == wnd->m_hWnd) {
                if (row) *row = r;
                if (col) *col = c;
                return TRUE;
            }
        }
    }
    return FALSE;
}

CWnd *CSplitterWnd::GetActivePane(int *row, int *col) {
    CWnd *active = nullptr;
    if (CFrameWnd *frame = FrameAbove(this)) active = frame->GetActiveView();
    if (!active || !IsChildPane(active, row, col)) {
        // The focus may be in a pane or in a window inside one.
        active = nullptr;
        for (CWnd *wnd = CWnd::GetFocus(); wnd && wnd->m_hWnd != m_hWnd; wnd = wnd->GetParent()) {
            if (IsChildPane(wnd, row, col)) {
                active = wnd;
                break;
            }
        }
    }
    return active;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd *wnd) {
    CWnd *pane = wnd ? wnd : GetPane(row, col);
    if (!pane) return;
    CFrameWnd *frame = FrameAbove(this);
    if (frame && pane->IsKindOf(RUNTIME_CLASS(CView)))
        frame->SetActiveView(static_cast<CView *>(pane));
    pane->SetFocus();
}

BOOL CSplitterWnd::CanActivateNext(BOOL) {
    int panes = 0;
    for (int r = 0; r < m_nRows; ++r)
        for (int c = 0; c < m_nCols; ++c)
            if (GetPane(r, c)) ++panes;
    return panes > 1 ? TRUE : FALSE;
}

void CSplitterWnd::ActivateNext(BOOL prev) {
    const int count = m_nRows * m_nCols;
    if (count < 1) return;
    int row = 0, col = 0;
    // Without an active pane the first (or, going back, the last) pane is next.
    int at = GetActivePane(&row, &col) ? row * m_nCols + col : (prev ? count : -1);
    for (int step = 0; step < count; ++step) {
        at = (at + (prev ? count - 1 : 1)) % count;
        if (GetPane(at / m_nCols, at % m_nCols)) {
            SetActivePane(at / m_nCols, at % m_nCols);
            return;
        }
    }
}

void CSplitterWnd::SetColumnInfo(int col, int ideal, int minimum) {
    if (col < 0 || col >= m_nCols) return;
    m_colInfo[static_cast<size_t>(col)].ideal = std::max(0, ideal);
    m_colInfo[static_cast<size_t>(col)].minimum = std::max(0, minimum);
}

void CSplitterWnd::GetColumnInfo(int col, int &current, int &minimum) const {
    current = minimum = 0;
    if (col < 0 || col >= m_nCols) return;
    current = m_colInfo[static_cast<size_t>(col)].current;
    minimum = m_colInfo[static_cast<size_t>(col)].minimum;
}

void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum) {
    if (row < 0 || row >= m_nRows) return;
    m_rowInfo[static_cast<size_t>(row)].ideal = std::max(0, ideal);
    m_rowInfo[static_cast<size_t>(row)].minimum = std::max(0, minimum);
}

void CSplitterWnd::GetRowInfo(int row, int &current, int &minimum) const {
    current = minimum = 0;
    if (row < 0 || row >= m_nRows) return;
    current = m_rowInfo[static_cast<size_t>(row)].current;
    minimum = m_rowInfo[static_cast<size_t>(row)].minimum;
}

namespace {

// Gives each band its ideal size while room lasts; the last band takes what is left.
void Distribute(std::vector<int> ideals, int total, int bar, std::vector<int> &sizes) {
    sizes.assign(ideals.size(), 0);
    int left = std::max(0, total - bar * static_cast<int>(ideals.size() - 1));
    for (size_t i = 0; i < ideals.size(); ++i) {
        int size = i + 1 == ideals.size() ? left : std::min(ideals[i], left);
        sizes[i] = size;
        left -= size;
    }
}

} // namespace

void CSplitterWnd::RecalcLayout() {
    if (!m_hWnd || m_nRows == 0) return;
    CRect client;
    GetClientRect(&client);
    std::vector<int> ideals, widths, heights;
    for (const Info &info : m_colInfo)
        ideals.push_back(info.ideal);
    Distribute(ideals, client.Width(), m_cxSplitter, widths);
    ideals.clear();
    for (const Info &info : m_rowInfo)
        ideals.push_back(info.ideal);
    Distribute(ideals, client.Height(), m_cySplitter, heights);
    for (int c = 0; c < m_nCols; ++c)
        m_colInfo[static_cast<size_t>(c)].current = widths[static_cast<size_t>(c)];
    for (int r = 0; r < m_nRows; ++r)
        m_rowInfo[static_cast<size_t>(r)].current = heights[static_cast<size_t>(r)];

    int y = client.top;
    for (int r = 0; r < m_nRows; ++r) {
        int x = client.left;
        for (int c = 0; c < m_nCols; ++c) {
            if (CWnd *pane = GetPane(r, c))
                pane->MoveWindow(x, y, widths[static_cast<size_t>(c)],
                                 heights[static_cast<size_t>(r)]);
            x += widths[static_cast<size_t>(c)] + m_cxSplitter;
        }
        y += heights[static_cast<size_t>(r)] + m_cySplitter;
    }
    Invalidate();
}

void CSplitterWnd::OnDrawSplitter(CDC *dc, ESplitType type, const CRect &rect) {
    if (!dc) return;
    switch (type) {
    case splitBorder:
        dc->Draw3dRect(&rect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        break;
    default:
        dc->FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
        break;
    }
}

void CSplitterWnd::OnPaint() {
    PAINTSTRUCT paint{};
    HDC hdc = BeginPaint(m_hWnd, &paint);
    if (hdc) {
        CDC dc;
        dc.Attach(hdc);
        CRect client;
        GetClientRect(&client);
        int x = client.left;
        for (int c = 0; c + 1 < m_nCols; ++c) {
            x += m_colInfo[static_cast<size_t>(c)].current;
            OnDrawSplitter(&dc, splitBar, CRect(x, client.top, x + m_cxSplitter, client.bottom));
            x += m_cxSplitter;
        }
        int y = client.top;
        for (int r = 0; r + 1 < m_nRows; ++r) {
            y += m_rowInfo[static_cast<size_t>(r)].current;
            OnDrawSplitter(&dc, splitBar, CRect(client.left, y, client.right, y + m_cySplitter));
            y += m_cySplitter;
        }
        // Where a column bar crosses a row bar.
        x = client.left;
        for (int c = 0; c + 1 < m_nCols; ++c) {
            x += m_colInfo[static_cast<size_t>(c)].current;
            y = client.top;
            for (int r = 0; r + 1 < m_nRows; ++r) {
                y += m_rowInfo[static_cast<size_t>(r)].current;
                OnDrawSplitter(&dc, splitIntersection,
                               CRect(x, y, x + m_cxSplitter, y + m_cySplitter));
                y += m_cySplitter;
            }
            x += m_cxSplitter;
        }
        dc.Detach();
    }
    EndPaint(m_hWnd, &paint);
}

void CSplitterWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    RecalcLayout();
}

int CSplitterWnd::HitColumnBar(CPoint point, int *start) const {
    int x = 0;
    for (int c = 0; c + 1 < m_nCols; ++c) {
        x += m_colInfo[static_cast<size_t>(c)].current;
        if (point.x >= x && point.x < x + m_cxSplitter) {
            if (start) *start = x;
            return c;
        }
        x += m_cxSplitter;
    }
    return -1;
}

int CSplitterWnd::HitRowBar(CPoint point, int *start) const {
    int y = 0;
    for (int r = 0; r + 1 < m_nRows; ++r) {
        y += m_rowInfo[static_cast<size_t>(r)].current;
        if (point.y >= y && point.y < y + m_cySplitter) {
            if (start) *start = y;
            return r;
        }
        y += m_cySplitter;
    }
    return -1;
}

void CSplitterWnd::OnLButtonDown(UINT flags, CPoint point) {
    int start = 0;
    m_dragCol = HitColumnBar(point, &start);
    m_dragRow = m_dragCol < 0 ? HitRowBar(point, &start) : -1;
    m_dragOffset = (m_dragCol >= 0 ? point.x : point.y) - start;
    if (m_dragCol >= 0 || m_dragRow >= 0)
        SetCapture();
    else
        CWnd::OnLButtonDown(flags, point);
}

void CSplitterWnd::OnMouseMove(UINT flags, CPoint point) {
    if (m_dragCol < 0 && m_dragRow < 0) {
        CWnd::OnMouseMove(flags, point);
        return;
    }
    // The dragged bar follows the pointer: the band before it gets the new size.
    if (m_dragCol >= 0) {
        int start = 0;
        for (int c = 0; c < m_dragCol; ++c)
            start += m_colInfo[static_cast<size_t>(c)].current + m_cxSplitter;
        Info &info = m_colInfo[static_cast<size_t>(m_dragCol)];
        info.ideal = std::max(info.minimum, static_cast<int>(point.x) - m_dragOffset - start);
    } else {
        int start = 0;
        for (int r = 0; r < m_dragRow; ++r)
            start += m_rowInfo[static_cast<size_t>(r)].current + m_cySplitter;
        Info &info = m_rowInfo[static_cast<size_t>(m_dragRow)];
        info.ideal = std::max(info.minimum, static_cast<int>(point.y) - m_dragOffset - start);
    }
    RecalcLayout();
}

void CSplitterWnd::OnLButtonUp(UINT flags, CPoint point) {
    if (m_dragCol >= 0 || m_dragRow >= 0) {
        OnMouseMove(flags, point);
        m_dragCol = m_dragRow = -1;
        ReleaseCapture();
        return;
    }
    CWnd::OnLButtonUp(flags, point);
}
