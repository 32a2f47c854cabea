// CKTX: the print manager of the KTX library and the object through which the printer control
// application does everything that concerns printing. It derives from the device controller
// CKeObj, so one object answers both classes' calls; it embeds the data processor CPrintDataProc
// and the pass motion CPrintMove. The application holds exactly one for the life of the process.
//
// A task handed to PrintTask is checked, planned by the data processor and run pass by pass on a
// print thread of its own, which reports through the engine message WM_KTX_NOTIFY
// (PrintTaskItem.h): (1, 0) when the first pass is ready, (1, n) per pass, (0, 0) at the end, (3, n)
// on a failure, (0, 2) and (0, 1) around a pause.
//
// Threads: PrintTask, Pause, Continue, StopPrint and the getters run on the caller's threads; the
// print thread reads the flags they write, which are atomic. Pause and Continue are serialised so
// that a Continue between the gate's reset and the paused flag is never lost.
#pragma once

#include "dataproc/ImgProcMode.h"
#include "dataproc/PassImgDes.h"
#include "dataproc/PrintDataProc.h"
#include "engine/control/KeObj.h"
#include "engine/print/EpromData.h"
#include "engine/print/PrintMove.h"
#include "engine/print/PrintTaskItem.h"
#include "engine/print/ThreadCount.h"
#include "engine/print/UsageCounters.h"
#include "platform/String.h"
#include "platform/Sync.h"
#include "platform/Thread.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

struct tag_Printer_Info;
struct tag_PrintHeadOpt;
class CWinThread;

// The print manager's threads: one print thread per run, the warning blinks, the platen detection.
UINT PrintProcThread(LPVOID self);
UINT PrintPromptThread(LPVOID self);
UINT J57_PlatenDetectThread(LPVOID self);

// Receivers' callback type: stored and never called.
typedef int (*KtxCallback)(int, void *, int);

namespace ktx {
// Where the print manager's resume point goes: the first pass not yet on the media and the media
// step (1/48 dot) still owed before it. Called on the print thread whenever the point moves, and
// before the pass it names is fired, so that whoever keeps it (the application, in its profile)
// holds a point a crash cannot overtake.
using ResumePointSink = std::function<void(int step, int pass)>;
} // namespace ktx

class ZIRA_EXPORT CKTX : public CKeObj {
public:
    CKTX();
    ~CKTX() override;
    CKTX(const CKTX &) = delete;
    CKTX &operator=(const CKTX &) = delete;

    // ---- Set-up and records ----
    // 0, a negative result of the device start-up (CKeObj::InitKTX), or KTX_INIT_VOLTAGE_REFUSED
    // (PrintTaskItem.h).
    int Initialize(const char *folder, UINT32 appThreadId, int initFlag, tag_PrintHeadOpt *headCfg);
    void SetMsgHandle(HWND window, UINT32 threadId, KtxCallback callback);
    // The one receiver of the resume point (none: it is not kept).
    void SetResumePointSink(ktx::ResumePointSink sink);
    int SetPrintParameter(tag_PRINT_PARAM *param, int flag);
    tag_PRINT_PARAM *GetCurrentParameter();
    void GetPrintParameter(tag_PRINT_PARAM *param);
    tag_Printer_Info *GetCurPrinterInfo();

    // ---- Tasks ----
    // The pass count of the first run (> 0), or a KTX_TASK_* code (PrintTaskItem.h).
    int PrintTask(tag_PRINT_TASKITEM *task);
    // What a code PrintTask returned says, in words for a log: the refusal and its cause (an image
    // longer than a flatbed's table with both lengths), as the last refused task met it.
    std::string TaskRefusal(int code) const;
    void Pause(int mediaException);
    int Continue();
    void CancelMediaException();
    void StopPrint();
    int GetPrintStatus();
    int GetLastError();
    int ChangePrtPosition(float x, float ya, float yb, float centre, int flag);
    int IsImgPrtPosIsAdjusting();
    int SecurityExit();

    // ---- Operations nothing in the system calls ----
    void EnableDoorDetect(int on);
    int EnableMotionRun(int enable);
    int MotionIsStopByPrt();
    void EnableYXRun(int on);
    int WaitReadyPrt();
    int MovStepPreProc();
    void SetVelmoTcmLineState(int state);
    // The Y-encoder deviation check before a media step of `step` (1/48 dot): the factor to apply
    // to the step, 1 - correction, where the correction is the recounted media travel's deviation
    // from the steps commanded so far, scaled by 1.3 / step. A correction beyond 0.1 either way is
    // traced, reported as (2, 1) and dropped (1.0); a step of 0 or no encoder scale gives 1.0.
    // The step is then added to the steps commanded.
    float ProPaperAdvLen(int step);

    // ---- The engine message ----
    void SendMsgToUp(int code, int value);
    // Code 100: asks the main window whether to keep waiting for the media; true for Yes.
    bool AskKeepWaitingForMedia();

    // ---- Board downloads (the data processor's pass write function and the test prints) ----
    // 1 when the board took the buffer, 0 when it did not (a length that is not a whole number of
    // 64 KiB units is refused: the board would drop its tail).
    static int _WritePrintData(int bank, unsigned char *data, unsigned length);
    static int WriteImageData2(unsigned address, const void *data, unsigned length);
    static int WaitWriteDataOver(int checkLastWrite);

    // ---- Device parameter block, usage counters and output figures (KtxDeviceBlock.cpp) ----
    // 1 when the board's block came back whole with a matching CRC, else 0.
    int LoadParamFromDevice(tag_EPROM_DATA *block);
    // 1 when the block was written and read back unchanged; 0 leaves the caller's block.
    int SaveParamToDevice(tag_EPROM_DATA *block);
    int EarseDeviceStoreCfg();
    int UpdateUsageInfo();
    // Square metres per hour of the run; *length := printed length (m).
    float GetCurOutputArea(float *length);
    // Printed area (m2); *length := printed length (m).
    float GetCompletePrintArea(float *length);

    // ---- Test prints and calibration charts (KtxTestPrints.cpp) ----
    // 1 and the chart's path, or 0 and an empty path (ktx::GenerateAdjRaster).
    int GenerateAdjFile(CString &path, UINT32 type, INT32 a, UINT32 b, INT32 c);
    // 0 printed; -1 origin not found, -2 capping height unsafe without capping, -3 carriage not
    // home, -6 capping refused, -5 the chart failed.
    int PrintPHStatus(int grey, int direction, int speed);
    // The step test over `length` m of media in `width` m: 0 printed; -1, -2, -3, -6 as above,
    // -4 grey mode 1 not set, -5 the chart failed.
    int PrintStpTest(int step, float width, float length, UINT32 colourMask, int *stop);
    // The step calibration chart of a step class 0..7 (the second argument is not read): 0
    // printed; -1 a task runs or the origin is not found; -2, -3, -4, -6 as above; a failed chart
    // r gives r - 10.
    int PrintStpCalibration(int index, int *unused);
    // The test-print generator's set-up (Initialize does it): the folder, the head configuration
    // record and the print manager's downloads.
    void SetUpTestPrints(const char *folder, const tag_PrintHeadOpt *headCfg);
    // A cleaning's purge pass: the test-print generator's solid pass of `lengthMm` from `startX`,
    // 2-bit data above gray level 1, armed on the cards; 1 armed, 0 not.
    int PurgePass(int startX, unsigned grayLevel, float lengthMm) override;
    // ---- Media positioning around a run, for the print thread (MediaPosition.cpp) ----
    // 1 ready (or not configured); 0 stopped or given up, the (6, 1) (6, 0) pair closed.
    int WaitExtReady();
    // The media to the image start before the first pass: 1 go on, 0 failed.
    int MovPicDistance(tag_PRINT_TASKITEM *task);
    // The print transported out after the last pass: non-zero done, 0 failed or stopped.
    int ProcPrtOverYMov();
    // The print-out distance of the UV-only passes and the image start distance.
    void SetZdisToPic(const tag_PASSIMG_DES *des);
    // 1 when this empty pass's media step goes with the next pass's.
    int IsNeedStoreStp(const tag_PASSIMG_DES *des);
    void MovTcmTitleOver();
    std::string m_programFolder;            // the folder Initialize was given
    const tag_PrintHeadOpt *m_headCfg = nullptr;
    int m_pendingTransport = 0;             // the result of the last transport move

    // ---- Run state (the print thread's; read by the tests and the application) ----
    CPrintDataProc m_dataProc;
    CPrintMove m_move;
    tag_IMGPROCMODE m_procMode{};

    ktx::StopFlag m_stop{0};
    std::atomic<int> m_paused{0};
    std::atomic<int> m_mediaException{0};
    std::atomic<int> m_promptRunning{0};
    std::atomic<int> m_lastCopy{0};
    std::atomic<int> m_platenRun{0};
    std::atomic<int> m_platenReady{0};
    std::atomic<int> m_platenThread{0}; // the platen-detect thread runs
    std::atomic<int> m_lastError{0};
    int m_continuation = 0;
    int m_replay = 0;
    int m_greyPrint = 0;
    int m_phVoltageConfirmed = 0; // set by Initialize once the device start-up has completed
    int m_doorDetect = 0;
    int m_motionStoppedByPrt = 0;
    int m_yxRun = 0;
    int m_tcmLineState = 0;
    // The Y-encoder deviation check: the media steps commanded since the recount restarted (1/48
    // dot), and a restart asked for: the next check compares nothing and counts from 0 again.
    INT64 m_yAdvCommanded = 0;
    int m_yAdvResetPending = 0;

    // The run.
    int m_startPass = 0;
    int m_owedStep = 0;
    int m_resume = 0;
    // The run of the task a resume goes on with: 0 its colour run, else the number of the extra
    // layer run the resume point lies in.
    int m_resumeRun = 0;
    int m_passTotal = 0;
    int m_lastPrintedPass = 0;
    int m_passesPrinted = 0;
    int m_positionTarget = 0;
    int m_firstMoveDistance = 0;
    int m_printOutDistance = 0;
    int m_mediaWaitMode = 0;
    int m_directionPerLayer = 0;
    int m_fixedStep = 0;
    DWORD m_printTime = 0;
    DWORD m_pausedTime = 0;
    DWORD m_lastPassTime = 0;
    DWORD m_outputRateTime = 0;
    int m_headSpanY = 0; // head span in Y used by the media moves
    int m_endYPosition = 0;
    ktx::InkAccumulators m_inkAcc;

    // The last image, to recognise a repeat of it.
    CHAR m_lastPath[260] = {};
    int m_lastZeroLines = 0;
    int m_lastPassCount = 0;

private:
    friend UINT PrintProcThread(LPVOID self);
    friend UINT PrintPromptThread(LPVOID self);
    friend UINT J57_PlatenDetectThread(LPVOID self);

    // A run of the task started, step by step (TaskStart.cpp).
    int DoStartTask(tag_PRINT_TASKITEM *task);
    void FillProcRecord(tag_PRINT_TASKITEM *task);
    void DecideReplay(const tag_PRINT_TASKITEM *task, bool layerRun);
    bool SetUpGreyMode(tag_PRINT_TASKITEM *task);
    int PrepareRunMotion(tag_PRINT_TASKITEM *task);
    int BeginRun(tag_PRINT_TASKITEM *task, int planned);
    int PreProcYMInfo(tag_PRINT_TASKITEM *task);
    // The media brought to the image start, step by step (MediaPosition.cpp): each machine's
    // first move (nothing to go on with the move, or MovPicDistance's result), then the move.
    int FlatbedFirstMove(const tag_PRINT_TASKITEM &copy, bool rollOn, bool *check);
    std::optional<int> WaitForTakeUpMedia();
    int MakeOwedStep();
    std::optional<int> RollFirstMove(const tag_PRINT_TASKITEM &copy, int *distance);
    std::optional<int> OtherFirstMove(const tag_PRINT_TASKITEM &copy, int *distance);
    int MoveToImageStart(const tag_PRINT_TASKITEM &copy, int distance, bool check, bool rollOn);
    int FirstPassDistance(int pass);

    // The print thread's run, step by step (PrintThread.cpp).
    struct RunState;
    void RunThread();
    bool PrepareRun(RunState &run);
    bool StartPassLoop(RunState &run);
    bool PrintPass(RunState &run);
    bool SendPassAndPrepareNext(RunState &run, int next);
    bool PositionFirstPass(RunState &run);
    bool FirePassBefore(RunState &run, bool resumedFirst);
    bool PauseOrClean(RunState &run);
    bool StepMedia(RunState &run, bool resumedFirst);
    bool SweepPass(RunState &run);
    void KeepResumeOfUnsentPass(RunState &run);
    void MoveAfterPrint(RunState &run);
    void EndRun(RunState &run);
    bool ReportRunEnd(RunState &run);
    void KeepResumePoint(RunState &run, int step, int pass);
    int StepBeforePass(int pass);
    void DoPrintPause();
    int DoTailPrtProc(tag_PRINT_TASKITEM *task);
    // Starts the task's next extra layer run (or, `resumed`, that run again from the resume
    // point): false when the task has no such run, else `started` is the run start's result.
    bool StartLayerRun(tag_PRINT_TASKITEM *task, bool resumed, int *started);
    void ProcRecord(int step, int pass);
    int WaitPrintPromptEnd(DWORD start);
    void StartDetectPlatenReady();
    void StopDetectThread();
    void ComposeLabel(tag_PRINT_TASKITEM *task);
    bool ContinuesLastTask(const tag_PRINT_TASKITEM *task);
    bool StartThread(AFX_THREADPROC proc);
    int LoadInkCardModule();

    // The ink counts.
    void RecordInkUsage();
    void CalInkUage(tag_PASSIMG_DES *des);

    // Device controller steps the print manager asks for.
    int TravelIsSafe();
    int UncapForPrint();
    int CapAfterPrint();
    int CurYPosition();
    int RollModeOn();
    int CleanDuringPrint(int flag);
    int CarriageAtHome();
    int CarriageConfirmedHome();
    int CarriageCheckedHome();
    int MoveMediaToTarget(int target);
    void DetectorUp();
    void RaiseHead(float mm);
    void HeadToPrintHeight();
    int HighFlash();
    void IdleFlash(int on);
    // The common preparation of the test prints: 0, or the print's refusal.
    int PrepareTestPrint(bool nozzleStatus);
    void ManualStopAxes();

    HANDLE m_pauseGate = nullptr;   // manual reset, "#JOKTX_EVENT", signalled
    HANDLE m_platenEvent = nullptr; // auto reset, "#JOKTX_EVENT#2"
    ktx::ThreadCount m_threads;     // every thread of the print manager
    ktx::ThreadCount m_printThreads; // print threads
    UINT32 m_lastRunTaskId = 0xFFFFFFFFu;
    bool m_lastRunFromStart = false; // the last run was a colour run from its first pass
    std::mutex m_pauseLock;
    HWND m_window = nullptr;
    std::atomic<UINT32> m_threadId{0};
    KtxCallback m_callback = nullptr;
    std::mutex m_resumeSinkLock;
    ktx::ResumePointSink m_resumeSink;
    tag_PASSIMG_DES *m_lastDes = nullptr;
};
