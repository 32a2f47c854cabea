// CSplitterWnd: a static splitter, a grid of panes (views or other windows) separated by bars
// the operator drags with the mouse. Pane (row, col) has the id AFX_IDW_PANE_FIRST + row * 16 +
// col. Column widths and row heights are ideal sizes; the last column and row take the rest.
// The active pane is the frame's active view; F6 and Shift+F6 (through the views' pane commands)
// move it to the next or previous pane, row by row, round from the last to the first.
#pragma once

#include "platform/ui/Wnd.h"
#include "platform/ui/docview/View.h"
#include "platform/ui/gdi/Rect.h"

#include <vector>

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    enum ESplitType { splitBox, splitBar, splitIntersection, splitBorder };

    CSplitterWnd();
    ~CSplitterWnd() override;

    // rows and cols: 1 to 16.
    virtual BOOL CreateStatic(CWnd *parent, int rows, int cols, DWORD style = WS_CHILD | WS_VISIBLE,
                              UINT id = AFX_IDW_PANE_FIRST);
    // A view of viewClass as pane (row, col), joined to the context's document; initial is its
    // ideal size (its width sets the column's, its height the row's).
    virtual BOOL CreateView(int row, int col, CRuntimeClass *viewClass, SIZE initial,
                            CCreateContext *context);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    CWnd *GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
    BOOL IsChildPane(CWnd *wnd, int *row, int *col);
    void SetColumnInfo(int col, int ideal, int minimum);
    void GetColumnInfo(int col, int &current, int &minimum) const;
    void SetRowInfo(int row, int ideal, int minimum);
    // The frame's active view when it is one of the panes, otherwise the pane with the focus;
    // null when neither. row and col receive its place.
    virtual CWnd *GetActivePane(int *row = nullptr, int *col = nullptr);
    // Makes pane (row, col), or wnd when given, the frame's active view and gives it the focus.
    virtual void SetActivePane(int row, int col, CWnd *wnd = nullptr);
    // Whether there is another pane to move to; moving goes to the next pane (or the previous).
    virtual BOOL CanActivateNext(BOOL prev = FALSE);
    virtual void ActivateNext(BOOL prev = FALSE);
    void GetRowInfo(int row, int &current, int &minimum) const;
    // Places the panes and bars in the client area.
    virtual void RecalcLayout();
    // Draws a bar, a box, an intersection or the border; a null DC draws nothing.
    virtual void OnDrawSplitter(CDC *dc, ESplitType type, const CRect &rect);

    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);

    int m_cxSplitter = 7; // width of a bar between columns
    int m_cySplitter = 7; // height of a bar between rows

protected:
    struct Info {
        int ideal = 0;
        int minimum = 0;
        int current = 0;
    };
    // Which bar (column index of the bar's left pane, or row index) lies under a point; -1 none.
    // start receives where the bar begins.
    int HitColumnBar(CPoint point, int *start = nullptr) const;
    int HitRowBar(CPoint point, int *start = nullptr) const;

    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<Info> m_colInfo;
    std::vector<Info> m_rowInfo;
    int m_dragCol = -1;
    int m_dragRow = -1;
    int m_dragOffset = 0; // where in the bar the pointer took it

    DECLARE_MESSAGE_MAP()
};
