// CAdjustPage: the calibration page of the maintenance view. It holds a copy of the current head
// configuration record and shows, for one print mode (normal or gray) and speed index, the X
// offset of every channel and the Y position of every head (the colour offset grid), the step
// factors (the step ruler) and the bidirectional corrections; it prints the calibration charts,
// takes corrections back, and stores everything into the printer parameters, hands them to the
// print engine and saves them. It also opens the calibration wizard, during which its own store,
// gray switch, speed switch and restore wait.
#pragma once

#include "app/setup/ASetpCtrl.h"
#include "app/setup/ChromaticCtrl.h"
#include "editors/common/PrintHeadOpt.h"
#include "platform/ui/Dialog.h"
#include "skinui/GroupStatic.h"
#include "skinui/HotTxtctrl.h"
#include "skinui/QZEditEx.h"
#include "skinui/XPButton.h"
#include "skinui/XPComboBox.h"

#include <memory>
#include <vector>

#define WM_ADJ_WIZARD_DONE 0xBDE

class CAdjWinzardDlg;
namespace zira {
class MachineParameters;
class DeviceOperations;
class OperatorDesk;
} // namespace zira
struct tag_PRINT_PARAM;

class ZIRA_EXPORT CAdjustPage : public CDialog {
    DECLARE_DYNAMIC(CAdjustPage)
public:
    // The step chart menu's first command; command 19800 + n prints the chart of n passes.
    static constexpr UINT kStepChartBase = 19800;

    // Without parameters (null services) the page shows a detached record and prints nothing.
    CAdjustPage(zira::MachineParameters *params, zira::DeviceOperations *device,
                zira::OperatorDesk *desk, CWnd *parent = nullptr);
    ~CAdjustPage() override;

    // What the maintenance view fills before the page shows: the gray flag (off for head type 13
    // above 4200), and with a current head configuration record the record, its offsets and head
    // positions at the shown speed, the corrections and the step factors.
    void LoadPageData();
    void SetPrtOriginX(float mm);
    void SetAccessLevel(int level);
    void RedrawStepCtrl();
    // The data exchange (save: open edits of the ruler and the grid committed first); loading
    // also refreshes the grid and the ruler. FALSE when a field does not read.
    BOOL ExchangeData(BOOL save);
    void RefreshControls();
    // Everything shown into the printer parameters, handed to the print engine and saved.
    void SaveToParam();
    void ToggleGray();
    void ChangeSpeed();
    void RestoreOffsets();
    // The current mode's table at the shown speed copied to speed index `to`.
    void CopySpeedTable(int to);
    void ApplyMedium();
    // The shown corrections, offsets, head positions and step factors taken again from the
    // parameters (after the wizard or a step conversion).
    void ReloadFromParam();
    // What the view calls as the page leaves and comes back into sight: the parameters as they
    // stand when it leaves are the page's; coming back it takes them again only when they changed
    // meanwhile (automation, another page, a loaded parameter file), so the operator's edits that
    // are not stored yet stay otherwise.
    void NoteParamsSeen();
    void ReloadIfParamsChanged();
    // The copy menu with the shown speed's entry greyed (the caller destroys it), and the step
    // chart menu (null without a current head configuration record).
    HMENU BuildCopyMenu() const;
    HMENU BuildStepChartMenu() const;
    CAdjWinzardDlg *Wizard() const { return m_wizard.get(); }
    int HorizontalRange() const { return m_hRange; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange *dx) override;
    void OnOK() override {}
    void OnCancel() override {}

    // Commands and notifications.
    void OnGrayClicked() { ToggleGray(); }
    void OnSpeedChanged() { ChangeSpeed(); }
    void OnDirectionChanged();
    void OnStore() { SaveToParam(); }
    void OnRestore() { RestoreOffsets(); }
    void OnCopyMenu();
    void OnCopySpeed(UINT id);
    void OnStepChartMenu();
    void OnStepChart(UINT id);
    void OnNozzleStatus();
    void OnColorChart();
    void OnColorCorrection();
    void OnHeadYChart();
    void OnBidirMenu();
    void OnBidirChart(UINT id);
    void OnParallelismChart();
    void OnApplyMedium() { ApplyMedium(); }
    void OnDeriveDirection();
    void OnOpenWizard();
    void OnStepTest();
    void OnInkJetVolume();
    LRESULT OnStepValueChanged(WPARAM, LPARAM);
    LRESULT OnWizardDone(WPARAM stored, LPARAM);
    void OnHScroll(UINT code, UINT position, CScrollBar *bar);

    DECLARE_MESSAGE_MAP()

public:
    // The page's data (the dialog's fields).
    tag_PrintHeadOpt m_record;
    float m_originX = 0.0f;
    float m_shown[10] = {};
    int m_gray = 0;
    int m_check1112 = 0;
    int m_perHead = 0;
    int m_check1117 = 0;
    int m_direction = 0;
    int m_speedSelection = 0;
    int m_speed = 0;
    int m_factor = 1;
    int m_accessLevel = 0;

    CChromaticCtrl m_grid;
    CASetpCtrl m_ruler;

private:
    tag_PRINT_PARAM &Param();
    // The resolution factor of the parameters and the head configuration (at least 1).
    int ComputeFactor();
    // The ten shown corrections from the current mode's tables.
    void LoadCorrections();
    // The speed index of combo 1122 held to 0..2.
    int SelectedSpeed() const;
    void TakeOrigin();
    void EnableForWizard(bool open);
    void ShowPopup(HMENU menu, int buttonId);

    CQZEditEx m_edits[3];
    CHotTxtctrl m_hotTexts[3];
    CGroupStatic m_groupStatics[2];
    CXPComboBox m_directionCombo;
    CXPComboBox m_speedCombo;
    CXPButton m_buttons[18];
    std::unique_ptr<CAdjWinzardDlg> m_wizard;
    // The shown parameter fields as the page last took or left them (empty: never).
    std::vector<BYTE> m_seen;
    int m_hRange = 0;
    int m_hPosition = 0;
    zira::MachineParameters *m_params;
    zira::DeviceOperations *m_device;
    zira::OperatorDesk *m_desk;
};
