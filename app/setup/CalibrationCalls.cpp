#include "app/setup/CalibrationCalls.h"

#include "app/core/MediumTypeDlg.h"
#include "app/core/ZIRAApp.h"
#include "app/res/CalibrationRes.h"
#include "app/setup/PHClrDialog.h"
#include "app/setup/PhInkJetVolDlg.h"
#include "app/setup/QzStpTstDlg.h"
#include "platform/ui/res/ResourceChain.h"

namespace zira {

namespace {

CalibrationCalls &Standard() {
    static CalibrationCalls calls;
    return calls;
}

CalibrationCalls *g_installed = nullptr;

} // namespace

CalibrationCalls &Calls() {
    return g_installed ? *g_installed : Standard();
}

void SetCalibrationCalls(CalibrationCalls *calls) {
    g_installed = calls;
}

CalibrationCalls::~CalibrationCalls() = default;

CZIRAApp *CalibrationCalls::App() {
    return CZIRAApp::Current();
}

int CalibrationCalls::ApplyPrintParameter(int flag, int recompute) {
    CZIRAApp *app = App();
    return app ? app->ApplyPrintParameter(flag, recompute) : 0;
}

BOOL CalibrationCalls::SaveSysParam() {
    CZIRAApp *app = App();
    return app ? app->SaveSysParam() : FALSE;
}

void CalibrationCalls::SetDefaultGray(int gray) {
    CZIRAApp *app = App();
    if (!app) return;
    app->WriteProfileInt("PRINTER", "DefaultGray", gray);
    app->m_defaultGray = gray;
}

int CalibrationCalls::Ask(UINT textId) {
    CZIRAApp *app = App();
    return app ? app->AskQuestion(textId) : IDNO;
}

void CalibrationCalls::UpdateMaintStepValue() {
    if (CZIRAApp *app = App()) app->UpdateMaintStepValue();
}

namespace {

void ShowBusy(CZIRAApp &app) {
    std::string text;
    plat::res::LoadChainString(IDS_CALIB_BUSY, text);
    app.ShowStatusMessage(2, 0, text.c_str());
}

// Runs a print under the device-action guard: refused, with a status message, while a task
// prints or starts or a device operation runs.
template <class Print> BOOL GuardedPrint(Print print) {
    CZIRAApp *app = CZIRAApp::Current();
    if (!app) return FALSE;
    if (!app->m_deviceOpRunning) {
        DeviceActionGuard guard = app->GuardDeviceAction();
        if (guard) return print(*app);
    }
    ShowBusy(*app);
    return FALSE;
}

} // namespace

BOOL CalibrationCalls::PrintRefused() {
    CZIRAApp *app = CZIRAApp::Current();
    if (!app || !(app->m_deviceOpRunning || app->m_printing || app->m_startingTask)) return FALSE;
    ShowBusy(*app);
    return TRUE;
}

BOOL CalibrationCalls::PrintHeadStatus(int gray, int level, int direction) {
    return GuardedPrint([&](CZIRAApp &a) { return a.PrintHeadStatus(gray, level, direction); });
}

BOOL CalibrationCalls::PrintColorCalibChart(int variant, int level, int gray, int alternative) {
    return GuardedPrint(
        [&](CZIRAApp &a) { return a.PrintColorCalibChart(variant, level, gray, alternative); });
}

BOOL CalibrationCalls::PrintBidirChart(int level, int gray, int alternative) {
    return GuardedPrint([&](CZIRAApp &a) { return a.PrintBidirChart(level, gray, alternative); });
}

BOOL CalibrationCalls::PrintParallelismChart(int gray, int variant, int alternative) {
    return GuardedPrint(
        [&](CZIRAApp &a) { return a.PrintParallelismChart(gray, variant, alternative); });
}

BOOL CalibrationCalls::PrintHeadYOffsetChart(int gray) {
    return GuardedPrint([&](CZIRAApp &a) { return a.PrintHeadYOffsetChart(gray); });
}

BOOL CalibrationCalls::PrintStepChart(int index) {
    return GuardedPrint([&](CZIRAApp &a) { return a.PrintStepChart(index); });
}

BOOL CalibrationCalls::StartStepCalibration(int passCount) {
    return GuardedPrint([&](CZIRAApp &a) { return a.StartStepCalibration(passCount); });
}

int CalibrationCalls::RunColorCorrection(CWnd *parent, const tag_PrintHeadOpt &record, int mode,
                                         std::vector<float> &values) {
    CPHClrDialog dialog(parent);
    dialog.SetHeadConfig(record);
    dialog.SetMode(mode);
    const INT_PTR answer = dialog.DoModal();
    if (answer == IDOK) values = dialog.Values();
    return static_cast<int>(answer);
}

BOOL CalibrationCalls::RunStepTest(CWnd *parent, float factor, float *changed) {
    CZIRAApp *app = App();
    if (!app) return FALSE;
    CQzStpTstDlg dialog(*app, parent);
    dialog.m_factor = factor;
    dialog.DoModal();
    if (!dialog.m_changed) return FALSE;
    if (changed) *changed = dialog.m_factor;
    return TRUE;
}

void CalibrationCalls::ShowInkJetVolume(const tag_PrintHeadOpt &record) {
    if (CZIRAApp *app = App()) ShowInkJetVolDialog(*app, record, nullptr);
}

int CalibrationCalls::RunMediaList(CWnd *parent, const tag_Medium_Property &snapshot,
                                   tag_Medium_Property *chosen) {
    CZIRAApp *app = App();
    if (!app) return IDCANCEL;
    CMediumTypeDlg dialog(parent, &app->m_mediumMan);
    dialog.m_medium = snapshot;
    const INT_PTR answer = dialog.DoModal();
    if (answer != IDYES) return static_cast<int>(answer);
    // The chosen medium as the library holds it now (the operator may have saved over it).
    const tag_Medium_Property *record = app->m_mediumMan.GetRecordPtr(dialog.m_selected);
    if (!record) return IDCANCEL;
    if (chosen) *chosen = *record;
    return IDYES;
}

} // namespace zira
