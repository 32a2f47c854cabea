// The values a job start works out and the pass pipeline and the later processing steps use. They
// stay until the next job start.
#pragma once

#include "dataproc/ImgProcMode.h"
#include "platform/WinTypes.h"

#include <atomic>

struct tag_PRINT_PARAM;

namespace tarnix {

class ConvertPool;
class MaskModule;

// What every layer of a job is opened with (layer 0's settings, handed on to the further layers).
struct LayerSetup {
    int nWhiteMode = 0;    // 0 none .. 5 per-pass white
    int nWhitePerPass = 0; // the mode 6/7 variant of white mode 5 (0, 6 or 7)
    int nVarnishLevel = 0;
    float fAngledMargin = 0; // inches
    bool bX15 = false;       // the x1.5 line mode
    bool bBottomUp = false;
    int nHeadColours = 0;
    float fWhiteEdgeShrink = 0; // mm
    int nMinLineLen = 0;        // the first layer's row bytes, for the further layers
};

// What one job start works out; a new job starts from these defaults.
struct JobSettings {
    // Stop of the running job.
    int nStop = 0;

    // Job settings (read by the job start).
    UINT32 dwJobFlags = 0;
    int nWhiteEdge = 0;
    int bHeadYOffByNumber = 0;
    int nOverJetType = 0;
    int nOverJetFactor = 1;
    bool bHasPrtMode = false;
    UINT32 dwModeFlags = 0;
    int bCycleMode = 0;
    int bSteppedMode = 0;
    int bFeather = 0;
    int nFeatherMode = 0;
    int nFeatherLines = 0;
    int nStageCount = 1;
    UINT32 adwStageMask[8] = {};
    int bSplitDir = 0;
    int bXInterleaveWish = 0;
    float fYRatio = 0;
    int nGroupCount = 1; // g of the print mode
    float fFeatherStrength = 0.8f;
    int nFeatherOverlap = 0;    // -1 thinner, 1 denser overlap of the feather zones, 0 none
    float fFeatherOverlapD = 0; // its density change
    int nFeatherExpansion = 0;
    int nFeatherShape = 0; // feather type of the print mode (0 without one)
    bool bMicroByNozzles = false; // the cycle mode's micro step follows the nozzles of a head
    int nSplitNozzles = 0;
    const tag_PRTMODE_DESC *pCustomMask = nullptr;
    bool bMirror = false;
    bool bReversePasses = false; // passes run from the last to the first
    bool bCalibration = false;
    bool bCompanion = false; // the calibration raster's companion ini was loaded
    UINT32 dwCompanionModes = 0;
    int nStepTablePeriod = 0;
    LayerSetup layer;

    // Head geometry.
    int nNozzles = 0;
    int nNozzleStep = 1;
    BYTE abyDropWeight[4] = {};

    // X step, card groups and pass counts.
    int nXStep = 1;
    int nCardGroups = 1; // G of the print-card grouping
    bool bHeadGroupSplit = false;
    bool bCardGroupsInTurn = false;
    int nGroupSplit = 1; // multiplies the sub-pass multiplier when the groups do not alternate
    int nYPassCount = 1;
    int nSubPassMul = 1;
    int nCycleCount = 1;

    // The first layer and the columns.
    INT32 anLayer0[12] = {};
    int nBits = 1;
    int nRowBytes = 0;
    int nMicroStep = 0;
    int nMicroCount = 0;
    float fXScale = 1.0f;
    int nImageColumns = 0;
    int nColumns = 0;
    int nBarMode = 0;
    int nBarOffset = 0;
    int nBarGap = 0;
    int nBarRegion = 0;
    int nBarWidth = 0;         // columns of one colour's bar
    bool bBarSelective = false; // a channel's bar fires only the nozzles that printed the pass
    int nXGap = 0;
    int nXCopies = 1;
    int nXPartColumns = 0;
    int nDoubleShift = 0;
    bool bSkipTable = false;

    // Planned by the parameter set-up.
    int nPassCount = 0;
    int nPassHeight = 0;
    float fXFactor = 1.0f;      // X interleave factor
    UINT32 nPassBufSize = 0;    // size of one pass buffer
    UINT32 nStoredPassSize = 0; // memory one stored pass needs (0: the pass-buffer size)
    // Memory the processor holds already for every job (its pass-buffer pair, its slot buffers):
    // its own, so counted as free where a job's start checks the memory; the pair's part of it
    // only for a job that gives the pair back (one that stores its passes keeps it).
    UINT64 nHeldMemory = 0;
    UINT64 nHeldPassPair = 0;
    int nFirstDirection = 0;
    UINT32 dwCardMask = 0;        // print cards the job uses (bit per card)
    UINT32 adwCardBufOff[4] = {}; // byte offset of each card's data in a pass buffer
    bool bFirstPass = false;      // cleared by the pass preparation
    int nSplitFlag = 1;
    int nLinePasses = 1; // passes over each image line
    unsigned nStartPass = 0;
};

// The job's settings with what stays from job to job. The convert threads read the record through
// pParam for the whole life of the processor, so a job start resets the settings alone and never
// writes the links beside them.
struct JobValues : JobSettings {
    const tag_PRINT_PARAM *pParam = nullptr;
    ConvertPool *pPool = nullptr;
    MaskModule *pMask = nullptr; // the outside mask module (see Loaded())

    // Object-wide switches (EnableColor, EnableDoublePrt).
    int bWhiteOn = 1, bColourOn = 1, bVarnishOn = 1;
    int bNoInk = 0;
    int bDoublePrt = 0;

    // The processor's abort flag, set from any thread; a preparation that waits polls it.
    std::atomic<int> *pAbort = nullptr;

    // Back to the defaults of a new job; the record, the pool, the abort flag and the object's
    // switches stay.
    void ClearJob() { static_cast<JobSettings &>(*this) = JobSettings{}; }
};

} // namespace tarnix
