// The temperature range dialog: lowest and highest temperature, the step (0.05 to 5.0) and the
// channel count (1 to 8) on a silver background. The range itself is checked by the document.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/gdi/GdiObject.h"

class CTempRangeDlg : public CDialog {
public:
    explicit CTempRangeDlg(CWnd *parent = nullptr);
    void DoDataExchange(CDataExchange *dx) override;
    HBRUSH OnCtlColor(CDC *dc, CWnd *wnd, UINT ctlColor);

    float m_lowest = 10.0f;
    float m_highest = 30.0f;
    float m_step = 1.0f;
    int m_channels = 6;

protected:
    DECLARE_MESSAGE_MAP()

private:
    CBrush m_silver;
};
