/*
 * Paints the print screen's splitter: boxes and intersections in solid colours, bars with one of
 * two pattern bitmaps loaded at construction and chosen by the bar's shape, borders not at all.
 * Window creation keeps the base class's setup but strips the caption and window-edge styles.
 */
#include "app/core/SplitterWndEx.h"

#include "app/res/CoreRes.h"

namespace {

constexpr COLORREF kBox = 0xFF0000;
constexpr COLORREF kIntersection = 0x00AD00;

void FillWithPattern(CDC &dc, const CRect &rect, CBitmap &pattern) {
    // A bitmap that failed to load has no handle, and the bar is then left unpainted.
    if (!pattern.GetSafeHandle()) return;
    CBrush brush;
    if (brush.CreatePatternBrush(&pattern)) dc.FillRect(&rect, &brush);
}

} // namespace

IMPLEMENT_DYNAMIC(CSplitterWndEx, CSplitterWnd)

CSplitterWndEx::CSplitterWndEx() {
    m_tallBar.LoadBitmap(IDB_SPLIT_TALL);
    m_wideBar.LoadBitmap(IDB_SPLIT_WIDE);
}

BOOL CSplitterWndEx::PreCreateWindow(CREATESTRUCT &cs) {
    // The base class runs first, so the styles it sets are the ones masked off; its result is
    // passed on unchanged.
    const BOOL result = CSplitterWnd::PreCreateWindow(cs);
    cs.style &= ~static_cast<LONG>(WS_CAPTION);
    cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_WINDOWEDGE);
    return result;
}

void CSplitterWndEx::OnDrawSplitter(CDC *dc, ESplitType type, const CRect &rect) {
    if (!dc) return;
    switch (type) {
    case splitBox:
        dc->FillSolidRect(&rect, kBox);
        break;
    case splitBar:
        // A bar 200 wide and 6 high takes m_wideBar; a square or taller one takes m_tallBar.
        FillWithPattern(*dc, rect, rect.Width() > rect.Height() ? m_wideBar : m_tallBar);
        break;
    case splitIntersection:
        dc->FillSolidRect(&rect, kIntersection);
        break;
    case splitBorder:
        break;
    default:
        dc->FillSolidRect(&rect, RGB(255, 255, 255));
        break;
    }
}
