// CQZProgressCtrlEx: a progress bar filled with the skin's done and remaining patterns.
#pragma once

#include "platform/ui/ctrl/mfc/ProgressCtrl.h"
#include "platform/ui/ctrl/CommCtrl.h"

class ZIRA_EXPORT CQZProgressCtrlEx : public CProgressCtrl {
    DECLARE_DYNAMIC(CQZProgressCtrlEx)
public:
    CQZProgressCtrlEx();
    ~CQZProgressCtrlEx() override;
    void OnPaint();
    BOOL OnEraseBkgnd(CDC *dc);
    DECLARE_MESSAGE_MAP()

private:
    CBitmap m_done, m_rest;
};
