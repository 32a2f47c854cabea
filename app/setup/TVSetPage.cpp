/*
 * Copies the voltage block out of the print parameters into the page's own buffer, shows it in a
 * CTVPlayCtrl grid with a head-state display below it, and on Apply writes the grid's values back
 * over both the stored and the live print parameters before asking the print manager to send
 * voltages, temperatures and pulse widths. Ink configurations go through two indices, m_chosenInk
 * (picked in the list) and m_appliedInk (loaded and named in the profile), so a choice takes
 * effect only on Apply. For waveform heads the ink controls give way to a waveform line, a
 * head-configuration load and a voltage adjustment or read-back button. OnInitDialog must subclass
 * the grid and state windows before LoadData lays them out, and the Apply button stays enabled
 * while any change is still unsent.
 */
#include "app/setup/TVSetPage.h"

#include "app/core/AppSettings.h"
#include "app/core/DeviceOperations.h"
#include "app/core/InkFMan.h"
#include "app/core/MachineParameters.h"
#include "app/core/OemInfoVector.h"
#include "app/core/OperatorDesk.h"
#include "editors/common/TELQOager.h"
#include "engine/print/KTX.h"
#include "records/PrintParam.h"
#include "app/core/AccessLevel.h"
#include "app/core/AppStrings.h"
#include "app/core/FileBytes.h"
#include "app/core/LibraryFolder.h"
#include "app/core/MsgBoxDlg.h"
#include "app/core/Notice.h"
#include "app/res/SetupVoltageRes.h"
#include "app/setup/HeadConfigFile.h"
#include "records/PrinterInfo.h"
#include "platform/AtomicFile.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/ui/dlgs/FileDialog.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

IMPLEMENT_DYNAMIC(CTVSetPage, CDialog)

BEGIN_MESSAGE_MAP(CTVSetPage, CDialog)
ON_MESSAGE(WM_TV_VALUE_CHANGED, OnValueChanged)
ON_MESSAGE(WM_TV_HEAD_SELECT, OnHeadSelect)
ON_CBN_SELCHANGE(IDC_VT_INKCFG, OnInkSelected)
ON_CBN_SELCHANGE(IDC_VT_SET, OnSetSelected)
ON_CBN_SELCHANGE(IDC_VT_OPTION, OnOptionSelected)
ON_BN_CLICKED(IDC_VT_APPLY, OnApplyClicked)
ON_BN_CLICKED(IDC_VT_VOLADJ, OnVolAdjClicked)
ON_BN_CLICKED(IDC_VT_LOADCFG, OnLoadCfgClicked)
ON_BN_CLICKED(IDC_VT_IMPORT, OnImportClicked)
ON_BN_CLICKED(IDC_VT_EXPORT, OnExportClicked)
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

// The device type whose ink configuration the OEM settings fix.
constexpr UINT32 kFixedInkDevice = 6;

// The voltage block lies kVoltageBlockOffset (34948) bytes into tag_PRINT_PARAM; the page copies
// kVoltageBlockWords (20996 / 4 = 5249) 32-bit words from there.
BYTE *BlockOf(tag_PRINT_PARAM &p) {
    return reinterpret_cast<BYTE *>(&p) + zira::kVoltageBlockOffset;
}

// Shown in place of an empty waveform name.
constexpr const char *kUnnamed = "Unname Configuration";
// Byte limit passed to ReadFileBytes when a head configuration file is read.
constexpr size_t kHeadCfgLimit = 19999;

// The name of a file without its folder and extension.
std::string FileTitle(const std::string &path) {
    std::string name = path;
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    // rfind takes the last dot, so "C:\cfg\ink.v2.ifg" gives "ink.v2"; a name that starts with its
    // only dot, like ".ifg", keeps that dot because dot must be above 0.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

// A folder made when it is not there yet.
bool MakeFolder(LPCTSTR folder) {
    // CreateDirectory fails on a folder that already exists, so PathFileExists turns that case
    // into success.
    return CreateDirectory(folder, nullptr) || PathFileExists(folder);
}

// Keeps the waveform line from showing a blank name.
CString OrUnnamed(const CString &name) {
    return name.IsEmpty() ? CString(kUnnamed) : name;
}

} // namespace

// m_block holds exactly kVoltageBlockWords words, which is why every copy below moves
// m_block.size() * 4 bytes.
CTVSetPage::CTVSetPage(zira::MachineParameters &params, zira::DeviceOperations &device,
                       zira::OperatorDesk &desk, zira::AppSettings &settings, CWnd *parent)
    : CDialog(IDD_VOLTAGE_PAGE, parent), m_params(params), m_device(device), m_desk(desk),
      m_settings(settings), m_block(zira::kVoltageBlockWords) {}

// Type 24 is not among them although the printer's start loads a waveform file for it: on this
// page its heads are set through the ink configuration (choice, import, export), which the page of
// a waveform head hides.
bool CTVSetPage::TakesWaveform(int headType) {
    // Read from the head type's table entry, so a head type is added to the waveform group there
    // and not here.
    return heads::Of(headType).waveformOnVoltagePage;
}

void CTVSetPage::LoadData() {
    // The grid edits this copy; the parameters change only when OnApply copies it back.
    std::memcpy(m_block.data(), BlockOf(m_params.Param()), m_block.size() * 4);
    m_grid.SetChannelCount(m_params.Param().channelCount);
    // The grid keeps this pointer, so later SetAccessLevel calls reach it without another call.
    m_grid.SetAccessLevel(&m_level);
    // Loaded data shows the first voltage set, and the set choice says so.
    m_grid.SetData(m_params.Param().headType, 0, m_block.data(),
                   m_params.HeadConfig().GetCurHeadOpt());
    // The guard lets LoadData run before the page has a window; OnInitDialog then selects the
    // first set itself.
    if (GetSafeHwnd()) SendDlgItemMessage(IDC_VT_SET, CB_SETCURSEL, 0, 0);
    m_state.SetChannelCount(m_params.Param().channelCount);
    m_state.SetLayout(m_params.Param().headType, static_cast<int>(m_params.Param().headOption),
                      m_device.PrintManager().GetCurPrinterInfo(),
                      m_params.HeadConfig().GetCurHeadOpt());
    // Parameters loaded later may bring other heads: the grid and the display are laid out again.
    if (m_grid.GetSafeHwnd() && m_state.GetSafeHwnd()) {
        // Both windows must exist because PlaceStates measures the grid that PlaceGrid has just
        // sized.
        PlaceGrid();
        PlaceStates();
    }
}

// With commit the grid takes its pending edit, which also repaints it; otherwise it only repaints.
void CTVSetPage::Refresh(BOOL commit) {
    if (commit)
        m_grid.CommitEdit();
    else if (m_grid.GetSafeHwnd())
        m_grid.Invalidate();
}

void CTVSetPage::SetWaveInfo(LPCTSTR text) {
    if (!text) return;
    // Kept in m_waveInfo so a text set before the window exists is still what ShowWaveControls or
    // OnInitDialog shows later.
    m_waveInfo = text;
    if (GetSafeHwnd()) SetDlgItemText(IDC_VT_WAVEINFO, m_waveInfo);
}

BOOL CTVSetPage::OnEraseBkgnd(CDC *dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    return TRUE;
}

HBRUSH CTVSetPage::OnCtlColor(CDC *dc, CWnd *wnd, UINT ctlColor) {
    // m_colours returns a brush only for the controls it colours; a null brush falls back to the
    // dialog's default.
    if (HBRUSH white = m_colours.For(dc, wnd, ctlColor)) return white;
    return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

void CTVSetPage::SetAccessLevel(int level) {
    m_level = level;
    if (!GetSafeHwnd()) return;
    if (CWnd *load = GetDlgItem(IDC_VT_LOADCFG)) load->EnableWindow(zira::IsFullAccess(level));
    // The option choice stays hidden at every access level.
    if (CWnd *option = GetDlgItem(IDC_VT_OPTION)) option->ShowWindow(SW_HIDE);
    // The read-back (Ricoh) and the drivers' own adjustment (Epson waveform files) follow the
    // level as it changes, not only as it was when the page was made.
    const heads::HeadTypeDesc &type = heads::Of(m_params.Param().headType);
    if (type.voltage == heads::VoltageFamily::kRicoh || type.epwFile != nullptr)
        if (CWnd *adj = GetDlgItem(IDC_VT_VOLADJ)) adj->EnableWindow(zira::IsFullAccess(level));
}

BOOL CTVSetPage::ApplyEnabled() const {
    return m_applyEnabled ? TRUE : FALSE;
}

// m_applyEnabled keeps the state, so ApplyEnabled answers correctly even before the page has a
// window.
void CTVSetPage::EnableApply(bool on) {
    m_applyEnabled = on;
    if (GetSafeHwnd())
        if (CWnd *apply = GetDlgItem(IDC_VT_APPLY)) apply->EnableWindow(on ? TRUE : FALSE);
}

BOOL CTVSetPage::OnInitDialog() {
    CDialog::OnInitDialog();
    // The grid and state display are subclassed before LoadData, which sizes and places them.
    m_grid.SubclassDlgItem(IDC_VT_GRID, this);
    m_state.SubclassDlgItem(IDC_VT_STATE, this);
    SendDlgItemMessage(IDC_VT_SET, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("V1"));
    SendDlgItemMessage(IDC_VT_SET, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("V2"));
    SendDlgItemMessage(IDC_VT_SET, CB_SETCURSEL, 0, 0);
    // Device type 6 takes its ink configuration from OEM setting 5, not from the profile.
    const bool fixedInk = m_device.DeviceTypeWord() == kFixedInkDevice;
    FillInkList();
    // KM heads show only the first set and start with adjustment disabled; OnValueChanged may
    // enable it after an edit.
    if (heads::Of(m_params.Param().headType).voltage == heads::VoltageFamily::kKm) {
        if (CWnd *set = GetDlgItem(IDC_VT_SET)) set->EnableWindow(FALSE);
        if (CWnd *adj = GetDlgItem(IDC_VT_VOLADJ)) adj->EnableWindow(FALSE);
    }
    // A fixed ink configuration cannot be changed, imported or exported.
    if (fixedInk)
        for (int id : {IDC_VT_INKCFG, IDC_VT_IMPORT, IDC_VT_EXPORT})
            if (CWnd *control = GetDlgItem(id)) control->EnableWindow(FALSE);
    // Still -1 after FillInkList when no listed name matches the current one, so there is nothing
    // to export until OnInkSelected picks one.
    if (m_appliedInk < 0)
        if (CWnd *exportButton = GetDlgItem(IDC_VT_EXPORT)) exportButton->EnableWindow(FALSE);
    // The same text ToggleVolAdj shows while m_volAdjOff is false.
    SetDlgItemText(IDC_VT_VOLADJ, zira::LoadAppString(IDS_VOLADJ_ON, "Voltage adjustment off"));
    // Apply opens with the page to an operator who unlocked the basic level: what the page shows
    // can be sent again as it stands. Later changes of the level leave it as it is.
    EnableApply(m_desk.Access().BasicUnlocked());
    LoadData();
    ShowWaveControls();
    // Called last so the level rules for the adjust button of Ricoh and Epson-file heads win over
    // what ShowWaveControls set.
    SetAccessLevel(m_level);
    return TRUE;
}

void CTVSetPage::FillInkList() {
    SendDlgItemMessage(IDC_VT_INKCFG, CB_RESETCONTENT, 0, 0);
    const CString current = m_device.DeviceTypeWord() == kFixedInkDevice
                                ? m_params.OemSettings().GetStrValue(5)
                                : m_settings.SettingString("PRINTER", "InkCfg", "Default");
    // Both indices stay -1 when no listed name matches, which disables export and makes
    // ApplyInkConfig do nothing.
    m_appliedInk = m_chosenInk = -1;
    for (int i = 0; i < m_params.InkConfig().GetCount(); ++i) {
        const CString name = m_params.InkConfig().GetName(i);
        // Empty names are skipped, so list positions can differ from InkConfig indices;
        // OnInkSelected therefore matches by text.
        if (name.IsEmpty()) continue;
        const LRESULT at = SendDlgItemMessage(IDC_VT_INKCFG, CB_ADDSTRING, 0,
                                              reinterpret_cast<LPARAM>(name.GetString()));
        // Case is ignored here; if two names match, the later index wins.
        if (name.CompareNoCase(current) == 0) {
            SendDlgItemMessage(IDC_VT_INKCFG, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
            m_appliedInk = m_chosenInk = i;
        }
    }
}

void CTVSetPage::PlaceGrid() {
    const CSize size = m_grid.GetPreferredSize();
    CRect place;
    m_grid.GetWindowRect(&place);
    ScreenToClient(&place);
    // m_width, when above 0, overrides the parent's client width.
    int width = m_width;
    if (width <= 0) {
        CRect area;
        if (CWnd *parent = GetParent())
            parent->GetClientRect(&area);
        else
            GetClientRect(&area);
        width = area.Width();
    }
    int cx = size.cx, cy = size.cy;
    // 5 pixels are left free at the right edge.
    const int room = width - place.left - 5;
    const bool cut = cx > room;
    if (cut) {
        // Whole columns that fit (the labels and at least one head); the rest scrolls by the bar
        // below them.
        const int columns = std::max(2, (room - 2) / CTVPlayCtrl::kCellWidth);
        // Example: room 400 gives (400 - 2) / 80 = 4 columns, so cx = 322 and cy grows by 20 for
        // the bar; room 100 gives 1, raised to 2, so cx = 162.
        cx = columns * CTVPlayCtrl::kCellWidth + 2;
        cy += CTVPlayCtrl::kBarHeight;
    }
    m_grid.SetWindowPos(nullptr, place.left, place.top, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    m_grid.ShowColumnBar(cut);
    // Applies the current first column again after the size and the bar have changed.
    m_grid.ScrollToColumn(m_grid.FirstColumn());
}

void CTVSetPage::PlaceStates() {
    CRect grid;
    m_grid.GetWindowRect(&grid);
    ScreenToClient(&grid);
    const CSize want = m_state.GetPreferredSize();
    CRect area;
    if (CWnd *parent = GetParent())
        parent->GetClientRect(&area);
    else
        GetClientRect(&area);
    // The state display starts 20 pixels below the grid.
    const int top = grid.bottom + 20;
    int width = want.cx, height = want.cy;
    // At most down to 32 pixels above the bottom; the rest is scrolled.
    const int room = std::max(40, static_cast<int>(area.bottom) - 32 - top);
    if (height > room) {
        height = room;
        width += 16;
    }
    m_state.SetWindowPos(nullptr, grid.left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTVSetPage::ShowWaveControls() {
    const int type = m_params.Param().headType;
    // Heads outside the waveform group keep the ink controls and this method changes nothing.
    if (!TakesWaveform(type)) return;
    const bool epsonFile = heads::Of(type).epwFile != nullptr;
    // The Ricoh name is bounded by its field size, since the field may hold no terminating zero.
    if (epsonFile)
        m_waveInfo = m_device.WaveformName();
    else if (m_device.WaveformLoaded())
        m_waveInfo =
            OrUnnamed(CString(m_params.Param().ricohWave.name,
                              static_cast<int>(strnlen(m_params.Param().ricohWave.name,
                                                       sizeof m_params.Param().ricohWave.name))));
    else
        m_waveInfo = "System Default";
    // Waveform heads swap the ink controls for the waveform line and the load button.
    for (int id : {IDC_VT_WAVELABEL, IDC_VT_WAVEINFO, IDC_VT_LOADCFG})
        if (CWnd *control = GetDlgItem(id)) control->ShowWindow(SW_SHOW);
    for (int id : {IDC_VT_INKLABEL, IDC_VT_INKCFG, IDC_VT_IMPORT, IDC_VT_EXPORT})
        if (CWnd *control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
    SetDlgItemText(IDC_VT_WAVEINFO, m_waveInfo);
    CWnd *adjust = GetDlgItem(IDC_VT_VOLADJ);
    if (!adjust) return;
    adjust->ShowWindow(SW_SHOW);
    // Epson-file heads adjust at full access; other waveform heads read voltages back once
    // advanced access is unlocked.
    if (epsonFile) {
        if (CWnd *option = GetDlgItem(IDC_VT_OPTION)) option->ShowWindow(SW_HIDE);
        adjust->SetWindowText(zira::LoadAppString(IDS_VT_VOLADJ, "Voltage adjustment"));
        adjust->EnableWindow(zira::IsFullAccess(m_level));
    } else {
        adjust->SetWindowText(zira::LoadAppString(IDS_VT_READBACK, "Read voltages"));
        adjust->EnableWindow(m_desk.Access().AdvancedUnlocked() ? TRUE : FALSE);
    }
}

void CTVSetPage::SelectInkConfig(int index) {
    // Only records the choice; ApplyInkConfig loads it when Apply is pressed.
    m_chosenInk = index;
    EnableApply(true);
}

void CTVSetPage::OnInkSelected() {
    const LRESULT at = SendDlgItemMessage(IDC_VT_INKCFG, CB_GETCURSEL, 0, 0);
    if (at < 0) return;
    char text[256] = {};
    // A name too long for the buffer leaves the choice unchanged.
    if (SendDlgItemMessage(IDC_VT_INKCFG, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0) >=
        static_cast<LRESULT>(sizeof text))
        return;
    SendDlgItemMessage(IDC_VT_INKCFG, CB_GETLBTEXT, static_cast<WPARAM>(at),
                       reinterpret_cast<LPARAM>(text));
    const CString name(text);
    // Exact, case-sensitive match, unlike FillInkList; with duplicate names the last index is
    // chosen.
    for (int i = 0; i < m_params.InkConfig().GetCount(); ++i)
        if (m_params.InkConfig().GetName(i) == name) SelectInkConfig(i);
    // Export may work now, since a configuration may have been chosen.
    if (CWnd *exportButton = GetDlgItem(IDC_VT_EXPORT)) exportButton->EnableWindow(TRUE);
}

void CTVSetPage::OnOptionSelected() {
    EnableApply(true);
}

void CTVSetPage::OnSetSelected() {
    // Any selection other than index 1, CB_ERR included, shows the first set.
    m_grid.SetDisplaySet(SendDlgItemMessage(IDC_VT_SET, CB_GETCURSEL, 0, 0) == 1 ? 1 : 0);
}

LRESULT CTVSetPage::OnValueChanged(WPARAM, LPARAM) {
    EnableApply(true);
    // The KM heads open their voltage adjustment once a value was edited, to advanced access.
    if (heads::Of(m_params.Param().headType).voltage == heads::VoltageFamily::kKm &&
        m_desk.Access().AdvancedUnlocked())
        if (CWnd *adjust = GetDlgItem(IDC_VT_VOLADJ)) adjust->EnableWindow(TRUE);
    return 0;
}

LRESULT CTVSetPage::OnHeadSelect(WPARAM which, LPARAM head) {
    // 0 selects the head in the state display, 1 highlights it in the grid; other values are
    // ignored.
    if (which == 0) m_state.SelectHead(static_cast<int>(head));
    if (which == 1) m_grid.HighlightHead(static_cast<int>(head));
    return 0;
}

BOOL CTVSetPage::ApplyInkConfig() {
    // Nothing chosen, or the chosen one already applied, counts as success with nothing to do.
    if (m_chosenInk < 0 || m_chosenInk == m_appliedInk) return TRUE;
    // Device type 6 keeps the ink configuration from its OEM settings.
    if (m_device.DeviceTypeWord() == kFixedInkDevice) return TRUE;
    const CString name = m_params.InkConfig().GetName(m_chosenInk);
    // Loaded aside first: a configuration that does not load changes nothing, and the profile
    // keeps naming the one that works.
    InkConfigRecord loaded;
    if (!m_params.InkConfig().LoadInkCfg(name, &loaded)) {
        const CString pattern = zira::LoadAppString(IDS_INK_CONFIG_NOT_LOADED,
                                                    "Failed to load the ink configuration %s");
        AfxMessageBox(zira::FillFacts(pattern, {name.GetString()}), MB_OK);
        // FALSE keeps Apply enabled through OnApply's pending test, so the load can be tried
        // again.
        return FALSE;
    }
    m_appliedInk = m_chosenInk;
    m_settings.SetSettingString("PRINTER", "InkCfg", name);
    // Both the stored and the live parameters get the record before the ink curve is sent.
    m_params.Param().inkConfig = loaded;
    if (tag_PRINT_PARAM *live = m_device.PrintManager().GetCurrentParameter())
        live->inkConfig = loaded;
    m_device.PrintManager().VT_UpdateInkCurve();
    return TRUE;
}

void CTVSetPage::OnApply() {
    // A pending cell edit is taken first, so its changed flag counts in this apply.
    m_grid.CommitEdit();
    const BOOL inkOk = ApplyInkConfig();
    using zira::VtKind;
    if (m_grid.VoltageChanged() || m_grid.TemperatureChanged() || m_grid.PulseChanged()) {
        // The grid's values over the parameters as they are now: words other windows stored
        // since the page was loaded stay.
        std::memcpy(m_block.data(), BlockOf(m_params.Param()), m_block.size() * 4);
        // Only the grid's values are written over the freshly read block; other words stay as
        // read.
        m_grid.StoreValues();
        std::memcpy(BlockOf(m_params.Param()), m_block.data(), m_block.size() * 4);
        if (tag_PRINT_PARAM *live = m_device.PrintManager().GetCurrentParameter())
            std::memcpy(BlockOf(*live), m_block.data(), m_block.size() * 4);
        CKTX &ktx = m_device.PrintManager();
        // A failed send keeps its changed flag, so Apply stays enabled for another try.
        if (m_grid.VoltageChanged()) {
            if (ktx.VT_UpdateStdVoltage())
                m_grid.ClearChanged(VtKind::Voltage);
            else
                AfxMessageBox("Failed Set Voltage!", MB_OK);
        }
        // Temperature and pulse failures show no message but also keep their flags.
        if (m_grid.TemperatureChanged() && ktx.PH_UpdateTemprature())
            m_grid.ClearChanged(VtKind::Temperature);
        if (m_grid.PulseChanged() && ktx.SetChannalFireWidth()) m_grid.ClearChanged(VtKind::Pulse);
    }
    // Apply stays enabled while any send failed or the ink configuration did not load.
    const bool pending =
        m_grid.VoltageChanged() || m_grid.TemperatureChanged() || m_grid.PulseChanged() || !inkOk;
    EnableApply(pending);
}

void CTVSetPage::ToggleVolAdj() {
    tag_Printer_Info *info = m_device.PrintManager().GetCurPrinterInfo();
    // Ricoh heads read voltages back instead of toggling adjustment, and return before the toggle.
    if (heads::Of(m_params.Param().headType).voltage == heads::VoltageFamily::kRicoh) {
        if (!info) return;
        // The voltages the drivers report become the first set of the grid.
        for (int h = 0; h < 32; ++h)
            for (int c = 0; c < 4; ++c) {
                FLOAT v;
                // Driver word 2926 + 8h + c holds head h, channel c: h = 1, c = 2 reads word 2936
                // (byte 11744) into block word 5 + 4 + 2 = 11, a first-set voltage. 32 heads of 4
                // channels fill block words 5 to 132.
                std::memcpy(&v, reinterpret_cast<const BYTE *>(info) + 4 * (2926 + 8 * h + c), 4);
                std::memcpy(&m_block[5 + 4 * h + c], &v, 4);
            }
        // The grid reloads from the block; no changed flag is set, so the read-back values are
        // sent only with a later edit.
        m_grid.SetData(m_params.Param().headType, m_grid.DisplaySet(), m_block.data(),
                       m_params.HeadConfig().GetCurHeadOpt());
        return;
    }
    m_volAdjOff = !m_volAdjOff;
    // The printer info keeps the off state while the driver call receives the opposite, 1 to
    // enable.
    if (info) info->value8360 = m_volAdjOff;
    m_device.PrintManager().VT_EnableVolAdj(m_volAdjOff ? 0 : 1);
    // The label names the next action: while adjustment is off it offers to turn it on.
    if (GetSafeHwnd())
        SetDlgItemText(IDC_VT_VOLADJ,
                       m_volAdjOff ? zira::LoadAppString(IDS_VOLADJ_OFF, "Voltage adjustment on")
                                   : zira::LoadAppString(IDS_VOLADJ_ON, "Voltage adjustment off"));
}

CString CTVSetPage::ChooseFile(BOOL open, const char *filter, const char *name, const char *title) {
    // Save dialogs add "ifg" when no extension is typed and ask before overwriting; open dialogs
    // accept only existing files.
    CFileDialog dialog(open, open ? nullptr : "ifg", name,
                       open ? OFN_FILEMUSTEXIST | OFN_HIDEREADONLY
                            : OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                       filter, this);
    dialog.m_ofn.lpstrTitle = title;
    // An empty string stands for a cancelled dialog, and every caller returns on it.
    if (dialog.DoModal() != IDOK) return CString();
    return dialog.GetPathName();
}

void CTVSetPage::LoadHeadConfig() {
    UpdateData(TRUE);
    const int type = m_params.Param().headType;
    if (TakesWaveform(type)) {
        // Waveform heads reload the device's own waveform path; no file is chosen.
        if (!m_device.ReloadHeadWaveform(m_device.WaveformPath())) {
            ShowMsgBox(IDS_HEADCFG_REFUSED, MB_OK | MB_ICONERROR);
            return;
        }
        if (heads::Of(type).waveform == heads::WaveformKind::kRicoh) {
            const CHAR *name = m_params.Param().ricohWave.name;
            SetWaveInfo(OrUnnamed(CString(
                name, static_cast<int>(strnlen(name, sizeof m_params.Param().ricohWave.name)))));
        } else {
            SetWaveInfo(OrUnnamed(m_device.WaveformName()));
        }
        return;
    }
    const CString title = zira::LoadAppString(IDS_HEADCFG_TITLE, "Head configuration file");
    const CString chosen = ChooseFile(
        TRUE, zira::LoadAppString(IDS_FILTER_ALL_FILES, "All Files (*.*)|*.*||"), nullptr, title);
    if (chosen.IsEmpty()) return;
    const std::string name = FileTitle(chosen.GetString());
    // The title names a file of the program folder: nothing that leaves the folder.
    std::vector<BYTE> bytes;
    CString info;
    const bool nameOk = zira::IsRecordFileName(name.c_str());
    // The copy goes to InkCfg\<title>.txt in the program folder.
    const std::string target = m_settings.ProgramFile(("InkCfg\\" + name + ".txt").c_str());
    // The replace question comes only for an acceptable name; No leaves everything unchanged.
    if (nameOk && PathFileExists(target.c_str()) &&
        ShowMsgBox(IDS_HEADCFG_REPLACE, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // What is checked is what is copied and loaded: the file is read once.
    std::string shown = chosen.GetString();
    // With no slash, npos + 1 wraps to 0 and nothing is erased; the name with its extension is
    // what CheckWaveBytes receives.
    shown.erase(0, shown.find_last_of("/\\") + 1);
    // Checks run in order and stop at the first failure, so the folder is made and the file
    // written only after the bytes passed the check.
    if (!nameOk || !zira::ReadFileBytes(chosen, bytes, kHeadCfgLimit) ||
        !zira::CheckWaveBytes(bytes.data(), bytes.size(), shown.c_str(), &info) ||
        !MakeFolder(m_settings.ProgramFile("InkCfg").c_str()) ||
        !plat::WriteFileAtomically(target.c_str(), bytes.data(), bytes.size())) {
        ShowMsgBox(IDS_HEADCFG_REFUSED, MB_OK | MB_ICONERROR);
        return;
    }
    SetWaveInfo(info);
    // The device loads the written copy, not the chosen file.
    m_device.LoadX1001Config(target.c_str());
    m_settings.SetSettingString("PRINTER", "XPhCfg", name.c_str());
}

void CTVSetPage::ImportInkCfg() {
    if (m_device.DeviceTypeWord() == kFixedInkDevice) return;
    const CString chosen =
        ChooseFile(TRUE, zira::LoadAppString(IDS_FILTER_INK_CONFIG, "Ink Config (*.ifg)|*.ifg||"),
                   nullptr, zira::LoadAppString(IDS_INKCFG_TITLE, "Ink configuration file"));
    if (chosen.IsEmpty()) return;
    CInkFMan &inks = m_params.InkConfig();
    // The bytes read once, checked, and those bytes written: a damaged file changes nothing.
    std::vector<BYTE> bytes;
    const std::string name = FileTitle(chosen.GetString());
    // The limit passed is one more than the size of an ink record.
    if (!zira::ReadFileBytes(chosen, bytes, sizeof(InkConfigRecord) + 1) ||
        !CInkFMan::ReadInkCfgData(bytes.data(), bytes.size(), nullptr) ||
        !zira::IsRecordFileName(name.c_str())) {
        ShowMsgBox(IDS_INKCFG_INVALID, MB_OK | MB_ICONERROR);
        return;
    }
    // An existing name is refused, never overwritten.
    if (inks.Exists(name.c_str())) {
        ShowMsgBox(IDS_INKCFG_EXISTS, MB_OK | MB_ICONWARNING);
        return;
    }
    // Without a known folder the library is scanned from the program's INKCFG folder first.
    if (inks.GetFolder().IsEmpty())
        inks.ScanFolder((m_settings.ProgramFile("INKCFG") + "/").c_str());
    // Names are taken before the rescan, since the new file can shift the indices.
    const CString chosenName = m_chosenInk >= 0 ? inks.GetName(m_chosenInk) : CString();
    const CString appliedName = m_appliedInk >= 0 ? inks.GetName(m_appliedInk) : CString();
    if (!MakeFolder(inks.GetFolder()) ||
        !plat::WriteFileAtomically(inks.GetFilePath(name.c_str()), bytes.data(), bytes.size())) {
        ShowMsgBox(IDS_INKCFG_INVALID, MB_OK | MB_ICONERROR);
        return;
    }
    const CString folder = inks.GetFolder();
    inks.ScanFolder(folder);
    // The list is in name order again: the chosen and applied entries are found by name.
    const int chosenBefore = m_chosenInk;
    // FillInkList resets both indices to the profile's entry; the loop then restores them by name.
    FillInkList();
    for (int i = 0; i < inks.GetCount(); ++i) {
        if (inks.GetName(i) == appliedName) m_appliedInk = i;
        if (inks.GetName(i) == chosenName) m_chosenInk = i;
    }
    // With nothing chosen before, the choice follows the applied entry.
    if (chosenBefore < 0) m_chosenInk = m_appliedInk;
}

void CTVSetPage::ExportInkCfg() {
    if (m_device.DeviceTypeWord() == kFixedInkDevice || m_chosenInk < 0) return;
    CInkFMan &inks = m_params.InkConfig();
    const CString name = inks.GetName(m_chosenInk);
    const CString chosen =
        ChooseFile(FALSE, zira::LoadAppString(IDS_FILTER_INK_CONFIG, "Ink Config (*.ifg)|*.ifg||"),
                   name, zira::LoadAppString(IDS_INKCFG_TITLE, "Ink configuration file"));
    if (chosen.IsEmpty()) return;
    // The library's path for a file of the chosen title, compared case-insensitively below so an
    // export onto the library's own file is refused.
    const std::string own =
        plat::ResolvePath(inks.GetFilePath(FileTitle(chosen.GetString()).c_str()));
    if (strcasecmp(own.c_str(), plat::ResolvePath(chosen).c_str()) == 0) {
        ShowMsgBox(IDS_INKCFG_OWN_FILE, MB_OK | MB_ICONWARNING);
        return;
    }
    std::vector<BYTE> bytes;
    // The library file is read and checked again before its bytes are written to the chosen path.
    if (!zira::ReadFileBytes(inks.GetFilePath(name), bytes, sizeof(InkConfigRecord) + 1) ||
        !CInkFMan::ReadInkCfgData(bytes.data(), bytes.size(), nullptr) ||
        !plat::WriteFileAtomically(chosen, bytes.data(), bytes.size()))
        ShowMsgBox(IDS_INKCFG_INVALID, MB_OK | MB_ICONERROR);
}
