#include "app/setup/TVSetPage.h"

#include "app/core/AppStrings.h"
#include "app/core/ZIRAApp.h"
#include "app/res/SetupVoltageRes.h"
#include "engine/control/PrinterInfo.h"
#include "platform/MessageBox.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CTVSetPage, CDialog)

BEGIN_MESSAGE_MAP(CTVSetPage, CDialog)
ON_MESSAGE(WM_TV_VALUE_CHANGED, OnValueChanged)
ON_MESSAGE(WM_TV_HEAD_SELECT, OnHeadSelect)
ON_CBN_SELCHANGE(IDC_VT_INKCFG, OnInkSelected)
ON_CBN_SELCHANGE(IDC_VT_SET, OnSetSelected)
ON_BN_CLICKED(IDC_VT_APPLY, OnApplyClicked)
ON_BN_CLICKED(IDC_VT_VOLADJ, OnVolAdjClicked)
END_MESSAGE_MAP()

namespace {

// The device type whose ink configuration the OEM settings fix.
constexpr UINT32 kFixedInkDevice = 6;

BYTE *BlockOf(tag_PRINT_PARAM &p) {
    return reinterpret_cast<BYTE *>(&p) + zira::kVoltageBlockOffset;
}

} // namespace

CTVSetPage::CTVSetPage(CZIRAApp &app, CWnd *parent)
    : CDialog(IDD_VOLTAGE_PAGE, parent), m_app(app), m_block(zira::kVoltageBlockWords) {}

void CTVSetPage::LoadData() {
    std::memcpy(m_block.data(), BlockOf(m_app.m_param), m_block.size() * 4);
    m_grid.SetChannelCount(m_app.m_param.channelCount);
    m_grid.SetAccessLevel(&m_level);
    m_grid.SetData(m_app.m_param.headType, m_grid.DisplaySet(), m_block.data(),
                   m_app.m_headCfgMan.GetCurHeadOpt());
}

void CTVSetPage::SetAccessLevel(int level) {
    m_level = level;
    if (!GetSafeHwnd()) return;
    if (CWnd *load = GetDlgItem(IDC_VT_LOADCFG)) load->EnableWindow(level >= 2);
    if (CWnd *option = GetDlgItem(IDC_VT_OPTION)) option->ShowWindow(SW_HIDE);
    if (m_app.m_param.headType == 10)
        if (CWnd *adj = GetDlgItem(IDC_VT_VOLADJ)) adj->EnableWindow(level >= 2);
    if (level >= 1) EnableApply(true);
}

BOOL CTVSetPage::ApplyEnabled() const {
    return m_applyEnabled ? TRUE : FALSE;
}

void CTVSetPage::EnableApply(bool on) {
    m_applyEnabled = on;
    if (GetSafeHwnd())
        if (CWnd *apply = GetDlgItem(IDC_VT_APPLY)) apply->EnableWindow(on ? TRUE : FALSE);
}

BOOL CTVSetPage::OnInitDialog() {
    CDialog::OnInitDialog();
    m_grid.SubclassDlgItem(IDC_VT_GRID, this);
    SendDlgItemMessage(IDC_VT_SET, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("V1"));
    SendDlgItemMessage(IDC_VT_SET, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("V2"));
    SendDlgItemMessage(IDC_VT_SET, CB_SETCURSEL, 0, 0);
    const bool fixedInk = m_app.m_deviceTypeWord == kFixedInkDevice;
    const CString current = fixedInk ? m_app.m_oem.GetStrValue(5)
                                     : m_app.GetProfileString("PRINTER", "InkCfg", "Default");
    for (int i = 0; i < m_app.m_inkCfgMan.GetCount(); ++i) {
        const CString name = m_app.m_inkCfgMan.GetName(i);
        if (name.IsEmpty()) continue;
        const LRESULT at = SendDlgItemMessage(IDC_VT_INKCFG, CB_ADDSTRING, 0,
                                              reinterpret_cast<LPARAM>(name.GetString()));
        if (name.CompareNoCase(current) == 0) {
            SendDlgItemMessage(IDC_VT_INKCFG, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
            m_appliedInk = m_chosenInk = i;
        }
    }
    if (m_app.m_param.headType == 13) {
        if (CWnd *set = GetDlgItem(IDC_VT_SET)) set->EnableWindow(FALSE);
        if (CWnd *adj = GetDlgItem(IDC_VT_VOLADJ)) adj->EnableWindow(FALSE);
    }
    // A fixed ink configuration cannot be changed, imported or exported.
    if (fixedInk)
        for (int id : {IDC_VT_INKCFG, IDC_VT_IMPORT, IDC_VT_EXPORT})
            if (CWnd *control = GetDlgItem(id)) control->EnableWindow(FALSE);
    if (m_appliedInk < 0)
        if (CWnd *exportButton = GetDlgItem(IDC_VT_EXPORT)) exportButton->EnableWindow(FALSE);
    SetDlgItemText(IDC_VT_VOLADJ, zira::LoadAppString(IDS_VOLADJ_ON, "Voltage adjustment off"));
    EnableApply(false);
    LoadData();
    const CSize size = m_grid.GetPreferredSize();
    CRect place;
    m_grid.GetWindowRect(&place);
    ScreenToClient(&place);
    m_grid.SetWindowPos(nullptr, place.left, place.top, size.cx, size.cy,
                        SWP_NOZORDER | SWP_NOACTIVATE);
    SetAccessLevel(m_level);
    return TRUE;
}

void CTVSetPage::SelectInkConfig(int index) {
    m_chosenInk = index;
    EnableApply(true);
}

void CTVSetPage::OnInkSelected() {
    const LRESULT at = SendDlgItemMessage(IDC_VT_INKCFG, CB_GETCURSEL, 0, 0);
    if (at < 0) return;
    char text[256] = {};
    if (SendDlgItemMessage(IDC_VT_INKCFG, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0) >=
        static_cast<LRESULT>(sizeof text))
        return;
    SendDlgItemMessage(IDC_VT_INKCFG, CB_GETLBTEXT, static_cast<WPARAM>(at),
                       reinterpret_cast<LPARAM>(text));
    const CString name(text);
    for (int i = 0; i < m_app.m_inkCfgMan.GetCount(); ++i)
        if (m_app.m_inkCfgMan.GetName(i) == name) SelectInkConfig(i);
    if (CWnd *exportButton = GetDlgItem(IDC_VT_EXPORT)) exportButton->EnableWindow(TRUE);
}

void CTVSetPage::OnSetSelected() {
    m_grid.SetDisplaySet(SendDlgItemMessage(IDC_VT_SET, CB_GETCURSEL, 0, 0) == 1 ? 1 : 0);
}

LRESULT CTVSetPage::OnValueChanged(WPARAM, LPARAM) {
    EnableApply(true);
    return 0;
}

LRESULT CTVSetPage::OnHeadSelect(WPARAM which, LPARAM head) {
    if (which == 1) m_grid.HighlightHead(static_cast<int>(head));
    return 0;
}

BOOL CTVSetPage::ApplyInkConfig() {
    if (m_chosenInk < 0 || m_chosenInk == m_appliedInk) return TRUE;
    if (m_app.m_deviceTypeWord == kFixedInkDevice) return TRUE;
    const CString name = m_app.m_inkCfgMan.GetName(m_chosenInk);
    // Loaded aside first: a configuration that does not load changes nothing, and the profile
    // keeps naming the one that works.
    InkConfigRecord loaded;
    if (!m_app.m_inkCfgMan.LoadInkCfg(name, &loaded)) {
        AfxMessageBox(CString("Failed to load the ink configuration ") + name, MB_OK);
        return FALSE;
    }
    m_appliedInk = m_chosenInk;
    m_app.WriteProfileString("PRINTER", "InkCfg", name);
    m_app.m_param.inkConfig = loaded;
    if (tag_PRINT_PARAM *live = m_app.m_ktx.GetCurrentParameter()) live->inkConfig = loaded;
    m_app.m_ktx.VT_UpdateInkCurve();
    return TRUE;
}

void CTVSetPage::OnApply() {
    const BOOL inkOk = ApplyInkConfig();
    using zira::VtKind;
    if (m_grid.VoltageChanged() || m_grid.TemperatureChanged() || m_grid.PulseChanged()) {
        // The grid's values over the parameters as they are now: words other windows stored
        // since the page was loaded stay.
        std::memcpy(m_block.data(), BlockOf(m_app.m_param), m_block.size() * 4);
        m_grid.StoreValues();
        std::memcpy(BlockOf(m_app.m_param), m_block.data(), m_block.size() * 4);
        if (tag_PRINT_PARAM *live = m_app.m_ktx.GetCurrentParameter())
            std::memcpy(BlockOf(*live), m_block.data(), m_block.size() * 4);
        CKTX &ktx = m_app.m_ktx;
        if (m_grid.VoltageChanged()) {
            if (ktx.VT_UpdateStdVoltage())
                m_grid.ClearChanged(VtKind::Voltage);
            else
                AfxMessageBox("Failed Set Voltage!", MB_OK);
        }
        if (m_grid.TemperatureChanged() && ktx.PH_UpdateTemprature())
            m_grid.ClearChanged(VtKind::Temperature);
        if (m_grid.PulseChanged() && ktx.SetChannalFireWidth()) m_grid.ClearChanged(VtKind::Pulse);
    }
    const bool pending =
        m_grid.VoltageChanged() || m_grid.TemperatureChanged() || m_grid.PulseChanged() || !inkOk;
    EnableApply(pending);
}

void CTVSetPage::ToggleVolAdj() {
    tag_Printer_Info *info = m_app.m_ktx.GetCurPrinterInfo();
    if (m_app.m_param.headType == 10) {
        if (!info) return;
        // The voltages the drivers report become the first set of the grid.
        for (int h = 0; h < 32; ++h)
            for (int c = 0; c < 4; ++c) {
                FLOAT v;
                std::memcpy(&v, reinterpret_cast<const BYTE *>(info) + 4 * (2926 + 8 * h + c), 4);
                std::memcpy(&m_block[5 + 4 * h + c], &v, 4);
            }
        m_grid.SetData(m_app.m_param.headType, m_grid.DisplaySet(), m_block.data(),
                       m_app.m_headCfgMan.GetCurHeadOpt());
        return;
    }
    m_volAdjOff = !m_volAdjOff;
    if (info) info->value8360 = m_volAdjOff;
    m_app.m_ktx.VT_EnableVolAdj(m_volAdjOff ? 0 : 1);
    if (GetSafeHwnd())
        SetDlgItemText(IDC_VT_VOLADJ,
                       m_volAdjOff ? zira::LoadAppString(IDS_VOLADJ_OFF, "Voltage adjustment on")
                                   : zira::LoadAppString(IDS_VOLADJ_ON, "Voltage adjustment off"));
}
