/*
 * Implements the query dialog. Data exchange binds the text control to m_query, and OnApply takes
 * the text into m_query before notifying the owner.
 */
#include "app/core/DlgImgQuery.h"

#include "app/res/CoreRes.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageMap.h"

IMPLEMENT_DYNAMIC(CDlgImgQuery, CDialog)

BEGIN_MESSAGE_MAP(CDlgImgQuery, CDialog)
ON_BN_CLICKED(IDC_IMGQUERY_APPLY, OnApply)
END_MESSAGE_MAP()

CDlgImgQuery::CDlgImgQuery(CWnd *parent) : CDialog(IDD_IMGQUERY, parent) {}

BOOL CDlgImgQuery::Create(CWnd *parent) {
    return CDialog::Create(IDD_IMGQUERY, parent);
}

void CDlgImgQuery::DoDataExchange(CDataExchange *dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_IMGQUERY_TEXT, m_query);
}

// Nothing is sent when the data exchange fails, or when the owner pointer is unset or has no
// window.
void CDlgImgQuery::OnApply() {
    if (UpdateData(TRUE) && m_pOwner && m_pOwner->GetSafeHwnd())
        m_pOwner->SendMessage(WM_IMGSEARCH_APPLY, 0, 0);
}
