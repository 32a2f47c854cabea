/*
 * The print screen's status pane. It shows the current task's name, size, resolution, RIP and
 * options, the print progress and the origin fields, and passes operator choices on to print
 * control, the parameters and the device. CreatePanel picks the template by machine kind; Create
 * then runs OnInitDialog, which subclasses the controls, builds three image buttons, fills the
 * combo boxes and shows the origins. Running output arrives through ShowTask and then
 * UpdatePrintProgress. Every text goes through SetField, which redraws the whole panel only when a
 * text actually changes. Origins are held in the UI unit in m_originX and m_originY and converted
 * to millimetres when stored; m_writing tells the panel's own writes apart from operator edits.
 */
#include "app/workspace/WorkView.h"

#include "app/core/AppHelpers.h"
#include "app/core/AppStrings.h"
#include "app/core/DoublePrtDlg.h"
#include "app/core/DeviceOperations.h"
#include "app/core/ImageSourceLease.h"
#include "app/core/JobControl.h"
#include "app/core/MachineParameters.h"
#include "app/core/OperatorDesk.h"
#include "app/core/PrintControl.h"
#include "engine/print/KTX.h"
#include "app/res/MainRes.h"
#include "app/res/WorkspaceRes.h"
#include "app/workspace/SettingWords.h"
#include "imgsrc/ImgDataSrc.h"
#include "imgsrc/RipManager.h"
#include "platform/MessageBox.h"
#include "platform/ui/ctrl/mfc/ComboBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/dlgs/FileDialog.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

IMPLEMENT_DYNAMIC(CWorkView, CQZDialogEx)

BEGIN_MESSAGE_MAP(CWorkView, CQZDialogEx)
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The eight texts of the panel, in the order of its skinned text controls.
constexpr UINT kTextIds[8] = {IDC_WV_RATE, IDC_WV_IMAGE, IDC_WV_SIZE,    IDC_WV_PASSES,
                              IDC_WV_NAME, IDC_WV_STATE, IDC_WV_OPTIONS, IDC_WV_RIP};
// Status message number passed to ShowStatusMessage when the head-status print is refused.
constexpr UINT kStatusNozzleRefused = 385;

// Kinds 1 and 2 get the XY template and a Y origin field, and their origin-here button starts
// disabled.
bool HasYOrigin(int machineKind) {
    return machineKind == 1 || machineKind == 2;
}

// printf-style formatting into a CString returned by value.
template <typename... Args> CString Format(const char *format, Args... args) {
    CString text;
    text.Format(format, args...);
    return text;
}

// 3725 seconds gives 01:02:05. Hours are not wrapped, so 360000 seconds gives 100:00:00.
CString TimeText(UINT32 seconds) {
    return Format("%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

} // namespace

CWorkView::CWorkView(zira::MachineParameters &params, zira::DeviceOperations &device,
                     zira::PrintControl &print, zira::OperatorDesk &desk, zira::JobControl &jobs)
    : m_params(params), m_device(device), m_print(print), m_desk(desk), m_jobs(jobs) {
    // The preview reads its images through image source turn 1 of print control.
    m_preview.SetImageSource(&print.ImageSourceTurn(1));
    // A pane of the print screen: it neither moves nor closes.
    EnableMoveWnd(0);
    EnableClsBtn(0);
    EnableMinBtn(0);
    EnableSizeBtn(0);
}

CWorkView::~CWorkView() = default;

// Kinds 1 and 2 get the XY form of the panel; every other kind gets the plain form.
UINT CWorkView::TemplateFor(int machineKind) {
    return HasYOrigin(machineKind) ? IDD_WORK_VIEW_XY : IDD_WORK_VIEW;
}

// m_yShown is set before Create because Create runs OnInitDialog, which reads it.
BOOL CWorkView::CreatePanel(CWnd *parent) {
    const int kind = m_params.Param().machineKind;
    m_yShown = HasYOrigin(kind);
    m_preview.SetBkColor(RGB(255, 255, 255));
    if (!Create(TemplateFor(kind), parent)) return FALSE;
    m_remaining.SetDigits("00:00:00");
    return TRUE;
}

// The unit is clamped to 0..2 because it indexes the three captions.
BOOL CWorkView::OnInitDialog() {
    const tag_PRINT_PARAM &p = m_params.Param();
    static const char *captions[3] = {"mm", "Inch", "Mil"};
    m_unit = std::clamp(m_params.UiUnit(), 0, 2);
    m_originX = MmToUiUnit(p.printOriginX, m_unit);
    m_originY = MmToUiUnit(p.printOriginY, m_unit);
    SetUiUnitTxt(captions[m_unit]);
    // The panel's own controls are bound before the skin wraps the rest.
    m_progress.SubclassDlgItem(IDC_WV_PROGRESS, this);
    for (int i = 0; i < 8; ++i)
        m_texts[i].SubclassDlgItem(static_cast<int>(kTextIds[i]), this);
    m_remaining.SubclassDlgItem(IDC_WV_REMAINING, this);
    m_preview.SubclassDlgItem(IDC_WV_PREVIEW, this);
    CQZDialogEx::OnInitDialog();

    // The three buttons in one row on the place holder's top and bottom.
    CRect place(0, 0, 0, 0);
    if (CWnd *holder = GetDlgItem(IDC_WV_BUTTONS)) {
        holder->GetWindowRect(&place);
        ScreenToClient(&place);
        holder->ShowWindow(SW_HIDE);
    }
    // If the place holder is missing, place stays all zeros and the buttons are laid out from x =
    // 0.
    const int w = place.Width();
    // 16 pixels apart: w, w + 16 and w + 4 wide.
    const int second = place.right + 16, third = second + w + 16 + 16;
    const CRect rects[3] = {place, CRect(second, place.top, second + w + 16, place.bottom),
                            CRect(third, place.top, third + w + 4, place.bottom)};
    struct Face {
        UINT id, text;
        const char *fallback;
        UINT images[4];
    };
    static const Face faces[3] = {
        {IDC_WV_ADD_FILES,
         IDS_WV_ADD_FILES,
         "Add files",
         {IDB_ADD_FILES, IDB_ADD_FILES_HOVER, IDB_ADD_FILES, IDB_ADD_FILES_OFF}},
        {IDC_WV_ORIGIN_HERE,
         IDS_WV_ORIGIN_HERE,
         "Origin here",
         {IDB_ORIGIN_HERE, IDB_ORIGIN_HERE_HOVER, IDB_ORIGIN_HERE, IDB_ORIGIN_HERE_OFF}},
        {IDC_WV_NOZZLE_PRINT,
         IDS_WV_NOZZLE_STATUS,
         "Nozzle status",
         {IDB_NOZZLE_PRINT, IDB_NOZZLE_PRINT_HOVER, IDB_NOZZLE_PRINT, IDB_NOZZLE_PRINT_OFF}},
    };
    for (int i = 0; i < 3; ++i) {
        const Face &f = faces[i];
        m_buttons[i].Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rects[i], this, f.id);
        m_buttons[i].SetImage(f.images[0], f.images[1], f.images[2], f.images[3]);
        m_buttons[i].SetImgAlignMode(1);
        m_buttons[i].EnableHotRect(0);
        m_buttons[i].SetButtonText(zira::LoadAppString(f.text, f.fallback), GetFont(),
                                   CPoint(0, 36), DT_CENTER | DT_SINGLELINE);
    }
    // On XY machines "origin here" starts disabled.
    if (m_yShown) m_buttons[1].EnableWindow(FALSE);
    FillChoices();
    m_remaining.SetDigits("00:00:00");
    ShowOrigins();
    return TRUE;
}

// The speed list is filled only while it is empty, but the direction and origin-mode lists are
// rebuilt on every call. Selections come from the parameters, with 1-based levels and modes mapped
// to 0-based indexes.
void CWorkView::FillChoices() {
    const tag_PRINT_PARAM &p = m_params.Param();
    auto *speed = static_cast<CComboBox *>(GetDlgItem(IDC_WV_SPEED));
    if (speed) {
        if (speed->GetCount() == 0)
            for (const CString &text : zira::SpeedLevelWords())
                speed->AddString(text);
        speed->SetCurSel(p.xSpeedLevel - 1);
    }
    if (auto *direction = static_cast<CComboBox *>(GetDlgItem(IDC_WV_DIRECTION))) {
        direction->ResetContent();
        for (const CString &text : zira::DirectionWords())
            direction->AddString(text);
        int selection = 0;
        // Pass mode 0 always selects index 0. Otherwise headOption decides: with passModeValue
        // nonzero, a positive headOption gives 1 and any other gives 2; with passModeValue 0, a
        // nonzero headOption gives 2 and zero gives 1.
        if (p.passMode != 0) {
            if (p.passModeValue != 0)
                selection = p.headOption > 0 ? 1 : 2;
            else
                selection = p.headOption != 0 ? 2 : 1;
        }
        direction->SetCurSel(selection);
    }
    if (auto *mode = static_cast<CComboBox *>(GetDlgItem(IDC_WV_ORIGIN_MODE))) {
        mode->ResetContent();
        std::vector<CString> words = zira::OriginModeWords();
        // With a nonzero headOption the first two words trade places, but the selected index is
        // still originMode - 1.
        if (p.headOption != 0) std::swap(words[0], words[1]);
        for (const CString &text : words)
            mode->AddString(text);
        mode->SetCurSel(p.originMode - 1);
    }
}

// Reads at most 255 characters of the control's text.
CString CWorkView::FieldText(UINT id) const {
    char text[256] = {};
    GetDlgItemText(static_cast<int>(id), text, sizeof text);
    return CString(text);
}

// Does nothing for a missing control or an unchanged text, so repeated progress reports with the
// same figures cause no redraw.
void CWorkView::SetField(UINT id, const CString &text) {
    CWnd *item = GetDlgItem(static_cast<int>(id));
    if (!item) return;
    CString old;
    item->GetWindowText(old);
    if (old == text) return;
    SetDlgItemText(static_cast<int>(id), text);
    // The texts are drawn over the panel's picture, which is drawn whole: the panel is drawn
    // again with every control on it, so that no old text stays under the new one.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// Always returns 1, also when the task or the window is missing.
int CWorkView::ShowTaskInfo(const tag_PRINT_TASKITEM *task) {
    if (!task || !m_hWnd) return 1;
    const tag_PRINT_TASKITEM &t = *task;
    m_preview.ShowTaskPreview(task);
    // strnlen keeps the copy inside the name array even when it has no terminating zero.
    SetField(IDC_WV_NAME,
             CString(std::string(t.taskName, strnlen(t.taskName, sizeof t.taskName)).c_str()));
    // Size is crop size × copies plus one gap between each pair of copies. Crop 0 to 100, 3 copies
    // and gap 5 give 300 + 2 × 5 = 310 mm. A fractional 2.5 copies rounds up to 3 copies and 2
    // gaps.
    const float width = (t.cropRight - t.cropLeft) * t.copiesAcross +
                        (std::trunc(t.copiesAcross + 0.99f) - 1) * t.copyGapX;
    const float height = (t.cropBottom - t.cropTop) * t.copiesAlong +
                         (std::trunc(t.copiesAlong + 0.9999f) - 1) * t.copyGapY;
    SetField(IDC_WV_SIZE, Format("%0.2fmm X %0.2fmm", width, height));
    // The task keeps the first words of its image's header: signature, resolutions, lines,
    // width, planes, bits per pixel.
    const tag_RIPCALL_REQUEST &facts = t.imageInfo;
    const INT32 bpp = INT32(facts.bitsPerPixel);
    // 1 bit per pixel shows 2 levels, 2 or 3 bits show 4, and anything more shows 8.
    const int levels = bpp <= 1 ? 2 : bpp <= 3 ? 4 : 8;
    SetField(IDC_WV_IMAGE, Format("X:%d Y:%d C:%d G:%dL", INT32(facts.xDpi), INT32(facts.yDpi),
                                  INT32(facts.rowsPerLine), levels));
    // When no manager or no RIP item matches the signature, the previous RIP text stays.
    if (CRipManager *rips = CImgDataSrc::GetRipMan())
        if (const tag_RIPITEM *rip = rips->GetRipItemBySignature(facts.signature))
            SetField(IDC_WV_RIP,
                     CString(std::string(rip->name, strnlen(rip->name, sizeof rip->name)).c_str()));
    CString options;
    if (t.procFlags & 2) options += zira::LoadAppString(IDS_TASK_CROPPED, "Cropped") + " ";
    if (t.procFlags & 1) options += zira::LoadAppString(IDS_TASK_COPIES, "Copies") + " ";
    if (t.printedArea != 0) options += zira::LoadAppString(IDS_TASK_RESUMED, "Resumed") + " ";
    options += Format("%uPASS", t.passCount);
    SetField(IDC_WV_OPTIONS, options);
    // Clears the IDC_WV_EMPTY field on every call.
    SetField(IDC_WV_EMPTY, "");
    return 1;
}

void CWorkView::ShowTask(const tag_PRINT_TASKITEM *task) {
    if (!task || !m_hWnd) return;
    ShowTaskInfo(task);
    const tag_PRINT_TASKITEM &t = *task;
    // This name replaces the task name that ShowTaskInfo just wrote.
    std::string name(t.layers[0].path, strnlen(t.layers[0].path, sizeof t.layers[0].path));
    if (t.layers[0].sourceKind == 1) {
        // For source kind 1 only the part after the last '/' is kept; a backslash is not treated
        // as a separator.
        const size_t slash = name.find_last_of('/');
        if (slash != std::string::npos) name.erase(0, slash + 1);
    }
    if (name.empty()) name = "RIP CALL";
    SetField(IDC_WV_NAME, name.c_str());
    m_totalPasses = static_cast<int>(t.passTotal);
    SetField(IDC_WV_STATE, zira::LoadAppString(IDS_TASK_PRINTING, "Printing"));
    SetField(IDC_WV_PASSES, Format("0/%d (0%%)", m_totalPasses));
    SetField(IDC_WV_RATE, "0sq.m/h");
    // The range is capped at 0x7FFF so it fits the control's short range.
    m_progress.SetRange(0, static_cast<short>(std::min(m_totalPasses, 0x7FFF)));
    m_progress.SetStep(1);
    m_progress.SetPos(0);
    m_preview.DrawProgressLine(0);
    // "Origin here" and the nozzle print stay disabled while printing; IdleButtons enables them
    // again.
    m_buttons[1].EnableWindow(FALSE);
    m_buttons[2].EnableWindow(FALSE);
}

void CWorkView::IdleButtons() {
    // "Origin here" is enabled only on kind 0 machines, so every other kind keeps it disabled.
    m_buttons[1].EnableWindow(m_params.Param().machineKind == 0);
    m_buttons[2].EnableWindow(TRUE);
}

// Bit 2 of what carries progress and bit 1 carries state; when both are set, progress is drawn
// first. pass counts from 0.
void CWorkView::UpdatePrintProgress(int state, int pass, FLOAT rate, FLOAT length, UINT32 seconds,
                                    int what) {
    if (!m_hWnd) return;
    if (what & 2) {
        // A job without a pass count shows no progress rather than dividing by it.
        float p = m_totalPasses > 0 ? float(pass + 1) / float(m_totalPasses) : 0.0f;
        p = std::min(p, 1.0f);
        m_preview.DrawProgressLine(p);
        m_progress.SetPos(pass + 1);
        SetField(IDC_WV_PASSES,
                 Format("%d/%d (%d%%)", pass + 1, m_totalPasses, static_cast<int>(p * 100)));
        SetField(IDC_WV_RATE, Format("%0.2fsq.m/h %0.2fmeter", rate, length));
        // Remaining time is elapsed × (1 - p) / p: 10 of 40 passes after 600 s gives p = 0.25 and
        // 1800 s, shown as 00:30:00.
        const UINT32 left = p > 0 ? static_cast<UINT32>((1 - p) * float(seconds) / p) : 0;
        m_remaining.SetDigits(TimeText(left));
    }
    if (what & 1) {
        switch (state) {
        case 0:
            m_progress.SetPos(0);
            SetField(IDC_WV_PASSES, "");
            SetField(IDC_WV_STATE, zira::LoadAppString(IDS_TASK_STOPPED, "Idle"));
            m_preview.DrawProgressLine(-1);
            m_remaining.SetDigits("00:00:00");
            IdleButtons();
            break;
        case 1:
            SetField(IDC_WV_STATE, zira::LoadAppString(IDS_TASK_PRINTING, "Printing"));
            break;
        case 2:
            SetField(IDC_WV_STATE, zira::LoadAppString(IDS_TASK_PAUSED, "Paused"));
            break;
        // Unlike state 0, a stop leaves the progress bar and the pass text where they were.
        case 3:
            m_preview.DrawProgressLine(-1);
            SetField(IDC_WV_STATE, zira::LoadAppString(IDS_TASK_ABORTED, "Stopped"));
            IdleButtons();
            break;
        case 4:
            // The end of a job that ran to its end, told after the idle state it leaves: the
            // idle caption alone would read as a stop.
            SetField(IDC_WV_STATE, zira::LoadAppString(IDS_TASK_FINISHED, "Finished"));
            break;
        default:
            break;
        }
    }
}

// m_writing covers the writes because setting an edit's text sends EN_CHANGE to OnCommand straight
// away.
void CWorkView::ShowOrigins() {
    if (!m_hWnd) return;
    // The panel's own writes are no operator's entries: they store nothing.
    m_writing = true;
    SetField(IDC_WV_ORIGIN_X, Format("%0.2f", m_originX));
    if (m_yShown) SetField(IDC_WV_ORIGIN_Y, Format("%0.2f", m_originY));
    m_writing = false;
}

// Converts for display only; nothing is written to the parameters.
void CWorkView::SetPrtOrigin(FLOAT xMm, FLOAT yMm) {
    if (!m_hWnd) return;
    m_originX = MmToUiUnit(xMm, m_unit);
    m_originY = MmToUiUnit(yMm, m_unit);
    ShowOrigins();
}

// The origins are recalculated from the stored millimetres, not from the shown values, so rounding
// does not add up across unit changes.
void CWorkView::SetUiUnit(int unit, const char *caption) {
    SetUiUnitTxt(caption);
    m_unit = std::clamp(unit, 0, 2);
    const tag_PRINT_PARAM &p = m_params.Param();
    m_originX = MmToUiUnit(p.printOriginX, m_unit);
    m_originY = MmToUiUnit(p.printOriginY, m_unit);
    ShowOrigins();
}

void CWorkView::SelectSpeedLevel(int level) {
    if (level < 1) return;
    if (auto *speed = static_cast<CComboBox *>(GetDlgItem(IDC_WV_SPEED)))
        speed->SetCurSel(level - 1);
}

// The X origin is written to both the stored and the live print parameters and refreshes the
// desk's origin display. The Y origin goes only to the stored parameters.
void CWorkView::ReadOrigin(UINT id) {
    FLOAT &shown = id == IDC_WV_ORIGIN_X ? m_originX : m_originY;
    const CString text = FieldText(id);
    char *end = nullptr;
    // strtod takes the longest readable number at the start, so "12.5abc" reads as 12.5.
    const double value = std::strtod(text.GetString(), &end);
    // An unreadable entry puts the previous value back, which is then stored as entered.
    if (end == text.GetString() || !std::isfinite(value))
        ShowOrigins();
    else
        shown = static_cast<FLOAT>(value);
    const FLOAT mm = UiUnitToMm(shown, m_unit);
    if (id == IDC_WV_ORIGIN_X) {
        m_params.Param().printOriginX = mm;
        if (tag_PRINT_PARAM *live = m_device.PrintManager().GetCurrentParameter())
            live->printOriginX = mm;
        m_desk.RefreshOriginDisplay(2);
    } else {
        m_params.Param().printOriginY = mm;
    }
}

// Each control handled here returns TRUE whatever its notification code, so only the listed codes
// cause any action.
BOOL CWorkView::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case IDC_WV_ADD_FILES:
        if (code == BN_CLICKED) AddFiles();
        return TRUE;
    case IDC_WV_SHIFT:
        if (code == BN_CLICKED) ShowShiftDialog();
        return TRUE;
    case IDC_WV_ORIGIN_HERE:
        if (code == BN_CLICKED) TakeOriginHere();
        return TRUE;
    case IDC_WV_NOZZLE_PRINT:
        if (code == BN_CLICKED) PrintNozzleStatus();
        return TRUE;
    case IDC_WV_SPEED:
        if (code == CBN_SELCHANGE) {
            auto *speed = static_cast<CComboBox *>(GetDlgItem(IDC_WV_SPEED));
            // When print control refuses the new speed, the selection returns to the stored level.
            if (!m_print.SetPrintSpeed(speed->GetCurSel() + 1))
                speed->SetCurSel(m_params.Param().xSpeedLevel - 1);
        }
        return TRUE;
    case IDC_WV_ORIGIN_MODE:
        // The mode is stored as selection + 1, even when FillChoices has swapped the first two
        // words.
        if (code == CBN_SELCHANGE)
            m_params.Param().originMode =
                static_cast<CComboBox *>(GetDlgItem(IDC_WV_ORIGIN_MODE))->GetCurSel() + 1;
        return TRUE;
    case IDC_WV_DIRECTION:
        if (code == CBN_SELCHANGE)
            m_print.SetUniDirection(
                static_cast<CComboBox *>(GetDlgItem(IDC_WV_DIRECTION))->GetCurSel());
        return TRUE;
    case IDC_WV_ORIGIN_X:
    case IDC_WV_ORIGIN_Y:
        // Edits made by ShowOrigins, and Y edits on a panel without a Y field, are ignored.
        if (code == EN_CHANGE && !m_writing && (id == IDC_WV_ORIGIN_X || m_yShown)) ReadOrigin(id);
        return TRUE;
    default:
        return CQZDialogEx::OnCommand(wParam, lParam);
    }
}

void CWorkView::AddFiles() {
    // The filter is rebuilt before each dialog opens.
    m_jobs.BuildFileFilter();
    CFileDialog dialog(TRUE, "*.pr*", nullptr,
                       OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT,
                       m_jobs.FileFilter().GetString(), this);
    if (dialog.DoModal() != IDOK) return;
    POSITION at = dialog.GetStartPosition();
    // Every selected path is queued in the order the dialog returns it.
    while (at) {
        const CString path = dialog.GetNextPathName(at);
        m_jobs.AddFileToQueue(path, nullptr, FALSE, FALSE);
    }
}

// Created once as a modeless window and then only shown again. A failed Create drops the object,
// so the next click tries again.
void CWorkView::ShowShiftDialog() {
    if (!m_shift) {
        m_shift = std::make_unique<CDoublePrtDlg>(m_params, m_device, m_print, this);
        if (!m_shift->Create(IDD_DOUBLE_PRT, this)) {
            m_shift.reset();
            return;
        }
        m_shift->CenterWindow();
    }
    m_shift->ShowWindow(SW_SHOW);
}

void CWorkView::TakeOriginHere() {
    // The carriage and the media must stand still: no task, no other device action meanwhile.
    zira::DeviceActionGuard guard = m_device.GuardDeviceAction();
    if (!guard) return;
    tag_PRINT_PARAM &p = m_params.Param();
    CKTX &engine = m_device.PrintManager();
    // The sum is formed in 64 bits and then narrowed to INT32 for the conversion.
    const INT64 dots =
        INT64{p.mediaEdgeDistance} + p.carriageWindowHigh - INT64{engine.GetCarriagePosition()};
    const FLOAT x = ktx::DotsToMmTenths(static_cast<INT32>(dots), p.xDpi);
    // Origin mode 2 matches combo index 1, which is selected at the end.
    p.originMode = 2;
    p.printOriginX = x;
    m_originX = MmToUiUnit(x, m_unit);
    if (m_yShown) {
        const FLOAT y = ktx::DotsToMmTenths(engine.GetCurYPosition() / 48, p.yDpi);
        p.printOriginY = y;
        m_originY = MmToUiUnit(y, m_unit);
    }
    // The guard is released before the panel's texts are redrawn.
    guard.Release();
    ShowOrigins();
    if (auto *mode = static_cast<CComboBox *>(GetDlgItem(IDC_WV_ORIGIN_MODE))) mode->SetCurSel(1);
}

// The two-row choice depends on the head type: heads with grayFromFireWave use 1 when they have at
// least two grey levels, and other heads use DefaultGray. Speed and direction come from the combo
// boxes, not the parameters, and default to 1 and 0 when a combo is missing.
void CWorkView::PrintNozzleStatus() {
    const tag_PRINT_PARAM &p = m_params.Param();
    const int twoRows = heads::Of(p.headType).grayFromFireWave ? (p.grayLevelCount >= 2 ? 1 : 0)
                                                               : m_params.DefaultGray();
    auto *speed = static_cast<CComboBox *>(GetDlgItem(IDC_WV_SPEED));
    auto *direction = static_cast<CComboBox *>(GetDlgItem(IDC_WV_DIRECTION));
    const int level = speed ? speed->GetCurSel() + 1 : 1;
    const int dir = direction ? direction->GetCurSel() : 0;
    if (!m_print.PrintHeadStatus(twoRows, level, dir))
        m_desk.ShowStatusMessage(0, kStatusNozzleRefused);
}

// Reports the background as erased without painting it.
BOOL CWorkView::OnEraseBkgnd(CDC *) {
    return TRUE;
}

// Returns early when the preview is not yet subclassed. Otherwise the preview stretches to 20
// pixels short of the right edge and stays at least 1 pixel wide, keeping its other edges.
void CWorkView::OnSize(UINT type, int cx, int cy) {
    CQZDialogEx::OnSize(type, cx, cy);
    if (!m_preview.m_hWnd) return;
    CRect r;
    m_preview.GetWindowRect(&r);
    ScreenToClient(&r);
    r.right = std::max(r.left + 1, static_cast<LONG>(cx - 20));
    m_preview.MoveWindow(&r);
}

// The shift dialog is destroyed before the panel it belongs to.
void CWorkView::OnDestroy() {
    if (m_shift) {
        if (m_shift->GetSafeHwnd()) m_shift->DestroyWindow();
        m_shift.reset();
    }
    CQZDialogEx::OnDestroy();
}
