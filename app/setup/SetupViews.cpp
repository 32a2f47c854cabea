/*
 * Implements the main window's view set with the set-up's maintenance view and dialogs. The
 * maintenance view is created once on demand and kept in m_maint. Access level, display unit,
 * reloads, step factor and media-head state go to its pages, and the overridden base calls are
 * then passed on to MainViews. Each dialog runner checks the services first and does nothing, or
 * falls back to the base, without them. DestroyAll tears down the ink control, then the
 * maintenance view, then the base views.
 */
#include "app/setup/SetupViews.h"

#include "app/core/AccessLevel.h"
#include "app/core/MachineParameters.h"
#include "app/core/PrintControl.h"
#include "editors/common/TELQOager.h"
#include "app/setup/CalibrationCalls.h"
#include "app/setup/AccessCommands.h"
#include "app/setup/InkPosCtrl.h"
#include "app/setup/InkVolDialog.h"
#include "app/setup/MaintView.h"
#include "app/setup/MeThickDlg.h"
#include "app/setup/SysMovDbgDlg.h"
#include "app/setup/SysOptStoreDlg.h"
#include "platform/MessageBox.h"
#include "app/setup/UsageInfoDlg.h"
#include "engine/print/PrintTaskItem.h"

#include <cstring>
#include <string>

namespace zira {

SetupViews::SetupViews(const AppServices &services) : m_services(services) {
    // Binding here and binding an empty set in the destructor keep the calibration page's calls
    // tied to these services only while this set exists.
    BindCalibrationCalls(services);
}

SetupViews::~SetupViews() {
    DestroyAll();
    // DestroyAll runs first, so the maintenance view and its calibration page are gone before the
    // empty services replace the bound ones.
    BindCalibrationCalls({});
}

CWnd *SetupViews::CreateMaintView(CWnd *parent, const CRect &area) {
    // Every call after the first successful one returns the cached view; later parent and area
    // arguments are ignored.
    if (m_maint) return m_maint;
    auto *view = new CMaintView(m_services);
    // Page data is loaded before the window exists so the pages start filled; on a failed create
    // the view is deleted and nullptr returned, so the next call tries again.
    view->LoadPageData();
    if (!view->CreateView(area, parent)) {
        delete view;
        return nullptr;
    }
    view->ShowCurPage();
    m_maint = view;
    return view;
}

// The calls every set of the chain gets end in the base, which passes them on.
void SetupViews::SetAccessLevel(int level) {
    // The level is kept here as well because RunMotionTest passes it to the motion dialog even
    // when no maintenance view exists (0 until the first call).
    m_level = level;
    if (m_maint) m_maint->SetAccessLevel(level);
    MainViews::SetAccessLevel(level);
}

void SetupViews::SetDisplayUnit(int unit, const char *caption) {
    if (m_maint) m_maint->SetUiUnit(unit, caption);
    MainViews::SetDisplayUnit(unit, caption);
}

void SetupViews::ReloadParameterFields() {
    if (m_maint) {
        m_maint->LoadPageData();
        m_maint->UpdatePages(FALSE);
    }
    MainViews::ReloadParameterFields();
}

void SetupViews::InvalidateCalibrationPage() {
    if (m_maint) m_maint->CalibrationPage().RedrawStepCtrl();
}

void SetupViews::UpdateStepValue(float factor) {
    if (!m_maint) return;
    // The factor reaches only the motion page; with no view or no such page nothing happens.
    if (MaintPage *motion = m_maint->SlotPage(MaintSlot::Motion)) motion->SetBaseStep(factor);
}

bool SetupViews::MediaHeadPageVisible() {
    if (!m_maint) return false;
    MaintPage *page = m_maint->SlotPage(MaintSlot::MediaHead);
    // False before the maintenance view is made, when the page is missing, when its window is not
    // created, or when that window is hidden.
    return page && page->Window().GetSafeHwnd() && page->Window().IsWindowVisible();
}

void SetupViews::ShowMediaHeadState(unsigned state, unsigned position) {
    if (!m_maint) return;
    if (MaintPage *page = m_maint->SlotPage(MaintSlot::MediaHead)) page->ShowState(state, position);
}

bool SetupViews::VoltagePageVisible() {
    if (!m_maint) return false;
    MaintPage *page = m_maint->SlotPage(MaintSlot::Voltage);
    return page && page->Window().GetSafeHwnd() && page->Window().IsWindowVisible();
}

void SetupViews::RefreshVoltagePage() {
    if (!m_maint) return;
    if (MaintPage *page = m_maint->SlotPage(MaintSlot::Voltage)) page->RefreshStates();
}

void SetupViews::SetWaveInfo(const char *name) {
    if (!m_maint) return;
    if (MaintPage *page = m_maint->SlotPage(MaintSlot::Voltage)) page->SetWaveInfo(name);
}

void SetupViews::RunMotionTest(CWnd *parent) {
    if (!m_services) return;
    CSysMovDbgDlg dialog(*m_services.params, *m_services.device, m_level, parent);
    dialog.DoModal();
}

BOOL SetupViews::RunMediaThicknessDialog(CWnd *parent, MediaThicknessQuestion &question) {
    // Without services the base decides; otherwise the question's four values seed the dialog.
    if (!m_services) return MainViews::RunMediaThicknessDialog(parent, question);
    CMeThickDlg dialog(*m_services.params, *m_services.device, *m_services.desk,
                       *m_services.settings, parent);
    dialog.m_height = question.headHeight;
    dialog.m_gap = question.printGap;
    dialog.m_detectHeight = question.detectionHeight;
    dialog.m_moveToStart = question.moveToStart;
    // On cancel the question is left untouched; on OK height, gap and detection height come back,
    // while moveToStart is only read.
    if (dialog.DoModal() != IDOK) return FALSE;
    question.headHeight = dialog.m_height;
    question.printGap = dialog.m_gap;
    question.detectionHeight = dialog.m_detectHeight;
    return TRUE;
}

void SetupViews::SetHeadHeight(FLOAT height) {
    if (!m_maint) return;
    if (MaintPage *page = m_maint->SlotPage(MaintSlot::MediaHead)) page->SetHeadHeight(height);
}

namespace {
// The ink boxes' input bits: 16..31 of the status poll's input word, bit 16 the first box.
constexpr unsigned kInkInputShift = 16;
} // namespace

CWnd *SetupViews::CreateInkControl(CWnd *parent, int channels, const CPoint &bottomRight) {
    auto ink = std::make_unique<CInkPosCtrl>();
    ink->SetChannelCount(static_cast<UINT32>(channels));
    CRect place(0, 0, 0, 0);
    ink->CalcCtrlRect(&place);
    // The control reports its size at the origin and is then moved so its bottom-right corner sits
    // on bottomRight: a 200 x 40 control with bottomRight (800, 600) ends at (600, 560)-(800,
    // 600).
    place.OffsetRect(bottomRight.x - place.Width(), bottomRight.y - place.Height());
    // On a failed create the new control is freed by the unique_ptr and m_ink keeps whatever it
    // held.
    if (!ink->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, place, parent, 118)) return nullptr;
    if (m_services) {
        // Box i shows the ink tank of colour channel i in that channel's display colour.
        const tag_PrintHeadCfg *header = m_services.params->HeadConfig().GetHeader();
        const tag_PrintHeadOpt *head = m_services.params->HeadConfig().GetCurHeadOpt();
        if (header && head) {
            // Each of the kInkBoxes entries of colorTank is copied as an int; without a header or
            // head record the control gets null map and colours, and without services
            // SetChannelColors is not called at all.
            int map[kInkBoxes];
            for (int i = 0; i < kInkBoxes; ++i)
                map[i] = static_cast<int>(header->colorTank[i]);
            ink->SetChannelColors(map, head->colorRef);
        } else {
            ink->SetChannelColors(nullptr, nullptr);
        }
    }
    // The lasting ink alarms go to the window that holds the row (the main window).
    ink->SetReportWindow(parent);
    // The set owns the control; the returned pointer stays valid until DestroyAll or the next
    // CreateInkControl replaces it.
    m_ink = std::move(ink);
    return m_ink.get();
}

void SetupViews::SetInkStates(CWnd *inkControl, UINT32 changedBits, UINT32 inputWord) {
    // A window that is not a CInkPosCtrl is ignored; both words are shifted so input bit 16
    // becomes box 0, e.g. inputWord 0x00030000 gives state 0x3, boxes 0 and 1.
    if (auto *ink = dynamic_cast<CInkPosCtrl *>(inkControl))
        ink->SetInkState(inputWord >> kInkInputShift, changedBits >> kInkInputShift);
}

void SetupViews::RestartInkBlink(CWnd *inkControl) {
    if (auto *ink = dynamic_cast<CInkPosCtrl *>(inkControl)) ink->ResetBlink();
}

int SetupViews::RunAccessDialog(CWnd *parent, int level) {
    // Without services the level passed in is returned unchanged; otherwise the access command's
    // result is returned and the passed level is not used.
    if (!m_services) return level;
    return RunOperatorAccess(parent, *m_services.desk, *m_services.device, *m_services.settings);
}

void SetupViews::RunDeviceBlockWriter(CWnd *parent) {
    if (m_services)
        RunDeviceBlockStore(parent, *m_services.params, *m_services.device, *m_services.desk,
                            *m_services.settings);
}

void SetupViews::RunUsageDialog(CWnd *parent) {
    if (m_services)
        RunUsageInfo(parent, *m_services.params, *m_services.device, *m_services.settings);
}

bool SetupViews::TaskIdResetAllowed(int level) {
    return CanResetTaskNumber(level);
}

void SetupViews::RunInkEstimate(CWnd *parent, const tag_PRINT_TASKITEM &task) {
    if (!m_services) return;
    CInkVolDialog dialog(m_services.print->ImageSourceTurn(0), parent);
    const tag_PrintHeadOpt *head = m_services.params->HeadConfig().GetCurHeadOpt();
    // Only the first layer's path is used; strnlen keeps the read inside the fixed field even when
    // the path fills it with no terminator.
    const tag_TASK_LAYER &layer = task.layers[0];
    dialog.SetImage(std::string(layer.path, strnlen(layer.path, sizeof layer.path)),
                    head ? head->colorRef : nullptr);
    dialog.DoModal();
}

void SetupViews::DestroyAll() {
    // The ink window is destroyed before the object is freed; the maintenance view is held as a
    // raw pointer, so it is deleted by hand and m_maint cleared so CreateMaintView builds a new
    // one.
    if (m_ink && m_ink->GetSafeHwnd()) m_ink->DestroyWindow();
    m_ink.reset();
    if (m_maint) {
        if (m_maint->GetSafeHwnd()) m_maint->DestroyWindow();
        delete m_maint;
        m_maint = nullptr;
    }
    MainViews::DestroyAll();
}

} // namespace zira
