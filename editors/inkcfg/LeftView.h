// The table pane: one column per ink channel and one row per temperature point, each cell a
// voltage coefficient in the channel's colour. A click on a cell opens the in-place editor (a
// numeric edit stepping by 0.01 within -100 to 100); a click on the corner, a row header or a
// column header sets the whole table, that temperature row or that channel at once through the
// value dialog. Cells are 50 x 20 pixels; column 0 and row 0 are the headers.
#pragma once

#include "editors/ctrl/ColorEdit.h"
#include "platform/ui/docview/View.h"
#include "platform/ui/gdi/GdiObject.h"
#include "platform/ui/gdi/Rect.h"

#include <memory>

class CPelvorDoc;
class CPelvorView;

class CLeftView : public CView {
    DECLARE_DYNCREATE(CLeftView)
public:
    static constexpr int kCellWidth = 50;
    static constexpr int kCellHeight = 20;
    // A content column or row that is no value cell (a header, or outside).
    static constexpr int kNone = -1;

    CLeftView();
    ~CLeftView() override;

    CPelvorDoc *GetDocument() const;
    BOOL PreCreateWindow(CREATESTRUCT &cs) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView *sender, LPARAM hint, CObject *hintObject) override;
    void OnDraw(CDC *dc) override;
    // Enter in the cell's editor stores the value, as a click elsewhere does.
    BOOL PreTranslateMessage(MSG *msg) override;
    BOOL OnEraseBkgnd(CDC *dc);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnVScroll(UINT code, UINT pos, CScrollBar *bar);
    void OnHScroll(UINT code, UINT pos, CScrollBar *bar);

    // The channel (column) and temperature point (row) under a client point; kNone for a header
    // or beyond the content's first cell.
    void HitTest(CPoint point, int *column, int *row) const;
    // Where the value of point row of channel column is on the screen (client coordinates).
    CRect CellRect(int column, int row) const;
    // Stores the open edit's text into its coefficient and hides the editor; FALSE when no edit
    // was open.
    BOOL CommitEdit();
    // Opens the in-place editor over a value cell.
    void EditCell(int column, int row);

    int Columns() const { return m_nColumns; }
    int Rows() const { return m_nRows; }
    CColorEdit *GetEditor() const { return m_editor.get(); }
    bool IsEditing() const { return m_editing != nullptr; }
    CPoint ScrollPosition() const { return CPoint(m_scrollX, m_scrollY); }
    CPoint ScrollRange() const { return CPoint(m_rangeX, m_rangeY); }

protected:
    DECLARE_MESSAGE_MAP()

private:
    CPelvorView *ChartView() const;
    void TakeCounts();
    void DropEdit();
    // The corner, a row header or a column header: the value dialog for its area.
    void SetArea(int column, int row);
    void Scroll(int bar, UINT code, UINT pos);
    void Edited();

    int m_nColumns = 6;
    int m_nRows = 1;
    FLOAT *m_editing = nullptr;
    std::unique_ptr<CColorEdit> m_editor;
    int m_rangeX = 0, m_rangeY = 0;
    int m_scrollX = 0, m_scrollY = 0;
    CRect m_client;
    CFont m_font;
};

namespace pelvor {

// The hint with which the document asks its table to store an open edit before it saves,
// closes or changes the range.
inline constexpr LPARAM kHintCommitEdit = 1;

} // namespace pelvor
