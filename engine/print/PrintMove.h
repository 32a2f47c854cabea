// CPrintMove: the pass motion of the print manager. Per task it derives the carriage window, the
// speed level and the limits from the printer parameters and the processing record
// (PrepareTaskMotion); per pass it steps the media (PrintYStep), brings the carriage to the start of
// the pass, programs the print cards with the pass geometry and sweeps the carriage over it with the
// UV lamp ranges set (PrintXMove); at the end of a run it makes the UV-only passes and parks the
// carriage (PrintEndMove). It skips passes without data and defers their media steps, shifts the
// print position on request, asks for periodic cleaning and waits out a lost USB device.
//
// All motion goes through Vodrak's legacy calls. Carriage positions are device counts with home at
// 80,000,000; media distances are 1/48 dot of the Y resolution.
//
// Threads: everything runs on the print thread, except ShiftPosition and IsShiftPending, which the
// caller's thread of CKTX::ChangePrtPosition uses; the words they share are atomic.
#pragma once

#include "platform/Sync.h"
#include "platform/WinTypes.h"

#include <atomic>

struct tag_IMGPROCMODE;
struct tag_PASSIMG_DES;
struct tag_PRINT_PARAM;
class CKTX;

namespace ktx {
inline constexpr int kStepClasses = 8;
// PrepareTaskMotion's refusals.
enum : int {
    kMotionBadLineUnit = -1,
    kMotionTooWide = -2,
    kMotionBeyondTravel = -3,
    kMotionBeyondHome = -4,
    kMotionTooLong = -5,
    kMotionSpeedLevel = -6,
    kMotionShortAccel = -7,
};
// The stop word of a print run: set by the caller of CKTX::StopPrint, read by every wait.
using StopFlag = std::atomic<int>;
// The most a refused media step is tried again before the run ends.
inline constexpr int kMediaStepTries = 50;
} // namespace ktx

class ZIRA_EXPORT CPrintMove {
public:
    CPrintMove();
    virtual ~CPrintMove();
    CPrintMove(const CPrintMove &) = delete;
    CPrintMove &operator=(const CPrintMove &) = delete;

    // ---- Per task ----
    // 0, or ktx::kMotion* (-1 .. -7).
    int PrepareTaskMotion(tag_IMGPROCMODE *record, UINT32 taskFlags);
    // The acceleration factor for a speed value: 0 when the speed cannot reach and leave it within
    // the shorter acceleration distance, else 1 (the factor is kept).
    int CalcAccelFactor(int speed);
    // The step class of a media step (0 .. 7, or the last one for a step within 48 of the last).
    int SelectStepClass(int step);
    // The Y distance below which the next sweep may start while the media still moves.
    int CalcDecelDistance(int speed, int pulses);
    void ApplyFireConfig();

    // ---- Per pass ----
    int PrintXMove(tag_PASSIMG_DES *des, const ktx::StopFlag *stop);
    int PrintYStep(int step, int defer, const ktx::StopFlag *stop);
    // The correction a media step is moved by: its step class's factor (or the band's in the
    // step-table mode), and the backward factor for a step back while printing.
    double StepFactor(int step, bool printing);
    int PrintEndMove(int ok, int distance, const ktx::StopFlag *stop, int mediaWaitMode);
    int RunUvPasses(int count, int distance, const ktx::StopFlag *stop);
    int PositionCarriage(int target, int direction, const ktx::StopFlag *stop);

    // ---- Lamps, carriage, waits ----
    void SetUvLampDoor(int on);
    void SetUvLampRange(int direction, int a, int b);
    void ReturnCarriageHome(int flag);
    int MoveCarriageTo(int target, int speed, int wait);
    void ReadYStart();
    int WaitPassPrinted(const ktx::StopFlag *stop);
    int WaitPassPrintedResult(const ktx::StopFlag *stop);
    int RecoverDevice(const ktx::StopFlag *stop);
    int IsCarriageNearHome();

    // ---- Shifts (also from the caller's thread) ----
    void ShiftPosition(int xShift, int mediaShift, int immediate, float skew);
    int IsShiftPending();

    // ---- Marks ----
    void SetPrinting(int on) { m_printing = on; }
    void SetLayerKind(int kind) { m_layerKind = kind; }
    int LayerKind() const { return m_layerKind; }
    void MarkNewJob(int on = 1) { m_newJob = on; }
    void MarkResumed(int on = 1) { m_resumed = on; }

    // ---- Values the print manager sets or reads ----
    int m_layerKind = 0;       // 0 colour or varnish, 1 varnish before a cure run, 2 cure run
    std::atomic<int> m_printing{0};
    std::atomic<int> m_newJob{1};
    std::atomic<int> m_resumed{0};
    int m_grey = 0;            // grey job (bidirectional offsets of the grey table)
    int m_fixedCompanion = -1; // fixed-step companion (-1 none)
    int m_frequencyLimit = 0;  // the task's frequencyLimit
    int m_firstDataLine = 0;
    int m_currentPass = 0;     // descriptor pass number of the pass in work
    int m_remainingTransport = 0;
    int m_cureFeedTotal = 0;   // media fed by UV-only passes
    int m_headOffsetY = 0;     // the largest head-row Y offset / 48
    int m_skippedLast = 0;     // the last pass was skipped as empty
    UINT32 m_taskFlags = 0;
    int m_rollMode = 0;        // roll mode on: no table length limit
    // The last image refused as longer than the table: its length and the print origin before it
    // along the table, and the table's length (mm).
    int m_refusedLengthMm = 0, m_refusedOriginMm = 0, m_tableLengthMm = 0;
    CKTX *m_owner = nullptr;   // the print manager, for the media question
    tag_IMGPROCMODE *m_record = nullptr; // the run's processing record (the print manager's)

    // Speeds.
    int m_speedLevel = 1;      // level in use, 1..3
    int m_allowedLevel = 1;    // highest level the job allows
    int m_speedValue = 0;      // entry of the carriage speed table
    float m_accelFactor = 1.0f;
    int m_ySpeedLevel = 0;
    int m_yScaled = 0;
    int m_ySpeed = 0;          // scaled Y speed value
    int m_yThreshold = 20;
    int m_yAccelDistance = 0;
    int m_modeSettings = 0;    // the print mode's settings apply
    UINT32 m_lampFlags = 255;
    int m_inkIndex = 0;

    // Job geometry.
    int m_headSpan = 0;        // head span in Y, 1/48 dot
    int m_classThreshold[ktx::kStepClasses] = {1204, 963, 801, 602, 401, 240, 120, 60};
    int m_lastClass = -1;
    int m_lastClassStep = 0;
    int m_width = 0;           // image width in dots x X scale
    float m_xScale = 1.0f;
    int m_lineUnit = 1;
    int m_stepTableMode = 0;
    int m_stepTableIndex = 0;
    int m_headOffsetX = 0;     // the largest head X offset x X scale
    int m_headOffsetColumns = 0;   // the largest head X offset in columns
    int m_cardColumnBytes[4] = {}; // bytes of one column of each print card's data
    float m_widthMetres = 0.0f;

    // Carriage window.
    int m_imageStart = 0;
    int m_leftAccel = 0;
    int m_rightAccel = 0;
    int m_accelSum = 0;
    int m_accelMin = 0;
    int m_windowStart = 0;
    int m_windowEnd = 0;
    int m_lastStart = 0;
    int m_lastDest = 0;
    int m_lastDirection = 0;
    int m_rememberedTarget = 0; // the start of the last one-way pass
    int m_phaseDirection = -1;  // the direction head type 19's drivers fire for (-1 not set)

    // Counters.
    int m_passesStarted = 0;
    int m_emptyInRow = 0;
    int m_uvAfterData = 0;
    int m_deferredStep = 0;
    int m_stepSum = 0;
    int m_lastStep = 0;
    // The last media step as moved (1/48 dot) and, when the media axis stopped moving before
    // the pass, the part of it that was not made.
    int m_stepUnderWay = 0;
    int m_mediaShortfall = 0;
    std::atomic<int> m_xFromSteps{0};
    int m_yStart = 0;          // Y encoder position at the start of the run
    int m_passCounter = 0;
    int m_yEmergency = 0;
    int m_uvPassesMade = 0;
    int m_owedPerUnit = 0;

    // Shifts.
    std::atomic<int> m_xShiftRequested{0};
    std::atomic<int> m_xShiftApplied{0};
    std::atomic<int> m_mediaShift{0};
    std::atomic<float> m_skew{0.0f};
    int m_maxShiftPerPass = 0;

    // Output figures: the print thread writes them per pass, the application reads them.
    std::atomic<float> m_printedLength{0.0f}; // m
    std::atomic<float> m_printedArea{0.0f};   // m2
    std::atomic<float> m_printedAreaNoLead{0.0f};

    // Cleaning.
    DWORD m_cleanInterval = 0; // ms
    int m_cleanPosition = 0;
    DWORD m_lastClean = 0;
    int m_cleanSide = 0;
    std::atomic<int> m_cleanRequest{0};

    // UV lamp ranges.
    int m_lamp1From = 0, m_lamp1To = 0, m_lamp2From = 0, m_lamp2To = 0;

    // The fire-wave checksum last sent (head type 13).
    UINT32 m_fireWaveSum = 0;
    int m_fireWaveSent = 0;

private:
    // The steps of PrintXMove (PassSweep.cpp).
    struct PassWindow;
    int ChooseSpeedAndBidirOffset();
    void ApplyGradualShift();
    void CountPassColumns(const tag_PASSIMG_DES &des, PassWindow &w);
    bool SkipEmptyPass(const tag_PASSIMG_DES &des);
    void PlacePassWindow(const tag_PASSIMG_DES &des, int offset, PassWindow &w);
    bool BringCarriageToPass(const PassWindow &w, const ktx::StopFlag *stop);
    void SetTickingColumns(const tag_PASSIMG_DES &des, PassWindow &w);
    bool EnsurePassDownloaded(const tag_PASSIMG_DES &des, const ktx::StopFlag *stop);
    bool ProgramPrintCards(const tag_PASSIMG_DES &des, const PassWindow &w,
                           const ktx::StopFlag *stop);
    void RequestCleaningWhenDue(int direction);
    bool StartPrinting(const PassWindow &w);
    int SweepOnceMediaStops(const tag_PASSIMG_DES &des, const PassWindow &w,
                            const ktx::StopFlag *stop);

    // The steps of PrepareTaskMotion (MoveSetup.cpp).
    void ResetStepClasses();
    void ResetRunCounters(const tag_IMGPROCMODE &r);
    int ChooseSpeedLevel(const tag_IMGPROCMODE &r);
    void TakePrintModeSettings(const tag_IMGPROCMODE &r);
    int SetImageWidth(const tag_IMGPROCMODE &r);
    void FindHeadOffsets(const tag_IMGPROCMODE &r);
    void PlaceImageStart(const tag_IMGPROCMODE &r);
    int SetWindowAndTravel();
    int CheckTableLength(const tag_IMGPROCMODE &r);
    void SetMediaSpeed(const tag_IMGPROCMODE &r);
    void ScheduleCleaning();

    CRITICAL_SECTION m_lampLock;
};
