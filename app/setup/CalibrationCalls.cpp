/*
 * Routes the calibration page's and the wizard's requests to the application services. Calls()
 * returns an installed set if there is one; otherwise it returns a static set that
 * BindCalibrationCalls binds to services. Each call first checks that services are bound, so an
 * unbound set answers 0, FALSE, IDNO or IDCANCEL and prints nothing. Prints go through
 * GuardedPrint, which holds the device-action guard while the print starts. The colour correction,
 * step test and media dialogs live on the stack and run modally; their results are copied out only
 * on the accepting answer.
 */
#include "app/setup/CalibrationCalls.h"

#include "app/core/MediumTypeDlg.h"
#include "app/core/AppSettings.h"
#include "app/core/DeviceOperations.h"
#include "app/core/MachineParameters.h"
#include "app/core/MediumlMan.h"
#include "app/core/OperatorDesk.h"
#include "app/core/PrintControl.h"
#include "app/res/CalibrationRes.h"
#include "app/setup/PHClrDialog.h"
#include "app/setup/PhInkJetVolDlg.h"
#include "app/setup/QzStpTstDlg.h"
#include "platform/ui/res/ResourceChain.h"

namespace zira {

namespace {

CalibrationCalls &Standard() {
    // This is a function-local static, built on first use. Calls() therefore works before
    // BindCalibrationCalls, and the standard set lives until the program exits.
    static CalibrationCalls calls;
    return calls;
}

// This pointer is not owned; SetCalibrationCalls only stores it, so the installed set must outlive
// its use. Null falls back to the standard set.
CalibrationCalls *g_installed = nullptr;

} // namespace

CalibrationCalls &Calls() {
    return g_installed ? *g_installed : Standard();
}

void SetCalibrationCalls(CalibrationCalls *calls) {
    g_installed = calls;
}

void BindCalibrationCalls(const AppServices &services) {
    // Only the standard set is bound here; an installed set keeps its own services.
    Standard().UseServices(services);
}

CalibrationCalls::~CalibrationCalls() = default;

int CalibrationCalls::ApplyPrintParameter(int flag, int recompute) {
    return m_services ? m_services.params->ApplyPrintParameter(flag, recompute) : 0;
}

BOOL CalibrationCalls::SaveSysParam() {
    return m_services ? m_services.params->SaveSysParam() : FALSE;
}

void CalibrationCalls::SetDefaultGray(int gray) {
    if (m_services) m_services.params->SetDefaultGray(gray);
}

int CalibrationCalls::Ask(UINT textId) {
    // Without services the question counts as answered No, so callers that act only on IDYES do
    // nothing.
    return m_services ? m_services.desk->AskQuestion(textId) : IDNO;
}

void CalibrationCalls::UpdateMaintStepValue() {
    if (m_services) m_services.desk->UpdateMaintStepValue();
}

namespace {

void ShowBusy(OperatorDesk &desk) {
    std::string text;
    plat::res::LoadChainString(IDS_CALIB_BUSY, text);
    desk.ShowStatusMessage(2, 0, text.c_str());
}

// Runs a print under the device-action guard: refused, with a status message, while a task
// prints or starts or a device operation runs.
template <class Print> BOOL GuardedPrint(const AppServices &services, Print print) {
    if (!services) return FALSE;
    // A running device operation refuses the print before the guard is tried, and a guard that
    // tests false refuses it too. Either way the busy message is shown and FALSE is returned. A
    // print that was started but then failed returns its own FALSE without the message.
    if (!services.device->DeviceOperationRunning()) {
        DeviceActionGuard guard = services.device->GuardDeviceAction();
        // The guard lives until this return, so the print's start runs while it is held.
        if (guard) return print(*services.print);
    }
    ShowBusy(*services.desk);
    return FALSE;
}

} // namespace

BOOL CalibrationCalls::PrintRefused() {
    // Checks the running operation and also an active task, but takes no guard. A later print
    // still makes its own guarded check. An unbound set is not refused here; its prints then
    // return FALSE.
    if (!m_services ||
        !(m_services.device->DeviceOperationRunning() || m_services.print->TaskActive()))
        return FALSE;
    ShowBusy(*m_services.desk);
    return TRUE;
}

BOOL CalibrationCalls::PrintHeadStatus(int gray, int level, int direction) {
    return GuardedPrint(m_services,
                        [&](PrintControl &p) { return p.PrintHeadStatus(gray, level, direction); });
}

BOOL CalibrationCalls::PrintColorCalibChart(int variant, int level, int gray, int alternative) {
    return GuardedPrint(m_services, [&](PrintControl &p) {
        return p.PrintColorCalibChart(variant, level, gray, alternative);
    });
}

BOOL CalibrationCalls::PrintBidirChart(int level, int gray, int alternative) {
    return GuardedPrint(
        m_services, [&](PrintControl &p) { return p.PrintBidirChart(level, gray, alternative); });
}

BOOL CalibrationCalls::PrintParallelismChart(int gray, int variant, int alternative) {
    return GuardedPrint(m_services, [&](PrintControl &p) {
        return p.PrintParallelismChart(gray, variant, alternative);
    });
}

BOOL CalibrationCalls::PrintHeadYOffsetChart(int gray) {
    return GuardedPrint(m_services, [&](PrintControl &p) { return p.PrintHeadYOffsetChart(gray); });
}

BOOL CalibrationCalls::PrintStepChart(int index) {
    return GuardedPrint(m_services, [&](PrintControl &p) { return p.PrintStepChart(index); });
}

BOOL CalibrationCalls::StartStepCalibration(int passCount) {
    return GuardedPrint(m_services,
                        [&](PrintControl &p) { return p.StartStepCalibration(passCount); });
}

int CalibrationCalls::RunColorCorrection(CWnd *parent, const tag_PrintHeadOpt &record, int mode,
                                         std::vector<float> &values) {
    // The dialog lives only for this call, and values is left as it was unless the answer is IDOK.
    CPHClrDialog dialog(parent);
    dialog.SetHeadConfig(record);
    dialog.SetMode(mode);
    const INT_PTR answer = dialog.DoModal();
    if (answer == IDOK) values = dialog.Values();
    return static_cast<int>(answer);
}

BOOL CalibrationCalls::RunStepTest(CWnd *parent, float factor, float *changed) {
    if (!m_services) return FALSE;
    CQzStpTstDlg dialog(*m_services.params, *m_services.device, *m_services.settings, parent);
    dialog.m_factor = factor;
    // The dialog's return value is not used. Only m_changed decides the result, and m_factor then
    // holds the factor the dialog took.
    dialog.DoModal();
    if (!dialog.m_changed) return FALSE;
    // changed may be null; TRUE is still returned.
    if (changed) *changed = dialog.m_factor;
    return TRUE;
}

void CalibrationCalls::ShowInkJetVolume(const tag_PrintHeadOpt &record) {
    if (m_services) ShowInkJetVolDialog(*m_services.params, record, nullptr);
}

int CalibrationCalls::RunMediaList(CWnd *parent, const tag_Medium_Property &snapshot,
                                   tag_Medium_Property *chosen) {
    if (!m_services) return IDCANCEL;
    CMediumlMan &library = m_services.params->MediaLibrary();
    CMediumTypeDlg dialog(parent, library);
    dialog.m_medium = snapshot;
    const INT_PTR answer = dialog.DoModal();
    if (answer != IDYES) return static_cast<int>(answer);
    // The chosen medium as the library holds it now (the operator may have saved over it).
    const tag_Medium_Property *record = library.GetRecordPtr(dialog.m_selected);
    // If the library cannot find the selection, a Yes becomes IDCANCEL, so the caller changes
    // nothing.
    if (!record) return IDCANCEL;
    // chosen may be null; IDYES is still returned.
    if (chosen) *chosen = *record;
    return IDYES;
}

} // namespace zira
