/*
 * Runs the wizard's colour offset page for one speed index at a time. Init keeps the record, the
 * grey flag, the divisor and the spot group count, and OnInitDialog builds the speed list, the
 * copy button and the grid, then binds the grid to the record. Changing the speed commits the
 * grid, saves the old speed's cells through zira::calib, loads the new speed's cells and binds the
 * grid again. Store and GetPrintArg write the current speed's cells back. The copy menu copies the
 * current speed's table onto another speed. Init must come before OnInitDialog, because the grid
 * is bound from m_record there.
 */
#include "app/setup/AWClrOffPage.h"

#include "app/core/MachineParameters.h"
#include "app/res/CalibrationRes.h"
#include "app/res/MainRes.h"
#include "app/setup/CalibMenus.h"
#include "app/setup/CalibTables.h"
#include "platform/ui/ctrl/Menu.h"

IMPLEMENT_DYNAMIC(CAWClrOffPage, CAdjPageDlg)

BEGIN_MESSAGE_MAP(CAWClrOffPage, CAdjPageDlg)
ON_CBN_SELCHANGE(IDC_AW_SPEED, OnSpeedChanged)
ON_BN_CLICKED(IDC_AW_COPY, OnCopyMenu)
ON_COMMAND_RANGE(ID_COPY_SPEED_LOW, ID_COPY_SPEED_HIGH, OnCopySpeed)
END_MESSAGE_MAP()

CAWClrOffPage::CAWClrOffPage(zira::MachineParameters *params, CWnd *parent)
    : CAdjPageDlg(IDD_AW_CLR_OFF_PAGE, parent), m_grid(params), m_params(params) {}

void CAWClrOffPage::Init(tag_PrintHeadOpt *record, const int *gray, int factor, int spotGroups) {
    m_record = record;
    m_gray = gray;
    m_factor = factor;
    m_spotGroups = spotGroups;
    // Starts at speed index 0, which matches the selection OnInitDialog gives the combo.
    m_speed = 0;
}

void CAWClrOffPage::BindGrid() {
    // Without a record there is nothing to bind. Binding again after LoadCells is what makes the
    // grid show the cells that were just loaded.
    if (!m_record) return;
    m_grid.SetReference(*m_record);
    m_grid.Bind(m_record->colorCount, m_record->groupCount, m_record->splitCount, 2, m_record,
                m_spotGroups, float(m_record->jetsPerGroup));
}

BOOL CAWClrOffPage::OnInitDialog() {
    CAdjPageDlg::OnInitDialog();
    m_grid.SetDivisor(m_factor);
    if (m_params) m_grid.SetInstalledChannels(m_params->Param().channelCount);
    m_speeds.SubclassDlgItem(IDC_AW_SPEED, this);
    m_speeds.EnableFlagItemData(1);
    for (int i = 0; i < 3; ++i) {
        const char *names[3] = {"低速", "中速", "高速"};
        m_speeds.AddString(names[i]);
        // Item i's data points at m_printed[i], with item data turned on just above. This ties
        // each speed entry to its printed flag.
        m_speeds.SetItemDataPtr(i, &m_printed[i]);
    }
    m_speeds.SetCurSel(0);
    m_copy.SubclassDlgItem(IDC_AW_COPY, this);
    m_grid.SubclassDlgItem(IDC_CHROMATIC_GRID, this);
    m_grid.ModifyStyle(0, WS_HSCROLL | WS_VSCROLL);
    m_grid.SetNameRecord(m_record);
    CRect client;
    GetClientRect(&client);
    // The grid fills the client area below a 50-pixel band at the top and to the right of a
    // 10-pixel margin.
    m_grid.MoveWindow(10, 50, client.Width() - 10, client.Height() - 50);
    BindGrid();
    return TRUE;
}

void CAWClrOffPage::SetStep(int step) {
    for (INT32 &printed : m_printed)
        printed = 0;
    // Step 3 selects component 1 and every other step selects component 0. Steps below 4 are
    // editable, and step 4 sets the second flag. The speed list is touched only once the window
    // exists, because SetStep may be called before the dialog is created.
    m_grid.SetComponent(step == 3 ? 1 : 0);
    m_grid.SetEditable(step < 4, step == 4);
    if (GetSafeHwnd()) m_speeds.EnableWindow(step != 4);
}

void CAWClrOffPage::OnSpeedChanged() {
    const int selection = m_speeds.GetCurSel();
    if (selection == m_speed || !m_record) return;
    // Committing first moves the typed values into the record before StoreCells copies them out.
    m_grid.Commit();
    if (m_params) {
        // GetCurSel gives -1 when nothing is selected, so each side is guarded. The switch passes
        // false as the last argument, where Store passes true.
        if (m_speed >= 0)
            zira::calib::StoreCells(*m_record, m_params->Param(), Gray(), m_speed, false);
        if (selection >= 0)
            zira::calib::LoadCells(*m_record, m_params->Param(), Gray(), selection, false);
    }
    m_speed = selection;
    BindGrid();
}

void CAWClrOffPage::Store() {
    m_grid.Commit();
    if (!m_params || !m_record || m_speed < 0) return;
    zira::calib::StoreCells(*m_record, m_params->Param(), Gray(), m_speed, true);
}

int CAWClrOffPage::GetPrintArg() {
    // Returns speed index + 1 (1..3) as the print argument, or 0 when no speed is selected. The
    // speed is marked printed and then stored, so the printed chart uses the current values.
    if (m_speed < 0) return 0;
    if (m_speed < 3) m_printed[m_speed] = 1;
    Store();
    return m_speed + 1;
}

HMENU CAWClrOffPage::BuildCopyMenu() const {
    return zira::calib::SpeedCopyMenu(m_speed);
}

void CAWClrOffPage::OnCopyMenu() {
    HMENU menu = BuildCopyMenu();
    if (!menu) return;
    CRect button;
    m_copy.GetWindowRect(&button);
    ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, button.right, button.top, 0, m_hWnd,
                     nullptr);
    ::DestroyMenu(menu);
}

void CAWClrOffPage::OnCopySpeed(UINT id) {
    if (!m_params || m_speed < 0 || m_speed > 2) return;
    // The target is the command's offset from ID_COPY_SPEED_LOW; for example, ID_COPY_SPEED_LOW +
    // 2 targets speed 2. The source is always the current speed, which must lie in 0..2.
    zira::calib::CopySpeedTable(m_params->Param(), Gray(), m_speed,
                                static_cast<int>(id - ID_COPY_SPEED_LOW));
}
