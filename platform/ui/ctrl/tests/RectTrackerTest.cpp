#include "platform/ui/ctrl/mfc/RectTracker.h"
#include "platform/ui/ctrl/tests/CtrlTestSupport.h"
#include "platform/ui/gdi/SurfaceDC.h"

#include <gtest/gtest.h>

using ctrltest::Canvas;
using ctrltest::Parent;

namespace {

TEST(RectTracker, HitTestsFindHandlesOutsideAndTheMiddle) {
    CRect rect(100, 100, 200, 180);
    CRectTracker tracker(&rect, CRectTracker::solidLine | CRectTracker::resizeOutside);
    struct Case {
        CPoint pt;
        int hit;
    } cases[] = {
        {{95, 95}, CRectTracker::hitTopLeft},  {{204, 184}, CRectTracker::hitBottomRight},
        {{150, 95}, CRectTracker::hitTop},     {{95, 140}, CRectTracker::hitLeft},
        {{150, 140}, CRectTracker::hitMiddle}, {{300, 300}, CRectTracker::hitNothing},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tracker.HitTest(c.pt), c.hit) << c.pt.x << "," << c.pt.y;
    CRect truth;
    tracker.GetTrueRect(&truth);
    EXPECT_EQ(truth, CRect(93, 93, 207, 187));
    // A rectangle turned inside out swaps its handles.
    tracker.m_rect = CRect(200, 100, 100, 180);
    EXPECT_EQ(tracker.NormalizeHit(CRectTracker::hitTopLeft), CRectTracker::hitTopRight);
}

TEST(RectTracker, TrackMovesResizesAndCancels) {
    Parent parent;
    CWnd *wnd = CWnd::FromHandle(parent.hwnd);
    CRect rect(50, 50, 100, 100);
    CRectTracker tracker(&rect, CRectTracker::solidLine | CRectTracker::resizeInside);
    PostMessage(parent.hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(80, 70));
    PostMessage(parent.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(85, 75));
    EXPECT_TRUE(tracker.Track(wnd, CPoint(75, 75)));
    EXPECT_EQ(tracker.m_rect, CRect(60, 50, 110, 100));
    // The bottom-right handle dragged past the top-left stops at the minimum size.
    PostMessage(parent.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_TRUE(tracker.Track(wnd, CPoint(108, 98)));
    EXPECT_EQ(tracker.m_rect, CRect(60, 50, 64, 54));
    // Esc puts the rectangle back.
    PostMessage(parent.hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(0, 0));
    PostMessage(parent.hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(tracker.Track(wnd, CPoint(62, 52)));
    EXPECT_EQ(tracker.m_rect, CRect(60, 50, 64, 54));
    EXPECT_EQ(GetCapture(), nullptr);
    // A rubber band follows the drag from the press.
    PostMessage(parent.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(30, 40));
    EXPECT_TRUE(tracker.TrackRubberBand(wnd, CPoint(10, 10)));
    EXPECT_EQ(tracker.m_rect, CRect(10, 10, 30, 40));
}

TEST(RectTracker, DrawsItsFrameAndHandles) {
    Canvas canvas(100, 100);
    CRect rect(20, 20, 80, 80);
    CRectTracker tracker(&rect, CRectTracker::solidLine | CRectTracker::resizeInside);
    CDC dc;
    dc.Attach(plat::CreateSurfaceDC(canvas.Bitmap(), POINT{0, 0}, nullptr));
    tracker.Draw(&dc);
    DeleteDC(dc.Detach());
    EXPECT_EQ(canvas.Pixel(50, 20), RGB(0, 0, 0)); // the frame
    EXPECT_EQ(canvas.Pixel(23, 23), RGB(0, 0, 0)); // a corner handle
    EXPECT_EQ(canvas.Pixel(40, 40), RGB(1, 2, 3)); // inside untouched
}

} // namespace
