/*
 * Implements the two skinned dialog bases. Each OnInitDialog first runs the skinned frame's own
 * initialisation, then gives it eight frame pictures (three along the top, two sides, three along
 * the bottom) from its own bitmap set. CGInfoDlgEx also calls EnableClsBtn(0) ahead of that
 * initialisation.
 */
#include "app/core/XPDialogEx.h"

#include "app/res/CoreRes.h"

IMPLEMENT_DYNAMIC(CXPDialogEx, CQZDialogEx)
IMPLEMENT_DYNAMIC(CGInfoDlgEx, CQZDialogEx)

CXPDialogEx::CXPDialogEx(UINT templateId, CWnd *parent) : CQZDialogEx(templateId, parent) {}

BOOL CXPDialogEx::OnInitDialog() {
    CQZDialogEx::OnInitDialog();
    SetTopLeftImage(IDB_XP_TOP_LEFT);
    SetTopMidImage(IDB_XP_TOP_MID);
    SetTopRightImage(IDB_XP_TOP_RIGHT);
    SetCenterLeftImage(IDB_XP_MID_LEFT);
    SetCenterRightImage(IDB_XP_MID_RIGHT);
    SetBottomLeftImage(IDB_XP_BOTTOM_LEFT);
    SetBottomMidImage(IDB_XP_BOTTOM_MID);
    SetBottomRightImage(IDB_XP_BOTTOM_RIGHT);
    // TRUE is returned whatever the base returned, so the dialog manager gives the focus to the
    // first control.
    return TRUE;
}

CGInfoDlgEx::CGInfoDlgEx(UINT templateId, CWnd *parent) : CQZDialogEx(templateId, parent) {}

BOOL CGInfoDlgEx::OnInitDialog() {
    // Called before the base's initialisation runs, not after it.
    EnableClsBtn(0);
    CQZDialogEx::OnInitDialog();
    SetTopLeftImage(IDB_INFO_TOP_LEFT);
    SetTopMidImage(IDB_INFO_TOP_MID);
    SetTopRightImage(IDB_INFO_TOP_RIGHT);
    SetCenterLeftImage(IDB_INFO_MID_LEFT);
    SetCenterRightImage(IDB_INFO_MID_RIGHT);
    SetBottomLeftImage(IDB_INFO_BOTTOM_LEFT);
    SetBottomMidImage(IDB_INFO_BOTTOM_MID);
    SetBottomRightImage(IDB_INFO_BOTTOM_RIGHT);
    return TRUE;
}
