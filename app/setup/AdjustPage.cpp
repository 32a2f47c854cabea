/*
 * Runs the calibration page's data. It keeps m_record, a working copy of the head configuration
 * record, and m_shown, ten corrections divided by the resolution factor. It moves these between
 * the printer parameters (or a static detached record when there are none) and the offset grid,
 * step ruler and edit fields. Loading goes through LoadCells and LoadCorrections for the current
 * gray mode and speed index. SaveToParam reverses this with StoreCells and StoredCorrection, then
 * applies the parameters and saves them. The gray and speed switches first store the cells under
 * the old mode or speed, then load the new ones. The m_seen snapshot lets ReloadIfParamsChanged
 * skip reloading when nothing changed outside the page. While a wizard object exists, store, gray,
 * speed and restore return at once.
 */
#include "app/setup/AdjustPage.h"

#include "app/core/AccessLevel.h"
#include "app/core/CalibPatternSettings.h"
#include "app/core/DeviceOperations.h"
#include "app/core/MachineParameters.h"
#include "app/core/OperatorDesk.h"
#include "editors/common/TELQOager.h"
#include "engine/print/KTX.h"
#include "app/res/CalibrationRes.h"
#include "app/res/MainRes.h"
#include "app/setup/AdjWinzardDlg.h"
#include "app/setup/CalibTables.h"
#include "app/setup/CalibrationCalls.h"
#include "platform/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ctrl/Controls.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <cstring>

namespace {

// Index i pairs each id with m_buttons[i].
constexpr int kButtonIds[18] = {IDC_RESTORE_OFFSETS,
                                IDC_STEP_CHART_MENU,
                                IDC_APPLY_MEDIUM,
                                IDC_HEAD_Y_CHART,
                                IDC_STORE,
                                IDC_NOZZLE_STATUS,
                                IDC_COLOR_CHART,
                                IDC_BIDIR_CHART_MENU,
                                IDC_GRAY_MODE,
                                IDC_DERIVE_DIRECTION,
                                IDC_COPY_SPEED,
                                IDC_OPEN_WIZARD,
                                IDC_COLOR_CORRECTION,
                                IDC_PER_HEAD,
                                IDC_INK_JET_VOLUME,
                                IDC_STEP_TEST,
                                IDC_PARALLEL_ALT,
                                IDC_PARALLELISM_CHART};

// A parameter record for a page made without an application (nothing is stored then).
tag_PRINT_PARAM &Detached() {
    // Shared by every page made without parameters; what is written into it reaches no parameters.
    static tag_PRINT_PARAM record{};
    return record;
}

} // namespace

IMPLEMENT_DYNAMIC(CAdjustPage, CDialog)

BEGIN_MESSAGE_MAP(CAdjustPage, CDialog)
ON_BN_CLICKED(IDC_GRAY_MODE, OnGrayClicked)
ON_CBN_SELCHANGE(IDC_PRINT_SPEED, OnSpeedChanged)
ON_CBN_SELCHANGE(IDC_PRINT_DIRECTION, OnDirectionChanged)
ON_BN_CLICKED(IDC_STORE, OnStore)
ON_BN_CLICKED(IDC_RESTORE_OFFSETS, OnRestore)
ON_BN_CLICKED(IDC_COPY_SPEED, OnCopyMenu)
ON_COMMAND_RANGE(ID_COPY_SPEED_LOW, ID_COPY_SPEED_HIGH, OnCopySpeed)
ON_BN_CLICKED(IDC_STEP_CHART_MENU, OnStepChartMenu)
ON_COMMAND_RANGE(19800, 19824, OnStepChart)
ON_BN_CLICKED(IDC_NOZZLE_STATUS, OnNozzleStatus)
ON_BN_CLICKED(IDC_COLOR_CHART, OnColorChart)
ON_BN_CLICKED(IDC_COLOR_CORRECTION, OnColorCorrection)
ON_BN_CLICKED(IDC_HEAD_Y_CHART, OnHeadYChart)
ON_BN_CLICKED(IDC_BIDIR_CHART_MENU, OnBidirMenu)
ON_COMMAND_RANGE(ID_BIDIR_LOW, ID_BIDIR_HIGH, OnBidirChart)
ON_BN_CLICKED(IDC_PARALLELISM_CHART, OnParallelismChart)
ON_BN_CLICKED(IDC_APPLY_MEDIUM, OnApplyMedium)
ON_BN_CLICKED(IDC_DERIVE_DIRECTION, OnDeriveDirection)
ON_BN_CLICKED(IDC_OPEN_WIZARD, OnOpenWizard)
ON_BN_CLICKED(IDC_STEP_TEST, OnStepTest)
ON_BN_CLICKED(IDC_INK_JET_VOLUME, OnInkJetVolume)
ON_MESSAGE(WM_STEP_VALUE_CHANGED, OnStepValueChanged)
ON_MESSAGE(WM_ADJ_WIZARD_DONE, OnWizardDone)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

CAdjustPage::CAdjustPage(zira::MachineParameters *params, zira::DeviceOperations *device,
                         zira::OperatorDesk *desk, CWnd *parent)
    : CDialog(IDD_ADJUST_PAGE, parent), m_grid(params), m_params(params), m_device(device),
      m_desk(desk) {
    // Holds default values until LoadPageData copies in the current head configuration record.
    zira::calib::DefaultRecord(m_record);
}

CAdjustPage::~CAdjustPage() {
    // The wizard's window is destroyed here; the unique_ptr then deletes the object.
    if (m_wizard && m_wizard->GetSafeHwnd()) m_wizard->DestroyWindow();
}

tag_PRINT_PARAM &CAdjustPage::Param() {
    return m_params ? m_params->Param() : Detached();
}

int CAdjustPage::ComputeFactor() {
    if (!m_params) return 1;
    // This uses the same rule as the wizard: a resolution under 500 counts as 720. Without
    // parameters the factor is 1.
    const float calibration =
        m_params->CalibPattern().resolution < 500.0f ? 720.0f : m_params->CalibPattern().resolution;
    return zira::calib::ResolutionFactor(m_params->Param().xDpi, calibration);
}

int CAdjustPage::SelectedSpeed() const {
    // Before the window exists the stored selection is used. The clamp turns a missing selection
    // (-1) into 0 and anything above 2 into 2.
    int selection = m_speedSelection;
    if (GetSafeHwnd()) selection = m_speedCombo.GetCurSel();
    return std::clamp(selection, 0, 2);
}

void CAdjustPage::LoadCorrections() {
    tag_PRINT_PARAM &p = Param();
    // The first five shown values come from the bidirectional table and the last five from the
    // second table, each divided by the factor: a stored 10 with factor 2 shows 5.0.
    const INT32 *bidir = zira::calib::BidirTable(p, m_gray != 0);
    const INT32 *second = zira::calib::SecondTable(p, m_gray != 0);
    for (int i = 0; i < 5; ++i) {
        m_shown[i] = float(bidir[i]) / m_factor;
        m_shown[5 + i] = float(second[i]) / m_factor;
    }
}

void CAdjustPage::LoadPageData() {
    if (!m_params) return;
    tag_PRINT_PARAM &p = m_params->Param();
    m_gray = m_params->DefaultGray();
    // Gray is forced off for heads whose gray comes from the fire wave when pulseWidthArg1 is
    // above 4200.
    if (heads::Of(p.headType).grayFromFireWave && p.pulseWidthArg1 > 4200) m_gray = 0;
    m_factor = ComputeFactor();
    if (const tag_PrintHeadOpt *current = m_params->HeadConfig().GetCurHeadOpt()) {
        m_record = *current;
        // Before the page has a window the cells are taken for speed index 0.
        m_speed = GetSafeHwnd() ? SelectedSpeed() : 0;
        zira::calib::LoadCells(m_record, p, m_gray != 0, m_speed, true);
        LoadCorrections();
        // The step factors are taken from colourFactor, except that entry 0 comes from
        // axisTail108. SaveToParam and OnStepValueChanged do the reverse.
        std::memcpy(m_record.standardStep, p.colourFactor, sizeof m_record.standardStep);
        m_record.standardStep[0] = p.axisTail108;
        NoteParamsSeen();
    } else {
        // Nothing of the offsets was taken: the page takes them when it shows.
        m_seen.clear();
    }
    if (GetSafeHwnd()) {
        UpdateData(FALSE);
        RefreshControls();
    }
}

void CAdjustPage::ReloadFromParam() {
    // Unlike LoadPageData, this loads into m_record as it stands, even without a current head
    // configuration record.
    tag_PRINT_PARAM &p = Param();
    m_factor = ComputeFactor();
    LoadCorrections();
    m_speed = SelectedSpeed();
    zira::calib::LoadCells(m_record, p, m_gray != 0, m_speed, true);
    std::memcpy(m_record.standardStep, p.colourFactor, sizeof m_record.standardStep);
    m_record.standardStep[0] = p.axisTail108;
    NoteParamsSeen();
    if (GetSafeHwnd()) {
        RefreshControls();
        UpdateData(FALSE);
    }
}

void CAdjustPage::NoteParamsSeen() {
    m_seen = zira::calib::ShownFields(Param());
}

void CAdjustPage::ReloadIfParamsChanged() {
    // The page reloads when it never took a snapshot, when the resolution factor changed, or when
    // the shown fields differ from the snapshot.
    if (m_seen.empty() || ComputeFactor() != m_factor ||
        zira::calib::ShownFields(Param()) != m_seen)
        ReloadFromParam();
}

BOOL CAdjustPage::OnInitDialog() {
    tag_PRINT_PARAM &p = Param();
    // Read before the base initialisation, whose data exchange writes these members into the
    // controls.
    m_check1112 = p.headGroupSplit;
    m_originX = p.printOriginX;
    CDialog::OnInitDialog();

    m_directionCombo.SubclassDlgItem(IDC_PRINT_DIRECTION, this);
    m_speedCombo.SubclassDlgItem(IDC_PRINT_SPEED, this);
    for (const char *text : {"方向 1", "方向 2"})
        m_directionCombo.AddString(text);
    for (const char *text : {"低速", "中速", "高速"})
        m_speedCombo.AddString(text);
    // The direction combo starts at 1 when headOption is set.
    m_direction = p.headOption ? 1 : 0;
    m_directionCombo.SetCurSel(m_direction);
    m_speedSelection = 0;
    m_speedCombo.SetCurSel(0);
    m_speed = 0;

    m_grid.SetInstalledChannels(p.channelCount);
    m_factor = ComputeFactor();
    // The ruler keeps a pointer into the printer info, not a copy of the speed level.
    if (m_device)
        m_ruler.SetHighlight(&m_device->PrintManager().GetCurPrinterInfo()->printSpeedLevel);
    m_grid.SubclassDlgItem(IDC_CHROMATIC_GRID, this);
    m_grid.ModifyStyle(0, WS_HSCROLL | WS_VSCROLL);
    m_ruler.SubclassDlgItem(IDC_STEP_RULER, this);
    // Every column in view: the page leaves the ruler its row.
    CRect ruler;
    m_ruler.GetClientRect(&ruler);
    m_ruler.SetWindowPos(nullptr, 0, 0, CASetpCtrl::kFullWidth, ruler.Height(),
                         SWP_NOMOVE | SWP_NOZORDER);
    RefreshControls();
    const int edits[3] = {IDC_BIDIR_LEVEL1, IDC_BIDIR_LEVEL2, IDC_BIDIR_LEVEL3};
    const int hot[3] = {IDC_HOT_LEVEL1, IDC_HOT_LEVEL2, IDC_HOT_LEVEL3};
    for (int i = 0; i < 3; ++i) {
        m_edits[i].SubclassDlgItem(edits[i], this);
        m_hotTexts[i].SubclassDlgItem(hot[i], this);
    }
    m_groupStatics[0].SubclassDlgItem(IDC_GROUP_BIDIR, this);
    m_groupStatics[1].SubclassDlgItem(IDC_GROUP_CHARTS, this);
    for (int i = 0; i < 18; ++i) {
        const int id = kButtonIds[i];
        // Gray mode, per head and the parallelism variant are drawn as check boxes.
        if (id == IDC_GRAY_MODE || id == IDC_PER_HEAD || id == IDC_PARALLEL_ALT)
            m_buttons[i].SetButtonType(3);
        m_buttons[i].SubclassDlgItem(id, this);
    }

    GetDlgItem(IDC_PARALLEL_ALT)->ShowWindow(SW_SHOW);
    const bool fireWaveGray = heads::Of(p.headType).grayFromFireWave;
    // Gray is offered unless a fire-wave-gray head has fewer than two gray levels.
    const bool grayOffered = !(fireWaveGray && p.grayLevelCount < 2);
    GetDlgItem(IDC_GRAY_MODE)->ShowWindow(grayOffered ? SW_SHOW : SW_HIDE);
    m_gray = grayOffered && m_params ? m_params->DefaultGray() : 0;
    if (grayOffered && fireWaveGray && p.pulseWidthArg1 > 4200) m_gray = 0;
    // The per-head box appears only with two or more rows per head.
    m_perHead = p.rowsPerHead >= 2 ? 1 : 0;
    GetDlgItem(IDC_PER_HEAD)->ShowWindow(m_perHead ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_PARALLELISM_CHART)->EnableWindow(TRUE);
    LoadCorrections();
    if (m_desk) m_accessLevel = m_desk->Access().Level();
    // When LoadPageData has not run, this loads into the record as it stands, at speed index 0,
    // with the last argument false.
    if (m_params && m_params->HeadConfig().GetCurHeadOpt())
        zira::calib::LoadCells(m_record, p, m_gray != 0, m_speed, false);
    RefreshControls();
    SetAccessLevel(m_accessLevel);

    // The grid as large as its cells, cut at the page's bottom (then with room for the bar).
    CRect grid;
    m_grid.GetWindowRect(&grid);
    ScreenToClient(&grid);
    const CRect preferred = m_grid.GetPreferredSize();
    CRect area;
    if (CWnd *parent = GetParent())
        parent->GetClientRect(&area);
    else
        GetClientRect(&area);
    int width = preferred.Width(), height = preferred.Height();
    // If the grid would come within 32 pixels of the bottom, its height shrinks but stays at least
    // two cells. It also gains 16 pixels of width for the scroll bar. With top 100, preferred
    // height 500 and bottom 400, the height becomes the larger of 268 and two cells.
    if (grid.top + height + 32 > area.bottom) {
        height = std::max(area.bottom - grid.top - 32, CChromaticCtrl::kCellHeight * 2);
        width += 16;
    }
    m_grid.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    m_grid.Bind(m_record.colorCount, m_record.groupCount, m_record.splitCount, 2, &m_record,
                p.spotGroupCount, float(m_record.jetRate) * m_record.jetsPerGroup);

    // The page scrolls sideways when its buttons do not fit.
    CRect last, client;
    GetDlgItem(IDC_PARALLELISM_CHART)->GetWindowRect(&last);
    ScreenToClient(&last);
    GetClientRect(&client);
    // The range is the parallelism button's right edge minus the client width, plus 8; a right
    // edge of 1000 on a width of 900 gives 108. The bar appears only when the range is positive.
    m_hRange = last.right - client.Width() + 8;
    m_hPosition = 0;
    if (m_hRange > 0) {
        ShowScrollBar(m_hWnd, SB_HORZ, TRUE);
        SetScrollRange(m_hWnd, SB_HORZ, 0, m_hRange, TRUE);
        SetScrollPos(m_hWnd, SB_HORZ, 0, TRUE);
    }
    UpdateData(FALSE);
    return TRUE;
}

void CAdjustPage::DoDataExchange(CDataExchange *dx) {
    CDialog::DoDataExchange(dx);
    // Only entries 1..3 of m_shown have edits; the other seven are kept as loaded and stored back
    // unchanged.
    DDX_Text(dx, IDC_BIDIR_LEVEL1, m_shown[1]);
    DDX_Text(dx, IDC_BIDIR_LEVEL2, m_shown[2]);
    DDX_Text(dx, IDC_BIDIR_LEVEL3, m_shown[3]);
    DDX_Text(dx, IDC_ORIGIN_X, m_originX);
    DDX_Check(dx, IDC_CHECK_1112, m_check1112);
    DDX_Check(dx, IDC_GRAY_MODE, m_gray);
    DDX_Check(dx, IDC_PER_HEAD, m_perHead);
    DDX_Check(dx, IDC_PARALLEL_ALT, m_check1117);
    DDX_CBIndex(dx, IDC_PRINT_DIRECTION, m_direction);
    DDX_CBIndex(dx, IDC_PRINT_SPEED, m_speedSelection);
}

BOOL CAdjustPage::ExchangeData(BOOL save) {
    // Without a window nothing is exchanged and the call counts as successful.
    if (!GetSafeHwnd()) return TRUE;
    if (save) {
        // Open edits in the ruler and grid are committed first so that their values are in the
        // record before the fields are read.
        m_ruler.CommitEdit();
        m_grid.Commit();
        return UpdateData(TRUE);
    }
    const BOOL ok = UpdateData(FALSE);
    RefreshControls();
    return ok;
}

void CAdjustPage::RefreshControls() {
    tag_PRINT_PARAM &p = Param();
    int k = 1;
    if (m_params) {
        const UINT32 groups = m_params->HeadConfig().GetHeader()->controlGroups;
        // The grid shows controlGroups channels per row when that is 2..4, and 1 otherwise.
        if (groups >= 2 && groups <= 4) k = static_cast<int>(groups);
    }
    m_grid.SetReference(m_record);
    m_grid.SetRowChannels(k);
    m_grid.SetDivisor(m_factor);
    m_grid.Bind(m_record.colorCount, m_record.groupCount, m_record.splitCount, 2, &m_record,
                p.spotGroupCount, float(m_record.jetRate) * m_record.jetsPerGroup);
    m_ruler.SetRecord(&m_record);
}

void CAdjustPage::SetPrtOriginX(float mm) {
    if (!GetSafeHwnd()) {
        m_originX = mm;
        return;
    }
    // Reading the fields first keeps the operator's unstored edits from being overwritten by the
    // write-back.
    UpdateData(TRUE);
    m_originX = mm;
    UpdateData(FALSE);
}

void CAdjustPage::SetAccessLevel(int level) {
    m_accessLevel = level;
    if (!GetSafeHwnd()) return;
    // Level 0 locks these buttons; restore and gray also stay disabled while a wizard object
    // exists.
    const bool unlocked = level != 0;
    const bool wizard = m_wizard != nullptr;
    GetDlgItem(IDC_COPY_SPEED)->EnableWindow(unlocked);
    GetDlgItem(IDC_DERIVE_DIRECTION)->EnableWindow(unlocked);
    GetDlgItem(IDC_RESTORE_OFFSETS)->EnableWindow(unlocked && !wizard);
    GetDlgItem(IDC_GRAY_MODE)->EnableWindow(unlocked && !wizard);
}

void CAdjustPage::RedrawStepCtrl() {
    if (m_ruler.GetSafeHwnd()) m_ruler.Invalidate(FALSE);
}

void CAdjustPage::TakeOrigin() {
    if (GetSafeHwnd()) UpdateData(TRUE);
    Param().printOriginX = m_originX;
}

void CAdjustPage::SaveToParam() {
    if (m_wizard) return;
    // A field that does not read stops the store before anything is written.
    if (!ExchangeData(TRUE)) return;
    tag_PRINT_PARAM &p = Param();
    zira::CalibrationCalls &calls = zira::Calls();
    calls.SetDefaultGray(m_gray);
    p.printOriginX = m_originX;
    const bool gray = m_gray != 0;
    // The cells go into the tables of the current gray mode at the selected speed.
    zira::calib::StoreCells(m_record, p, gray, SelectedSpeed(), true);
    std::memcpy(p.colourFactor, m_record.standardStep, sizeof p.colourFactor);
    // Entry 0 of the step factors goes to axisTail108 and colourFactor[0] is set to 1.0, which
    // undoes the load.
    p.axisTail108 = p.colourFactor[0];
    p.colourFactor[0] = 1.0f;
    INT32 *bidir = zira::calib::BidirTable(p, gray);
    INT32 *second = zira::calib::SecondTable(p, gray);
    for (int i = 0; i < 5; ++i) {
        // StoredCorrection uses the factor to turn each shown value back into its stored form.
        bidir[i] = zira::calib::StoredCorrection(m_factor, m_shown[i]);
        second[i] = zira::calib::StoredCorrection(m_factor, m_shown[5 + i]);
    }
    std::memcpy(p.channelValue, m_record.channelInUse, sizeof p.channelValue);
    calls.ApplyPrintParameter(0, 1);
    calls.SaveSysParam();
}

void CAdjustPage::ToggleGray() {
    if (m_wizard) return;
    // The old mode is read before the exchange updates m_gray from the check box.
    const bool old = m_gray != 0;
    if (!ExchangeData(TRUE)) return;
    const bool now = m_gray != 0;
    if (now == old) return;
    tag_PRINT_PARAM &p = Param();
    const int speed = SelectedSpeed();
    // The old mode's cells are stored before the new mode's are loaded. Only the first five
    // corrections go back, into the old mode's bidirectional table.
    zira::calib::StoreCells(m_record, p, old, speed, false);
    zira::calib::LoadCells(m_record, p, now, speed, false);
    INT32 *bidir = zira::calib::BidirTable(p, old);
    for (int i = 0; i < 5; ++i)
        bidir[i] = zira::calib::StoredCorrection(m_factor, m_shown[i]);
    LoadCorrections();
    UpdateData(FALSE);
    RefreshControls();
}

void CAdjustPage::ChangeSpeed() {
    if (m_wizard) return;
    const int speed = SelectedSpeed();
    // Choosing the same speed again does nothing. The grid is committed so its open edit belongs
    // to the old speed.
    if (speed == m_speed) return;
    m_grid.Commit();
    tag_PRINT_PARAM &p = Param();
    // The cells are stored under m_speed, the old index, and then loaded for the new one.
    zira::calib::StoreCells(m_record, p, m_gray != 0, m_speed, false);
    zira::calib::LoadCells(m_record, p, m_gray != 0, speed, false);
    m_speed = speed;
    m_speedSelection = speed;
    RefreshControls();
}

void CAdjustPage::RestoreOffsets() {
    if (m_wizard) return;
    zira::CalibrationCalls &calls = zira::Calls();
    if (calls.Ask(IDS_ASK_RESTORE) != IDYES) return;
    // The first Yes resets the second X and Y offsets to the first ones.
    std::memcpy(m_record.xOffset2, m_record.xOffset, sizeof m_record.xOffset2);
    std::memcpy(m_record.yOffset2, m_record.yOffset, sizeof m_record.yOffset2);
    // The second Yes also writes these offsets into the parameter tables: every speed, both normal
    // and gray, and both entries of each cell's channel.
    if (calls.Ask(IDS_ASK_RESTORE_ALL) == IDYES) {
        tag_PRINT_PARAM &p = Param();
        zira::calib::ForEachCell(p, [&](int g, int h, int c, int ch) {
            for (int speed = 0; speed < 3; ++speed)
                for (int v = 0; v < 2; ++v) {
                    p.channelXOffset[speed][ch][v] = m_record.xOffset2[g][h][c][v];
                    p.grayChannelXOffset[speed][ch][v] = m_record.xOffset2[g][h][c][v];
                }
        });
    }
    // The step factors return to 1.0 after the first Yes, whatever the second answer.
    for (float &step : m_record.standardStep)
        step = 1.0f;
    RefreshControls();
}

void CAdjustPage::CopySpeedTable(int to) {
    if (m_speed < 0 || m_speed > 2) return;
    zira::calib::CopySpeedTable(Param(), m_gray != 0, m_speed, to);
}

void CAdjustPage::OnDirectionChanged() {
    const int selection = m_directionCombo.GetCurSel();
    m_direction = selection;
    // With headOption set, selection 0 selects the component; otherwise selection 1 does.
    m_grid.SetComponent(Param().headOption ? selection == 0 : selection != 0);
}

LRESULT CAdjustPage::OnStepValueChanged(WPARAM, LPARAM) {
    tag_PRINT_PARAM &p = Param();
    // Only the step factors are converted here, as SaveToParam does; nothing is applied or saved.
    std::memcpy(p.colourFactor, m_record.standardStep, sizeof p.colourFactor);
    p.axisTail108 = p.colourFactor[0];
    p.colourFactor[0] = 1.0f;
    return 0;
}

void CAdjustPage::OnHScroll(UINT code, UINT position, CScrollBar *) {
    int next = m_hPosition;
    switch (code) {
    case SB_LINELEFT:
        next -= 1;
        break;
    case SB_LINERIGHT:
        next += 1;
        break;
    case SB_PAGELEFT:
        next -= 10;
        break;
    case SB_PAGERIGHT:
        next += 10;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        next = static_cast<int>(position);
        break;
    default:
        return;
    }
    // Positions from 0 to m_hRange - 1 are accepted; others leave the page as it is.
    if (next < 0 || next >= m_hRange) return;
    // Moving from 0 to 10 gives dx = -10, so every child shifts 10 pixels left.
    const int dx = m_hPosition - next;
    m_hPosition = next;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT *>(&r), 2);
        ::MoveWindow(child, r.left + dx, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
    SetScrollPos(m_hWnd, SB_HORZ, m_hPosition, TRUE);
}
