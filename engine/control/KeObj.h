// CKeObj: the device controller of the print engine. One object per process, the base of the print
// manager CKTX. It owns the connection to the board, the start-up sequence that brings the printer
// into a printable state (InitKTX), the links to the head-driver boards, their common voltage
// (VCOM) and over-temperature protection, the print-signal exception watch and a register report.
// Every call runs on the caller's thread; all board access goes through Vodrak's LegacyDeviceApi.
//
// The process-wide words it computes (the bank mask of the print cards in use, the linked
// head-driver boards) are in ktx::Device() (KtxGlobals.h); the records in ktx::PrintParam() and
// ktx::PrinterInfo().
#pragma once

#include "records/PrintParam.h"
#include "engine/control/WaveHelper.h"
#include "platform/String.h"
#include "platform/Sync.h"
#include "platform/WinTypes.h"

#include <atomic>

// The Ricoh voltage look-up record (32-bit words): word 1 enable, word 3 base (float), word 5 step
// (float), words 6..261 per-channel enables, from word 262 one 1024-entry table per channel.
struct tag_WaveVolAdjLKT {
    UINT32 word0;
    UINT32 enable;
    UINT32 word2;
    FLOAT base;
    UINT32 word4;
    FLOAT step;
    UINT32 channelEnable[ktx::kMaxChannels];
    INT32 table[ktx::kMaxChannels][1024];
};
ZIRA_RECORD_OFFSET(tag_WaveVolAdjLKT, enable, 4);
ZIRA_RECORD_OFFSET(tag_WaveVolAdjLKT, base, 12);
ZIRA_RECORD_OFFSET(tag_WaveVolAdjLKT, step, 20);
ZIRA_RECORD_OFFSET(tag_WaveVolAdjLKT, channelEnable, 24);
ZIRA_RECORD_OFFSET(tag_WaveVolAdjLKT, table, 262 * 4);

// The result of a media measurement (16 bytes): the media edge farther from home and the one
// nearer home in carriage counts (minus the sensor offset), the width in X dots; the last word is
// the application's (its media thickness), never written by the measurement.
struct tag_MATERIAL_INFO {
    INT32 farEdge;
    INT32 nearEdge;
    INT32 width;
    INT32 thickness;
};
ZIRA_RECORD_SIZE(tag_MATERIAL_INFO, 16);
ZIRA_RECORD_OFFSET(tag_MATERIAL_INFO, nearEdge, 4);
ZIRA_RECORD_OFFSET(tag_MATERIAL_INFO, width, 8);
ZIRA_RECORD_OFFSET(tag_MATERIAL_INFO, thickness, 12);

namespace ktx {

// A word that one thread writes while others read it; copied by value with its object.
template <class T> class SharedFlag {
public:
    SharedFlag(T value = T()) : m_value(value) {}
    SharedFlag(const SharedFlag &other) : m_value(other.m_value.load()) {}
    SharedFlag &operator=(const SharedFlag &other) {
        m_value.store(other.m_value.load());
        return *this;
    }
    SharedFlag &operator=(T value) {
        m_value.store(value);
        return *this;
    }
    operator T() const { return m_value.load(); }

private:
    std::atomic<T> m_value;
};

// The Y recount lock: each object has its own; a copy gets a new one, never the original's.
class RecountLock {
public:
    RecountLock() { InitializeCriticalSection(&m_section); }
    RecountLock(const RecountLock &) : RecountLock() {}
    RecountLock &operator=(const RecountLock &) { return *this; }
    ~RecountLock() { DeleteCriticalSection(&m_section); }
    void Lock() { EnterCriticalSection(&m_section); }
    bool TryLock() { return TryEnterCriticalSection(&m_section) != FALSE; }
    void Unlock() { LeaveCriticalSection(&m_section); }

private:
    CRITICAL_SECTION m_section;
};

// The X movement test's worker thread: each object has its own; a copy starts without one.
// Ending it (Stop, or the destructor) sets the test's stop request and joins the thread.
class ZIRA_EXPORT MovTestThread {
public:
    MovTestThread() = default;
    MovTestThread(const MovTestThread &) {}
    MovTestThread &operator=(const MovTestThread &) { return *this; }
    ~MovTestThread() { Stop(); }
    void Start(DWORD(WINAPI *routine)(LPVOID), void *parameter);
    void Stop();
    bool Running() const { return m_thread != nullptr; }

private:
    HANDLE m_thread = nullptr;
};

} // namespace ktx

namespace ktx::detail {
class MovSetBracket;
}

// A configuration record of an older head-board generation; never read here.
struct tag_SPT_CFG;

class ZIRA_EXPORT CKeObj {
public:
    CKeObj();
    CKeObj(const CKeObj &other);
    CKeObj &operator=(const CKeObj &other);
    virtual ~CKeObj();

    // ---- Connection and start-up ----
    // Opens the board (SYS_Initialize); records a first power-on (the open took more than
    // 8000 ms) and the board's USB 3 link in the printer information record. Non-zero when open.
    int ConnectDevice(void *window, int reserved, const char *folder, unsigned openFlags);
    // The start-up sequence: 0, or -1/-2 (device not loaded / wrong main FPGA), -3 DSP restart,
    // -4 print-card link or move-card initialisation, -5 the parameters were not handed over
    // (channels per print card 0), -6 ink curve or standard voltages, -7 microcontrollers not
    // ready or pulse width refused, -8 fibre link ("Fiber Error"), -9 valid-data mask.
    int InitKTX(const char *fpgaPath, int flag);
    int InitHwDevice();
    int DeviceIsConnected();
    int IsFirstPowerOn();
    int CarriageIsInHome();
    unsigned GetAppCtlflag();

    // ---- Head-driver boards ----
    int EnableDrvConnect(int open);
    int EnableDrvSet(int flag);
    int EnableRicohVcomOut(int on, int value);
    // The mask of boards where both tries failed.
    int EnableXhotProtect(int on);
    // Over-temperature (driver type 15): boards that do not report the expected state bits.
    unsigned QueryXhotState(int strict);
    unsigned QueryDrvVbsState();
    int ProcXHotException(int strict);
    int CheckPHStateBeforePrint();
    int GetPrtSigException(unsigned which, unsigned limit, unsigned *out);
    void ResetPrtSigCounter();
    int GenerateRegValReport(CString &report);

    // ---- Small services ----
    void UpdateWaveFile();
    // Epson head types 26..29: loads the waveform file (ktx::WaveHelper::LoadEncryptedWaveFile's
    // results; name, 64 bytes or null, receives its name); other head types read nothing, 0.
    int LoadPhWaveForm(const char *path, char *name);
    int PH_UpdateTemprature();
    void SetRicohVoltageOffset(tag_WaveVolAdjLKT *table);
    void EnableTcmYMove(int on);
    int GetTcmTitleHeightIsSafe();
    int UARTClearFIFO(unsigned channel);
    // Kept for the interface: they do nothing and return 1.
    int DownX1001Cfg(const void *data, int length);
    int EnterIdleMode();
    int GenerateCardReport();
    int GetOnlineState();
    int ManualYStart();
    int ReCalRicohVolLKT();
    int SetChannalFireWidth();
    int SetTCDetectorUp();
    int ShoveInk(int *abort, int flag);
    // Head output of head type 13 (the first argument is not read).
    int McuEnableOutput(int unused, int on);

    // ---- Gray modes and head waveforms ----
    // Sets the board and the head-driver boards up for a gray level (1 or more; 1 the single-drop
    // mode) by head family; flag selects the alternate variant of level 1; the third argument is
    // not read. 1 on success, 0 on failure (a level below 1 sends nothing and fails).
    int SetPhGrayMode(unsigned level, int flag, int highDpi);
    // Epson head type 28 while a task runs: repacks and resends the current gray table for the
    // head temperatures now read; 1 when done, 0 when no table of level 1 or 2 is current.
    int AdjustWaveFormByTemp();

    // ---- Start-up steps that belong to later operations (motion) ----
    int UpdateMovConfig();
    int SetYSyncMaxoff();

    // ---- Motion axes: carriage (X) positions in dots with home at 80,000,000, media (Y)
    // positions in 1/48 Y dot; results 1/0 unless said otherwise ----
    // The carriage position; a read that fails because the USB link is lost also raises the
    // reconnect request of the printer information record (+12864).
    unsigned GetCarriagePosition();
    unsigned GetMaterialPosition();
    // The media position; 0 until the origin is found (and while the Y encoder scale is 0).
    int GetCurYPosition();
    int GetAxisYPosition(int &y, int &y2);
    // Jog: axis 0 carriage, 1 media, 2 head height or roll clip, 5 special axis `index`, 6 roll
    // clip, 7 cap lifter. flags bit 0: no room clipping; bit 1: media move option off; bits 2, 3:
    // first, second Y motor off.
    int ManualMove(unsigned axis, int direction, unsigned speed, unsigned distance, unsigned index,
                   unsigned flags);
    void ManualStopMove(unsigned axis, int mode);
    // Every carriage move of the controller: MOV_MoveX, after a special-axis jog that left the
    // carriage's pulse output on its motor has ended and given the output back.
    int MoveCarriage(int direction, int speed, int distance, int wait);
    int MoveCMVToSpecialPos(int x, int y, int wait, int *abort);
    int CheckCarriagePosition(int target, int tolerance);
    int CheckYAxisPos(int target, int *abort);
    // 1 within 40 units, 0 beyond 5,000,000 or refused; with the print loop's own feed (task
    // feed mode 2) the difference itself, nothing moved.
    int MoveYToDestPos(int target);
    int BackYZeroPos();
    int WaitXYMovStop(int *abort);
    int GoProtectedPos();
    int ResetDoubleYSyncCtl();
    int SetRollOrFlatMode(int mode);
    int GetRollMode();
    void EnableRollMode(int on);
    void Low_ReCountYML();

    // ---- Origin reset and homing: ResetCarriage gives 1 done, 0 cancelled (or done by the
    // outside motion module), negative codes for the fault found ----
    int ResetCarriage();
    // The operator's cancel (the application's Escape handler; any thread): ends the origin
    // search, the media scan or the wipe loop that runs now, as each sequence says. A request
    // made while none runs ends nothing.
    void RequestCancel();
    int CheckHomePosition(int carriage, int media);
    int QueryIsSysInited();
    int SetCardInitedResult(int value);

    // ---- Head-height unit: heights in mm below the zero (encoder 0x8000 at the top) ----
    int CMH_CarMove(float mm, int wait, int *abort);
    int CMH_CarMoveTo(int target, int *abort, int unused = 0);
    int CMH_CarMoveTo(float mm, int *abort);
    // 1 with the top reached (encoder set to 0x8000), 0 when the motor did not start, on abort
    // or when the top was not reached.
    int CMH_CarMoveToZeroNoLmt(int *abort);
    int CMH_CarVHBackZero(int *abort, int unused = 0);
    int CMH_CarVHMovDest(int *abort, int withoutThickness, int capCheck);
    // 0 with the media height measured (printer information +132), negative on failure.
    int CMH_AutoDetected(int *abort, int raiseFull);
    int CMH_SetPosVal(int value);
    unsigned CMH_GetModuleState(unsigned &value);
    float CMH_GetCarVMHPos();
    int CMH_SetDetectorPos(int lower);
    int CMH_CompareSpecHeight(int target);
    int CheckCapingHeightIsSecurity(float margin);
    // Variants of one customer's machines (results as the standard forms).
    int CMH_CarMoveTo_KASPO(int target, int *abort, int raiseFirst);
    int CMH_CarVHMovDest_KasPO(int *abort, int withoutThickness);
    int CMH_AutoDetected_KASPO(int *abort, int raiseFirst);

    // Idle flash printing (spitting) on or off.
    void SetFlashPrint(int on);
    // 1 while the board flash prints.
    int GetFlashPrintState();
    // Homes the carriage and fires a high flash for the set time: 1 done, 0 when the carriage did
    // not reach home, the head voltages are not known to be in order or the frequency is 0.
    int HighFlashJet(int *abort);

    // ---- Ink push and ink supply ----
    // Opens the carriage valves `outputs` and (unless mode bit 0) runs the ink pump for the ink
    // push time; card types 6 and 12 only. 1.
    int SetShoveInk(unsigned mode, unsigned outputs, int *abort);
    // 1 when the manual purge button is held for half a second.
    int QueryManualPurgePressed();
    void EnableInkSupply(int on, unsigned mask);
    void ResetInkCycleCtl();

    // ---- Machine state queries ----
    // Switch word: X limits and zero 0x1..0x4, Y limits and zero 0x8..0x20, second Y zero 0x40,
    // head-height upper limit, detector and zero 0x80..0x200, crash stop 0x400, capping station
    // 0x800, cleaner 0x1000, media sensor 0x2000, dual roll axis bits 16-17, work ready 0x80000,
    // bits 24-31 the input word's bits 8-15.
    unsigned GetMotionSwitchState();
    // Jog marks and running axes (X 0x1/0x2, Y 0x4/0x8, head height 0x10/0x20); 0 before the
    // device is initialised.
    unsigned GetMotionState();
    unsigned GetInputDevState();
    int GetExtKeyState(unsigned short &keys);
    int IsYSyncOccurError();
    int UVSafeCheck();
    int QueryMovIsEmgency();
    int ResetCarMovEmgengcy();
    int IsWorkReady();
    int GetSecurityDoorState();
    int GetTcDetectoState();

    // ---- Links and head-board services ----
    // Re-links the print cards: 1, -8 the links cannot be enabled, -4 a card or its head board
    // did not answer.
    int FiberReConnect();
    // Marks the head voltages as in order (the high flash jet waits for it). 1.
    int CheckPhVoltageIsOk();
    // The take-up control outputs 12..14 (bit 1 wired inverted) and their reading.
    void SetTcmSwitch(unsigned bits);
    unsigned GetTcmSwitch();
    int IsFiberConnected();
    // The machine's alarm output on or off.
    void AlarmOutput(int on);

    // ---- Head-board microcontroller services (results 1/0 unless said otherwise) ----
    // Rewrites the standard voltages (head type 10: the per-channel voltages of the boards with
    // voltage control, with the common voltage off meanwhile) and marks the waveforms for the
    // next gray set-up.
    int VT_UpdateStdVoltage();
    int VT_UpdateInkCurve();
    // Voltage adjustment of every head on (1) or off (0).
    int VT_EnableVolAdj(int on);
    // Kept for the interface: changes nothing, 1.
    int VT_SetADstdVol(float value);
    int VT_VoltageIsOK();
    // Reads the common-voltage states of the linked boards, then by mask: 0x1 voltages (and, while
    // a task runs on head type 28, the waveform re-adjusted by temperature), 0x2 head states, 0x4
    // temperatures, each tried up to four times; 0 when a reading fails every try.
    int VT_RefreshData(unsigned mask);
    // KJ4 waveform tables of one print card: from a 224-byte table (fromBuffer non-zero) or a text
    // file named by source; results of CMcuVTObj::McuLoadKJ4Wave. Printing stops first.
    int LoadKJ4WaveForm(void *source, unsigned bank, unsigned headMask, unsigned tables,
                        unsigned fromBuffer);
    // Reads back the tables of one head into out[0] (table 1) and out[1] (table 2), 224 bytes
    // each; a null pointer skips its table.
    int GetWaveFormData(unsigned bank, unsigned head, unsigned char **out);

    // ---- Serial channel to an auxiliary controller (8-byte frames) ----
    // Sends a command frame (data4: four bytes, or null for zeros); 1 when written, else the
    // result of one more try.
    int RS485SendCmd(unsigned char command, unsigned char *data4);
    // 1 when the channel holds a frame (8 bytes into frame) whose last byte checks it.
    int RS485RecvDataPacket(unsigned char *frame);
    int RsTxCommand(char command, unsigned char *data4, int reset);
    // Asks the controller to send its last frame again.
    int RsRequestMcuSendLastPacket();
    // Collects a reply frame into buffer (16 bytes): 0 received; -1 none (the last frame was asked
    // for again), -2 none and the request could not be sent either.
    int RsReciveDataPacket(unsigned char *buffer);

    // Kept for the interface: they do nothing.
    int DownLoadSptPhCfg(tag_SPT_CFG *config); // -1
    void SetErrorOutput(int on);
    void SetIdlePumpWork(int on);
    void SetDischargerState(int on);

    // ---- Media measurement ----
    // Scans the media with the carriage's sensor both ways and fills one record (count must be
    // 1): 0, or -7 heads not safe, -2 no edge (or cancelled), -3 only one edge, -4 the carriage
    // stalled during a scan.
    int MeasureMaterial(tag_MATERIAL_INFO *info, int count, int distance, int *abort);
    // The media feed (Y dots) until the media clears the Y zero switch: -1 the switch is not
    // covered, -2 not cleared within 30 s, 0 aborted or the media stopped first.
    int DetectMediaByZero(int *abort);

    // ---- Motion diagnostics ----
    // The Y encoder test: 0 when the encoder counted forward; -1 it did not move, -2 it counted
    // backwards, -3/-4 the second encoder stood / counted backwards, -5 time-out.
    int CheckYEncDev();
    // The travel of axis 0 (mm) or, on a flatbed machine, axis 1 (tenths of mm); 0.0 otherwise.
    float CalMovMaxRange(unsigned axis, int *abort);
    int CalculateXMoveModules(float *ratio);
    int CalculateYMoveModules(float *ratio);
    // The Y encoder counts of half a nozzle row as measured; 0 when no move completed.
    int CalYResExpiation();
    // Starts the X movement test on its own thread, after ending one that runs.
    void StartMovTst();

    // ---- Cleaning: the heads brought to the cleaning station, ink pushed, plates wiped, a high
    // flash fired; results 1 (or 0 where said) done, 0 or the sequence's codes on failure ----
    // The cleaning the application and the print thread call, its steps chosen by the cleaning
    // flag word (0x1 high flash, 0x2 ink push wait, 0x4 wipe): 1 done, 0 when the cleaning, the
    // flash or a positioning failed or was aborted. Flash printing that was on is put back on.
    // The last two arguments are not read.
    int CleanHead(int *abort, int unused = 0, unsigned unused2 = 0);
    // The scraper: home, work position, a scrape run and home again. 1 done, 0 aborted, -1..-3
    // the scraper did not reach home, its end, or home again within 5 s.
    int DoScrapHead(int *abort);
    // Complete cleanings of particular machines (their codes in KeCleanVariants.cpp).
    int CleanHead_ZK(int *abort, int unused, unsigned unused2);
    int CleanHead_Velmo(int *abort, unsigned unused);
    int CleanHead_VelmoTcm(int *abort, unsigned unused);
    int CleanHead_VelmoSc3(int *abort);
    int CleanHead_Caping(int *abort, int unused, unsigned unused2);
    // The print manager's purge pass: a solid pass of `lengthMm` printed by every nozzle from
    // carriage position `startX` at `grayLevel`, armed on the print cards. Non-zero when armed.
    // The device controller alone has no pass to print (0); the print manager overrides it.
    virtual int PurgePass(int startX, unsigned grayLevel, float lengthMm);

    // ---- Capping: request 1 caps, 0 uncaps; 1 done, negative on failure ----
    int DoPrintHeadCaping(int request, int *abort);
    int GetCappingState();

    // ---- Data members, in the controller's order ----
    INT32 m_channelsUsed[4];     // per print card (bank computation)
    UINT32 m_validDataMask[4];   // per print card: bit h when head h carries data
    INT32 m_colDataLen[4];       // per print card: channels used x column bits / 32
    ktx::SharedFlag<INT32> m_tcmYMoveEnable{1};
    INT32 m_cardsInUse;
    INT32 m_channelsPerCard;     // channel count / print cards; set with the parameters
    // Set when a waveform file or the standard voltages changed: the next gray set-up sends its
    // waveforms again instead of taking the unchanged shortcut; cleared by a completed set-up.
    ktx::SharedFlag<INT32> m_waveFileUpdate{0};
    ktx::SharedFlag<INT32> m_rollModeEnable{0};
    ktx::SharedFlag<INT32> m_deviceInitialised{0};
    ktx::SharedFlag<INT32> m_originFound{0};
    ktx::SharedFlag<INT32> m_capped{0};
    ktx::SharedFlag<INT32> m_vcomState{0};
    ktx::SharedFlag<INT32> m_manualMove{0};
    ktx::SharedFlag<INT32> m_usb3{0};
    INT32 m_vcomValue;           // the second value of the last EnableRicohVcomOut
    // Per head-driver board, set by EnableDrvConnect.
    INT32 m_drvDelaySelector[32];
    INT32 m_drvVersionA[32];
    INT32 m_drvVersionB[32];
    INT32 m_drvMode[32];
    INT32 m_epsonDrvMode[32];
    FLOAT m_stdVoltage[ktx::kMaxChannels];
    tag_WaveVolAdjLKT *m_volAdjTable; // not owned
    UINT32 m_failedLinks;
    INT32 m_travelSafe;
    INT32 m_motionState[2];
    FLOAT m_headHeightMmPerStep;
    INT32 m_carriageTolerance; // X dots
    // Per-channel tables.
    INT32 m_channelIndex[ktx::kMaxChannels];
    UINT32 m_channelColourMask[ktx::kMaxChannels];
    FLOAT m_channelValue[ktx::kMaxChannels];
    FLOAT m_channelFactorA[ktx::kMaxChannels];
    FLOAT m_channelFactorB[ktx::kMaxChannels];
    INT32 m_channelTables[4][ktx::kMaxChannels];
    INT32 m_lastGrayMode;
    CString m_startupPath;
    ktx::RecountLock m_yRecountLock;
    void *m_currentTask;
    UINT32 m_linkedDrivers;
    CString m_waveFilePath;
    INT32 m_firstPowerOn;
    ktx::SharedFlag<INT32> m_taskActive{0};
    INT32 m_epsonGrayResult;
    INT32 m_epsonLastWaveId;
    INT32 m_epsonLastGrayIndex;
    INT32 m_epsonWord;
    UINT32 m_vbsFaultMask;
    UINT32 m_driverState[32];
    INT32 m_prtSigCounter[8];
    ktx::WaveHelper m_waveHelper; // the Epson waveform file and packing
    // Gray set-up state. The last level, table index and waveform identifier of a set-up are
    // m_lastGrayMode, m_epsonLastGrayIndex and m_epsonLastWaveId above, for Ricoh heads too.
    INT32 m_grayUnchanged = 0;                  // the last set-up found nothing new to send
    INT32 m_compactTables = 0;                  // the Ricoh block holds compact (16-bit) tables
    const BYTE *m_kmFireWaveUpdate = nullptr;   // 144 bytes handed over by the print manager
    DWORD m_kmFireWaveCrc = 0;
    // Motion: the jog marks (direction last given per axis), the last media direction, the TCM
    // line-stop mark (read by the print manager's take-up control) and the current task's
    // media-feed mode (set by the print manager; 2: the print loop feeds itself).
    ktx::SharedFlag<INT32> m_jogMarkX{0};
    ktx::SharedFlag<INT32> m_jogMarkY{0};
    ktx::SharedFlag<INT32> m_jogMarkHead{0};
    ktx::SharedFlag<INT32> m_lastYDirection{0};
    ktx::SharedFlag<INT32> m_tcmLineStop{0};
    ktx::SharedFlag<INT32> m_taskFeedMode{0};
    // The operator's cancel requests so far (RequestCancel); a sequence that watches them ends at
    // the first one made after it started.
    ktx::SharedFlag<UINT32> m_cancelRequests{0};
    // Set by a special-axis jog until the carriage has its pulse output back.
    ktx::SharedFlag<INT32> m_specialAxisJog{0};
    // Diagnostics: the X movement test's thread.
    ktx::MovTestThread m_movTest;

protected:
    // Cleaning sequences of particular machines and their mechanism operations (no caller of
    // this system selects them; KeCleanVariants.cpp, KeCleanMechanism.cpp).
    int CleanHead_STD_WIPE(int *abort, unsigned unused);
    int CleanHead_JapanRicoh(int *abort, unsigned mask);
    int CleanHead_PVDHQX(int *abort);
    int CleanHead_VelmoSc(int *abort, unsigned mask);
    int CleanHead_VelmoSc2(int *abort, unsigned mask);
    // The wipe strokes over the station: 1 done (with returnBack: the return to the start
    // position's result), 0 a positioning failed or the strokes were aborted, -2 the heads did
    // not reach the cleaning height.
    int DoCleanShoveInkHead(int *abort, int returnBack);
    int CarriageMovToCleanPos(int *abort);
    int CleanMecBackZero(int *abort, int withShade);
    int DoJapanRicohPurge(unsigned valves, int *abort);
    int CleanRollClipRun(unsigned cycles, int *abort);
    int CleanRollClipBackZero(int *abort);
    // The head-height encoder target of the cleaning height.
    int CleaningHeightTarget() const;
    // The roll-clip machines' wipe branch: heads to the cleaning height, the wipe, a flash into
    // the station, heads to the print height. 0, or -6 / -7 a height not reached.
    int WipeAtStation(int *abort);
    // The carriage's pulse output back to the carriage after special-axis moves: its select
    // output and axis 0 set up for it again.
    void SelectCarriageMotor();
    // A special-axis jog hands the carriage's pulse output to its motor and returns while that
    // runs. Before the carriage moves again (and when an X stop ends the jog) its end is waited
    // for and the output handed back, the carriage's axis set-up sent even while a task runs
    // (the axis stands). Nothing when no jog left the output there.
    void EndSpecialAxisJog();

    // The head-height unit's millimetres per step from the parameters.
    void UpdateHeadHeightScale();

private:
    // The machine tests reach the origin-reset variant that no machine kind selects.
    friend struct HomingVariantAccess;

    // The steps of the start-up sequence (InitKTX).
    int CheckBoardLoaded();
    void SendHardwareConfig();
    void ResetBoardOutputs();
    int StartProcessorAndFibre();
    int StartCardsAndMotion(UINT32 banks);
    int SetDataMasks(UINT32 banks);
    void FirstGraySetUp(UINT32 banks);
    int StartHeadBoards();
    int SetFirePulses(UINT32 banks);
    void SetFireInterval();
    void ResetChannelTables(bool initialisedBefore);
    void SetMachineSignals();
    void RunHeadTypeStartCommands(UINT32 banks);

    // The bank computation: channels, valid-data masks and the bank mask of the print cards in use.
    void CalCVPDMask();
    int GetRicohVolSetVal(unsigned channel, float voltage, int *out);
    void VcomOffOnBoards(UINT32 boards);

    // Gray modes by family (GrayModes.cpp, RicohGray.cpp, EpsonSetup.cpp).
    int UpdateKMDrvWaveForm(int highLevel, int flag, unsigned what, int c, unsigned d);
    int LoadDriverWaveForms(unsigned level, int flag);
    int SetRicohGrayMode(unsigned level, int flag);
    int SetRicohGray(unsigned level, tag_GHWAVETIMESEG *table);
    int SetEpsonGrayMode(unsigned level, int flag);
    int UpdateEpsonWaveForm(unsigned level, int flag, int mn, ktx::detail::MovSetBracket &bracket);
    int SetEpsonWaveData(const ktx::tag_EPWAVETIMESEG *table, int keep, int mn);
    // Origin reset sequences by machine (codes of ResetCarriage).
    int ResetUvOrigin();
    int ResetMecOrigin();
    int ResetRollCarriage();
    int ResetHQXOrigin(); // a variant no machine kind selects
    // Capping sequences by mechanism.
    int DoStdHeadCaping(int cap, int *abort);
    int DoGHCaping(int cap, int *abort);
    int DoQVPhCapping(int cap, int *abort);
    int DoDravlinCapping(int cap, int *abort);
    int CappingSequence(int cap, int *abort);
    // The media-height measurement's descent with the lowered detector: 0 or its code.
    int MeasureDescent(int polls, int *abort);
    int CarriageToCappingPos();
    // The flash's burst: pulses per burst from the burst times (on), or plain (off).
    void EnableBurstFlash(int on, float frequency);
    // Media measurement: both scans averaged, and one scan.
    // The scans end when the caller's abort word is set (null: none), the carriage stopped.
    int CheckMaterial(int *edges, int count, int distance, const int *abort = nullptr);
    int QueryMaterial(int direction, int distance, int *edges, int count,
                      const int *abort = nullptr);
};
