// The calibration page's prints, menus and dialogs: the chart prints with the page's data, the
// correction dialogs that follow them, the step chart, bidirectional chart and speed copy menus,
// the media record, the step test, the ink jet volume dialog and the calibration wizard.
#include "app/core/MachineParameters.h"
#include "editors/common/TELQOager.h"
#include "app/res/CalibrationRes.h"
#include "app/res/MainRes.h"
#include "app/setup/AdjWinzardDlg.h"
#include "app/setup/AdjustPage.h"
#include "app/setup/CalibMenus.h"
#include "app/setup/CalibTables.h"
#include "app/setup/CalibrationCalls.h"
#include "platform/MessageBox.h"
#include "platform/ui/ctrl/Menu.h"
#include "platform/ui/res/ResourceChain.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// The copy menu greys the entry of the speed the page shows now, so a table is not offered as a
// copy onto itself. The caller destroys the returned popup.
HMENU CAdjustPage::BuildCopyMenu() const {
    return zira::calib::SpeedCopyMenu(m_speed);
}

HMENU CAdjustPage::BuildStepChartMenu() const {
    // Without parameters or a current head option there is no step chart to offer. This returns
    // null, which ShowPopup ignores.
    if (!m_params || !m_params->HeadConfig().GetCurHeadOpt()) return nullptr;
    HMENU menu = ::CreatePopupMenu();
    std::string first;
    // Entry 1 takes its text from the resource chain and entries 2 to 8 are numbered texts. Their
    // ids are kStepChartBase + 1 to + 8, and OnStepChart maps them back to 1..8.
    plat::res::LoadChainString(IDS_STEP_CHART_FIRST, first);
    ::AppendMenu(menu, MF_STRING, kStepChartBase + 1, first.c_str());
    for (int n = 2; n <= 8; ++n) {
        char text[24];
        std::snprintf(text, sizeof text, "STEP %d", n);
        ::AppendMenu(menu, MF_STRING, kStepChartBase + n, text);
    }
    return menu;
}

// The menu drops from the button's top right corner. TrackPopupMenu without TPM_RETURNCMD sends
// the chosen command to the page as WM_COMMAND, so the menu can be destroyed as soon as it
// returns.
void CAdjustPage::ShowPopup(HMENU menu, int buttonId) {
    if (!menu) return;
    CRect button;
    // buttonId has to be a control of this page, because the returned pointer is used without a
    // check.
    GetDlgItem(buttonId)->GetWindowRect(&button);
    ::TrackPopupMenu(menu, TPM_VERTICAL, button.right, button.top, 0, m_hWnd, nullptr);
    ::DestroyMenu(menu);
}

void CAdjustPage::OnCopyMenu() {
    ShowPopup(BuildCopyMenu(), IDC_COPY_SPEED);
}

void CAdjustPage::OnCopySpeed(UINT id) {
    // The command id minus ID_COPY_SPEED_LOW is the source speed index: ID_COPY_SPEED_LOW + 1
    // gives 1.
    CopySpeedTable(static_cast<int>(id - ID_COPY_SPEED_LOW));
}

void CAdjustPage::OnStepChartMenu() {
    ShowPopup(BuildStepChartMenu(), IDC_STEP_CHART_MENU);
}

void CAdjustPage::OnStepChart(UINT id) {
    // Refused before the page is saved: the job that prints keeps its parameters.
    if (zira::Calls().PrintRefused()) return;
    SaveToParam();
    // id - kStepChartBase is 1..8, the entry picked in the menu built by BuildStepChartMenu.
    zira::Calls().PrintStepChart(static_cast<int>(id - kStepChartBase));
}

void CAdjustPage::OnNozzleStatus() {
    TakeOrigin();
    // The speed selection is 0-based and the print level is 1-based, so selection 0 prints at
    // level 1.
    zira::Calls().PrintHeadStatus(m_gray, m_speedSelection + 1, m_direction);
}

void CAdjustPage::OnColorChart() {
    if (GetSafeHwnd()) UpdateData(TRUE);
    // The chart prints with the direction and speed read from the controls just above.
    const int direction = m_direction, speed = m_speedSelection;
    if (zira::Calls().PrintRefused()) return;
    SaveToParam();
    zira::CalibrationCalls &calls = zira::Calls();
    // The level is the selection plus one, held to 1..3: selection 2 prints at 3, and a selection
    // of 5 also prints at 3. A refused or failed chart opens no correction dialog.
    if (!calls.PrintColorCalibChart(direction, std::clamp(speed + 1, 1, 3), m_gray, m_perHead))
        return;
    std::vector<float> values;
    // Mode 1 asks one value per head and mode 0 one per channel. The grid adds the values only
    // when the answer is IDOK.
    if (calls.RunColorCorrection(this, m_record, m_perHead ? 1 : 0, values) == IDOK)
        m_grid.AddChannelCorrections(values, m_perHead);
}

void CAdjustPage::OnColorCorrection() {
    // If the page's data exchange fails, no dialog opens.
    if (!ExchangeData(TRUE)) return;
    std::vector<float> values;
    if (zira::Calls().RunColorCorrection(this, m_record, m_perHead ? 1 : 0, values) == IDOK)
        m_grid.AddChannelCorrections(values, m_perHead);
}

void CAdjustPage::OnHeadYChart() {
    zira::CalibrationCalls &calls = zira::Calls();
    if (!calls.PrintHeadYOffsetChart(m_gray)) return;
    std::vector<float> values;
    // Mode 2 returns one value per group and head, and these go to the head Y positions, not the X
    // offsets.
    if (calls.RunColorCorrection(this, m_record, 2, values) == IDOK)
        m_grid.AddHeadYCorrections(values);
}

void CAdjustPage::OnBidirMenu() {
    ShowPopup(zira::calib::PopupOfMenu142(3), IDC_BIDIR_CHART_MENU);
}

void CAdjustPage::OnBidirChart(UINT id) {
    TakeOrigin();
    // ID_BIDIR_LOW prints level 1, the next id level 2, and so on.
    zira::Calls().PrintBidirChart(static_cast<int>(id - ID_BIDIR_LOW) + 1, m_gray, m_perHead);
}

void CAdjustPage::OnParallelismChart() {
    TakeOrigin();
    zira::Calls().PrintParallelismChart(m_gray, m_direction, m_check1117);
}

void CAdjustPage::OnDeriveDirection() {
    // Only a Yes answer rewrites the other direction's offsets from the shown ones.
    if (zira::Calls().Ask(IDS_ASK_DERIVE) == IDYES) m_grid.DeriveOtherComponent();
}

void CAdjustPage::OnStepTest() {
    float changed = 0.0f;
    // The dialog starts from the parameters' axisTail108. Only when it reports a change does its
    // factor become the record's first standard step and the step control get redrawn.
    if (zira::Calls().RunStepTest(this, Param().axisTail108, &changed)) {
        m_record.standardStep[0] = changed;
        RedrawStepCtrl();
    }
}

void CAdjustPage::OnInkJetVolume() {
    zira::Calls().ShowInkJetVolume(m_record);
}

void CAdjustPage::ApplyMedium() {
    if (!ExchangeData(TRUE)) return;
    tag_PRINT_PARAM &p = Param();
    // The snapshot is zero-initialised, so any medium field not filled below is 0 in what a save
    // in the list stores.
    tag_Medium_Property snapshot{};
    std::memcpy(snapshot.stepFactor, m_record.standardStep, sizeof snapshot.stepFactor);
    std::memcpy(&snapshot.stepWord, &p.yEncoderScale, sizeof snapshot.stepWord);
    snapshot.baseStepFactor = p.yAccelFactor;
    std::memcpy(snapshot.headY, p.calibrationHeadY, sizeof snapshot.headY);
    std::memcpy(snapshot.channelX, p.channelXOffset, sizeof snapshot.channelX);
    std::memcpy(snapshot.grayChannelX, p.grayChannelXOffset, sizeof snapshot.grayChannelX);
    std::memcpy(snapshot.grayBidir, p.grayBidirCorrection, sizeof snapshot.grayBidir);
    std::memcpy(snapshot.bidir, p.xPassValue, sizeof snapshot.bidir);
    tag_Medium_Property chosen{};
    // Any answer but IDYES, including a selection the library cannot find, leaves the record and
    // the parameters unchanged.
    if (zira::Calls().RunMediaList(this, snapshot, &chosen) != IDYES) return;
    std::memcpy(m_record.standardStep, chosen.stepFactor, sizeof m_record.standardStep);
    std::memcpy(p.calibrationHeadY, chosen.headY, sizeof p.calibrationHeadY);
    std::memcpy(p.channelXOffset, chosen.channelX, sizeof chosen.channelX);
    std::memcpy(p.grayChannelXOffset, chosen.grayChannelX, sizeof chosen.grayChannelX);
    std::memcpy(p.grayBidirCorrection, chosen.grayBidir, sizeof p.grayBidirCorrection);
    std::memcpy(p.xPassValue, chosen.bidir, sizeof p.xPassValue);
    std::memcpy(&p.yEncoderScale, &chosen.stepWord, sizeof p.yEncoderScale);
    p.yAccelFactor = chosen.baseStepFactor;
    // Once the parameters hold the medium, the corrections are reloaded. The shown speed becomes
    // the selection held to 0..2, and the record's cells and head Y are refilled from that speed's
    // table for the current mode.
    LoadCorrections();
    m_speed = std::clamp(m_speedSelection, 0, 2);
    zira::calib::LoadCells(m_record, p, m_gray != 0, m_speed, true);
    if (GetSafeHwnd()) {
        UpdateData(FALSE);
        RefreshControls();
    }
}

// While the wizard is open the store and print-speed buttons are disabled, and SetAccessLevel then
// runs again with the page's level.
void CAdjustPage::EnableForWizard(bool open) {
    if (!GetSafeHwnd()) return;
    GetDlgItem(IDC_STORE)->EnableWindow(!open);
    GetDlgItem(IDC_PRINT_SPEED)->EnableWindow(!open);
    SetAccessLevel(m_accessLevel);
}

void CAdjustPage::OnOpenWizard() {
    // Only one wizard exists at a time: with one already open, or with a failed data exchange,
    // this returns.
    if (m_wizard || !ExchangeData(TRUE)) return;
    m_wizard = std::make_unique<CAdjWinzardDlg>(m_params, this);
    // The wizard is given the address of the page's m_gray, not a copy of it.
    m_wizard->SetGrayFlag(&m_gray);
    // The wizard is modeless: it is created, not run with DoModal. A failed create drops the
    // object, so m_wizard is null again and a later open can retry.
    if (!m_wizard->Create(IDD_ADJ_WIZARD, this)) {
        m_wizard.reset();
        return;
    }
    m_wizard->CenterWindow();
    m_wizard->ShowWindow(SW_SHOW);
    EnableForWizard(true);
}

LRESULT CAdjustPage::OnWizardDone(WPARAM stored, LPARAM) {
    // The wizard told its end and is gone from its own handler by now: it can be deleted.
    if (m_wizard && m_wizard->GetSafeHwnd()) m_wizard->DestroyWindow();
    // Resetting after DestroyWindow deletes the dialog object, and the null m_wizard lets
    // OnOpenWizard open a new one.
    m_wizard.reset();
    EnableForWizard(false);
    // What the wizard stored is what the page shows from now on; a wizard that stored nothing
    // leaves the operator's edits that are not stored yet as they are.
    if (stored == 1) ReloadFromParam();
    return 0;
}
