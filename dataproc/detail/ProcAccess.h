// Access to the processor's inner parts for the library's own processing steps and its tests.
#pragma once

#include "dataproc/ConvertPool.h"
#include "dataproc/IdleWarmer.h"
#include "dataproc/JobSteps.h"
#include "dataproc/JobValues.h"
#include "dataproc/MaskModule.h"
#include "dataproc/PrepareThread.h"
#include "dataproc/PrintDataProc.h"

namespace tarnix {

struct ProcAccess {
    // Replaces the processing steps; before InitModule (the convert threads call them).
    static void SetSteps(CPrintDataProc &proc, JobSteps *steps) {
        delete proc.m_pSteps;
        proc.m_pSteps = steps;
    }
    // The processor count the module set-up plans its convert threads for (0: the machine's).
    static void SetProcessors(CPrintDataProc &proc, unsigned count) { proc.m_nProcessors = count; }
    static JobValues &Job(CPrintDataProc &proc) { return *proc.m_pJob; }
    static ConvertPool &Pool(CPrintDataProc &proc) { return *proc.m_pPool; }
    static size_t StoredPasses(const CPrintDataProc &proc) { return proc.m_stored.size(); }
    // The bytes of the stored passes' buffers.
    static double StoredBytes(const CPrintDataProc &proc) {
        double bytes = 0;
        for (const tag_PASSIMG_DES &des : proc.m_stored)
            bytes += des.nBufSize;
        return bytes;
    }
    static bool Storing(const CPrintDataProc &proc) { return proc.m_bStore != 0; }
    static bool Replaying(const CPrintDataProc &proc) { return proc.m_bReplaying != 0; }
    static bool Running(const CPrintDataProc &proc) { return proc.m_bRunning != 0; }
    // The memory taken at the module's set-up for the jobs to come has its pages: the idle
    // warming ended.
    static bool Warm(const CPrintDataProc &proc) { return proc.m_pIdle->Warm(); }
    // The pipeline's pair of pass buffers, kept from job to job (null before it is taken).
    static BYTE *PassBuffer(const CPrintDataProc &proc, int i) { return proc.m_pBuffers[i & 1]; }
    static bool MaskModuleLoaded(const CPrintDataProc &proc) { return proc.m_pMask->Loaded(); }
    // Waits until the pass handed to the preparing thread is prepared.
    static void WaitPrepared(CPrintDataProc &proc) { proc.m_pAhead->Wait(); }
};

} // namespace tarnix
