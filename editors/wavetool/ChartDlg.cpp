/*
 * Edits the live waveform configuration in place, one gray table, one colour channel and one pulse
 * at a time; the chart control reads the same table through a pointer to m_pCurTable and only
 * needs Invalidate after each change. Typed values are applied on Enter (through
 * PreTranslateMessage) or when an edit loses focus: out-of-range input is reset or reverted, and
 * the dependent slope or time is recomputed. The gray-table header, name, password and
 * temperatures live in dialog members and reach the configuration only through StoreGrayHeader and
 * StoreFields, which tab switches and saves call. Unsaved edits are found by building the
 * configuration a save would write and comparing it byte for byte with a snapshot taken at
 * start-up and after each open or save.
 */
#include "editors/wavetool/ChartDlg.h"

#include "editors/common/RhdatFile.h"
#include "editors/common/WaveConfig.h"
#include "editors/wavetool/EditorSettings.h"
#include "editors/wavetool/PwdDialog.h"
#include "editors/wavetool/Resource.h"
#include "editors/wavetool/Tvake.h"
#include "editors/wavetool/WaveSteps.h"
#include "platform/MessageBox.h"
#include "platform/String.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/dlgs/FileDialog.h"
#include "platform/ui/res/ImageResources.h"
#include "platform/ui/res/ResourceChain.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The kinds of WM_CTLCOLOR* a handler is asked for (message - WM_CTLCOLORMSGBOX).
#ifndef CTLCOLOR_BTN
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_STATIC 6
#endif

namespace {

constexpr const char *kSection = "RICOH";
constexpr const char *kLastFileEntry = "LastCfgFile";
constexpr const char *kFilter = "Ricoh Configuation File(*.rhdat)|*.rhdat|All File(*.*)|*.*||";
// The colour lists offer 14 channels while the chart can draw only 8, so color[] is indexed up to
// 13 by the copy handlers.
constexpr int kColourChannelsOffered = 14; // "C" .. "Default8"
constexpr int kChartChannels = 8;          // the chart draws channels 0..7
constexpr int kNameChars = 32;
constexpr int kNameBytes = 32; // the stored name is cut at a character boundary to this size

const char *const kColourNames[kColourChannelsOffered] = {
    "C",        "M",        "Y",        "K",        "LC",       "LM",       "Default1",
    "Default2", "Default3", "Default4", "Default5", "Default6", "Default7", "Default8"};

const UINT kSlopeIds[kGhSteps] = {IDC_SLOPE1, IDC_SLOPE2, IDC_SLOPE3, IDC_SLOPE4,
                                  IDC_SLOPE5, IDC_SLOPE6, IDC_SLOPE7, IDC_SLOPE8};
const UINT kTimeIds[kGhSteps] = {IDC_TIME1, IDC_TIME2, IDC_TIME3, IDC_TIME4,
                                 IDC_TIME5, IDC_TIME6, IDC_TIME7, IDC_TIME8};
const UINT kRatioIds[kGhSteps] = {IDC_RATIO1, IDC_RATIO2, IDC_RATIO3, IDC_RATIO4,
                                  IDC_RATIO5, IDC_RATIO6, IDC_RATIO7, IDC_RATIO8};
const UINT kMaskIds[8] = {IDC_MASK0, IDC_MASK1, IDC_MASK2, IDC_MASK3,
                          IDC_MASK4, IDC_MASK5, IDC_MASK6, IDC_MASK7};
const UINT kTemperatureIds[8] = {IDC_TEMP1, IDC_TEMP2, IDC_TEMP3, IDC_TEMP4,
                                 IDC_TEMP5, IDC_TEMP6, IDC_TEMP7, IDC_TEMP8};

// None marks an id that is none of the value edits; callers ignore such ids.
enum class ValueKind { None, Base, Slope, Time, Ratio };

// What a value edit holds, and for which step.
ValueKind KindOf(UINT id, int *step) {
    if (id == IDC_BASE_VOLTAGE) {
        *step = 0;
        return ValueKind::Base;
    }
    // When nothing matches, *step is left at kGhSteps - 1, so callers test for None before they
    // use the step.
    for (int j = 0; j < kGhSteps; ++j) {
        *step = j;
        if (kSlopeIds[j] == id) return ValueKind::Slope;
        if (kTimeIds[j] == id) return ValueKind::Time;
        if (kRatioIds[j] == id) return ValueKind::Ratio;
    }
    return ValueKind::None;
}

// The text of an edit read as a leading decimal number after trimming (0 when there is none).
double ReadNumber(const CString &text) {
    // For example, " 12.5V" reads as 12.5, and text with no leading number reads as 0, which then
    // passes the 0-based range checks.
    CString trimmed = text;
    trimmed.Trim();
    return std::atof(trimmed.GetString());
}

// A configuration name as the editor holds it: at most 32 bytes, cut at a character boundary.
CString CutName(const char *name, size_t length) {
    char cut[kNameBytes + 1];
    // The std::string takes exactly length bytes, so name need not end in a NUL, as with a fixed
    // name field.
    plat::CopyToFixedField(cut, sizeof cut, std::string(name, length).c_str());
    return CString(cut);
}

// The name a file gives the configuration: its file name up to the first ".".
CString NameFromPath(const CString &path) {
    // For example, "C:\cfg\head.v2.rhdat" loses the directory at the last slash or backslash, then
    // everything from the first dot, giving "head".
    std::string name = path.GetString();
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.find('.');
    if (dot != std::string::npos) name.erase(dot);
    return CutName(name.data(), name.size());
}

} // namespace

// Each range entry maps every id between its bounds, so OnValueKillFocus rechecks the id through
// KindOf, and OnMaskButton reads all eight buttons instead of using the id.
BEGIN_MESSAGE_MAP(CChartDlg, CDialog)
ON_BN_CLICKED(IDC_OPEN, OnOpen)
ON_BN_CLICKED(IDC_SAVE, OnSave)
ON_BN_CLICKED(IDC_SAVE_AS, OnSaveAs)
ON_BN_CLICKED(IDC_RATE_MODE, OnRateMode)
ON_BN_CLICKED(IDC_COPY_TO, OnCopyTo)
ON_BN_CLICKED(IDC_COPY_TO_ALL, OnCopyToAll)
ON_CONTROL_RANGE(BN_CLICKED, IDC_MASK0, IDC_MASK7, OnMaskButton)
ON_CBN_SELCHANGE(IDC_COLOUR, OnColourChange)
ON_NOTIFY(TCN_SELCHANGE, IDC_TABLE_TABS, OnTableTab)
ON_NOTIFY(TCN_SELCHANGE, IDC_PULSE_TABS, OnPulseTab)
ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_SLOPE5, IDC_RATIO8, OnValueKillFocus)
ON_WM_CLOSE()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CChartDlg::CChartDlg(CWnd *parent) : CDialog(IDD_CHART_DIALOG, parent) {
    InitWaveConfigDefaults();
    m_nPassword = wavetool::DefaultEditPassword();
    for (FLOAT &t : m_fTemperature)
        t = 0;
    // Zeroed so that a comparison has defined bytes before OnInitDialog takes the first snapshot.
    std::memset(&m_saved, 0, sizeof m_saved);
    // Returned by OnCtlColor for the dialog, its statics and its buttons.
    m_background.CreateSolidBrush(wavetool::kDialogBackground);
}

tag_GHCOLORWAVE &CChartDlg::EditedWave() {
    // m_nCurColor starts at -1 and is mapped to channel 0; m_pCurTable must already point at a
    // table.
    const int colour = m_chart.m_nCurColor < 0 ? 0 : m_chart.m_nCurColor;
    return m_pCurTable->color[colour];
}

BOOL CChartDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    HINSTANCE instance = nullptr; // the chain finds the program's own icons
    const HICON mainIcon = LoadIcon(instance, MAKEINTRESOURCE(IDR_MAINFRAME));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(mainIcon));

    // The icon buttons and their tool tips.
    m_tips.Create(this);
    struct Command {
        CIconButton &button;
        UINT id, icon;
        const char *tip;
    } commands[] = {{m_btnOpen, IDC_OPEN, IDI_OPEN, "打开"},
                    {m_btnSave, IDC_SAVE, IDI_SAVE, "保存"},
                    {m_btnSaveAs, IDC_SAVE_AS, IDI_SAVE_AS, "另存为"},
                    {m_btnExit, IDCANCEL, IDI_EXIT, "退出 "}};
    // Each button is subclassed before its icon and tool tip are set, so the tool refers to a live
    // window.
    for (Command &c : commands) {
        c.button.SubclassDlgItem(c.id, this);
        c.button.SetCommandIcon(LoadIcon(instance, MAKEINTRESOURCE(c.icon)));
        m_tips.AddTool(&c.button, c.tip);
    }
    const HICON on = LoadIcon(instance, MAKEINTRESOURCE(IDI_CHECK_ON));
    const HICON off = LoadIcon(instance, MAKEINTRESOURCE(IDI_CHECK_OFF));
    m_btnRateMode.SubclassDlgItem(IDC_RATE_MODE, this);
    m_btnRateMode.SetCheckIcons(on, off);
    // The mask buttons share the check icons; button b shows bit b of the pulse's grayMask.
    for (int b = 0; b < 8; ++b) {
        m_btnMask[b].SubclassDlgItem(kMaskIds[b], this);
        m_btnMask[b].SetCheckIcons(on, off);
    }
    // Enter outside the value edits triggers Save As; Enter in a value edit is taken first by
    // PreTranslateMessage.
    SetDefID(IDC_SAVE_AS);
    m_chart.SubclassDlgItem(IDC_CHART, this);
    // The chart holds the address of the pointer, so later table switches need no re-pointing.
    m_chart.m_ppTable = &m_pCurTable;
    m_tabTable.SubclassDlgItem(IDC_TABLE_TABS, this);
    m_tabPulse.SubclassDlgItem(IDC_PULSE_TABS, this);
    m_listColour.SubclassDlgItem(IDC_COLOUR, this);
    m_listTarget.SubclassDlgItem(IDC_COPY_TARGET, this);

    // The last file saved, when there is one.
    tag_GHWAVECFG &live = LiveWaveConfig();
    CString last = AfxGetApp()->GetProfileString(kSection, kLastFileEntry, "");
    if (!last.IsEmpty()) {
        if (LoadRhdatFile(last.GetString())) {
            m_strPath = last;
            SetTitleFromPath();
            m_nPassword = live.password;
            // strnlen keeps the read inside the field when the stored name fills it without a
            // terminator.
            m_strName = CutName(live.name, strnlen(live.name, sizeof live.name));
        }
    }
    // Taken from the live configuration whether or not a file loaded, so the defaults are shown
    // otherwise.
    for (int h = 0; h < kGhHeads; ++h)
        m_fTemperature[h] = live.inkTemperature[h];
    // Without a file the configuration carries the default password from here on.
    StoreFields(live);

    char caption[32];
    for (int t = 0; t < 3; ++t) {
        // For t = 0, 1, 2 this gives "Gray[1L]", "Gray[3L]" and "Gray[7L]".
        std::snprintf(caption, sizeof caption, "Gray[%dL]", (1 << (t + 1)) - 1);
        m_tabTable.InsertItem(t, caption);
    }
    m_tabTable.InsertItem(3, "TEST");
    // Eight pulse tabs share the strip's width, so that all of them show.
    RECT strip{};
    m_tabPulse.GetClientRect(&strip);
    m_tabPulse.ModifyStyle(0, TCS_FIXEDWIDTH);
    LOGFONT small{};
    small.lfHeight = -10;
    std::snprintf(small.lfFaceName, sizeof small.lfFaceName, "%s", "MS Shell Dlg");
    m_tabFont.CreateFontIndirect(&small);
    m_tabPulse.SetFont(&m_tabFont);
    // For example, a 404-pixel strip with 8 pulses gives (404 - 4) / 8 = 50 pixels per tab.
    m_tabPulse.SendMessage(TCM_SETITEMSIZE, 0,
                           MAKELPARAM((strip.right - strip.left - 4) / kGhPulses, 0));
    for (int p = 0; p < kGhPulses; ++p) {
        std::snprintf(caption, sizeof caption, "波形%d", p + 1);
        m_tabPulse.InsertItem(p, caption);
    }
    for (const char *name : kColourNames) {
        m_listColour.AddString(name);
        m_listTarget.AddString(name);
    }
    m_tabTable.SetCurSel(0);
    m_tabPulse.SetCurSel(0);
    m_listColour.SetCurSel(0);
    // No copy target is selected at first, so OnCopyTo asks for one.
    m_listTarget.SetCurSel(-1);
    m_nCurTable = 0;
    m_pCurTable = &live.gray[0];
    m_chart.m_nCurColor = 0;
    m_chart.m_nChannel = 0;
    // The header is taken before UpdateData(FALSE) so the fields show table 0, and the snapshot is
    // taken last so the start-up state counts as saved.
    TakeGrayHeader();
    m_nRateMode = 0;
    m_chart.m_nRateMode = 0;
    m_chart.m_nRateModeCopy = 0;
    UpdateData(FALSE);
    EnableValueEdits();
    ShowPulse(0);
    RememberSavedState();
    return TRUE;
}

// Integer and check fields go through locals of the types the DDX calls take and are copied back
// afterwards; when a DDX call fails the exchange stops, and the members after it keep their old
// values.
void CChartDlg::DoDataExchange(CDataExchange *dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_NAME, m_strName);
    DDV_MaxChars(dx, m_strName, kNameChars);
    int password = m_nPassword;
    DDX_Text(dx, IDC_PASSWORD, password);
    m_nPassword = password;
    for (int h = 0; h < 8; ++h)
        DDX_Text(dx, static_cast<int>(kTemperatureIds[h]), m_fTemperature[h]);
    UINT bits = m_nGrayBits, value = m_nGrayValue;
    DDX_Text(dx, IDC_GRAY_BITS, bits);
    DDX_Text(dx, IDC_GRAY_VALUE, value);
    int pulses = m_nPulseCount;
    DDX_Text(dx, IDC_GRAY_PULSES, pulses);
    int rate = m_nRateMode;
    DDX_Check(dx, IDC_RATE_MODE, rate);
    m_nGrayBits = bits;
    m_nGrayValue = value;
    m_nPulseCount = pulses;
    m_nRateMode = rate;
}

HBRUSH CChartDlg::OnCtlColor(CDC *dc, CWnd *wnd, UINT ctlColor) {
    if (ctlColor == CTLCOLOR_DLG) return m_background;
    if (ctlColor == CTLCOLOR_STATIC || ctlColor == CTLCOLOR_BTN) {
        // A transparent text background keeps labels from drawing a white box on the dialog
        // colour.
        dc->SetBkMode(TRANSPARENT);
        return m_background;
    }
    return CDialog::OnCtlColor(dc, wnd, ctlColor);
}

BOOL CChartDlg::PreTranslateMessage(MSG *msg) {
    if (m_tips.m_hWnd) m_tips.RelayEvent(msg);
    // Enter in a value edit applies it and goes no further.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        int step = 0;
        const UINT id = static_cast<UINT>(::GetDlgCtrlID(msg->hwnd));
        // Only windows whose parent is this dialog count, so Enter in a child of another control
        // is passed on.
        if (::GetParent(msg->hwnd) == m_hWnd && KindOf(id, &step) != ValueKind::None) {
            ApplyValueEdit(id);
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(msg);
}

void CChartDlg::ShowValue(UINT id, double value) {
    char text[64];
    // One decimal place: 2.06 shows as "2.1", and an edit applied later stores the shown, rounded
    // text.
    std::snprintf(text, sizeof text, "%.1f", value);
    SetDlgItemText(static_cast<int>(id), text);
}

void CChartDlg::ShowPulse(int pulse) {
    m_chart.m_nCurPulse = -1; // the value handlers do nothing while the edits are filled
    const tag_GHCOLORWAVE &wave = EditedWave();
    const tag_GHPULSE &p = wave.pulse[pulse];
    ShowValue(IDC_BASE_VOLTAGE, wave.baseVoltage);
    for (int j = 0; j < kGhSteps; ++j) {
        ShowValue(kTimeIds[j], p.time[j]);
        ShowValue(kSlopeIds[j], p.slope[j]);
        // Ratios are stored as fractions and shown as percentages: 0.75 shows as "75.0".
        ShowValue(kRatioIds[j], p.ratio[j] * 100.0);
    }
    m_chart.m_nCurPulse = pulse;
    m_chart.m_nHighlightPulse = pulse;
    m_chart.Invalidate(FALSE);
    for (int b = 0; b < 8; ++b)
        m_btnMask[b].SetCheck((p.grayMask >> b) & 1u ? BST_CHECKED : BST_UNCHECKED);
}

void CChartDlg::OnValueKillFocus(UINT id) {
    ApplyValueEdit(id);
}

void CChartDlg::ApplyValueEdit(UINT id) {
    const int p = m_chart.m_nCurPulse;
    // Ignores edits while ShowPulse fills the fields (pulse -1) and before any table is set.
    if (p < 0 || !m_pCurTable) return;
    int j = 0;
    const ValueKind kind = KindOf(id, &j);
    if (kind == ValueKind::None) return;
    CString text;
    GetDlgItemText(static_cast<int>(id), text);
    const double value = ReadNumber(text);
    tag_GHCOLORWAVE &wave = EditedWave();
    tag_GHPULSE &pulse = wave.pulse[p];
    switch (kind) {
    case ValueKind::Base:
        // Base voltage is kept within 0..24 V; other input is replaced by 16 and shown.
        if (value >= 0 && value <= 24) {
            wave.baseVoltage = static_cast<FLOAT>(value);
        } else {
            wave.baseVoltage = 16.0f;
            ShowValue(id, wave.baseVoltage);
        }
        // Only the slope of step 0 depends on the base voltage, so only it is recomputed and
        // shown.
        wavetool::RecomputeSlopes(wave, p, 0);
        ShowValue(kSlopeIds[0], pulse.slope[0]);
        break;
    case ValueKind::Time:
        // Times are kept within 0..30; other input is replaced by 2 and shown.
        if (value >= 0 && value <= 30) {
            pulse.time[j] = static_cast<FLOAT>(value);
        } else {
            pulse.time[j] = 2.0f;
            ShowValue(id, pulse.time[j]);
        }
        wavetool::RecomputeSlopes(wave, p, j);
        ShowValue(kSlopeIds[j], pulse.slope[j]);
        break;
    case ValueKind::Ratio: {
        // The last step allows at most 100 %, the others 200 %; for example, 150 typed into the
        // last ratio shows the stored ratio again and changes nothing.
        const double limit = j == kGhSteps - 1 ? 100 : 200;
        if (value < 0 || value > limit) {
            ShowValue(id, pulse.ratio[j] * 100.0);
            break;
        }
        pulse.ratio[j] = static_cast<FLOAT>(value / 100.0);
        wavetool::RecomputeSlopes(wave, p, j);
        ShowValue(kSlopeIds[j], pulse.slope[j]);
        // A ratio change also moves the next step's slope, so both are shown again.
        if (j < kGhSteps - 1) ShowValue(kSlopeIds[j + 1], pulse.slope[j + 1]);
        break;
    }
    case ValueKind::Slope:
        // Slopes have no range check; the step's time is derived from the slope instead.
        pulse.slope[j] = static_cast<FLOAT>(value);
        wavetool::RecomputeTimes(wave, p, j);
        ShowValue(kTimeIds[j], pulse.time[j]);
        break;
    case ValueKind::None:
        break;
    }
    m_chart.Invalidate(FALSE);
}

void CChartDlg::EnableValueEdits() {
    for (int j = 0; j < kGhSteps; ++j) {
        // In rate mode the slopes are typed and the times derived; otherwise the reverse, so in
        // each step pair exactly one edit is enabled.
        if (CWnd *time = GetDlgItem(static_cast<int>(kTimeIds[j])))
            time->EnableWindow(!m_nRateMode);
        if (CWnd *slope = GetDlgItem(static_cast<int>(kSlopeIds[j])))
            slope->EnableWindow(m_nRateMode != 0);
    }
}

void CChartDlg::OnRateMode() {
    UpdateData(TRUE); // a field that does not parse is reported; the mode changes anyway
    // The mode comes from the button's state, not from the exchanged field.
    m_nRateMode = m_btnRateMode.GetCheck() == BST_CHECKED ? 1 : 0;
    m_chart.m_nRateMode = m_nRateMode;
    m_chart.m_nRateModeCopy = m_nRateMode;
    EnableValueEdits();
}

void CChartDlg::OnMaskButton(UINT) {
    UpdateData(TRUE);
    if (m_chart.m_nCurPulse < 0) return;
    UINT32 mask = 0;
    for (int b = 0; b < 8; ++b)
        if (m_btnMask[b].GetCheck() == BST_CHECKED) mask |= 1u << b;
    EditedWave().pulse[m_chart.m_nCurPulse].grayMask = mask;
    m_chart.Invalidate(FALSE);
}

void CChartDlg::TakeGrayHeader() {
    // Copies the shown table's header into the dialog fields; StoreGrayHeader must run before
    // m_pCurTable changes, or header edits are lost.
    m_nPulseCount = m_pCurTable->pulseCount;
    m_nGrayValue = m_pCurTable->grayValue;
    m_nGrayBits = m_pCurTable->grayBits;
}

void CChartDlg::StoreGrayHeader() {
    m_pCurTable->pulseCount = m_nPulseCount;
    m_pCurTable->grayValue = m_nGrayValue;
    m_pCurTable->grayBits = m_nGrayBits;
    // The test table follows table 1: its pulse count, gray bits 1, channels 0..7.
    tag_GHWAVECFG &live = LiveWaveConfig();
    // gray[3] is the TEST tab; its grayValue and any channels from 8 up are left as they are.
    tag_GHWAVETIMESEG &test = live.gray[3];
    const tag_GHWAVETIMESEG &source = live.gray[1];
    test.pulseCount = source.pulseCount;
    test.grayBits = 1;
    for (int c = 0; c < kChartChannels; ++c)
        test.color[c] = source.color[c];
}

void CChartDlg::OnTableTab(NMHDR *, LRESULT *result) {
    *result = 0;
    if (!UpdateData(TRUE)) {
        m_tabTable.SetCurSel(m_nCurTable); // the shown table stays
        return;
    }
    // The header goes back to the old table before m_pCurTable moves.
    StoreGrayHeader();
    const int table = m_tabTable.GetCurSel();
    if (table < 0 || table >= kGhGrayTables) return;
    m_nCurTable = table;
    m_pCurTable = &LiveWaveConfig().gray[table];
    TakeGrayHeader();
    UpdateData(FALSE);
    const int colour = m_listColour.GetCurSel();
    m_chart.m_nCurColor = colour < 0 ? 0 : colour;
    // For colours 8 and above the chart keeps the channel it drew before.
    if (m_chart.m_nCurColor < kChartChannels) m_chart.m_nChannel = m_chart.m_nCurColor;
    ShowPulse(m_tabPulse.GetCurSel() < 0 ? 0 : m_tabPulse.GetCurSel());
}

void CChartDlg::OnColourChange() {
    // No UpdateData here, so a changed colour does not validate the fields.
    const int colour = m_listColour.GetCurSel();
    if (colour < 0) return;
    m_chart.m_nCurColor = colour;
    // Channels above 7 are edited while the chart keeps drawing the last one it could.
    if (colour < kChartChannels) m_chart.m_nChannel = colour;
    ShowPulse(m_tabPulse.GetCurSel() < 0 ? 0 : m_tabPulse.GetCurSel());
}

void CChartDlg::OnPulseTab(NMHDR *, LRESULT *result) {
    *result = 0;
    if (!UpdateData(TRUE)) {
        // On a field that does not parse, the pulse tab returns to the shown pulse.
        m_tabPulse.SetCurSel(m_chart.m_nCurPulse < 0 ? 0 : m_chart.m_nCurPulse);
        return;
    }
    const int pulse = m_tabPulse.GetCurSel();
    if (pulse >= 0 && pulse < kGhPulses) ShowPulse(pulse);
}

void CChartDlg::OnCopyTo() {
    const int target = m_listTarget.GetCurSel();
    if (target < 0) {
        AfxMessageBox("Select a color mode as a copied object first.");
        return;
    }
    if (target == m_chart.m_nCurColor) return;
    // Copies the whole channel wave, base voltage and every pulse, within the shown table only.
    m_pCurTable->color[target] = EditedWave();
    m_listTarget.SetCurSel(-1);
    m_chart.Invalidate(FALSE);
}

void CChartDlg::OnCopyToAll() {
    // The wave is copied once and then written to every other one of the 14 channels of the shown
    // table.
    const tag_GHCOLORWAVE wave = EditedWave();
    for (int c = 0; c < kColourChannelsOffered; ++c)
        if (c != m_chart.m_nCurColor) m_pCurTable->color[c] = wave;
    m_chart.Invalidate(FALSE);
}

void CChartDlg::StoreFields(tag_GHWAVECFG &cfg) const {
    for (int h = 0; h < kGhHeads; ++h)
        cfg.inkTemperature[h] = m_fTemperature[h];
    cfg.password = m_nPassword;
    // Zeroing first keeps the bytes after the terminator zero, which the byte-wise comparison and
    // the written file both see.
    std::memset(cfg.name, 0, sizeof cfg.name);
    plat::CopyToFixedField(cfg.name, kNameBytes + 1, m_strName.GetString());
}

void CChartDlg::BuildConfig(tag_GHWAVECFG &cfg) const {
    // Works on a copy: the live configuration is not changed, and the header and test-table rules
    // of StoreGrayHeader are applied to the copy.
    cfg = LiveWaveConfig();
    tag_GHWAVETIMESEG &shown = cfg.gray[m_nCurTable];
    shown.pulseCount = m_nPulseCount;
    shown.grayValue = m_nGrayValue;
    shown.grayBits = m_nGrayBits;
    cfg.gray[3].pulseCount = cfg.gray[1].pulseCount;
    cfg.gray[3].grayBits = 1;
    for (int c = 0; c < kChartChannels; ++c)
        cfg.gray[3].color[c] = cfg.gray[1].color[c];
    StoreFields(cfg);
    // The checksum is zeroed so that it never makes two configurations differ.
    cfg.checksum = 0;
}

void CChartDlg::RememberSavedState() {
    BuildConfig(m_saved);
}

bool CChartDlg::HasUnsavedEdits() {
    tag_GHWAVECFG now;
    BuildConfig(now);
    // Both sides come from BuildConfig, so only the configuration and the dialog fields decide the
    // result.
    return std::memcmp(&now, &m_saved, sizeof now) != 0;
}

void CChartDlg::SetTitleFromPath() {
    CString title;
    plat::LoadStringInto(title, IDS_TITLE_PREFIX);
    // The title is the resource prefix, the path and a closing ">".
    title += m_strPath;
    title += ">";
    SetWindowText(title);
}

void CChartDlg::OnOpen() {
    if (!MayDiscardEdits()) return;
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kFilter, this);
    if (dialog.DoModal() != IDOK) return;
    const CString path = dialog.GetPathName();
    if (!LoadRhdatFile(path.GetString())) return;
    m_strPath = path;
    // Unlike start-up, the name comes from the file name, not from the name stored in the file.
    m_strName = NameFromPath(path);
    SetTitleFromPath();
    tag_GHWAVECFG &live = LiveWaveConfig();
    // The table returns to 0 while the colour and pulse selections stay, and the snapshot is taken
    // after the fields are shown.
    m_tabTable.SetCurSel(0);
    m_nCurTable = 0;
    m_pCurTable = &live.gray[0];
    TakeGrayHeader();
    for (int h = 0; h < kGhHeads; ++h)
        m_fTemperature[h] = live.inkTemperature[h];
    m_nPassword = live.password;
    UpdateData(FALSE);
    ShowPulse(m_tabPulse.GetCurSel() < 0 ? 0 : m_tabPulse.GetCurSel());
    RememberSavedState();
}

bool CChartDlg::SaveCurrent() {
    // Without a path the user is asked for one through Save As.
    if (m_strPath.IsEmpty()) return OnSaveAs();
    if (!UpdateData(TRUE)) return false;
    StoreGrayHeader();
    tag_GHWAVECFG &live = LiveWaveConfig();
    StoreFields(live);
    // SaveRhdatFile reports success as 1; anything else leaves the path, the profile entry and the
    // snapshot unchanged.
    if (SaveRhdatFile(m_nPassword, m_strPath.GetString()) != 1) return false;
    // Records the file that OnInitDialog loads at the next start.
    AfxGetApp()->WriteProfileString(kSection, kLastFileEntry, m_strPath.GetString());
    RememberSavedState();
    return true;
}

void CChartDlg::OnSave() {
    // The outside module hears of a save only when a file was really written.
    if (SaveCurrent()) wavetool::NotifyTvakeSaved();
}

bool CChartDlg::OnSaveAs() {
    if (!UpdateData(TRUE)) return false;
    StoreGrayHeader();
    // The live configuration takes the fields even when the file dialog is then cancelled.
    StoreFields(LiveWaveConfig());
    CFileDialog dialog(FALSE, "rhdat", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter,
                       this);
    if (dialog.DoModal() != IDOK) return false;
    const CString path = dialog.GetPathName();
    if (SaveRhdatFile(m_nPassword, path.GetString()) != 1) return false;
    m_strPath = path;
    AfxGetApp()->WriteProfileString(kSection, kLastFileEntry, m_strPath.GetString());
    SetTitleFromPath();
    RememberSavedState();
    return true;
}

bool CChartDlg::MayDiscardEdits() {
    // A field that does not parse is reported and counts as an edit not yet saved.
    const bool readable = UpdateData(TRUE) != FALSE;
    if (readable && !HasUnsavedEdits()) return true;
    const int answer = AfxMessageBox(IDS_ASK_SAVE_CHANGES, MB_YESNOCANCEL | MB_ICONQUESTION);
    // No discards the edits; Cancel, a closed box or a failed save all stop the caller.
    if (answer == IDNO) return true;
    if (answer != IDYES) return false;
    const bool saved = SaveCurrent();
    if (saved) wavetool::NotifyTvakeSaved();
    return saved;
}

void CChartDlg::OnOK() {
    // OK and Cancel both close the dialog only after unsaved edits are dealt with.
    if (MayDiscardEdits()) EndDialog(IDOK);
}

void CChartDlg::OnCancel() {
    if (MayDiscardEdits()) EndDialog(IDCANCEL);
}

void CChartDlg::OnClose() {
    // Closing the window takes the same path as Cancel, so it asks about unsaved edits too.
    OnCancel();
}
