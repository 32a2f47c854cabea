// CSplitterWndEx: the print screen's splitter without caption or edge, its bars drawn with the
// skin's bar patterns.
#pragma once

#include "platform/ui/docview/SplitterWnd.h"

class ZIRA_EXPORT CSplitterWndEx : public CSplitterWnd {
    DECLARE_DYNAMIC(CSplitterWndEx)
public:
    CSplitterWndEx();

    BOOL PreCreateWindow(CREATESTRUCT &cs) override;
    void OnDrawSplitter(CDC *dc, ESplitType type, const CRect &rect) override;

private:
    CBitmap m_tallBar; // for bars higher than wide
    CBitmap m_wideBar; // for bars wider than high
};
