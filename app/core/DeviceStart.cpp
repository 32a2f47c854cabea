#include "app/core/DeviceStart.h"

#include "app/core/AppStrings.h"
#include "app/core/ZIRAApp.h"
#include "app/res/TextIds.h"

namespace zira {

namespace {

// The texts of the configuration warnings, by warning bit 0..5.
constexpr UINT kConfigWarningText[6] = {IDS_WARN_SYSPARAM,    IDS_WARN_HEAD_CFG,
                                        IDS_WARN_FILE_FILTER, IDS_WARN_ERROR_TEXTS,
                                        IDS_WARN_CONFIG,      IDS_WARN_INK_CFG};

// Start-up line texts the language module may lack.
const char *Fallback(UINT id) {
    switch (id) {
    case IDS_STARTUP_CONNECT:
        return "Connecting the printer";
    case IDS_STARTUP_CONFIG:
        return "Loading the configuration";
    case IDS_STARTUP_INIT:
        return "Initialising the printer";
    case IDS_STARTUP_INIT_FAILED:
        return "Initialisation failed";
    default:
        return "Configuration warning";
    }
}

class Steps {
public:
    explicit Steps(StartupSink *sink) : m_sink(sink) {}
    int Begin(UINT id) { return m_sink ? m_sink->BeginStep(id) : -1; }
    void End(int line, bool ok) {
        if (m_sink) m_sink->EndStep(line, ok ? kStepDone : kStepFailed);
    }
    void Alert(const CString &text) {
        if (m_sink) m_sink->AddAlert(text);
    }

private:
    StartupSink *m_sink;
};

} // namespace

int RunDeviceStart(CZIRAApp &app, StartupSink *sink, HWND window) {
    Steps steps(sink);
    // Connection and the device parameter block.
    int line = steps.Begin(IDS_STARTUP_CONNECT);
    const CString folder = app.m_strProgramFolder + "/";
    const int connected =
        app.m_ktx.ConnectDevice(window, 0, folder, static_cast<unsigned>(app.m_param.mainCardType));
    if (connected) app.m_deviceBlockLoaded = app.m_ktx.LoadParamFromDevice(&app.m_deviceBlock);
    // The machine's identity for the access codes: the stored block's CRC, kept for the run so
    // that storing a new block does not change the codes while the program runs.
    if (app.m_deviceBlockLoaded) app.m_machineId = app.m_deviceBlock.crc;
    steps.End(line, connected != 0);
    // The configuration files, each warning a line of its own.
    line = steps.Begin(IDS_STARTUP_CONFIG);
    const int warnings = app.LoadConfigFiles();
    steps.End(line, warnings <= 0);
    for (int bit = 0; bit < 6; ++bit)
        if (warnings & (1 << bit))
            steps.Alert(LoadAppString(kConfigWarningText[bit], Fallback(kConfigWarningText[bit])));
    // The parameters to the print manager, then the printer.
    app.ApplyPrintParameter(1, 1);
    line = steps.Begin(IDS_STARTUP_INIT);
    const int error = app.InitPrinterDevice(1);
    steps.End(line, error == 0);
    if (error != 0) {
        CString title, description;
        app.m_errorTexts.GetErrorText(error, title, description);
        CString text;
        text.Format(
            "%s Error:%d %s",
            LoadAppString(IDS_STARTUP_INIT_FAILED, Fallback(IDS_STARTUP_INIT_FAILED)).GetString(),
            error, title.GetString());
        steps.Alert(text);
        app.m_ktx.SetErrorOutput(1);
    }
    return error;
}

} // namespace zira
