// The job start, step by step: reads a job's settings from its processing record, the print mode
// inside it and the printer parameter record, opens the layers, works out the columns, has the
// parameter set-up plan the passes and writes the results back into the record. A reprint of the
// previous job replays its stored passes instead.
#include "dataproc/PrintDataProc.h"

#include "dataproc/ConvertPool.h"
#include "dataproc/IdleWarmer.h"
#include "dataproc/JobStartSteps.h"
#include "dataproc/JobSteps.h"
#include "dataproc/JobValues.h"
#include "platform/LargeBuffer.h"
#include "records/PrintParam.h"

#include <cstring>

using namespace tarnix;

namespace {

int LayerCount(const tag_IMGPROCMODE &R) {
    return int(R.nLayerCount > 4 ? 4 : R.nLayerCount < 1 ? 1 : R.nLayerCount);
}

// 9. The layers, opened with the Y pass count: layer 0 first (a custom mask must fit its Y
// resolution), then each further one with layer 0's resolutions. A failure closes them again.
int OpenLayers(JobValues &job, tag_IMGPROCMODE &R, JobSteps &steps, int layerCount) {
    const auto closeAll = [&steps] {
        for (int k = 0; k < 4; ++k)
            steps.CloseLayer(k);
    };
    const int yp = job.nYPassCount;
    INT32 desc[12] = {};
    if (!steps.OpenLayer(0, &R, job, yp, desc)) {
        closeAll();
        return kJobLayerFailed;
    }
    if (job.pCustomMask && job.pCustomMask->yDpi != desc[IPM_IMG_YRES] / job.nXStep) {
        steps.CloseLayer(0);
        return kJobLayersDiffer;
    }
    job.nRowBytes = desc[IPM_IMG_ROW_BYTES];
    job.nBits = desc[IPM_IMG_BITS];
    job.layer.nMinLineLen = job.nRowBytes;
    for (int k = 1; k < layerCount; ++k) {
        INT32 more[12] = {};
        if (!steps.OpenLayer(k, &R, job, yp, more) || more[IPM_IMG_XRES] != desc[IPM_IMG_XRES] ||
            more[IPM_IMG_YRES] != desc[IPM_IMG_YRES]) {
            closeAll();
            return kJobLayersDiffer;
        }
    }
    std::memcpy(job.anLayer0, desc, sizeof desc);
    return 0;
}

} // namespace

int CPrintDataProc::StartPrintProc(unsigned nStartPass, tag_IMGPROCMODE *R) {
    // 1. A running job is left as it is.
    if (m_bRunning || m_bReplaying) return kJobRunning;
    if (!R) return kJobLayerFailed;
    if (!m_pParam) return kJobNoParam;
    JobValues &job = *m_pJob;
    m_pPool->ResetTotals();

    // 2. A reprint of the previous job replays its stored passes; nothing is reopened. Only a job
    // that starts at its first pass replays, and only passes that reach the previous job's end:
    // a resumed job, or a reprint of a job that was stopped or failed, is planned afresh.
    if (R->bReplay && nStartPass == 0 && m_bStoredWhole && !m_stored.empty()) {
        m_nReplayCursor = 0;
        m_bReplayStarted = 0;
        m_bReplaying = 1;
        *R = *m_pJobRecord;
        m_pSteps->RewindForReplay(job);
        job.nStop = 0;
        m_nAbort = 0;
        return job.nPassCount;
    }

    // 3. A new job: nothing of the previous one stays.
    m_pIdle->Stop();
    JoinWarmer();
    m_bReplaying = 0;
    FreeStoredPasses();
    FreeJobPassBuffers();
    m_bStore = 0;
    m_nAbort = 0;
    job.ClearJob();
    job.nStop = 0;

    // 4.-8. What the job asks for; 9. its layers; 10. its columns.
    const tag_PRINT_PARAM &P = *m_pParam;
    const int layerCount = LayerCount(*R);
    if (const int read = ReadJobSettings(job, P, *R, *m_pSteps); read < 0) return read;
    if (const int opened = OpenLayers(job, *R, *m_pSteps, layerCount); opened < 0) return opened;
    if (const int sized = SizeJobColumns(job, P, *R, *m_pSteps); sized < 0) {
        CloseLayers();
        return sized;
    }

    // 11. The parameter set-up plans the passes; then the pass buffers.
    job.bFirstPass = true;
    // The pass buffers and slots taken at the printer's connection serve this job.
    job.nHeldPassPair =
        UINT64(plat::LargeSize(m_pBuffers[0])) + UINT64(plat::LargeSize(m_pBuffers[1]));
    job.nHeldMemory = job.nHeldPassPair + m_pSteps->HeldMemory();
    int setUp = m_pSteps->InitProcParam(job);
    if (setUp >= 0 && job.nPassCount < 1) setUp = kParamColumnTooBig;
    if (setUp >= 0) setUp = SetUpPassBuffers();
    if (setUp < 0) {
        CloseLayers();
        FreeJobPassBuffers();
        return JobResultOfParam(setUp);
    }

    // 12. Write-back of the plan.
    const int yp = job.nYPassCount;
    int linePasses = yp * (job.bCardGroupsInTurn ? job.nCardGroups : job.nSubPassMul);
    if (job.nStageCount > 1) linePasses *= job.nStageCount;
    job.nLinePasses = linePasses;
    R->nPassHeight = job.nPassHeight;
    R->fPrintRate = float(job.nXStep) * job.fXFactor;
    R->nLinePasses = linePasses;
    R->nYPassCount = UINT32(yp);
    R->bPlanned = 1;
    job.nStartPass = nStartPass;

    // 13. The masks, the double-image shift and the pass order.
    job.nDoubleShift =
        job.bDoublePrt ? ktx::MmToDots(P.doubleImageMaxShift, job.anLayer0[IPM_IMG_YRES]) : 0;
    job.bSkipTable = (yp > 16 || job.bCycleMode || job.bCalibration) && job.nStepTablePeriod == 0;
    if (const int masks = m_pSteps->SetUpMasks(job); masks < 0) {
        m_pSteps->ReleaseJob(job);
        CloseLayers();
        FreeJobPassBuffers();
        return masks;
    }
    R->nXStep = UINT32(job.nXStep);

    // 14. The readers start at the resumed pass's first line.
    int startLine = R->nResumePass > 1 ? m_pSteps->GetPassImgStartLine(job, R->nResumePass) : 0;
    for (int k = 0; k < layerCount; ++k)
        m_pSteps->StartLayerReader(k, startLine);

    // 15. The record is kept for a replay.
    *m_pJobRecord = *R;
    m_pSteps->InitInkVolume(job);
    m_bRunning = 1;
    StartWarmer();
    return job.nPassCount;
}
