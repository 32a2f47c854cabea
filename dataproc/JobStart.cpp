// The job start: reads a job's settings from its processing record, the print mode inside it and
// the printer parameter record, opens the layers, works out the pass counts and columns, has the
// parameter set-up plan the passes and writes the results back into the record. A reprint of the
// previous job replays its stored passes instead.
#include "dataproc/PrintDataProc.h"

#include "dataproc/ConvertPool.h"
#include "dataproc/JobSteps.h"
#include "dataproc/JobValues.h"
#include "dataproc/detail/ParamBits.h"
#include "dataproc/detail/PrintModeFields.h"
#include "dataproc/detail/RecordField.h"
#include "engine/control/PrintParam.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

using namespace tarnix;

namespace {

constexpr UINT32 kCompanionModeBits = (1u << 15) | (1u << 17) | (1u << 18) | (1u << 23);

template <typename T> T ModeField(const tag_IMGPROCMODE *R, size_t offset) {
    return FieldAt<T>(R, offset);
}

// A job wider than this many columns fits no pass buffer; it is refused before its sums run out
// of the int range.
constexpr INT64 kMaxColumns = INT64(1) << 26;

} // namespace

int CPrintDataProc::StartPrintProc(unsigned nStartPass, tag_IMGPROCMODE *R) {
    if (m_bRunning || m_bReplaying) return 0;
    if (!R) return kJobLayerFailed;
    if (!m_pParam) return kJobNoParam;
    JobValues &job = *m_pJob;
    m_pPool->ResetTotals();

    // A reprint of the previous job replays its stored passes; nothing is reopened. Only a job
    // that starts at its first pass replays, and only passes that reach the previous job's end:
    // a resumed job, or a reprint of a job that was stopped or failed, is planned afresh.
    if (R->bReplay && nStartPass == 0 && m_bStoredWhole && !m_stored.empty()) {
        m_nReplayCursor = 0;
        m_bReplaying = 1;
        *R = *m_pJobRecord;
        m_pSteps->RewindForReplay(job);
        job.nStop = 0;
        m_nAbort = 0;
        return job.nPassCount;
    }
    m_bReplaying = 0;
    FreeStoredPasses();
    FreePassBuffers();
    m_bStore = 0;
    m_nAbort = 0;
    job.ClearJob();
    job.nStop = 0;

    const tag_PRINT_PARAM *P = m_pParam;
    const int headType = P->headType;
    const float yRes = P->yDpi;
    const int colours = P->colourCount;
    const int headsPerColour = P->headsPerColour;

    // Head geometry.
    int nozzles = P->nozzlesPerRow;
    if (P->headRepeatCount == 2) {
        nozzles *= 2;
        job.nNozzleStep = 2;
    }
    if (headType == 25 || headType == 31) nozzles = 2656;
    job.nNozzles = nozzles;
    std::memcpy(job.abyDropWeight, P->dropWeight, 4);
    if (!job.abyDropWeight[0] && !job.abyDropWeight[1] && !job.abyDropWeight[2] &&
        !job.abyDropWeight[3]) {
        static const BYTE kDefaultWeights[4] = {7, 7, 14, 21};
        std::memcpy(job.abyDropWeight, kDefaultWeights, 4);
    }
    m_pSteps->SetPreBuffer(job);
    job.nCardGroups = m_pSteps->CardGroups(job);
    if (job.nCardGroups < 1) job.nCardGroups = 1;

    // The job's settings.
    UINT32 flags = R->dwJobFlags;
    job.dwJobFlags = flags;
    job.nWhiteEdge = R->nWhiteEdge;
    job.bHeadYOffByNumber = R->bHeadYOffByNumber;
    if (const tag_InkJetVolTbl *inkTable = P->inkVolTable) {
        job.nOverJetType = inkTable->overJetType;
        int factor = inkTable->overJetFactor;
        job.nOverJetFactor = factor < 1 ? 1 : factor > 32 ? 32 : factor;
    }
    R->nJobFlag5 = (flags >> 5) & 1;
    job.bHasPrtMode = ModeField<INT32>(R, PM_PRESENT) != 0;
    const bool hasMode = job.bHasPrtMode;
    LayerSetup &layer = job.layer;
    if (job.bVarnishOn)
        layer.nVarnishLevel = hasMode ? ModeField<INT32>(R, PM_VARNISH_LEVEL) : P->varnishLevel;
    layer.fAngledMargin = (headType == 17 && yRes > 0) ? 62.0f / yRes : 0.0f;
    if (job.bWhiteOn && !(flags & IPM_JOB_NO_WHITE)) {
        int white = hasMode ? ModeField<INT32>(R, PM_WHITE_MODE) : P->whiteMode;
        if (white == 6 || white == 7) {
            layer.nWhitePerPass = white;
            white = 5;
        }
        layer.nWhiteMode = white;
    }
    // A machine without a nozzle doubling setting counts as 1 (the record's default is 0).
    int spotColours = P->spotGroupCount;
    int doubling = P->headRepeatCount;
    layer.nHeadColours = (colours - spotColours) / (doubling > 0 ? doubling : 1) + spotColours;

    const float imageXRes = float(R->anImageInfo[IPM_IMG_XRES]);
    const float imageYRes = float(R->anImageInfo[IPM_IMG_YRES]);
    const bool xStep2 = R->bXInterleave && !(flags & IPM_JOB_NO_X_INTERLEAVE) && imageXRes > 500;
    const UINT32 options2 = P->options2;
    if (!hasMode) {
        job.bCycleMode = R->nCycleMode ? 1 : 0;
        job.bFeather = R->bFeather ? 1 : 0;
        job.nFeatherMode = P->featherMode;
        job.nFeatherLines = P->featherLines;
        job.nStageCount = P->stageSetting[0];
        for (int i = 0; i < 8; ++i)
            job.adwStageMask[i] = UINT32(P->stageSetting[1 + i]);
        job.bSplitDir = (options2 & OPT2_SPLIT_DIR) && !job.bCycleMode;
        job.bXInterleaveWish = (options2 & OPT2_X_INTERLEAVE) ? 1 : 0;
        job.fYRatio = R->bYRatio ? 0.2f : 0.0f;
        job.nGroupCount = 1;
        job.fFeatherStrength = 0.8f;
        if (imageYRes > 0) {
            double ratio = double(R->nPassCount) * yRes / imageYRes;
            if (xStep2) ratio /= 2;
            if (ratio > 1.4 && ratio < 1.55) {
                layer.bX15 = true;
                job.fYRatio = 0;
            }
        }
    } else {
        UINT32 mode = ModeField<UINT32>(R, PM_FLAGS);
        job.dwModeFlags = mode;
        job.bCycleMode = (mode & PMF_CYCLE) ? 1 : 0;
        if (mode & PMF_STEPPED) {
            if (R->nPassCount % 2)
                job.bCycleMode = 0;
            else
                job.bSteppedMode = 1;
        }
        int split = ModeField<INT32>(R, PM_SPLIT_NOZZLES);
        int limit = colours > 0 ? nozzles / colours : nozzles;
        job.nSplitNozzles = split < 0 ? 0 : split > limit ? limit : split;
        job.nFeatherMode = ModeField<INT32>(R, PM_FEATHER_MODE);
        job.bFeather = job.nFeatherMode > 0;
        job.nFeatherLines = ModeField<INT32>(R, PM_FEATHER_LINES);
        job.bXInterleaveWish = ModeField<INT32>(R, PM_X_INTERLEAVE);
        job.nStageCount = ModeField<INT32>(R, PM_STAGES);
        for (int i = 0; i < 8; ++i)
            job.adwStageMask[i] = ModeField<UINT32>(R, PM_STAGES + 4 + 4 * i);
        job.fYRatio = ModeField<float>(R, PM_YRATIO);
        int groups = ModeField<INT32>(R, PM_GROUPS);
        job.nGroupCount = groups < 1 ? 1 : groups;
        job.bSplitDir = ModeField<INT32>(R, PM_SPLIT_DIR) && !job.bCycleMode;
        layer.bX15 = job.fYRatio > 1.4f && job.fYRatio < 1.55f;
        job.fFeatherStrength = ModeField<float>(R, PM_FEATHER_STRENGTH);
        // A strength off 1 makes the feather zones' overlap thinner or denser, within bounds.
        if (job.fFeatherStrength < 1) {
            job.nFeatherOverlap = -1;
            job.fFeatherOverlapD = std::max(1 - job.fFeatherStrength, 0.7f);
        } else if (job.fFeatherStrength > 1) {
            job.nFeatherOverlap = 1;
            job.fFeatherOverlapD = std::min(job.fFeatherStrength - 1, 0.3f);
            job.fFeatherStrength = 1;
        }
        const int shape = ModeField<INT32>(R, PM_FEATHER_SHAPE);
        job.nFeatherShape = (shape >= 0 && shape < 100) ? shape : 0;
        int expansion = ModeField<INT32>(R, PM_FEATHER_EXPANSION);
        job.nFeatherExpansion = (expansion >= 1 && expansion <= 15) ? expansion : 0;
        job.bMicroByNozzles = ModeField<INT32>(R, PM_MICRO_BY_NOZZLES) != 0;
        float shrink = ModeField<float>(R, PM_WHITE_SHRINK);
        layer.fWhiteEdgeShrink = (shrink > -5 && shrink < 5) ? shrink : 0.0f;
        const tag_PRTMODE_DESC *mask = R->prtMode.customMask;
        if (mask && mask->disable == 0) {
            job.pCustomMask = mask;
            job.bCycleMode = 0;
        }
    }
    R->bCustomMask = job.pCustomMask ? 1 : 0;
    if (job.nStageCount < 1) job.nStageCount = 1;
    if (job.nStageCount > 8) job.nStageCount = 8;
    job.bMirror = R->bMirror != 0;
    layer.bBottomUp = (R->bBottomUp != 0) != (R->bReverseMedia != 0);
    if (layer.bBottomUp) {
        // Only a file can be read from its end.
        if ((R->layer[0].dwOpenMode & 3) != 1) return kJobBottomUpNotFile;
        R->layer[0].dwOpenMode |= 4;
    }
    int machineKind = P->machineKind;
    job.bReversePasses = R->bReverseMedia && (machineKind == 1 || machineKind == 2);

    // Layer stages.
    if (!job.bColourOn) {
        job.nStageCount = 1;
        job.adwStageMask[0] = (job.bWhiteOn ? 2u : 0u) | (job.bVarnishOn ? 4u : 0u);
    }
    if (job.bNoInk) {
        job.nStageCount = 1;
        job.bFeather = 0;
        job.bSplitDir = 0;
    }
    bool companion = false;
    if (flags & IPM_JOB_CALIBRATION) {
        job.bCalibration = true;
        job.bFeather = 0;
        job.bSplitDir = 0;
        job.bCycleMode = 0;
        job.nStageCount = 1;
        job.adwStageMask[0] = 7;
        job.dwCompanionModes = flags & kCompanionModeBits;
        char path[sizeof R->layer[0].szPath + 1] = {};
        std::memcpy(path, R->layer[0].szPath, sizeof R->layer[0].szPath);
        std::string ini = std::string(path) + ".ini";
        companion = m_pSteps->LoadCompanionIni(job, ini.c_str(), flags);
        job.bCompanion = companion;
        job.dwJobFlags = flags;
        if (R->nStepTablePeriod >= 1 && R->nStepTablePeriod <= 15)
            job.nStepTablePeriod = R->nStepTablePeriod;
    }

    // X step (with the flags a companion ini may have replaced), pass counts, card groups.
    const int xStep =
        (R->bXInterleave && !(flags & IPM_JOB_NO_X_INTERLEAVE) && imageXRes > 500) ? 2 : 1;
    job.nXStep = xStep;
    int base = yRes > 0 ? int(std::trunc(imageYRes * xStep / yRes + 0.1)) : 0;
    const int asked = int(R->nPassCount);
    double r = base > 0 ? double(asked) / (double(job.nGroupCount) * base) : 0.0;
    if (base < 1 || job.bCycleMode || r < 1 || job.fYRatio < 1.6f) {
        job.nYPassCount = asked;
        job.nSubPassMul = 1;
        if (job.bCycleMode && r > 1.6) {
            job.nSubPassMul = int(std::trunc(r + 0.05));
            job.nCycleCount = int(std::trunc(r + 0.1));
        }
    } else {
        job.nYPassCount = base;
        int mul = int(std::trunc(r + 0.05));
        job.nSubPassMul = mul < 1 ? 1 : mul;
    }
    const int yp = job.nYPassCount;
    if (yp < 1) return kJobLayerFailed; // no layer opens for less than one pass

    const int G = job.nCardGroups;
    job.bHeadGroupSplit = P->headGroupSplit != 0;
    if (((flags & IPM_JOB_NO_GROUP_SPLIT) && headsPerColour > 1) || R->nWhiteEdge ||
        (job.dwModeFlags & PMF_NO_GROUP_SPLIT))
        job.bHeadGroupSplit = false;
    if ((job.dwModeFlags & PMF_CARD_GROUPING) && job.nStageCount == 1 && G > 1 &&
        !(flags & IPM_JOB_NO_GROUP_SPLIT) && !job.bCycleMode && !job.pCustomMask)
        job.bHeadGroupSplit = false;
    // The card groups print in turn when the job's Y pass count per X step is a whole multiple of
    // the groups; otherwise the groups multiply the sub-passes.
    if (!companion && G > 1) {
        if ((yp / xStep) % G == 0 && G <= yp)
            job.bCardGroupsInTurn = true;
        else
            job.nGroupSplit = G;
    }

    // The layers.
    int layerCount = int(R->nLayerCount > 4 ? 4 : R->nLayerCount);
    if (layerCount < 1) layerCount = 1;
    INT32 desc[12] = {};
    if (!m_pSteps->OpenLayer(0, R, job, yp, desc)) {
        CloseLayers();
        return kJobLayerFailed;
    }
    if (job.pCustomMask) {
        if (job.pCustomMask->yDpi != desc[IPM_IMG_YRES] / xStep) {
            m_pSteps->CloseLayer(0);
            return kJobLayersDiffer;
        }
    }
    job.nRowBytes = desc[IPM_IMG_ROW_BYTES];
    job.nBits = desc[IPM_IMG_BITS];
    layer.nMinLineLen = job.nRowBytes;
    for (int k = 1; k < layerCount; ++k) {
        INT32 more[12] = {};
        if (!m_pSteps->OpenLayer(k, R, job, yp, more) || more[IPM_IMG_XRES] != desc[IPM_IMG_XRES] ||
            more[IPM_IMG_YRES] != desc[IPM_IMG_YRES]) {
            CloseLayers();
            return kJobLayersDiffer;
        }
    }
    std::memcpy(job.anLayer0, desc, sizeof desc);

    // Write-back and columns.
    R->nGreyBits = desc[IPM_IMG_BITS];
    std::memcpy(R->anImageInfo, desc, sizeof desc);
    R->bStepped = job.bSteppedMode;
    R->bCycle = job.bCycleMode;
    if (job.bSplitDir) job.bFeather = 0;
    if (job.bCycleMode) {
        const int n = P->nozzlesPerRow;
        int a;
        const bool byNozzles = hasMode ? job.bMicroByNozzles : true;
        if (!byNozzles || headsPerColour <= 1) {
            a = 16;
        } else {
            a = n / yp;
            int lines = desc[IPM_IMG_LINES];
            int d =
                yRes > 0
                    ? int(std::trunc(double(n - 5) * desc[IPM_IMG_YRES] * headsPerColour / yRes))
                    : 0;
            if (lines < d) {
                int v = (d - lines) / yp;
                if (v > 16)
                    a = 16;
                else if (v >= 5)
                    a = v;
            }
        }
        if (hasMode && ModeField<INT32>(R, PM_MICRO_STEP) != 0)
            a = ModeField<INT32>(R, PM_MICRO_STEP);
        int m = yp * a;
        if (m >= n) {
            a = (n / 2) / yp;
            m = a * yp;
        }
        job.nMicroStep = a;
        job.nMicroCount = m;
    }
    const int width = desc[IPM_IMG_WIDTH];
    const int outWidth = desc[IPM_IMG_OUT_WIDTH];
    job.fXScale = (outWidth > 0 && width > 0 && outWidth != width) ? float(outWidth) / width : 1.0f;
    int evenWidth = xStep == 2 ? width + (width & 1) : width;
    job.nImageColumns = evenWidth / xStep;
    const double X = desc[IPM_IMG_XRES];
    if ((R->dwProcFlags & IPM_PROC_BARS) && job.nStepTablePeriod == 0) {
        job.nBarMode = int((R->dwProcFlags & IPM_PROC_BAR_SIDE) >> 4) + 1;
        job.nBarOffset = ktx::MmToDots(R->fBarOffset, X) / xStep;
        job.nBarGap = ktx::MmToDots(R->fBarGap, X) / xStep;
        const INT64 region = INT64(ktx::MmToDots(R->fBarWidth, X) / xStep) +
                             INT64(std::clamp(colours, 1, ktx::kMaxColours) - 1) * job.nBarGap +
                             job.nBarOffset;
        job.nBarRegion = int(std::clamp<INT64>(region, -kMaxColumns, kMaxColumns));
        job.nBarWidth = std::clamp(ktx::MmToDots(R->fBarWidth, X) / xStep, 0, job.nBarRegion);
        job.bBarSelective = (R->dwProcFlags & IPM_PROC_BAR_OPTION) != 0;
    }
    R->nBarRegion = job.nBarRegion;
    R->nBarMode = job.nBarMode;
    // The columns are summed in 64 bits: the copies of a damaged record may be beyond any count.
    INT64 columns = job.nImageColumns;
    if ((R->dwProcFlags & IPM_PROC_COPIES) && R->fXCopies > 0) {
        const double copies = std::min(double(R->fXCopies), double(kMaxColumns));
        job.nXGap = ktx::MmToDots(R->fXGap, X) / xStep;
        columns = INT64(std::trunc(job.nImageColumns * copies));
        const INT64 whole = INT64(std::trunc(copies));
        const INT64 part = columns - whole * job.nImageColumns;
        job.nXCopies = int(whole);
        job.nXPartColumns = int(std::clamp<INT64>(part, -kMaxColumns, kMaxColumns));
        if (part == 0)
            columns += (whole - 1) * job.nXGap;
        else
            columns += whole * job.nXGap;
    }
    columns += INT64(job.nBarRegion) * (job.nBarMode == 3 ? 2 : 1);
    if (headType == 15 && (P->grayWord & 7)) columns += 2 * INT64(P->wideColumnMargin);
    if (columns > kMaxColumns) { // no pass buffer holds such a job
        CloseLayers();
        return kJobTooWide;
    }
    job.nColumns = int(columns);
    R->anImageInfo[IPM_IMG_WIDTH] = job.nColumns;
    if (xStep == 2) {
        R->anImageInfo[IPM_IMG_XRES] /= xStep;
        R->anImageInfo[IPM_IMG_ROW_BYTES] = int((INT64(job.nBits) * xStep * columns + 7) / 8);
    }
    for (int k = 0; k < 4; ++k)
        m_pSteps->SetLayerXStep(k, xStep);
    if (job.pCustomMask) m_pSteps->InitOemCustomMask(job, ((job.nRowBytes + 3) / 4 + 4 * yp) * 4);

    // The parameter set-up plans the passes; then the pass buffers.
    job.bFirstPass = true;
    int setUp = m_pSteps->InitProcParam(job);
    if (setUp >= 0 && job.nPassCount < 1) setUp = kParamColumnTooBig;
    if (setUp >= 0) setUp = SetUpPassBuffers();
    if (setUp < 0) {
        CloseLayers();
        FreePassBuffers();
        return JobResultOfParam(setUp);
    }

    // Write-back of the plan.
    int linePasses = yp * (job.bCardGroupsInTurn ? G : job.nSubPassMul);
    if (job.nStageCount > 1) linePasses *= job.nStageCount;
    job.nLinePasses = linePasses;
    R->nPassHeight = job.nPassHeight;
    R->fPrintRate = float(xStep) * job.fXFactor;
    R->nLinePasses = linePasses;
    R->nYPassCount = UINT32(yp);
    R->bPlanned = 1;
    job.nStartPass = nStartPass;
    job.nDoubleShift =
        job.bDoublePrt ? ktx::MmToDots(P->doubleImageMaxShift, desc[IPM_IMG_YRES]) : 0;
    job.bSkipTable = (yp > 16 || job.bCycleMode || job.bCalibration) && job.nStepTablePeriod == 0;
    if (const int masks = m_pSteps->SetUpMasks(job); masks < 0) {
        m_pSteps->ReleaseJob(job);
        CloseLayers();
        FreePassBuffers();
        return masks;
    }
    R->nXStep = UINT32(xStep);

    // The readers start at the resumed pass's first line.
    int startLine = R->nResumePass > 1 ? m_pSteps->GetPassImgStartLine(job, R->nResumePass) : 0;
    for (int k = 0; k < layerCount; ++k)
        m_pSteps->StartLayerReader(k, startLine);

    *m_pJobRecord = *R;
    m_pSteps->InitInkVolume(job);
    m_bRunning = 1;
    return job.nPassCount;
}
