// The pass protocol: every ProcessPass sends the pass prepared by the previous call and prepares
// the next one into the other buffer; the store and replay of a short job's passes; the job's end.
#include "dataproc/PrintDataProc.h"

#include "dataproc/ConvertPool.h"
#include "dataproc/JobSteps.h"
#include "dataproc/JobValues.h"
#include "dataproc/MaskModule.h"
#include "dataproc/PassBuffer.h"
#include "dataproc/PrepareThread.h"
#include "dataproc/detail/ParamBits.h"
#include "dataproc/detail/RecordField.h"
#include "platform/LargeBuffer.h"
#include "records/PrintParam.h"

#include <cstring>
#include <system_error>

using namespace tarnix;

namespace {

enum { DES_PREPARING = 1, DES_PREPARED = 2, DES_SENT = 3 };

} // namespace

bool CPrintDataProc::SendPass(tag_PASSIMG_DES &des) {
    UINT32 offset = 0, length = 0;
    SendWindow(des, &offset, &length);
    return m_pWrite(des.nBufIndex, des.pBuffer + offset, length) != 0;
}

int CPrintDataProc::ProcessPass(unsigned nPass, tag_PASSIMG_DES **ppDes) {
    // The engine always gets a descriptor to look at: the one of the last send (6.), unless a
    // replay hands out a stored one.
    if (ppDes) *ppDes = &m_sent;
    // 1. A replay sends the stored passes in turn.
    if (m_bReplaying) return ReplayNext(ppDes);
    if (!m_bRunning) return 0;

    // The pass prepared since the call before is ready first.
    FinishPreparation();
    // 2. Send the prepared pass; a failed send changes nothing, so a retry resends it.
    const int sent = SendPrepared();
    if (sent < 0) return sent;
    // 3. and 4. The buffer and the direction of the next pass.
    const int buffer = NextBuffer();
    NextDirection();
    // 7. The store keeps the sent pass.
    if (m_bStore && sent) KeepSent();
    // 8. The result is the previous preparation's.
    const int result = m_nPrevResult;
    // 5. The next pass's preparation. A job whose passes came to an end (or failed) prepares
    // nothing more: its result stands for every later call. Prepared again, a later pass could
    // find its lines after one whose lines were lost (a reader that fell behind its ring) and be
    // sent as if the job went on, the failed pass's lines never printed. The job's first pass is
    // prepared here, as the engine asks about it at once; every later one on the preparing thread
    // while the engine downloads and fires the pass just sent. Its geometry is planned here in any
    // case: the engine asks about the pass (its shift, its first line, its step) as soon as the
    // call returns.
    if (buffer < 0 || result < 1) {
        m_cur.nPass = int(nPass);
        EndPreparation(buffer < 0 ? buffer : result);
    } else if (const int planned = PlanNext(nPass); planned < 1) {
        EndPreparation(planned);
    } else if (sent == 0 || !FillAhead(nPass)) {
        FillNext(nPass);
        Prepared();
    }
    return result;
}

bool CPrintDataProc::FillAhead(unsigned nPass) {
    if (!m_pAhead->Run([this, nPass] { FillNext(nPass); })) return false;
    m_bPreparing = 1;
    return true;
}

void CPrintDataProc::EndPreparation(int result) {
    m_nPrepared = result;
    m_bPrepReachedEnd = result == 0 && EndedWithoutStop();
    Prepared();
}

void CPrintDataProc::FinishPreparation() {
    if (!m_bPreparing) return;
    m_pAhead->Wait();
    m_bPreparing = 0;
    Prepared();
}

void CPrintDataProc::Prepared() {
    m_cur.nState = DES_PREPARED;
    m_nPrevResult = m_nPrepared;
    if (m_bStore) SettleStore(m_nPrepared);
}

bool CPrintDataProc::EndedWithoutStop() const {
    // A resumed job holds only the rest of its passes; a stop or an abort may also end a
    // preparation with 0.
    return m_pJob->nStartPass == 0 && !m_nAbort.load() && !m_pJob->nStop;
}

int CPrintDataProc::ReplayNext(tag_PASSIMG_DES **ppDes) {
    // As in a planned job, the first call sends nothing and returns the start value; each later
    // call sends the pass before the one it names. The engine's first call would otherwise send
    // the first stored pass and never see it, and the replay would lose that pass.
    if (!m_bReplayStarted) {
        m_bReplayStarted = 1;
        return 1;
    }
    if (m_nReplayCursor >= m_stored.size()) return 0;
    tag_PASSIMG_DES &des = m_stored[m_nReplayCursor];
    if (!m_pWrite)
        des.bNoCallback = 1;
    else if (des.pBuffer && !SendPass(des))
        return kPassSendFailed; // the cursor stays, so the retry sends the same pass
    if (m_nReplayCursor == 0) des.nMediaStep = 0;
    ++m_nReplayCursor;
    des.nState = DES_SENT;
    if (ppDes) *ppDes = &des;
    return 1;
}

int CPrintDataProc::SendPrepared() {
    if (m_cur.nState != DES_PREPARED) return 0;
    // A pass whose preparation found nothing to print is not written.
    if (!m_pWrite) {
        m_cur.bNoCallback = 1;
    } else if (m_nPrevResult >= 1 && !m_cur.bSkipSend && m_cur.pBuffer) {
        if (!SendPass(m_cur)) return kPassSendFailed;
        m_pSteps->DumpPass(*m_pJob, m_cur);
    }
    m_cur.nState = DES_SENT;
    FreePassBuffer(m_pUnstored);
    m_sent = m_cur;
    return 1;
}

int CPrintDataProc::NextBuffer() {
    // The buffer for the next pass is never the one just sent.
    m_cur.nBufToggle ^= 1;
    if (!m_bStore) {
        m_cur.pBuffer = m_pBuffers[m_cur.nBufToggle];
        return 1;
    }
    m_cur.pBuffer = AllocPassBuffer(m_pJob->nPassBufSize);
    return m_cur.pBuffer ? 1 : kPassNoBuffer;
}

int CPrintDataProc::PlanNext(unsigned nPass) {
    m_cur.nState = DES_PREPARING;
    m_cur.nPass = int(nPass);
    m_cur.nBufSize = int(m_pJob->nPassBufSize);
    m_cur.nDataLen = int(m_pJob->nPassBufSize);
    m_cur.dwDataOffset = 0;
    std::memset(m_cur.dwCardSendOff, 0, sizeof m_cur.dwCardSendOff);
    m_cur.bSkipSend = 0;
    m_cur.bNoCallback = 0;
    m_cur.bCycleStart = 0;
    m_cur.nFirstCol = 0;
    m_cur.nLastCol = -1;
    std::memset(m_cur.fInk, 0, sizeof m_cur.fInk);
    const int planned = m_pSteps->PlanPass(*m_pJob, nPass, m_cur);
    m_pJob->bFirstPass = false;
    return planned;
}

void CPrintDataProc::FillNext(unsigned nPass) {
    const int prepared = m_pSteps->FillPass(*m_pJob, nPass, m_cur);
    if (prepared >= 1 && m_pStartPass) m_pStartPass(&m_cur, &m_pJob->nStop);
    m_nPrepared = prepared;
    // Whether the job came to its end is told by how this preparation ended, not by a stop that
    // comes later.
    m_bPrepReachedEnd = prepared == 0 && EndedWithoutStop();
}

void CPrintDataProc::KeepSent() {
    // A stored copy owns the sent buffer; a sent buffer that is not stored is freed at the next
    // send (the engine may still look at the descriptor until then).
    if (m_nPrevResult >= 1) {
        tag_PASSIMG_DES copy = m_sent;
        copy.nState = DES_PREPARED;
        m_stored.push_back(copy);
    } else {
        m_pUnstored = m_sent.pBuffer;
    }
}

void CPrintDataProc::SettleStore(int prepared) {
    // A pass beyond the image ends the job: what is stored now is all of it.
    if (m_bPrepReachedEnd) m_bStoredWhole = 1;
    if (prepared < 0) {
        // The stored passes are no longer a whole job. The buffer of the descriptor just handed
        // out is freed at the next send.
        for (auto &des : m_stored) {
            if (des.pBuffer == m_sent.pBuffer && !m_pUnstored)
                m_pUnstored = des.pBuffer;
            else
                FreePassBuffer(des.pBuffer);
        }
        m_stored.clear();
        m_bStoredWhole = 0;
    }
}

void CPrintDataProc::NextDirection() {
    JobValues &job = *m_pJob;
    bool fixed = m_pParam->passMode != 0;
    if (job.bFirstPass && !fixed) {
        if (job.bSplitDir) m_cur.nDirection = job.nSplitFlag == 0 ? 1 : 0;
        return; // the first pass keeps its buffer index
    }
    if (!(job.dwJobFlags & IPM_JOB_FIXED_DIR)) {
        if (fixed) {
            m_cur.nDirection = m_pParam->passModeValue ? 1 : 0;
        } else {
            // With column trimming a pass without data (or with a single column) keeps the
            // direction of the pass before it.
            bool stay = m_pParam->trimColumns != 0 &&
                        !(UINT32(m_pParam->options2) & OPT2_TRIM_KEEP_DIR) && !job.bSplitDir &&
                        !(m_sent.nFirstCol < m_sent.nLastCol);
            if (!stay) m_cur.nDirection ^= 1;
        }
    } else {
        m_cur.nDirection ^= 1;
    }
    m_cur.nBufIndex ^= 1;
}

int CPrintDataProc::SetUpPassBuffers() {
    JobValues &job = *m_pJob;
    FreeJobPassBuffers();
    m_bStore = 0;
    if (job.nPassBufSize == 0) return kParamNoMemory;
    const UINT64 stored = job.nStoredPassSize ? job.nStoredPassSize : job.nPassBufSize;
    // The pair of buffers and the slots kept from the jobs before are this processor's own, not
    // taken (the pair only for a job that does not store: a storing job keeps it).
    const PassMemory memory =
        JudgePassMemory(AvailablePhysicalMemory(), job.nHeldMemory, job.nHeldPassPair, stored,
                        job.nPassCount, job.bCalibration);
    if (!memory.enough) return kParamNoMemory;
    if (memory.store) m_bStore = 1;
    if (!m_bStore) {
        // The pair is made once for the machine's pass size and kept for the jobs after; a kept
        // pair holds what the last job left, which the preparation overwrites (or, when it does
        // not write every byte it sends, clears here).
        for (BYTE *&buffer : m_pBuffers) {
            if (PassBufferHolds(buffer, job.nPassBufSize)) {
                if (!m_pSteps->FillsWholePass()) std::memset(buffer, 0, job.nPassBufSize);
                continue;
            }
            FreePassBuffer(buffer);
            buffer = AllocPassBuffer(job.nPassBufSize);
            if (!buffer) {
                FreePassBuffers();
                return kParamNoMemory;
            }
            m_fresh.emplace_back(buffer, size_t(job.nPassBufSize));
        }
    }
    std::memset(&m_cur, 0, sizeof m_cur);
    m_cur.nPass = -1;
    m_cur.nDirection = job.nFirstDirection;
    m_cur.nBufSize = int(job.nPassBufSize);
    m_cur.pBuffers[0] = m_pBuffers[0];
    m_cur.pBuffers[1] = m_pBuffers[1];
    m_cur.nBufToggle = 1; // the first pass is prepared into buffer 0
    m_cur.nJobFlag3 = (job.dwJobFlags & IPM_JOB_DES_FLAG) ? 1 : 0;
    m_cur.nCards = m_pParam->printCardCount;
    // The engine splits every pass over the print cards by these.
    m_cur.dwCardMask = job.dwCardMask;
    std::memcpy(m_cur.dwCardBufOff, job.adwCardBufOff, sizeof m_cur.dwCardBufOff);
    m_sent = m_cur;
    m_sent.nPass = -1;
    m_sent.nFirstCol = 0;
    m_sent.nLastCol = -1;
    m_nPrevResult = 1;
    return 0;
}

void CPrintDataProc::StartWarmer() {
    if (m_warmer.joinable()) m_warmer.join();
    m_pSteps->FreshMemory(m_fresh);
    if (m_fresh.empty()) return;
    try {
        m_warmer = std::thread([ranges = std::move(m_fresh)] {
            for (const auto &[start, bytes] : ranges)
                plat::PopulateLarge(start, bytes);
        });
    } catch (const std::system_error &) {
        // Without the thread the pages come as the passes first write them.
    }
    m_fresh.clear();
}

void CPrintDataProc::JoinWarmer() {
    if (m_warmer.joinable()) m_warmer.join();
    m_fresh.clear();
}

void CPrintDataProc::FreeJobPassBuffers() {
    FreePassBuffer(m_pUnstored);
    // A storing job's current buffer is its own until it is sent.
    if (m_bStore) FreePassBuffer(m_cur.pBuffer);
    m_cur.pBuffer = nullptr;
    m_cur.pBuffers[0] = m_cur.pBuffers[1] = nullptr;
}

void CPrintDataProc::FreePassBuffers() {
    FreeJobPassBuffers();
    FreePassBuffer(m_pBuffers[0]);
    FreePassBuffer(m_pBuffers[1]);
}

void CPrintDataProc::FreeStoredPasses() {
    for (auto &des : m_stored)
        FreePassBuffer(des.pBuffer);
    m_stored.clear();
    m_bStoredWhole = 0;
    m_nReplayCursor = 0;
}

int CPrintDataProc::StopPrintProc() {
    // A pass still in preparation ends first (its result is settled as a call would).
    FinishPreparation();
    JoinWarmer();
    m_pJob->nStop = 1;
    if (m_bReplaying) {
        m_bReplaying = 0;
        return 0;
    }
    CloseLayers();
    m_bRunning = 0;
    FreeJobPassBuffers(); // the pair stays for the next job
    m_sent.pBuffer = nullptr;
    if (m_pMask->Loaded()) m_pMask->ReleaseMask();
    m_pSteps->ReleaseJob(*m_pJob);
    return 0;
}

int CPrintDataProc::GetPreparedPassStep(unsigned nPass, int *pStep) {
    FinishPreparation();
    const tag_PASSIMG_DES *des = nullptr;
    if (m_bReplaying) {
        if (m_nReplayCursor < m_stored.size()) des = &m_stored[m_nReplayCursor];
    } else if (m_bRunning && m_cur.nState == DES_PREPARED) {
        des = &m_cur;
    }
    if (!des || des->nPass != int(nPass)) return 0;
    if (pStep) *pStep = des->nMediaStep;
    return 1;
}
