// The application object of ZIRA: one for the process, the owner of everything that outlives a
// window: the master printer parameters, the print manager, the data libraries, the two image
// sources, the state of the running task, the locks, the language module and the settings. Windows
// and worker threads reach it through CZIRAApp::Current().
//
// Threads: the application thread runs InitInstance, the engine messages and every window; the
// device-start thread initialises the printer; the status poll and the workers read the flags.
// Every flag or counter that more than one thread reads is atomic. The print lock guards the
// acceptance of a task against the periodic refresh, the idle capping and the maintenance actions
// (DeviceActionGuard); the device-operation lock is held by each long device operation. When both
// are taken, the print lock comes first.
#pragma once

#include "app/core/AccessLevel.h"
#include "app/core/AppServices.h"
#include "app/core/AppSettings.h"
#include "app/core/AppWindowLink.h"
#include "app/core/CalibPatternSettings.h"
#include "app/core/DeviceActionGuard.h"
#include "app/core/DeviceOperation.h"
#include "app/core/DeviceOperations.h"
#include "app/core/ERMan.h"
#include "app/core/ImageSourceLease.h"
#include "app/core/InkFMan.h"
#include "app/core/InkNameTable.h"
#include "app/core/JobControl.h"
#include "app/core/MachineParameters.h"
#include "app/core/MediumlMan.h"
#include "app/core/Notice.h"
#include "app/core/OemInfoVector.h"
#include "app/core/OperatorDesk.h"
#include "app/core/PrintControl.h"
#include "app/core/PrintRecord.h"
#include "app/core/PrintScreenLink.h"
#include "app/core/PrtLayOutlMan.h"
#include "app/core/PrtModeMan.h"
#include "app/core/RipJob.h"
#include "editors/common/TELQOager.h"
#include "records/InkJetVolTbl.h"
#include "records/PrintParam.h"
#include "engine/print/EpromData.h"
#include "engine/print/KTX.h"
#include "platform/String.h"
#include "platform/Sync.h"
#include "platform/ui/WinApp.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class CImgDataSrc;
struct tag_RIPCALL_REQUEST;
namespace zira {
class StartupSink;
class NetSpool;
class NetPrintThread;
class ResultReporter;
class AutomationService;
class RipRasterWait;
} // namespace zira

// The warning bits of LoadConfigFiles.
namespace zira {
inline constexpr int kWarnSysParam = 1;   // neither parameter file was valid
inline constexpr int kWarnHeadConfig = 2; // "PCS.pcm" missing or unreadable
inline constexpr int kWarnFileFilter = 4; // no first image source
inline constexpr int kWarnErrorTexts = 8; // "INFODES.edl" (and its twin) not read
inline constexpr int kWarnInkConfig = 32; // the ink configuration at start
// The profile key of the application.
inline constexpr char kProfileKey[] = "VEK";
// The single-instance mutex.
inline constexpr char kInstanceMutex[] = "#DORAVEN.TELK#";
} // namespace zira

class ZIRA_EXPORT CZIRAApp : public CWinApp,
                             public zira::MachineParameters,
                             public zira::DeviceOperations,
                             public zira::PrintControl,
                             public zira::OperatorDesk,
                             public zira::AppSettings,
                             public zira::JobControl {
public:
    CZIRAApp();
    ~CZIRAApp() override;
    CZIRAApp(const CZIRAApp &) = delete;
    CZIRAApp &operator=(const CZIRAApp &) = delete;

    // The application object of the process (null before it is made).
    static CZIRAApp *Current();

    // ---- Start-up and exit ----
    // The start-up (StartUp), the main window run modally (RunMainWindow), the exit work
    // (SaveAtExit); FALSE always, as no message loop follows the main window.
    BOOL InitInstance() override;
    // 1 for a second instance, else 0.
    int ExitInstance() override;
    // The program's arguments ("--automation": started by the automation bus).
    void SetArguments(int argc, char **argv) { m_arguments.assign(argv, argv + argc); }
    // Everything before the main window: profile, language module, single instance, image
    // sources, OEM settings, ink names, head configuration, settings, waveform file, usage
    // record, run flag. FALSE for a second instance.
    BOOL StartUp();
    // The main window, run modally; the printer's start-up runs from it. Without a main window
    // the start-up runs here.
    virtual void RunMainWindow();
    BOOL CheckSingleInstance();
    BOOL LoadLanguagePlugin();
    // The work after the main window ended: records and settings saved, modules freed.
    void SaveAtExit();

    // The program is to end from outside (SIGTERM, SIGINT), asked on any thread: the request is
    // posted to the application thread, whose main window runs the exit work with no question
    // (a job that prints is stopped as the stop button stops it, its resume point kept). A
    // request during the start-up takes effect at its end.
    void RequestEnd();
    // Set once the program ends unattended: every question on the way takes the answer that
    // keeps the work (a stopped job stays resumable) and brings the machine to rest.
    std::atomic<INT32> m_unattendedExit{0};

    // ---- Task ids, status and displays ----
    UINT32 GetNextTaskID() const override { return m_nextTaskId; }
    void CommitTaskID(UINT32 id) override;
    void ShowStatusMessage(int level, int code, LPCTSTR text = nullptr) override;
    // A message of the program's own: its English line to the log, its screen text to the strip
    // (level 1, code 1). TellLater does it from a worker: the strip is the user-interface
    // thread's, and the worker must never wait for a thread that may be waiting for it.
    void Tell(const zira::Notice &notice) override;
    void TellLater(const zira::Notice &notice);
    void RefreshOriginDisplay(int mask) override;
    void UpdateMaintStepValue() override;
    BOOL BuildFileFilter() override;

    // ---- Configuration files ----
    // The OR of the zira::kWarn bits.
    int LoadConfigFiles();
    BOOL LoadSysParam(tag_PRINT_PARAM *record, LPCTSTR path = nullptr);
    // TRUE when the files were written (the parameters were loaded and their checksum is not
    // the marker).
    BOOL SaveSysParam(tag_PRINT_PARAM *record = nullptr, LPCTSTR path = nullptr) override;
    // The parameter backup: zira::ParamBackupResult (app/core/SysParamFile.h).
    int SaveParamBackup(LPCTSTR path);
    int LoadParamBackup(LPCTSTR path);
    // A refusal of the file is told (log and strip) unless `tellRefusal` is false.
    BOOL ApplyHeadConfig(BOOL applyDefaults, bool tellRefusal = true);
    // The head waveform file and its name, by the head type.
    void ChooseWaveformFile();
    BOOL LoadWaveformFile(LPCTSTR path);
    BOOL ReloadHeadWaveform(LPCTSTR path = nullptr) override;
    BOOL LoadInkConfigAtStart();
    BOOL LoadKmWaveTable();
    BOOL FindUsageRecordPath();
    BOOL LoadUsageRecord(BYTE *block);
    BOOL SaveUsageRecord(BYTE *block = nullptr);
    void LoadInkNameTable(LPCTSTR path);
    // "inkjetctl.dat" (default path in the program folder).
    BOOL LoadInkJetVolTbl(LPCTSTR path = nullptr);
    BOOL SaveInkJetVolTbl(LPCTSTR path = nullptr) override;
    // The ink jet volume table was edited: it is saved at exit.
    void InkJetVolTableEdited() override { m_inkJetVolValid = 1; }

    // ---- Print parameters and printer start ----
    int ApplyPrintParameter(int flag, int recompute) override;
    INT32 UpdateDerivedOffsets(int grey, int recompute);
    BOOL SetPrintSpeed(int level) override;
    BOOL SetUniDirection(int selection) override;
    BOOL IsPassCountEnabled(int passes) const;
    int PassToStepIndex(int passes) const { return passes - 1; }
    // 0, or the error number the start-up shows (zira::ErrorCode, app/core/ErrorCodes.h).
    int InitPrinterDevice(int flag);
    // The error number of a print manager start that failed with r.
    static int InitErrorNumber(int r);
    BOOL HomeHeadHeightOnFirstPowerOn();
    BOOL MoveHeadToPrintHeight();
    // A long device operation: through the main window's wait dialog, or here without one.
    zira::DeviceOperationResult RunDeviceOperation(const zira::DeviceOperation &operation) override;

    // ---- Print control ----
    // Completes the task from the settings and hands it to the print manager: TRUE when it was
    // accepted. Refused while a task prints or starts, or a device operation runs.
    BOOL StartPrintTask(tag_PRINT_TASKITEM *task, BOOL skipMediaQuestion) override;
    // The print manager's answer to the last task start (0 when it was not asked).
    int TaskStartResult() const { return m_taskStartResult; }
    // While the print manager takes a task in (it may hold the board for seconds), the
    // user-interface thread goes on serving the window and the automation; a call that would act on
    // the print meanwhile runs once the start is over: TRUE when the call was kept for then.
    BOOL HoldWhileTaskStarts(std::function<void()> call);
    // Asks the operator, then stops the running task (and with stopQueue the queue after it).
    // Ending unattended, it asks nothing.
    BOOL StopPrintTask(BOOL stopQueue) override;
    void StartFirstQueuedTask();
    BOOL AddFileToQueue(LPCTSTR path, LPCTSTR secondPath, BOOL start, BOOL quick) override;
    // A task the program was printing when it ended without its end (a kill, a power cut) goes
    // on from the print manager's resume point: TRUE with the task made a resume of it, FALSE
    // when no point is kept (the last job ended, or the printer is another).
    BOOL TakeResumePoint(tag_PRINT_TASKITEM *task) override;
    // The one writer of the resume point in the profile (section "RePrint"): the print manager
    // tells it each point from its print thread; the print control and the job list clear it
    // (0, 0) when the job it belongs to is done with.
    void WriteResumePoint(int step, int pass) override;
    void OnTaskStarted();
    // The print manager's PrintTask for the task, off this thread (see HoldWhileTaskStarts).
    int AcceptTask(tag_PRINT_TASKITEM *task);
    BOOL OnLayerStarted(tag_PRINT_TASKITEM *task);
    // The operator's Yes/No question of a numbered text: IDYES, IDNO or another end.
    int AskQuestion(UINT textId) override;
    // The result of a task a RIP started, to the report service (sender kind 2; events 0 started,
    // 1 paused, 2 running again, 3 finished, 4 aborted).
    // The report is queued for the reporter's thread (TRUE, also when reports are off); a
    // result the service does not take is kept and sent again.
    virtual BOOL ReportPrintResult(int sender, UINT32 taskId, int event);
    // Results kept from an earlier session go out, with the settings of the section "WEBAPI"
    // (nothing while it is off); the reporter is also made by the first report.
    void StartResultReports();
    // A RIP job that was printing when the program ended (killed): written to the print records
    // as interrupted, with the passes it had printed, reported aborted, and told in the strip.
    // The start-up calls it once its work has ended.
    void RecordInterruptedRipJob();
    // Ends the reporter (an attempt under way is cut short; queued results are kept).
    void StopResultReports();
    // A setting of the report (section "WEBAPI"): the profile's, else the installation's
    // ("oem\printer.ini" of the program folder), else fallback.
    CString ReportSetting(const char *key, const char *fallback);
    // The report's "Enabled" (on unless a setting says 0).
    bool ReportsEnabled();
    zira::ResultReporter *Reporter() const { return m_reporter.get(); }

    // ---- Jobs from RIPs ----
    // The task of a RIP's job, started at once: TRUE when printing began. Refused (FALSE, with
    // the aborted report for an id the RIP gave) when the request is not valid, a task prints,
    // or the printer's settings are not loaded yet. With a spool (the network receiver's), the
    // job begins in it right before the print starts.
    BOOL StartRipCallTask(const zira::RipJob &job);
    // Automation's StartPrint, answered at once: FALSE when refused as StartRipCallTask refuses
    // (also while another automation job waits). The RIP may fill the spool after its call: the
    // job starts once its request is in the spool, and ends aborted (recorded failed, reported)
    // when it is not there within the stall time-out (profile NET StallTimeoutMs, 60000).
    BOOL StartAutomationRipCall(const zira::RipJob &job);
    // An automation job waits for its raster.
    bool RipCallWaiting() const { return m_ripCallWaiting; }
    // The operator confirms (51671), then the waiting automation job ends aborted: FALSE when
    // none waits or the operator said no.
    BOOL AbortWaitingRipCall();
    // A valid RIP job must wait: a task prints or starts, a device operation runs, or an
    // automation job waits for its raster.
    bool RipCallBusy();
    // From the network receiver's thread, or the worker that watches an automation job's spool:
    // the raster of the RIP job that prints will not come whole (why: how much of it came). The
    // job is stopped and ends aborted, recorded failed.
    void FailRipCall(const zira::Notice &why);
    // The request a RIP left in the named shared memory "#JO20090426#": FALSE when there is none.
    BOOL ReadRipCallRequest(tag_RIPCALL_REQUEST *request);
    // The network receiver, with the settings of the profile section "NET"; `job` answers its
    // jobs (the main window's NetJobCall). FALSE, with a strip message, when it cannot listen.
    BOOL StartNetReceiver(const std::function<LRESULT(const zira::RipJob &)> &job);
    // Ends the receiver; a job that waits for its answer meanwhile is served.
    void StopNetReceiver();
    zira::NetPrintThread *NetReceiver() const { return m_netReceiver.get(); }
    // The automation service on the session bus (a strip message and nothing else without a bus).
    BOOL CreateAutomationObject();
    void ReleaseAutomationObject();
    zira::AutomationService *Automation() const { return m_automation.get(); }

    // ---- Charts and test prints ----
    // A task record of a raster file as the charts print it (chart: the grey firing capacity).
    BOOL BuildTaskFromImage(LPCTSTR path, tag_PRINT_TASKITEM *task, BOOL chart);
    // The charts are queued in the job list and started when nothing prints.
    BOOL PrintParallelismChart(int grey, int variant, int alternative) override;
    BOOL PrintHeadYOffsetChart(int grey) override;
    // FALSE while a task prints (the chart waits in the queue), else whether it started.
    BOOL PrintColorCalibChart(int variant, int level, int grey, int alternative) override;
    BOOL PrintBidirChart(int level, int grey, int alternative) override;
    BOOL PrintStepChart(int index) override;
    // The step-calibration chart of a step class, printed on a worker that ends with the engine
    // message 8; refused while a task prints or starts or a device operation runs.
    BOOL StartStepCalibration(int passIndex) override;
    // The nozzle-status chart; refused like the step calibration.
    BOOL PrintHeadStatus(int grey, int level, int direction) override;

    // ---- Media questions and device sequences ----
    // The media-thickness dialog (moveToStart: it moves the heads to the print start): TRUE only
    // when the operator ended it with OK; TRUE without asking when there is no main window.
    BOOL AskMediaThickness(int moveToStart);
    // The media measured by the machine and shown to the operator, whose values (with
    // withThickness its thickness too) become the media settings on OK.
    BOOL MeasureMedia(int withThickness);
    // The media thickness detected under the heads and the head height set from it: FALSE when an
    // operation was aborted, refused or failed (the height is then kept).
    BOOL DetectMediaThickness() override;
    BOOL SetMediaHeadHeight(FLOAT height) override;
    // The head drivers' states and the heads' temperatures, read while no task prints (status
    // poll): FALSE when an enabled driver reports a fault.
    BOOL RefreshVtData();
    // A head configuration of the Xaar 1001 heads downloaded from a file of 4095 to 19999 bytes:
    // the download's result, 0 for another file.
    int LoadX1001Config(LPCTSTR path) override;

    // ---- Engine messages (WM_KTX_NOTIFY on the application thread) ----
    virtual void OnKtxEvent(WPARAM code, LPARAM value);

    // ---- Seams of the main window and the workers ----
    void SetWindowLink(zira::AppWindowLink *link) { m_windowLink = link; }
    // Where the start-up run without a main window tells its steps (null: nowhere).
    void SetStartupSink(zira::StartupSink *sink) { m_startupSink = sink; }
    zira::AppWindowLink *WindowLink() const { return m_windowLink; }
    // The main window's print screen (null: none).
    void SetPrintScreenLink(zira::PrintScreenLink *link) { m_printScreen = link; }
    zira::PrintScreenLink *PrintScreen() const { return m_printScreen; }
    // The guard of a maintenance action (refused while a task prints or starts).
    zira::DeviceActionGuard GuardDeviceAction() override {
        return zira::DeviceActionGuard(m_printLock, m_printing, m_startingTask);
    }
    CImgDataSrc *ImageSource(int index) const override;
    zira::ImageSourceLease &ImageSourceTurn(int index) override { return m_imageLease[index & 1]; }
    // The login mark (empty until the printer was initialised).
    CString LoginMark() const;
    CString HotFolder() const override;
    // A path in the program folder.
    std::string ProgramFile(const char *name) const override;
    // The folder of what ZIRA writes (the program folder while none is set) and a path in it.
    std::string DataFolder() const override;
    std::string DataFile(const char *name) const override;
    // A write that failed: told in the log ("Cannot write " what path) and on the message strip
    // (the file).
    void TellWriteFailure(const std::string &what, const std::string &path) override;

    // ---- The services handed to the pages ----
    // All of them at once, for what makes pages.
    zira::AppServices Services() { return {this, this, this, this, this, this}; }
    // MachineParameters
    tag_PRINT_PARAM &Param() override { return m_param; }
    ::CTELQOager &HeadConfig() override { return m_headCfgMan; }
    CInkFMan &InkConfig() override { return m_inkCfgMan; }
    zira::InkNameTable &InkNames() override { return m_inkNames; }
    CMediumlMan &MediaLibrary() override { return m_mediumMan; }
    const COemInfoVector &OemSettings() const override { return m_oem; }
    zira::CalibPatternSettings &CalibPattern() override { return m_calibPattern; }
    CPrtModeMan &PrintModes() override { return m_prtModeMan; }
    CPrtLayOutlMan &Layouts() override { return m_layoutMan; }
    tag_PRTMODE_PARAM *RipPrintMode() const override { return m_ripPrintMode; }
    void SetRipPrintMode(tag_PRTMODE_PARAM *mode) override { m_ripPrintMode = mode; }
    tag_PRTMODE_PARAM &BuiltInMode() override { return m_defMode; }
    tag_InkJetVolTbl &InkJetVolTable() override { return m_inkJetVolTbl; }
    int DefaultGray() const override { return m_defaultGray; }
    // Also the profile's PRINTER/DefaultGray.
    void SetDefaultGray(int gray) override;
    int UiUnit() const override { return m_uiUnit; }
    void SetUiUnit(int unit) override { m_uiUnit = unit; }
    int MachineKind() const override { return m_machineKind; }
    bool RollCapable() const override { return m_rollCapable != 0; }
    // DeviceOperations
    CKTX &PrintManager() override { return m_ktx; }
    bool DeviceOperationRunning() const override { return m_deviceOpRunning != 0; }
    CString WaveformPath() const override { return m_waveFilePath; }
    CString WaveformName() const override { return m_waveName; }
    bool WaveformLoaded() const override { return m_waveformLoaded != 0; }
    UINT32 DeviceTypeWord() const override { return m_deviceTypeWord; }
    UINT32 MachineId() const override { return m_machineId; }
    tag_EPROM_DATA &DeviceBlock() override { return m_deviceBlock; }
    // PrintControl
    bool TaskActive() const override { return m_printing || m_startingTask; }
    bool Printing() const override { return m_printing != 0; }
    // OperatorDesk
    zira::AccessState &Access() override { return m_access; }
    const CERMan &ErrorTexts() const override { return m_errorTexts; }
    // AppSettings
    int SettingInt(LPCTSTR section, LPCTSTR key, int fallback) override {
        return static_cast<int>(GetProfileInt(section, key, fallback));
    }
    void SetSettingInt(LPCTSTR section, LPCTSTR key, int value) override {
        WriteProfileInt(section, key, value);
    }
    CString SettingString(LPCTSTR section, LPCTSTR key, LPCTSTR fallback) override {
        return GetProfileString(section, key, fallback);
    }
    void SetSettingString(LPCTSTR section, LPCTSTR key, LPCTSTR value) override {
        WriteProfileString(section, key, value);
    }
    std::string ProgramFolder() const override { return m_strProgramFolder.GetString(); }
    CString FontName() const override { return m_fontName; }
    void SetFontName(const CString &name) override;
    // JobControl
    void StopQueue() override { m_stopQueue = 1; }
    bool CycleMode() const override { return m_cycleMode != 0; }
    CString FileFilter() const override { return m_fileFilter; }

    // ---- Paths ----
    CString m_strProgramFolder; // without a trailing separator; only read
    CString m_strDataFolder;    // the user's data folder (StartUp sets it when empty)
    CString m_inkCfgTextPath;
    CString m_waveFilePath;
    CString m_waveName;
    CString m_usagePath;

    // ---- Data managers, in this order ----
    CPrtModeMan m_prtModeMan;
    CMediumlMan m_mediumMan;
    CPrtLayOutlMan m_layoutMan;
    ::CTELQOager m_headCfgMan; // as zira::ReadHeadConfigFile reads it
    CInkFMan m_inkCfgMan;
    CERMan m_errorTexts;
    COemInfoVector m_oem;
    zira::InkNameTable m_inkNames{};

    // ---- Built-in print mode and the RIP print mode ----
    tag_PRTMODE_PARAM m_defMode;
    tag_PRTMODE_PARAM *m_ripPrintMode;

    // ---- Ink jet volume table and the master printer parameters ----
    tag_InkJetVolTbl m_inkJetVolTbl;
    tag_PRINT_PARAM m_param;

    // ---- Print manager ----
    CKTX m_ktx;

    // ---- Print state ----
    std::atomic<tag_PRINT_TASKITEM *> m_currentTask{nullptr};
    std::atomic<INT32> m_currentSourceKind{0};
    std::atomic<INT32> m_totalPasses{0};
    // The index of the pass the print manager last reported (the pass being printed).
    std::atomic<INT32> m_passesPrinted{0};
    // The pass reports of the running task: its first only announces the first pass.
    std::atomic<INT32> m_passReports{0};
    std::atomic<INT32> m_printing{0};
    std::atomic<INT32> m_paused{0};
    std::atomic<INT32> m_stopQueue{0};
    std::atomic<INT32> m_greyLevel{0};
    std::atomic<INT32> m_startingTask{0};
    std::atomic<INT32> m_inEngineEvent{0};
    std::atomic<DWORD> m_idleTick;
    std::atomic<UINT32> m_nextTaskId{0};
    std::atomic<INT32> m_ripCallStarted{0};
    std::atomic<INT32> m_stepCalIndex{0};
    // The media-thickness answer of the last question (mm).
    std::atomic<FLOAT> m_thicknessAnswer{0};
    tag_PRINT_RECORD m_printRecord;

    // ---- Device state ----
    std::atomic<INT32> m_printerInitialised{0};
    std::atomic<INT32> m_retryAllowed{1};
    std::atomic<INT32> m_headHeightKnown{0};
    std::atomic<INT32> m_firstPowerOnHoming{0};
    std::atomic<INT32> m_rollCapable{0};
    std::atomic<INT32> m_waveformLoaded{0};
    std::atomic<INT32> m_paramsLoaded{0};
    std::atomic<INT32> m_deviceOpRunning{0};
    std::atomic<INT32> m_normalStart{1};
    std::atomic<INT32> m_thicknessCheckBefore{0};
    std::atomic<INT32> m_refreshRequest{0};
    // Kept for the process: the machine kind of the head configuration at start and the device
    // type word of the printer information after initialisation.
    INT32 m_machineKind = 0;
    std::atomic<UINT32> m_deviceTypeWord{0};
    // The device parameter block read at start-up, and whether it loaded.
    tag_EPROM_DATA m_deviceBlock;
    std::atomic<INT32> m_deviceBlockLoaded{0};
    // The identity of the connected machine (0 until a device block was read at start); the
    // access codes use its low 20 bits.
    std::atomic<UINT32> m_machineId{0};
    // The operator access level of the run.
    zira::AccessState m_access;
    // The OEM cycle mode of the job list (MultiTaskCycle).
    std::atomic<INT32> m_cycleMode{0};
    // What is saved at exit only once it was read (or edited).
    std::atomic<INT32> m_usageLoaded{0};
    std::atomic<INT32> m_inkJetVolValid{0};
    // The Konica Minolta wave table's display name ("N:" and its file).
    CString m_kmWaveName;
    zira::CalibPatternSettings m_calibPattern;

    // ---- Locks ----
    CCriticalSection m_printLock;
    CCriticalSection m_deviceOpLock;

    // ---- Language ----
    HMODULE m_langModule = nullptr;
    INT32 m_languageId = 2;

    // ---- User settings ----
    CString m_fontName;
    INT32 m_uiUnit = 0;
    INT32 m_defaultGray = 1;
    INT32 m_whiteSrcIndex = 0;
    INT32 m_varnishSrcIndex = 0;
    CString m_fileFilter;
    // The title of the operator's message boxes (the OEM MsgTitle).
    CString m_msgTitle{"ZIRA"};

    DECLARE_MESSAGE_MAP()

private:
    // WM_END_REQUEST on the application thread.
    void OnEndRequest(WPARAM, LPARAM);
    void SetLoginMark(const CString &mark);
    void SetHotFolder(const CString &folder);
    void ApplyOemOverrides(tag_PRINT_PARAM &p);
    // The exit work's settings: image source indexes and the roll mode.
    void SaveExitSettings();

    CImgDataSrc *m_imageSource[2] = {nullptr, nullptr};
    zira::ImageSourceLease m_imageLease[2];
    std::vector<std::string> m_arguments;
    HANDLE m_instanceMutex = nullptr;
    bool m_secondInstance = false;
    zira::AppWindowLink *m_windowLink = nullptr;
    zira::StartupSink *m_startupSink = nullptr;
    zira::PrintScreenLink *m_printScreen = nullptr;

    // A chart raster generated by the print manager, built into a task, given the chart's fields
    // and appended to the job list (null: not generated, not built or not added).
    tag_PRINT_TASKITEM *QueueChart(UINT32 type, INT32 variant, UINT32 a4, INT32 a5, BOOL chartFlag,
                                   const std::function<void(tag_PRINT_TASKITEM &)> &fields);
    void StepCalibrationThread();
    // The step calibration's end on the application thread: its error shown.
    void OnStepCalibrationDone();
    std::thread m_stepCalThread;
    std::atomic<INT32> m_stepCalResult{0};
    // Refreshes in a row that found a head over its temperature.
    std::atomic<INT32> m_overTemperaturePolls{0};

    // The engine messages by code; `task` is the current task when the message came.
    void OnTaskStateEvent(tag_PRINT_TASKITEM *task, int value);
    void OnTaskFailedEvent(tag_PRINT_TASKITEM *task);
    void OnPassEvent(tag_PRINT_TASKITEM *task, int value);
    // The end of a task: the record's end, passes and areas; with a task its usage counters and
    // its record.
    void FinishTaskRecord(tag_PRINT_TASKITEM *task, UINT32 result, bool ended);
    // The running record of the RIP job that prints, into its file (RunningRipJob.h).
    void KeepRunningRipJob();
    void StartNextQueuedTask();
    // The task's row (RIP-call tasks have none).
    void UpdateRow(tag_PRINT_TASKITEM *task, int state, int value, int force);
    int PrintedPercent() const;
    void KeepResumePoint(tag_PRINT_TASKITEM *task, UINT32 state);
    // The record of the RIP-call task that prints, freed once its end has been handled.
    std::unique_ptr<tag_PRINT_TASKITEM> m_ripCallTask;
    void FreeEndedRipCallTask(const tag_PRINT_TASKITEM *task);
    // Why a RIP's job may not start now (null: it may).
    std::optional<zira::Notice> RipCallRefusal(const tag_RIPCALL_REQUEST &request) const;
    // Tells the refusal (log, strip, the aborted report for an id the RIP gave): FALSE.
    BOOL RefuseRipCall(const tag_RIPCALL_REQUEST &request, const zira::Notice &refusal);
    // The aborted report of a refused job, for an id the RIP gave.
    void ReportRefusedRipCall(const tag_RIPCALL_REQUEST &request);
    std::unique_ptr<tag_PRINT_TASKITEM> BuildRipCallTask(const tag_RIPCALL_REQUEST &request);
    void OnRipCallRasterWaited(bool arrived);
    // A RIP's job that ended before it printed: recorded failed, reported aborted, told.
    void AbortUnstartedRipCall(const tag_RIPCALL_REQUEST &request, const zira::Notice &why);
    // The print record of a RIP's job that ended before it printed: failed, nothing printed.
    void RecordUnstartedRipCall(const tag_PRINT_TASKITEM &task);
    void TellRipCallAborted(UINT32 taskId, const zira::Notice &why);
    int StallTimeoutMs();
    // The fault of the receiver's job, taken (an empty line when there was none).
    zira::Notice TakeRipCallFault();
    // At the end of a RIP-call task: its fault, also that of an automation job whose RIP
    // finished its raster short (the watch of its spool ends).
    zira::Notice EndRipCallFault();
    // The end of the receiver's job (when the task was one), told to the receiver.
    void EndNetRipCall(bool printed);
    std::unique_ptr<zira::NetPrintThread> m_netReceiver;
    // The RIP-call task that prints came from the receiver, or through automation (the
    // user-interface thread's).
    bool m_ripCallFromNet = false;
    bool m_ripCallFromAutomation = false;
    int m_taskStartResult = 0;
    // The print manager takes a task in, and the calls kept for the end of it (the user-interface
    // thread's).
    bool m_acceptingTask = false;
    std::vector<std::function<void()>> m_callsAfterStart;
    std::mutex m_ripFaultLock;
    zira::Notice m_ripCallFault;
    // The automation job that waits for its raster.
    std::atomic<bool> m_ripCallWaiting{false};
    std::optional<zira::RipJob> m_waitingJob;
    std::unique_ptr<zira::RipRasterWait> m_rasterWait;
    // The job (its id + 1) whose failed report was last told in the strip.
    std::unique_ptr<zira::ResultReporter> m_reporter;
    UINT64 m_runningJobToldFor = 0; // task id + 1 of the job whose running record failed
    std::unique_ptr<zira::AutomationService> m_automation;
    mutable std::mutex m_textLock; // the login mark and the hot folder
    CString m_loginMark;
    CString m_hotFolder;
};
