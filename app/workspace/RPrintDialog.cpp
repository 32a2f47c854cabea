/*
 * The print dialog: it edits one print task, made from a raster file or taken from the queue, and
 * writes the operator's choices back into it on OK. InitFromFile, InitFromTask or InitFromNewTask
 * runs before the dialog opens; it sets the task, whether the dialog owns it and whether it is
 * new, and loads its fields into members. OnInitDialog fills the layout, mode and speed lists and
 * fits the controls to the machine kind; OnCommand routes control changes. OnOK checks the print
 * area and the mode before any write, then writes the task and records the last-used values shared
 * with the task builders.
 */
#include "app/workspace/RPrintDialog.h"

#include "app/core/AppHelpers.h"
#include "app/core/AppStrings.h"
#include "app/core/ErrorCodes.h"
#include "app/core/MainViews.h"
#include "app/core/MsgBoxDlg.h"
#include "app/core/PrtModeMan.h"
#include "app/core/PrtModeWords.h"
#include "app/core/ImageSourceLease.h"
#include "app/core/JobControl.h"
#include "app/core/MachineParameters.h"
#include "app/core/OperatorDesk.h"
#include "app/core/PrintControl.h"
#include "app/core/PrtLayOutlMan.h"
#include "imgsrc/ImgDataSrc.h"
#include "imgsrc/RipManager.h"
#include "platform/ui/res/ImageResources.h"
#include "app/res/WorkspaceRes.h"
#include "app/workspace/LayoutSetDlg.h"
#include "app/workspace/PrtSizeSetDlg.h"
#include "app/workspace/SettingWords.h"
#include "app/workspace/WBGProcDlg.h"
#include "platform/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/dlgs/FileDialog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_DYNAMIC(CRPrintDialog, CXPDialogEx)

namespace {
// The three speed-level bits of taskFlags, bits 17 to 19, which LoadFromTask reads and
// WriteMachineOptions replaces.
constexpr UINT32 kSpeedBits = 7u << 17;
// The white source of a task, and of a print mode, that asks for the white layer made from the
// raster.
constexpr int kMadeWhiteSource = 4;
constexpr INT32 kModeMadeWhiteSource = 3;
} // namespace

CRPrintDialog::CRPrintDialog(zira::MachineParameters &params, zira::PrintControl &print,
                             zira::OperatorDesk &desk, zira::JobControl &jobs, CWnd *parent)
    : CXPDialogEx(IDD_PRINT_DIALOG, parent), m_params(params), m_print(print), m_desk(desk),
      m_jobs(jobs) {}

CRPrintDialog::~CRPrintDialog() {
    // Only an owned task is deleted; a task borrowed from the queue stays with its owner.
    if (m_owned) delete m_task;
    if (m_captionIcon) ::DestroyIcon(m_captionIcon);
}

const tag_PRINT_PARAM &CRPrintDialog::Param() const {
    // The parameters given to InitFromFile, or the machine's own when there are none.
    return m_param ? *m_param : m_params.Param();
}

int CRPrintDialog::MachineKind() const {
    return Param().machineKind;
}

zira::TaskPtr CRPrintDialog::ReleaseTask() {
    // Hands over an owned task and clears it from the dialog, so the destructor no longer deletes
    // it; a borrowed or missing task gives null.
    if (!m_owned || !m_task) return nullptr;
    m_owned = false;
    zira::TaskPtr task(m_task);
    m_task = nullptr;
    return task;
}

int CRPrintDialog::InitFromFile(const char *path, const char *second,
                                const tag_PRINT_PARAM *param) {
    m_param = param;
    zira::TaskPtr task;
    m_refusal = zira::NewTaskFromFile(RasterServices(), path, second, Param(), task);
    // A refusal is kept in m_refusal and leaves any previous task in place.
    if (m_refusal != zira::RasterRefusal::None) return 0;
    zira::RasterFacts facts;
    // The raster is read again only for the RIP name.
    zira::ReadRasterFacts(m_print, path, facts);
    m_ripName = facts.ripName;
    // A task owned before is deleted before the new one is taken.
    if (m_owned) delete m_task;
    m_task = task.release();
    m_owned = true;
    m_new = true;
    m_taskId = m_task->taskId;
    const zira::LastUsedValues &last = zira::LastUsed();
    // White and varnish source start from the last accepted values, not from the task's fields.
    m_whiteSource = static_cast<int>(last.whiteSource);
    m_varnishSource = static_cast<int>(last.varnishSource);
    LoadFromTask();
    // Crop and copies start off for a new task, whatever LoadFromTask read.
    m_crop = m_copiesOn = 0;
    return 1;
}

int CRPrintDialog::InitFromTask(tag_PRINT_TASKITEM *task) {
    if (!task) return 0;
    const tag_RIPCALL_REQUEST &info = task->imageInfo;
    // A task without a resolution is refused before it replaces the current task.
    if (INT32(info.xDpi) <= 0 || INT32(info.yDpi) <= 0) {
        m_refusal = zira::RasterRefusal::NoResolution;
        return 0;
    }
    if (m_owned) delete m_task;
    m_task = task;
    // A queue task is borrowed: the dialog never deletes it.
    m_owned = false;
    m_new = false;
    m_taskId = task->taskId;
    m_whiteSource = static_cast<int>(task->whiteSource);
    m_varnishSource = task->varnishSource;
    LoadFromTask();
    CRipManager *rips = CImgDataSrc::GetRipMan();
    const tag_RIPITEM *rip = rips ? rips->GetRipItemBySignature(info.signature) : nullptr;
    if (rip) m_ripName.assign(rip->name, strnlen(rip->name, sizeof rip->name));
    // Returns 0 when no RIP has the task's signature, though the task is already taken and loaded.
    return rip ? 1 : 0;
}

int CRPrintDialog::InitFromNewTask(tag_PRINT_TASKITEM *task) {
    const int result = InitFromTask(task);
    // As InitFromTask, but marked new whenever a task is held, even when InitFromTask returned 0;
    // FillModes then chooses a default mode.
    m_new = m_task != nullptr;
    return result;
}

void CRPrintDialog::LoadFromTask() {
    const tag_PRINT_TASKITEM &t = *m_task;
    const tag_RIPCALL_REQUEST &info = t.imageInfo;
    // The display unit is read first, since every FromMm below converts with it.
    m_unit = m_params.UiUnit();
    m_imageW = DotsToMmTenths(info.width, info.xDpi);
    m_imageH = DotsToMmTenths(info.lines, info.yDpi);
    // The image's Y dpi over the machine's; 0 when the machine has none, which OnInitDialog
    // refuses.
    m_yRatio = Param().yDpi > 0 ? static_cast<FLOAT>(info.yDpi) / Param().yDpi : 0;
    m_name = CString(std::string(t.taskName, strnlen(t.taskName, sizeof t.taskName)).c_str());
    m_jobCopies = t.copies;
    m_reverse = static_cast<int>(t.reverseStart);
    m_label = static_cast<int>(t.labelOn);
    m_mirror = static_cast<int>(t.mirror);
    m_bottomUp = static_cast<int>(t.bottomUp);
    m_noWhite = static_cast<int>(t.noWhite);
    m_mediaCheck = static_cast<int>(t.mediaCheckArg);
    m_dirPerCopy = (t.taskFlags & ktx::kTaskToggleDirection) ? 1 : 0;
    m_originX = FromMm(t.originX);
    m_originY = FromMm(t.originY);
    // procFlags bit 2 is the crop and bit 1 the copies, the same bits WritePlacement sets.
    m_crop = (t.procFlags & 2) ? 1 : 0;
    m_copiesOn = (t.procFlags & 1) ? 1 : 0;
    m_speedOverride = (t.taskFlags & ktx::kTaskSpeedGiven) ? 1 : 0;
    // The level is read even with the override bit off; UpdateSpeedLevels uses it only with the
    // override.
    m_speedLevel = static_cast<int>((t.taskFlags >> 17) & 7u);
    // The crop comes back as offsets from the right and top edges, then into the display unit.
    const zira::CropFields crop = zira::ReadCrop(t, m_imageW);
    m_cropW = FromMm(crop.width);
    m_cropH = FromMm(crop.height);
    m_offAcross = FromMm(crop.offsetAcross);
    m_offAlong = FromMm(crop.offsetAlong);
    m_copiesAcross = t.copiesAcross;
    m_copiesAlong = t.copiesAlong;
    m_gapX = FromMm(t.copyGapX);
    m_gapY = FromMm(t.copyGapY);
}

FLOAT CRPrintDialog::ToMm(float value) const {
    return UiUnitToMm(value, m_unit);
}

float CRPrintDialog::FromMm(FLOAT mm) const {
    return MmToUiUnit(mm, m_unit);
}

int CRPrintDialog::Combo(int id, UINT message, WPARAM w, LPARAM l) const {
    CWnd *combo = GetDlgItem(id);
    // A missing control gives -1, which the selection readers treat as no selection.
    return combo ? static_cast<int>(combo->SendMessage(message, w, l)) : -1;
}

LRESULT CRPrintDialog::ItemData(int id, int index) const {
    CWnd *combo = GetDlgItem(id);
    // A missing control gives 0, a null pointer to the callers that cast it.
    return combo ? combo->SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)) : 0;
}

void CRPrintDialog::Enable(int id, bool enable) {
    // A missing control is skipped.
    if (CWnd *item = GetDlgItem(id)) item->EnableWindow(enable ? TRUE : FALSE);
}

void CRPrintDialog::Show(int id, bool show) {
    if (CWnd *item = GetDlgItem(id)) item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CRPrintDialog::DoDataExchange(CDataExchange *dx) {
    CXPDialogEx::DoDataExchange(dx);
    DDX_Text(dx, IDC_PD_NAME, m_name);
    DDX_Check(dx, IDC_PD_CROP, m_crop);
    DDX_Text(dx, IDC_PD_OFF_ACROSS, m_offAcross);
    DDX_Text(dx, IDC_PD_OFF_ALONG, m_offAlong);
    DDX_Text(dx, IDC_PD_CROP_W, m_cropW);
    DDX_Text(dx, IDC_PD_CROP_H, m_cropH);
    DDX_Check(dx, IDC_PD_COPIES_ON, m_copiesOn);
    DDX_Text(dx, IDC_PD_COPIES_ACROSS, m_copiesAcross);
    DDX_Text(dx, IDC_PD_COPIES_ALONG, m_copiesAlong);
    DDX_Text(dx, IDC_PD_GAP_X, m_gapX);
    DDX_Text(dx, IDC_PD_GAP_Y, m_gapY);
    DDX_Check(dx, IDC_PD_SPEED_OVERRIDE, m_speedOverride);
    DDX_Text(dx, IDC_PD_JOB_COPIES, m_jobCopies);
    DDX_Check(dx, IDC_PD_REVERSE, m_reverse);
    DDX_Check(dx, IDC_PD_DIR_PER_COPY, m_dirPerCopy);
    DDX_Check(dx, IDC_PD_MEDIA_DETECT, m_mediaDetect);
    DDX_Check(dx, IDC_PD_OPTION_1117, m_option1117);
    DDX_Text(dx, IDC_PD_ORIGIN_X, m_originX);
    DDX_Text(dx, IDC_PD_ORIGIN_Y, m_originY);
    DDX_Check(dx, IDC_PD_LABEL, m_label);
    DDX_Check(dx, IDC_PD_MIRROR, m_mirror);
    DDX_Check(dx, IDC_PD_BOTTOM_UP, m_bottomUp);
    DDX_Check(dx, IDC_PD_NO_WHITE, m_noWhite);
    DDX_Check(dx, IDC_PD_MEDIA_CHECK, m_mediaCheck);
    // The combo indexes of white and varnish are the source numbers themselves, in the order the
    // word lists are added.
    DDX_CBIndex(dx, IDC_PD_WHITE, m_whiteSource);
    DDX_CBIndex(dx, IDC_PD_VARNISH, m_varnishSource);
}

BOOL CRPrintDialog::OnInitDialog() {
    // The icon is loaded once and freed in the destructor.
    if (!m_captionIcon) m_captionIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDI_PRINT_DIALOG));
    SetIconText(m_captionIcon, zira::LoadAppString(IDS_PD_TITLE, "Print"), 0xFFFFFF);
    CXPDialogEx::OnInitDialog();
    // With no task the dialog closes at once as cancelled.
    if (!m_task) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    const tag_PRINT_PARAM &p = Param();
    if (!(p.yDpi > 0)) {
        // Every pass count divides by the machine's Y resolution.
        m_desk.ShowStatusMessage(0, zira::kErrRasterNotTaken,
                                 zira::LoadAppString(IDS_NO_Y_RESOLUTION, "Y resolution 0"));
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // The lists are filled before UpdateData(FALSE) below sets their indexes.
    for (const CString &item : zira::WhiteSourceWords())
        Combo(IDC_PD_WHITE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.GetString()));
    for (const CString &item : zira::VarnishSourceWords())
        Combo(IDC_PD_VARNISH, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.GetString()));
    // Media detection and option 1117 are the operator's last choice, for an edited task too.
    const zira::LastUsedValues &last = zira::LastUsed();
    m_mediaDetect = static_cast<int>(last.mediaDetection);
    m_option1117 = static_cast<int>(last.option1117);
    const int kind = MachineKind();
    // Reverse start and direction per copy start cleared on every kind but 1; kind 2 still offers
    // the reverse box.
    if (kind != 1) m_reverse = m_dirPerCopy = 0;
    if (kind == 1) {
        Show(IDC_PD_DIR_PER_COPY, true);
        Show(IDC_PD_MEDIA_DETECT, false);
        Show(IDC_PD_OPTION_1117, false);
    } else if (kind == 2) {
        Show(IDC_PD_MEDIA_DETECT, true);
        Show(IDC_PD_OPTION_1117, true);
        Enable(IDC_PD_REVERSE, true);
        Show(IDC_PD_DIR_PER_COPY, false);
    } else {
        Show(IDC_PD_DIR_PER_COPY, false);
        Show(IDC_PD_REVERSE, false);
        Show(IDC_PD_MEDIA_DETECT, false);
        Show(IDC_PD_OPTION_1117, true);
        SetDlgItemText(IDC_PD_MACHINE_TEXT, zira::LoadAppString(IDS_PD_NO_MEDIA_OPTIONS,
                                                                "Machine without media options"));
    }
    // Media detection on clears option 1117.
    if (m_mediaDetect) m_option1117 = 0;
    // The Y origin is editable only on kind 2 with media detection on; option 1117 only when that
    // is not the case.
    Enable(IDC_PD_ORIGIN_Y, kind == 2 && m_mediaDetect);
    Enable(IDC_PD_OPTION_1117, !(kind == 2 && m_mediaDetect));
    // A machine with no spot groups gets no white, varnish or layout choice; the sources are
    // zeroed before FillLayouts, which then preselects no task layout.
    m_whiteCapable = p.spotGroupCount != 0;
    if (!m_whiteCapable) {
        m_whiteSource = m_varnishSource = 0;
        Enable(IDC_PD_LAYOUT, false);
        Enable(IDC_PD_WHITE, false);
        Enable(IDC_PD_VARNISH, false);
    }
    // The mode list comes before the speed levels, because UpdateSpeedLevels reads the selected
    // mode.
    FillLayouts(true);
    FillModes();
    FillSpeeds();
    UpdateSpeedLevels();
    // OK reads Add when the dialog does not start printing or the jobs run in cycle mode.
    if (m_start == false || m_jobs.CycleMode())
        SetDlgItemText(IDOK, zira::LoadAppString(IDS_PD_ADD, "Add"));
    // A task already in a queue state cannot be accepted.
    if (m_task->queueState != 0) Enable(IDOK, false);
    // Crop and copies exist only for a raster file layer.
    if (m_task->layers[0].sourceKind != 1) {
        m_crop = m_copiesOn = 0;
        Enable(IDC_PD_CROP, false);
        Enable(IDC_PD_COPIES_ON, false);
    }
    // The white-layer button is offered only when a made white layer is asked for (below, and on
    // a change of white source or print mode); the ink estimate is made from a raster file.
    Enable(IDC_PD_WHITE_LAYER, false);
    Enable(IDC_PD_INK_ESTIMATE,
           m_task->layers[0].sourceKind == 1 && zira::Views().InkEstimateAvailable());
    const tag_RIPCALL_REQUEST &info = m_task->imageInfo;
    const INT32 bpp = INT32(info.bitsPerPixel);
    // Levels from bits per pixel: 1 bit gives 2, 2 or 3 bits give 4, more give 8.
    const int levels = bpp <= 1 ? 2 : bpp <= 3 ? 4 : 8;
    CString text;
    text.Format(zira::LoadAppString(IDS_PD_INFO, "Size: %d x %d mm\r\nResolution: %d x %d dpi\r\n"
                                                 "Colours: %d, levels: %d\r\nType: %s")
                    .GetString(),
                DotsToMm(info.width, info.xDpi), DotsToMm(info.lines, info.yDpi), info.xDpi,
                info.yDpi, info.rowsPerLine, levels, m_ripName.c_str());
    SetDlgItemText(IDC_PD_INFO, text);
    ShowLayerPaths();
    // Members into controls before EnablePlacement, which reads the check boxes.
    UpdateData(FALSE);
    EnablePlacement();
    ShowPreview();
    CenterWindow();
    if (m_whiteSource == kMadeWhiteSource) {
        // The white-layer dialog stands over the print dialog, not in place of it.
        ShowWindow(SW_SHOW);
        OfferWhiteLayer();
    }
    return TRUE;
}

void CRPrintDialog::ShowPreview() {
    // The preview and its drag-to-crop are wired only when the control subclasses; otherwise there
    // is no preview.
    if (!m_preview.SubclassDlgItem(IDC_PD_PREVIEW, this)) return;
    m_preview.SetBkColor(RGB(255, 255, 255));
    m_preview.SetImageSource(&m_print.ImageSourceTurn(1));
    // A rectangle dragged over the picture becomes the crop.
    m_preview.SetSelectionListener([this](const CRect &dragged) {
        const CRect &drawn = m_preview.GetPictureRect();
        OnPreviewSelect({drawn.left, drawn.top, drawn.right, drawn.bottom},
                        {dragged.left, dragged.top, dragged.right, dragged.bottom});
    });
    if (m_task->layers[0].sourceKind != 1) return;
    const std::string path(m_task->layers[0].path,
                           strnlen(m_task->layers[0].path, sizeof m_task->layers[0].path));
    // The stored preview is rebuilt when the task asks for it, and the flag is cleared so that
    // happens once.
    m_preview.ShowImage(path.c_str(), nullptr,
                        (m_task->taskFlags & zira::kTaskRebuildPreview) != 0);
    m_task->taskFlags &= ~zira::kTaskRebuildPreview;
    if (!m_crop) return;
    // The crop in whole millimetres of the image, marked on the picture.
    const int width = static_cast<int>(m_imageW), height = static_cast<int>(m_imageH);
    const int cropW = static_cast<int>(ToMm(m_cropW)), cropH = static_cast<int>(ToMm(m_cropH));
    const int left = static_cast<int>(m_imageW - (ToMm(m_offAcross) + ToMm(m_cropW)));
    const int top = static_cast<int>(ToMm(m_offAlong));
    m_preview.SetSelection(CRect(left, top, left + cropW, top + cropH), width, height);
}

void CRPrintDialog::FillLayouts(bool taskLayout) {
    Combo(IDC_PD_LAYOUT, CB_RESETCONTENT);
    CPrtLayOutlMan &layouts = m_params.Layouts();
    // Entry 0 is selected when no layout matches.
    int selected = 0;
    for (int i = 0; i < layouts.GetRecordCount(); ++i) {
        const tag_PrtLayoutItem *item = layouts.GetRecordPtr(i);
        const std::string name(item->name, strnlen(item->name, sizeof item->name));
        const int index =
            Combo(IDC_PD_LAYOUT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        // Each entry carries a pointer into the layout records, which WriteLayout reads back at
        // OK.
        Combo(IDC_PD_LAYOUT, CB_SETITEMDATA, static_cast<WPARAM>(index),
              reinterpret_cast<LPARAM>(item));
        // The number of words compared is the layout's first word, capped to its word array: a
        // first word of 3 compares words 1 to 3.
        const UINT32 rows = std::min<UINT32>(item->words[0], zira::kLayoutWords - 1);
        // Only the task's own layout on a white-capable machine is preselected; a later match
        // replaces an earlier one.
        if (taskLayout && m_whiteCapable && item->words[0] == m_task->layerValues[0] &&
            std::equal(item->words + 1, item->words + 1 + rows, m_task->layerValues + 1))
            selected = index;
    }
    // The editor entry is always last; OnLayoutChosen and WriteLayout recognise it by position.
    Combo(IDC_PD_LAYOUT, CB_ADDSTRING, 0,
          reinterpret_cast<LPARAM>(
              zira::LoadAppString(IDS_LAYOUT_EDITOR_ENTRY, "Layouts...").GetString()));
    Combo(IDC_PD_LAYOUT, CB_SETCURSEL, static_cast<WPARAM>(selected));
    // Kept so that a return from an unchanged library restores it.
    m_layoutChoice = selected;
}

BOOL CRPrintDialog::RunLayoutLibrary() {
    CLayoutSetDlg library(this, m_params.Layouts());
    library.DoModal();
    return library.m_changed;
}

// The last entry opens the layout library; afterwards the list is filled again when the library
// changed, else the entry chosen before is shown again.
void CRPrintDialog::OnLayoutChosen() {
    const int chosen = Combo(IDC_PD_LAYOUT, CB_GETCURSEL);
    if (chosen != Combo(IDC_PD_LAYOUT, CB_GETCOUNT) - 1) {
        m_layoutChoice = chosen;
        return;
    }
    if (RunLayoutLibrary()) {
        // Filled again without matching the task, so entry 0 is selected.
        FillLayouts(false);
        return;
    }
    Combo(IDC_PD_LAYOUT, CB_SETCURSEL, static_cast<WPARAM>(m_layoutChoice));
}

void CRPrintDialog::FillModes() {
    Combo(IDC_PD_MODE, CB_RESETCONTENT);
    CPrtModeMan &modes = m_params.PrintModes();
    const tag_RIPCALL_REQUEST &info = m_task->imageInfo;
    const zira::LastUsedValues &last = zira::LastUsed();
    const tag_PRTMODE_PARAM *wanted = m_task->printMode;
    // A new task without a mode takes the last accepted mode by id, else the profile's PrtMode
    // name (DEFAULT when unset), matched without regard to case.
    if (!wanted && m_new && last.modeId) wanted = modes.FindById(last.modeId);
    if (!wanted && m_new && !last.modeId) {
        const CString name = AfxGetApp()
                                 ? AfxGetApp()->GetProfileString("PRINTER", "PrtMode", "DEFAULT")
                                 : CString("DEFAULT");
        for (int i = 0; i < modes.GetCount() && !wanted; ++i)
            if (strcasecmp(PrtModeName(*modes.GetAt(i)).c_str(), name.GetString()) == 0)
                wanted = modes.GetAt(i);
        // The id of the mode found is remembered, so the profile is read only while no id is
        // known.
        if (wanted) zira::LastUsed().modeId = PrtModeId(*wanted);
    }
    int selected = -1;
    for (int i = 0; i < modes.GetCount(); ++i) {
        tag_PRTMODE_PARAM *mode = modes.GetAt(i);
        const tag_PRTMODE_DESC *desc = mode->customMask;
        // A mode with its own description is listed only for images of its Y dpi; a mode without
        // one is always listed.
        if (desc && desc->yDpi != INT32(info.yDpi)) continue;
        CString text;
        // The entry shows the name, the pass count and a star for a described mode, such as
        // NAME-4P*.
        text.Format("%s-%uP%s", PrtModeName(*mode).c_str(),
                    zira::ModePassCount(*mode, m_yRatio, info.xDpi), desc ? "*" : "");
        const int index =
            Combo(IDC_PD_MODE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
        Combo(IDC_PD_MODE, CB_SETITEMDATA, static_cast<WPARAM>(index),
              reinterpret_cast<LPARAM>(mode));
        if (mode == wanted) selected = index;
    }
    // A new task falls back to the first entry; an edited task whose mode is not listed keeps no
    // selection, which OnOK refuses.
    if (selected < 0 && m_new && Combo(IDC_PD_MODE, CB_GETCOUNT) > 0) selected = 0;
    Combo(IDC_PD_MODE, CB_SETCURSEL, static_cast<WPARAM>(selected));
}

void CRPrintDialog::FillSpeeds() {
    Combo(IDC_PD_SPEED, CB_RESETCONTENT);
    // Three entries: index 0 to 2 stands for level 1 to 3.
    const UINT texts[] = {IDS_PD_SPEED_LOW, IDS_PD_SPEED_MIDDLE, IDS_PD_SPEED_HIGH};
    const char *fallback[] = {"Low", "Middle", "High"};
    for (int i = 0; i < 3; ++i)
        Combo(IDC_PD_SPEED, CB_ADDSTRING, 0,
              reinterpret_cast<LPARAM>(zira::LoadAppString(texts[i], fallback[i]).GetString()));
}

tag_PRTMODE_PARAM *CRPrintDialog::SelectedMode() const {
    const int index = Combo(IDC_PD_MODE, CB_GETCURSEL);
    if (index < 0) return nullptr;
    return reinterpret_cast<tag_PRTMODE_PARAM *>(ItemData(IDC_PD_MODE, index));
}

int CRPrintDialog::SelectedLevel() const {
    const int index = Combo(IDC_PD_SPEED, CB_GETCURSEL);
    // The level from the index, capped at the allowed count: index 2 with two allowed levels gives
    // 2; no selection gives 1.
    return index < 0 ? 1 : std::min(index, m_allowedLevels - 1) + 1;
}

void CRPrintDialog::SetOverride(bool checked, bool enabled) {
    m_speedOverride = checked ? 1 : 0;
    // The member and the box change together, so a later UpdateData reads the same state.
    CheckDlgButton(IDC_PD_SPEED_OVERRIDE, checked ? 1 : 0);
    Enable(IDC_PD_SPEED_OVERRIDE, enabled);
}

// The speed levels the image allows with the chosen mode (1..3).
int CRPrintDialog::AllowedLevels(const tag_PRTMODE_PARAM *mode) const {
    const int f = zira::ModeXFactor(mode, m_task->imageInfo.xDpi);
    return zira::AllowedSpeedLevels(m_task->frequencyLimit, f, Param());
}

// A mode's fixed speed level: the override on and locked, that level chosen. False: none. The
// task's override bit follows at OK with the level: set here, a cancelled edit of a queued task
// would leave it printing at a level nobody confirmed.
bool CRPrintDialog::TakeFixedLevel(const tag_PRTMODE_PARAM *mode, bool lockSpeed) {
    // A fixed level below 1 means none; one above 3 still locks the override but leaves the speed
    // list as it is.
    const INT32 fixed = mode ? zira::ModeWord(*mode, zira::pmc::kFixedSpeedLevel) : 0;
    if (fixed < 1) return false;
    SetOverride(true, false);
    if (fixed <= 3) {
        Combo(IDC_PD_SPEED, CB_SETCURSEL, static_cast<WPARAM>(fixed - 1));
        if (lockSpeed) Enable(IDC_PD_SPEED, false);
    }
    return true;
}

// At opening: the task's level (or the machine's), lowered with a message when the image does not
// allow it; fewer than three allowed levels lock the override on.
void CRPrintDialog::UpdateSpeedLevels() {
    const tag_PRINT_PARAM &p = Param();
    tag_PRTMODE_PARAM *mode = SelectedMode();
    m_allowedLevels = AllowedLevels(mode);
    if (TakeFixedLevel(mode, false)) return;
    // The override's own level, else the machine's, clamped to 1..3, so a stored 4 shows as High.
    int level = std::clamp(m_speedOverride ? m_speedLevel : p.xSpeedLevel, 1, 3);
    if (level > m_allowedLevels) {
        ShowMessage(IDS_PD_SPEED_LOWERED, MB_OK | MB_ICONWARNING);
        level = m_allowedLevels;
        SetOverride(true, false);
    }
    Combo(IDC_PD_SPEED, CB_SETCURSEL, static_cast<WPARAM>(level - 1));
    // Even an allowed level locks the override on when the image allows fewer than three levels.
    if (m_allowedLevels < 3) SetOverride(true, false);
}

// Another mode: the override starts cleared and free; a chosen level the image does not allow is
// pulled back (the override on), and it is locked on only when the machine's own level is not
// allowed. A mode whose white source is the made white layer offers it.
void CRPrintDialog::OnModeChanged() {
    tag_PRTMODE_PARAM *mode = SelectedMode();
    // With no mode selected, the speed controls are freed and nothing else changes.
    if (!mode) {
        Enable(IDC_PD_SPEED_OVERRIDE, true);
        Enable(IDC_PD_SPEED, true);
        return;
    }
    m_allowedLevels = AllowedLevels(mode);
    if (!TakeFixedLevel(mode, true)) {
        SetOverride(false, true);
        Enable(IDC_PD_SPEED, true);
        // High (index 2) with two allowed levels drops to Middle and sets the override, left
        // editable.
        if (Combo(IDC_PD_SPEED, CB_GETCURSEL) >= m_allowedLevels) {
            Combo(IDC_PD_SPEED, CB_SETCURSEL, static_cast<WPARAM>(m_allowedLevels - 1));
            SetOverride(true, true);
        }
        // The override is locked only when the machine's own level is out of reach.
        if (m_allowedLevels < 3 && Param().xSpeedLevel > m_allowedLevels) SetOverride(true, false);
    }
    // The made white layer is offered after the speed handling, whatever the fixed level did.
    if (zira::ModeWord(*mode, zira::pmc::kWhiteSource) == kModeMadeWhiteSource) OfferWhiteLayer();
}

void CRPrintDialog::OnSpeedChanged() {
    // Marks an operator choice, so WriteMachineOptions no longer keeps a stored level 4.
    m_speedChanged = true;
    const int index = Combo(IDC_PD_SPEED, CB_GETCURSEL);
    // A level beyond the allowed ones snaps back to the highest allowed and locks the override on.
    if (index >= m_allowedLevels) {
        Combo(IDC_PD_SPEED, CB_SETCURSEL, static_cast<WPARAM>(m_allowedLevels - 1));
        SetOverride(true, false);
    }
}

void CRPrintDialog::EnablePlacement() {
    // Reads the boxes rather than the members, so it follows clicks made before any UpdateData.
    const bool crop = IsDlgButtonChecked(IDC_PD_CROP) != 0;
    const bool copies = IsDlgButtonChecked(IDC_PD_COPIES_ON) != 0;
    for (int id : {IDC_PD_OFF_ACROSS, IDC_PD_OFF_ALONG, IDC_PD_CROP_W, IDC_PD_CROP_H})
        Enable(id, crop);
    for (int id : {IDC_PD_COPIES_ACROSS, IDC_PD_COPIES_ALONG, IDC_PD_GAP_X, IDC_PD_GAP_Y})
        Enable(id, copies);
}

void CRPrintDialog::ShowLayerPaths() {
    const int ids[] = {IDC_PD_LAYER1, IDC_PD_LAYER2, IDC_PD_LAYER3};
    for (UINT i = 0; i < 3; ++i) {
        std::string path;
        // Fields past the layer count show empty; only three layers are shown, however many the
        // task has.
        if (m_task && i < m_task->layerCount) {
            const tag_TASK_LAYER &layer = m_task->layers[i];
            path.assign(layer.path, strnlen(layer.path, sizeof layer.path));
        }
        SetDlgItemText(ids[i], path.c_str());
    }
}

int CRPrintDialog::ShowMessage(UINT textId, UINT flags) {
    // The layer mismatch goes to the system message box with an empty caption; every other text
    // goes to ShowMsgBox.
    if (textId == IDS_PD_LAYER_MISMATCH)
        return ::MessageBox(m_hWnd, zira::LoadAppString(textId, "The layers differ").GetString(),
                            "", flags);
    return ShowMsgBox(textId, flags);
}

std::string CRPrintDialog::ChooseRasterFile() {
    CFileDialog dialog(TRUE, "*.pr*", nullptr, OFN_HIDEREADONLY | OFN_EXPLORER,
                       m_jobs.FileFilter().GetString(), this);
    // A cancelled choice gives an empty path, which SetLayer ignores.
    if (dialog.DoModal() != IDOK) return {};
    return std::string(dialog.GetPathName().GetString());
}

void CRPrintDialog::SetLayer(int layer) {
    if (!m_task) return;
    // A third layer stands on a second one.
    if (layer == 3 && m_task->layerCount < 2) return;
    const std::string path = ChooseRasterFile();
    if (path.empty()) return;
    zira::RasterFacts facts;
    const tag_RIPCALL_REQUEST &info = m_task->imageInfo;
    // The new file must read without refusal and match the task's X dpi, Y dpi and bit depth, else
    // the layers stay as they are.
    if (zira::ReadRasterFacts(m_print, path.c_str(), facts) != zira::RasterRefusal::None ||
        facts.info.xDpi != INT32(info.xDpi) || facts.info.yDpi != INT32(info.yDpi) ||
        facts.info.bitsPerPixel != INT32(info.bitsPerPixel)) {
        ShowMessage(IDS_PD_LAYER_MISMATCH, MB_OK);
        return;
    }
    // Layer 2 or 3 is layers[1] or layers[2]; it starts as a copy of layer 1 and then takes its
    // own path.
    tag_TASK_LAYER &target = m_task->layers[layer - 1];
    target = m_task->layers[0];
    std::snprintf(target.path, sizeof target.path, "%s", path.c_str());
    // A new file for layer 2 keeps a third layer: only its clear button drops it, so the job does
    // not print without a layer the operator set and never cleared.
    m_task->layerCount = std::max<UINT32>(m_task->layerCount, static_cast<UINT32>(layer));
    ShowLayerPaths();
}

void CRPrintDialog::ClearLayer(int layer) {
    if (!m_task) return;
    // Clearing layer 2 drops every later layer too, leaving one.
    if (layer == 2 && m_task->layerCount > 1) m_task->layerCount = 1;
    // Clearing the third layer keeps a second one; a fourth (automation's) stays untouched.
    if (layer == 3 && m_task->layerCount == 3) m_task->layerCount = 2;
    ShowLayerPaths();
}

void CRPrintDialog::OnPreviewSelect(const zira::PixelRect &drawn, const zira::PixelRect &dragged) {
    zira::CropFields crop;
    // An empty drag changes nothing.
    if (!zira::CropFromSelection(drawn, dragged, m_imageW, m_imageH, crop)) return;
    // The fields are read first, so values typed but not yet exchanged survive in the fields not
    // set here.
    UpdateData(TRUE);
    m_cropW = FromMm(crop.width);
    m_cropH = FromMm(crop.height);
    m_offAcross = FromMm(crop.offsetAcross);
    m_offAlong = FromMm(crop.offsetAlong);
    UpdateData(FALSE);
}

// The white-layer dialog for the first layer's raster file. The preparation shows it only when
// the raster has no layer yet; `always` shows it in any case, once.
void CRPrintDialog::RunWhiteLayer(bool always) {
    // Only a raster file layer has a white layer.
    if (m_task->layers[0].sourceKind != 1) return;
    const tag_PRINT_PARAM &p = Param();
    const std::string path(m_task->layers[0].path,
                           strnlen(m_task->layers[0].path, sizeof m_task->layers[0].path));
    // The white-layer dialog gets the first image source's turn only when that source exists.
    CWBGProcDlg white(this, m_print.ImageSource(0) ? &m_print.ImageSourceTurn(0) : nullptr);
    // It is told the number of colour groups that are not spot groups.
    white.SetColourGroups(p.colourCount - p.spotGroupCount);
    white.Prepare(path.c_str());
    // The button shows the dialog whatever the preparation did: a layer the image already has can
    // be looked at and made anew, and one just made is shown with its preview.
    if (always) white.DoModal();
}

// A made white layer asked for: on a machine with white ink and for a raster file, the button
// is offered and the layer prepared.
void CRPrintDialog::OfferWhiteLayer() {
    // On a machine without white, or for a layer that is not a raster file, the button and the
    // layer stay as they were.
    if (!m_whiteCapable || m_task->layers[0].sourceKind != 1) return;
    Enable(IDC_PD_WHITE_LAYER, true);
    RunWhiteLayer(false);
}

void CRPrintDialog::OnWhiteSourceChanged() {
    // Index 4 of the white list is the made white layer.
    if (Combo(IDC_PD_WHITE, CB_GETCURSEL) == kMadeWhiteSource)
        OfferWhiteLayer();
    else
        Enable(IDC_PD_WHITE_LAYER, false);
}

BOOL CRPrintDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The low word is the control id, the high word the notification.
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (id) {
    case IDC_PD_CROP:
    case IDC_PD_COPIES_ON:
        EnablePlacement();
        return TRUE;
    case IDC_PD_LAYER2_SET:
        SetLayer(2);
        return TRUE;
    case IDC_PD_LAYER3_SET:
        SetLayer(3);
        return TRUE;
    case IDC_PD_LAYER2_CLEAR:
        ClearLayer(2);
        return TRUE;
    case IDC_PD_LAYER3_CLEAR:
        ClearLayer(3);
        return TRUE;
    case IDC_PD_INK_ESTIMATE:
        // Only a click runs the estimate; other notifications are swallowed.
        if (code == BN_CLICKED) zira::Views().RunInkEstimate(this, *m_task);
        return TRUE;
    case IDC_PD_MEDIA_DETECT: {
        const bool on = IsDlgButtonChecked(IDC_PD_MEDIA_DETECT) != 0;
        Enable(IDC_PD_ORIGIN_Y, on);
        // The rule from opening: detection on disables and unchecks option 1117, though the member
        // follows only at the next UpdateData.
        Enable(IDC_PD_OPTION_1117, !on);
        if (on) CheckDlgButton(IDC_PD_OPTION_1117, 0);
        return TRUE;
    }
    case IDC_PD_WHITE_LAYER:
        if (code == BN_CLICKED) RunWhiteLayer(true);
        return TRUE;
    case IDC_PD_PRINT_SIZE: {
        // The fields are read first, so a typed X origin reaches the size dialog.
        UpdateData(TRUE);
        CPrtSizeSetDlg size(this);
        size.m_originX = m_originX;
        if (size.DoModal() != IDOK) return TRUE;
        m_originX = size.m_originX;
        // The image in whole millimetres; image 500 x 300 with a wanted 1000 x 1000 gives two
        // copies across, 3.33 along and no crop.
        const zira::PrintSizeFit fit = zira::FitPrintSize(
            DotsToMm(m_task->imageInfo.width, m_task->imageInfo.xDpi),
            DotsToMm(m_task->imageInfo.lines, m_task->imageInfo.yDpi), size.m_width, size.m_height);
        m_crop = fit.crop;
        m_copiesOn = fit.copies;
        // The fit is in millimetres; the fields show the display unit.
        m_cropW = FromMm(fit.cropWidth);
        m_cropH = FromMm(fit.cropHeight);
        m_copiesAcross = fit.copiesAcross;
        m_copiesAlong = fit.copiesAlong;
        // Only the gap and offset across are reset; the gap and offset along stay as typed.
        m_gapX = 0;
        m_offAcross = 0;
        UpdateData(FALSE);
        EnablePlacement();
        return TRUE;
    }
    default:
        break;
    }
    // Other notifications from these combos reach the base class.
    if (code == CBN_SELCHANGE && id == IDC_PD_MODE) {
        OnModeChanged();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == IDC_PD_SPEED) {
        OnSpeedChanged();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == IDC_PD_LAYOUT) {
        OnLayoutChosen();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == IDC_PD_WHITE) {
        OnWhiteSourceChanged();
        return TRUE;
    }
    return CXPDialogEx::OnCommand(wParam, lParam);
}

void CRPrintDialog::OnOK() {
    // A task the queue detached while the dialog was open (its job finished) gets nothing.
    if (!m_task) {
        Enable(IDOK, false);
        return;
    }
    // A failed exchange leaves the dialog open and the task unchanged.
    if (!UpdateData(TRUE)) return;
    tag_PRINT_TASKITEM &t = *m_task;
    const tag_PRINT_PARAM &p = Param();
    // A resume state is dropped only when the operator agrees; declining keeps the dialog open.
    if (t.resumeState) {
        if (ShowMessage(IDS_PD_DISCARD_RESUME, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
        t.resumeState = 0;
    }
    if (!CheckPrintArea(p)) return;
    // A task that entered a queue state while the dialog was open cannot be accepted; OK is
    // disabled and the dialog stays.
    if (t.queueState != 0) {
        Enable(IDOK, false);
        return;
    }
    tag_PRTMODE_PARAM *mode = SelectedMode();
    if (!mode) {
        // Checked before anything is written: a refused OK then Cancel would otherwise leave a
        // queued task with half of the edit.
        ShowMessage(IDS_PD_NO_MODE, MB_OK | MB_ICONSTOP);
        return;
    }
    // Each write reads the members UpdateData filled above; WriteOutput runs after WritePlacement
    // and may zero word1212 again.
    WritePlacement(t, p);
    WriteMode(t, *mode);
    WriteLayout(t);
    WriteOutput(t, *mode);
    WriteMachineOptions(t, p);
    // The machine's Y resolution is taken only now: a cancelled edit changes nothing.
    t.yResolution = p.yDpi;
    // The last-used values change only for an accepted task.
    RememberLastUsed(t);
    EndDialog(IDOK);
}

bool CRPrintDialog::CheckPrintArea(const tag_PRINT_PARAM &p) {
    // The image size in the display unit, to compare with the fields.
    const float imageW = FromMm(m_imageW), imageH = FromMm(m_imageH);
    // The fields hold six significant digits: a crop shown from the image's own size reads back
    // past its edge by the last digit's rounding (a few hundredths of a mil).
    const float slackW = 1e-4f + imageW * 1e-5f, slackH = 1e-4f + imageH * 1e-5f;
    if (m_crop &&
        (m_offAcross + m_cropW > imageW + slackW || m_offAlong + m_cropH > imageH + slackH)) {
        ShowMessage(IDS_PD_CROP_OUTSIDE, MB_OK | MB_ICONSTOP);
        return false;
    }
    // Copies off means one each way and crop off means the whole image, so the width test below
    // covers every case.
    if (!m_copiesOn) m_copiesAcross = m_copiesAlong = 1;
    if (!m_crop) {
        m_cropW = imageW;
        m_cropH = imageH;
        m_offAcross = m_offAlong = 0;
    }
    // The total width across: copies times the crop width plus the gaps between them, so 2 copies
    // of 500 mm with a 10 mm gap give 1010 mm.
    const FLOAT width = m_copiesAcross * ToMm(m_cropW) + (m_copiesAcross - 1) * ToMm(m_gapX);
    // Into dots at the machine's X dpi, rounded with 0.45, against the carriage window: 1010 mm at
    // 360 dpi is floor(14314.96 + 0.45) = 14315 dots.
    if (std::floor(width * p.xDpi / 25.4f + 0.45f) > static_cast<FLOAT>(p.carriageWindowWidth)) {
        ShowMessage(IDS_PD_TOO_WIDE, MB_OK | MB_ICONSTOP);
        return false;
    }
    return true;
}

void CRPrintDialog::WritePlacement(tag_PRINT_TASKITEM &t, const tag_PRINT_PARAM &p) const {
    t.noWhite = static_cast<UINT32>(m_noWhite);
    t.bottomUp = static_cast<UINT32>(m_bottomUp);
    t.mirror = static_cast<UINT32>(m_mirror);
    t.scale1140 = t.scale1144 = 1.0f;
    t.word1208 = t.word1212 = 0;
    // procFlags is rebuilt from scratch: frame marks from the parameters, then the copies and crop
    // bits.
    t.procFlags = p.frameMarksOn ? 4u : 0u;
    if (m_copiesOn) {
        t.procFlags |= 1;
        // Copies across never go below 1; copies along are taken as typed.
        t.copiesAcross = std::max(1.0f, m_copiesAcross);
        t.copiesAlong = m_copiesAlong;
        t.copyGapX = ToMm(m_gapX);
        t.copyGapY = ToMm(m_gapY);
    } else {
        t.copiesAcross = t.copiesAlong = 1.0f;
        t.copyGapX = t.copyGapY = 0;
    }
    if (m_crop) {
        t.procFlags |= 2;
        // The crop fields go back to millimetres and become task edges measured from the left.
        zira::WriteCrop({ToMm(m_offAcross), ToMm(m_offAlong), ToMm(m_cropW), ToMm(m_cropH)},
                        m_imageW, t);
    } else {
        t.cropLeft = t.cropTop = 0;
        // No crop: the whole image.
        t.cropRight = m_imageW;
        t.cropBottom = m_imageH;
    }
}

void CRPrintDialog::WriteMode(tag_PRINT_TASKITEM &t, tag_PRTMODE_PARAM &mode) const {
    const auto flags = static_cast<UINT32>(zira::ModeWord(mode, zira::pmc::kFlags));
    t.printMode = &mode;
    // uvMode is on when either of the mode flag bits 2 and 3 is set; word2092 takes bit 4.
    t.uvMode = (flags & 0x0C) ? 1 : 0;
    t.word2092 = (flags >> 4) & 1u;
    t.varnishPasses = static_cast<UINT32>(zira::ModeWord(mode, zira::pmc::kVarnishPasses));
    t.curePasses = static_cast<UINT32>(zira::ModeWord(mode, zira::pmc::kCurePasses));
    // The mode's name goes to the profile and its id to the last-used values, which FillModes
    // reads for the next new task.
    if (CWinApp *app = AfxGetApp())
        app->WriteProfileString("PRINTER", "PrtMode", PrtModeName(mode).c_str());
    zira::LastUsed().modeId = PrtModeId(mode);
}

void CRPrintDialog::WriteLayout(tag_PRINT_TASKITEM &t) const {
    // The default layout is written first and stays for entry 0, for no selection and for the
    // editor entry.
    t.layerValues[0] = 1;
    std::fill(t.layerValues + 1, t.layerValues + ktx::kLayerValues, 255u);
    const int layout = Combo(IDC_PD_LAYOUT, CB_GETCURSEL);
    // Only the entries between entry 0 and the editor entry count as layouts.
    if (layout > 0 && layout < Combo(IDC_PD_LAYOUT, CB_GETCOUNT) - 1) {
        const auto *item =
            reinterpret_cast<const tag_PrtLayoutItem *>(ItemData(IDC_PD_LAYOUT, layout));
        zira::LastUsedValues &last = zira::LastUsed();
        // The layout's words go both into the task and into the last-used values for the next new
        // task.
        std::memcpy(t.layerValues, item->words, sizeof t.layerValues);
        std::memcpy(last.layout, item->words, sizeof last.layout);
        last.hasLayout = true;
    }
}

void CRPrintDialog::WriteOutput(tag_PRINT_TASKITEM &t, const tag_PRTMODE_PARAM &mode) const {
    t.whiteSource = static_cast<UINT32>(m_whiteSource);
    t.varnishSource = m_varnishSource;
    t.labelOn = static_cast<UINT32>(m_label);
    t.mediaCheckArg = static_cast<UINT32>(m_mediaCheck);
    t.word1300 = 1;
    const tag_RIPCALL_REQUEST &info = t.imageInfo;
    // The chosen mode's pass count replaces the 1 a new task starts with.
    t.passCount = zira::ModePassCount(mode, m_yRatio, info.xDpi);
    if (!m_label) t.word1212 = 0;
    t.originY = ToMm(m_originY);
    t.originX = ToMm(m_originX);
    t.word1192 = 1;
    // Label info and text are cleared, and the name field is zeroed before the new name is copied,
    // so no byte of a longer old name remains.
    std::memset(t.labelInfo, 0, sizeof t.labelInfo);
    std::memset(t.labelText, 0, sizeof t.labelText);
    std::memset(t.taskName, 0, sizeof t.taskName);
    std::snprintf(t.taskName, sizeof t.taskName, "%s", m_name.GetString());
}

void CRPrintDialog::WriteMachineOptions(tag_PRINT_TASKITEM &t, const tag_PRINT_PARAM &p) const {
    const int kind = MachineKind();
    // Kind 1 takes direction per copy; other kinds clear it and, without media detection, take
    // option 1117 and the machine's task block values.
    if (kind == 1) {
        t.block1220[0] = static_cast<UINT32>(m_dirPerCopy);
        t.taskFlags = (t.taskFlags & ~ktx::kTaskToggleDirection) |
                      (m_dirPerCopy ? ktx::kTaskToggleDirection : 0u);
    } else {
        t.taskFlags &= ~ktx::kTaskToggleDirection;
        if (!m_mediaDetect) {
            // The machine's four task block values, in the order the task's media block holds them.
            t.block1220[0] = static_cast<UINT32>(m_option1117);
            t.block1220[1] = p.taskBlockValue[2];
            t.block1220[2] = p.taskBlockValue[3];
            t.block1220[3] = p.taskBlockValue[1];
            t.block1220[4] = p.taskBlockValue[0];
        }
    }
    // Reverse start is kept only on kinds 1 and 2.
    t.reverseStart = (kind == 1 || kind == 2) ? static_cast<UINT32>(m_reverse) : 0u;
    t.copies = m_jobCopies;
    // Only kind 2 changes the media detection flag; other kinds keep it as it was.
    if (kind == 2)
        t.taskFlags =
            (t.taskFlags & ~ktx::kTaskMediaDetect) | (m_mediaDetect ? ktx::kTaskMediaDetect : 0u);
    if (m_speedOverride) {
        // A stored level 4 survives while the operator never touched the speed list; otherwise the
        // chosen level, Middle giving 2 << 17, goes in with the given flag.
        const bool keepAutomatic = m_speedLevel == 4 && !m_speedChanged;
        const UINT32 level = keepAutomatic ? 4u : static_cast<UINT32>(SelectedLevel());
        t.taskFlags = (t.taskFlags & ~kSpeedBits) | (level << 17) | ktx::kTaskSpeedGiven;
    } else {
        // Without the override the level bits stay, but the given flag is cleared.
        t.taskFlags &= ~ktx::kTaskSpeedGiven;
    }
}

void CRPrintDialog::RememberLastUsed(const tag_PRINT_TASKITEM &t) const {
    zira::LastUsedValues &last = zira::LastUsed();
    last.label = t.labelOn;
    last.mirror = t.mirror;
    last.bottomUp = t.bottomUp;
    last.mediaCheck = t.mediaCheckArg;
    last.reverseStart = t.reverseStart;
    // Media detection and option 1117 come from the members, since the task does not hold them on
    // every machine kind.
    last.mediaDetection = static_cast<UINT32>(m_mediaDetect);
    last.option1117 = static_cast<UINT32>(m_option1117);
    last.whiteSource = t.whiteSource;
    last.varnishSource = static_cast<UINT32>(t.varnishSource);
}

void CRPrintDialog::OnCancel() {
    // An owned task is freed and a borrowed one only forgotten; either way m_task is null
    // afterwards, so ReleaseTask returns nothing.
    if (m_owned) {
        delete m_task;
        m_owned = false;
    }
    m_task = nullptr;
    CXPDialogEx::OnCancel();
}
