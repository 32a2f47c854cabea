// CQZHeaderCtrlEx: the header of report lists, drawn as cells over the skin's title band.
#pragma once

#include "platform/ui/ctrl/mfc/ProgressCtrl.h"
#include "platform/ui/ctrl/CommCtrl.h"

class ZIRA_EXPORT CQZHeaderCtrlEx : public CHeaderCtrl {
    DECLARE_DYNAMIC(CQZHeaderCtrlEx)
public:
    CQZHeaderCtrlEx();
    ~CQZHeaderCtrlEx() override;
    // The item's text (up to 255 bytes), format and bitmap; 0 when the header refuses.
    int GetItemText(int item, CString &text, HBITMAP *bitmap);

    void OnPaint();
    BOOL OnEraseBkgnd(CDC *dc);
    LRESULT OnDrawItemMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CBitmap m_tile;
};
