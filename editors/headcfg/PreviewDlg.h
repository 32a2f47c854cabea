// The preview of a record's head positions: one line per colour, group and split, as long as the
// group's nozzles, at its X offset and Y offset, scaled by two sliders. Nothing is drawn while the
// head dpi is not set (a new record), since the nozzle pitch follows from it.
#pragma once

#include "editors/headcfg/HeadGrid.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ctrl/mfc/SliderCtrl.h"

class CPreviewDlg : public CDialog {
public:
    CPreviewDlg(const tag_PrintHeadOpt &record, headcfg::GridCounts counts, int jetsPerGroup,
                float headDpi, bool homeRight, CWnd *parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    void OnHScroll(UINT code, UINT pos, CScrollBar *bar);
    // Draws the heads into dc over the client rectangle.
    void DrawHeads(CDC *dc, const CRect &client) const;

    float m_xScale = 1.0f;
    float m_yScale = 0.5f;
    CSliderCtrl m_xSlider, m_ySlider;

protected:
    DECLARE_MESSAGE_MAP()

private:
    const tag_PrintHeadOpt &m_record;
    headcfg::GridCounts m_counts;
    int m_jets;
    float m_headDpi;
    bool m_homeRight;
};
