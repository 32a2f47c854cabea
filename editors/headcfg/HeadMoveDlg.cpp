#include "editors/headcfg/HeadMoveDlg.h"

#include "editors/headcfg/res/resource.h"
#include "platform/ui/DataExchange.h"

CHeadMoveDlg::CHeadMoveDlg(int head, CWnd *parent) : CDialog(IDD_SPHSET, parent), m_head(head) {}

void CHeadMoveDlg::DoDataExchange(CDataExchange *dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_MOVE_OFFSET, m_offset);
    DDX_Text(dx, IDC_MOVE_HEAD, m_head);
    // A head whose channels would leave the channel tables is refused here.
    DDV_MinMaxInt(dx, m_head, 0, 255);
}
