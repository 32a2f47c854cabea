// CDlgImgQuery: the image query of the thumbnail list, a modeless dialog that its owner keeps.
// Its apply button (1284) takes the query text (control 1246) and sends WM_IMGSEARCH_APPLY to the
// owner, which reads m_query; the dialog stays open.
#pragma once

#include "platform/ui/Dialog.h"

// Sent to the owner when a query is applied: wParam 0, lParam 0.
#define WM_IMGSEARCH_APPLY 0x94B

class ZIRA_EXPORT CDlgImgQuery : public CDialog {
    DECLARE_DYNAMIC(CDlgImgQuery)
public:
    explicit CDlgImgQuery(CWnd *parent = nullptr);
    // Makes the modeless dialog.
    BOOL Create(CWnd *parent);
    void DoDataExchange(CDataExchange *dx) override;
    void OnApply();

    CString m_query;
    CWnd *m_pOwner = nullptr;

    DECLARE_MESSAGE_MAP()
};
