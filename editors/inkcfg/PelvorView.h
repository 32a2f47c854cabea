// The chart pane: the voltage coefficients of every channel in use against the ink temperature,
// one curve per channel in its display colour. The table pane asks it to highlight one channel
// (the axes and that curve alone, drawn wider) while a cell of the channel is edited.
#pragma once

#include "editors/inkcfg/InkChart.h"
#include "platform/ui/docview/View.h"

class CPelvorDoc;

class CPelvorView : public CView {
    DECLARE_DYNCREATE(CPelvorView)
public:
    CPelvorView();

    CPelvorDoc *GetDocument() const;
    void OnInitialUpdate() override;
    void OnUpdate(CView *sender, LPARAM hint, CObject *hintObject) override;
    void OnDraw(CDC *dc) override;
    BOOL OnEraseBkgnd(CDC *dc);

    // The value axis and point count from the document's record.
    void Recompute();
    // row >= 0: only that channel's curve, 2 pixels wide; row < 0: every curve again (when a
    // channel was highlighted).
    void Highlight(int row);
    BOOL IsHighlighted() const { return m_bHighlight; }
    int HighlightedRow() const { return m_highlightRow; }

    const pelvor::ChartScale &Scale() const { return m_scale; }
    // The axes as last drawn (plot rectangle, pixels per degree and per unit).
    const pelvor::ChartAxes &Axes() const { return m_axes; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    pelvor::ChartScale m_scale;
    pelvor::ChartAxes m_axes;
    BOOL m_bHighlight = FALSE;
    int m_highlightRow = -1;
};
