/*
 * OnInitDialog subclasses the two jog controls as hold buttons with ids 0 and 1, which report
 * presses and releases to OnStaButton. m_jogging marks a started jog so a release stops the
 * carriage only once. Cancel runs the head-zero operation (code 2) behind the wait dialog instead
 * of closing.
 */
#include "app/core/CarEmgProcDlg.h"

#include "app/core/AppStrings.h"
#include "app/core/AysnExeDlg.h"
#include "app/core/ZIRAApp.h"
#include "app/res/MainRes.h"
#include "platform/ui/res/ImageResources.h"

IMPLEMENT_DYNAMIC(CCarEmgProcDlg, CXPDialogEx)

BEGIN_MESSAGE_MAP(CCarEmgProcDlg, CXPDialogEx)
ON_MESSAGE(WM_STA_BUTTON, OnStaButton)
END_MESSAGE_MAP()

CCarEmgProcDlg::CCarEmgProcDlg(CWnd *parent) : CXPDialogEx(IDD_CAR_EMG, parent) {}

CZIRAApp &CCarEmgProcDlg::App() const {
    return m_app ? *m_app : *CZIRAApp::Current();
}

BOOL CCarEmgProcDlg::OnInitDialog() {
    SetIconText(nullptr, zira::LoadAppString(IDS_CAR_EMG_TITLE, "Carriage emergency stop"),
                0xFFFFFF);
    CXPDialogEx::OnInitDialog();
    const struct {
        UINT control;
        UINT icon;
    } jogs[2] = {{IDC_JOG_UP, IDI_JOG_UP}, {IDC_JOG_DOWN, IDI_JOG_DOWN}};
    for (int i = 0; i < 2; ++i) {
        m_jog[i].SubclassDlgItem(jogs[i].control, this);
        m_jog[i].SetIconAndId(::LoadIcon(nullptr, MAKEINTRESOURCE(jogs[i].icon)),
                              static_cast<UINT32>(i));
    }
    return TRUE;
}

LRESULT CCarEmgProcDlg::OnStaButton(WPARAM id, LPARAM state) {
    CKTX &ktx = App().m_ktx;
    // A release and a cancelled press both stop the jog; neither starts one.
    if (state == STA_BUTTON_RELEASED || state == STA_BUTTON_STOP) {
        if (m_jogging) {
            m_jogging = 0;
            ktx.ManualStopMove(0, 0);
        }
        return 0;
    }
    if (id == 0 || id == 1) {
        m_jogging = 1;
        // The up button (id 0) passes 1 as the second argument, the down button 0; any other id
        // starts nothing.
        ktx.ManualMove(2, id == 0 ? 1 : 0, 0, 0, 0, 0);
    }
    return 0;
}

void CCarEmgProcDlg::OnCancel() {
    // The second button: the heads to their zero; the dialog stays open.
    zira::DeviceOperation op;
    op.code = 2;
    op.textId = IDS_OP_HEIGHT_ZERO;
    // The result is not kept: the wait dialog's runner shows a refusal or error itself, and since
    // the base OnCancel is not called the dialog stays open.
    zira::RunDeviceOperationDialog(this, App(), op);
}
