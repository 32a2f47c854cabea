// CRectTracker: a rectangle the operator moves and resizes with the mouse: its frame, handles and
// hatching are drawn on a DC, points are hit-tested against its parts, and Track runs the drag
// (Esc or the right button cancels and puts the rectangle back).
#pragma once

#include "platform/ui/Wnd.h"
#include "platform/ui/gdi/DC.h"
#include "platform/ui/gdi/Rect.h"

class CRectTracker {
public:
    enum StyleFlags {
        solidLine = 1,
        dottedLine = 2,
        hatchedBorder = 4,
        resizeInside = 8,
        resizeOutside = 16,
        hatchInside = 32,
    };
    enum TrackerHit {
        hitNothing = -1,
        hitTopLeft = 0,
        hitTopRight = 1,
        hitBottomRight = 2,
        hitBottomLeft = 3,
        hitTop = 4,
        hitRight = 5,
        hitBottom = 6,
        hitLeft = 7,
        hitMiddle = 8,
    };

    CRectTracker() = default;
    CRectTracker(LPCRECT rect, UINT style) : m_rect(*rect), m_nStyle(style) {}
    virtual ~CRectTracker() = default;

    CRect m_rect;
    UINT m_nStyle = 0;
    int m_nHandleSize = 7;
    CSize m_sizeMin{4, 4};

    void Draw(CDC *dc) const;
    // The rectangle with its outside handles.
    void GetTrueRect(LPRECT rect) const;
    // TRUE when the point (the window's cursor position) lies on the tracker; the cursor itself
    // is left as it is, the layer having no sizing cursors.
    BOOL SetCursor(CWnd *wnd, UINT hitTest) const;
    int HitTest(CPoint point) const;
    // The handle as the rectangle stands when it is inverted.
    int NormalizeHit(int handle) const;
    // Runs the drag from point (in the window's client coordinates) until the button is
    // released (TRUE when the rectangle changed) or the drag is cancelled (FALSE).
    BOOL Track(CWnd *wnd, CPoint point, BOOL allowInvert = FALSE, CWnd *clipTo = nullptr);
    BOOL TrackRubberBand(CWnd *wnd, CPoint point, BOOL allowInvert = TRUE);

    virtual void AdjustRect(int handle, LPRECT rect);
    virtual void OnChangedRect(const CRect &old);
    virtual UINT GetHandleMask() const;

protected:
    RECT HandleRect(int handle) const;

private:
    BOOL TrackHandle(int handle, CWnd *wnd, CPoint point, bool allowInvert);
};
