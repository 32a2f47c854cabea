#include "skinui/QZProgressCtrlEx.h"

#include "platform/ui/WindowDC.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/res/ImageResources.h"
#include "platform/ui/res/ResourceChain.h"
#include "skinui/SkinRes.h"
#include "skinui/detail/SkinDraw.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CQZProgressCtrlEx, CProgressCtrl)

BEGIN_MESSAGE_MAP(CQZProgressCtrlEx, CProgressCtrl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CQZProgressCtrlEx::CQZProgressCtrlEx() {
    if (HBITMAP b = ::LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_PROGRESS_DONE))) m_done.Attach(b);
    if (HBITMAP b = ::LoadBitmap(nullptr, MAKEINTRESOURCE(IDB_PROGRESS_REST))) m_rest.Attach(b);
}

CQZProgressCtrlEx::~CQZProgressCtrlEx() {
    if (m_hWnd) DestroyWindow();
}

void CQZProgressCtrlEx::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    if (!dc.GetSafeHdc() || w <= 0 || h <= 0) return;
    int lower = 0, upper = 0;
    GetRange(lower, upper);
    const long long span = std::max<long long>(1, static_cast<long long>(upper) - lower);
    // A position outside the range is held at its ends, so the bar never overdraws.
    const long long pos = std::clamp<long long>(GetPos(), 0, span);
    const int split = static_cast<int>(w * pos / span);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap picture;
    picture.CreateCompatibleBitmap(&dc, w, h);
    CBitmap *old = mem.SelectObject(&picture);
    if (split > 0)
        zov::FillPattern(mem, static_cast<HBITMAP>(m_done.GetSafeHandle()), RECT{0, 0, split, h});
    if (split < w)
        zov::FillPattern(mem, static_cast<HBITMAP>(m_rest.GetSafeHandle()), RECT{split, 0, w, h});
    dc.BitBlt(0, 0, w, h, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

BOOL CQZProgressCtrlEx::OnEraseBkgnd(CDC *) {
    return TRUE;
}
