// What the calibration page and the calibration wizard ask of the rest of the application: the
// parameters handed to the print engine and saved, the gray default, the operator's questions,
// the chart prints and test prints, and the dialogs other set-up pages own (colour correction,
// step test, ink jet volume, media list). The application's set is used unless another is
// installed (tests install one that writes the calls down): it prints through the services it
// was bound to and opens the real dialogs.
//
// Every print goes through the application's device-action guard: it is refused, with a status
// message, while a task prints or starts or a device operation runs, and the print lock is held
// for the print's start, so no task is accepted meanwhile.
#pragma once

#include "app/core/AppServices.h"
#include "app/core/MediumProperty.h"
#include "editors/common/PrintHeadOpt.h"
#include "platform/MessageBox.h"
#include "platform/WinTypes.h"

#include <vector>

class CWnd;

namespace zira {

class ZIRA_EXPORT CalibrationCalls {
public:
    explicit CalibrationCalls(const AppServices &services = {}) : m_services(services) {}
    virtual ~CalibrationCalls();
    void UseServices(const AppServices &services) { m_services = services; }

    // The parameters handed to the print engine (flag, recompute) and saved to "sysparam.cfg".
    virtual int ApplyPrintParameter(int flag, int recompute);
    virtual BOOL SaveSysParam();
    // PRINTER/DefaultGray and the application's gray default.
    virtual void SetDefaultGray(int gray);
    // A Yes/No question by text id: IDYES, IDNO.
    virtual int Ask(UINT textId);
    // The motion page shows the new base step factor.
    virtual void UpdateMaintStepValue();

    // A print would be refused now (a task prints or starts, or a device operation runs): TRUE,
    // with the busy message shown. A chart that saves the page first asks this before, so that a
    // refused chart leaves the parameters of the job that prints alone.
    BOOL PrintRefused();
    // Prints (FALSE when refused or not started).
    virtual BOOL PrintHeadStatus(int gray, int level, int direction);
    virtual BOOL PrintColorCalibChart(int variant, int level, int gray, int alternative);
    virtual BOOL PrintBidirChart(int level, int gray, int alternative);
    virtual BOOL PrintParallelismChart(int gray, int variant, int alternative);
    virtual BOOL PrintHeadYOffsetChart(int gray);
    virtual BOOL PrintStepChart(int index);
    virtual BOOL StartStepCalibration(int passCount);

    // The dialogs the page opens.
    // Colour correction (mode 0 per channel, 1 per head, 2 head Y): IDOK with one value per
    // [group][head][channel] (modes 0, 1) or per [group][head] (mode 2), in dots.
    virtual int RunColorCorrection(CWnd *parent, const tag_PrintHeadOpt &record, int mode,
                                   std::vector<float> &values);
    // The step test dialog with the step factor: TRUE with the factor it took (it has then
    // also gone into the parameters and the engine).
    virtual BOOL RunStepTest(CWnd *parent, float factor, float *changed);
    // The ink jet volume dialog (modeless, the main window its parent), centred and shown.
    virtual void ShowInkJetVolume(const tag_PrintHeadOpt &record);
    // The media list with a snapshot of the calibration (what a save there stores): IDYES with
    // the chosen medium's record.
    virtual int RunMediaList(CWnd *parent, const tag_Medium_Property &snapshot,
                             tag_Medium_Property *chosen);

protected:
    // All null: every call does nothing and prints are refused.
    AppServices m_services;
};

// The set in use (the application's until another is installed; null restores it).
ZIRA_EXPORT CalibrationCalls &Calls();
ZIRA_EXPORT void SetCalibrationCalls(CalibrationCalls *calls);
// The application's set prints through these services (all null: through none).
ZIRA_EXPORT void BindCalibrationCalls(const AppServices &services);

} // namespace zira
