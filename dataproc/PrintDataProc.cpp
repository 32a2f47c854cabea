// Life cycle and set-up of the processor: construction, the module set-up with its convert threads
// and optional mask module, the switches, and the destructor that joins the threads.
#include "dataproc/PrintDataProc.h"

#include "dataproc/ConvertPool.h"
#include "dataproc/IdleWarmer.h"
#include "dataproc/InkVolume.h"
#include "dataproc/JobSteps.h"
#include "dataproc/JobValues.h"
#include "dataproc/MaskModule.h"
#include "dataproc/ModulePaths.h"
#include "dataproc/PrepareThread.h"
#include "dataproc/ProcSteps.h"
#include "dataproc/PassBuffer.h"
#include "dataproc/RowConvert.h"
#include "dataproc/WidestJob.h"
#include "dataproc/detail/ParamBits.h"
#include "dataproc/detail/RecordField.h"
#include "platform/LargeBuffer.h"
#include "records/PrintParam.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

using namespace tarnix;

namespace {

// The ring's pages are made once the processor has been idle this long after its set-up: the
// machine's own start goes first, and a program that prints at once pays nothing.
constexpr std::chrono::milliseconds kIdleBeforeWarming{1000};
// Memory taken before a job leaves at least this much to the rest of the system.
constexpr UINT64 kLeftToTheSystem = UINT64(1) << 30;

void BuildByteTables(int *bitCount, BYTE *raise, BYTE *lower, BYTE *widen) {
    const InkByteTables &t = InkTables();
    for (int v = 0; v < 256; ++v) {
        bitCount[v] = __builtin_popcount(unsigned(v));
        raise[v] = t.raise[v];
        lower[v] = t.lower[v];
        widen[v] = t.grow[v];
    }
}

} // namespace

CPrintDataProc::CPrintDataProc()
    : m_pJob(new JobValues), m_pSteps(new ProcSteps), m_pPool(new ConvertPool),
      m_pMask(new MaskModule), m_pIdle(new IdleWarmer), m_pAhead(new PrepareThread),
      m_pJobRecord(new tag_IMGPROCMODE{}) {
    m_pJob->pPool = m_pPool;
    m_pJob->pMask = m_pMask;
    m_pJob->pAbort = &m_nAbort;
    BuildByteTables(m_anBitCount, m_abyRaise, m_abyLower, m_abyWiden);
    m_sent.nPass = -1;
}

CPrintDataProc::~CPrintDataProc() {
    // A pass in preparation that waits for its lines gives up.
    if (m_bPreparing) m_nAbort.store(1);
    FinishPreparation();
    delete m_pAhead;
    m_pIdle->Stop();
    JoinWarmer();
    m_pPool->Stop();
    FreeStoredPasses();
    m_pMask->Free();
    if (m_bRunning) {
        CloseLayers();
        m_pSteps->ReleaseJob(*m_pJob);
    }
    FreePassBuffers();
    delete m_pPool;
    delete m_pMask;
    delete m_pIdle;
    delete m_pSteps;
    delete m_pJobRecord;
    delete m_pJob;
}

int CPrintDataProc::SetPrintParam(tag_PRINT_PARAM *pParam) {
    if (!pParam) return 0;
    m_pParam = pParam;
    m_pJob->pParam = pParam;
    m_pSteps->SetEncoderRes(pParam->xDpi);
    return 1;
}

void CPrintDataProc::SetWriteDataCallBack(PassWriteCallback pCallback) {
    m_pWrite = pCallback;
}

void CPrintDataProc::SetStartPassCallBack(StartPassCallback pCallback) {
    m_pStartPass = pCallback;
}

void CPrintDataProc::EnableDoublePrt(int bEnable) {
    m_pJob->bDoublePrt = bEnable ? 1 : 0;
}

void CPrintDataProc::EnableColor(int bWhite, int bColour, int bVarnish) {
    m_pJob->bWhiteOn = bWhite ? 1 : 0;
    m_pJob->bColourOn = bColour ? 1 : 0;
    m_pJob->bVarnishOn = bVarnish ? 1 : 0;
    m_pJob->bNoInk = !bWhite && !bColour && !bVarnish;
}

void CPrintDataProc::AbortPrintProc() {
    m_nAbort.store(1);
}

unsigned CPrintDataProc::ProcessorCount() const {
    if (m_nProcessors) return m_nProcessors;
    unsigned n = std::thread::hardware_concurrency();
    return n ? n : 1;
}

void CPrintDataProc::InitModule(void *pFolder, unsigned /*nUnused*/) {
    std::string folder = pFolder ? static_cast<const char *>(pFolder) : "";
    m_pSteps->InitLayers(folder.c_str(), m_pParam ? m_pParam->xDpi : 0.0f);
    SetModuleFolder(folder);
    m_pMask->Load(folder);
    // The ink density patterns; a module that was missing before is tried again.
    if (ProcSteps *s = ImageSteps()) s->Ink().BuildPatterns(m_pParam ? m_pParam->nozzlesPerRow : 0);
    // The memory every job takes gets its pages before the first job, not while it waits for its
    // first lines.
    if (!m_bRunning && !m_bReplaying) {
        IdleWarmer::Ranges taken;
        m_pIdle->Stop(); // taking the memory may move it
        m_pSteps->PrepareMemory(m_pParam, taken);
        PreparePassBuffers(taken);
        m_pIdle->Start(std::move(taken), kIdleBeforeWarming);
    }
    if (m_bModuleReady) return; // threads, patterns and maps are built once per object

    const tag_PRINT_PARAM *P = m_pParam;
    int headType = P ? P->headType : 0;
    m_pPool->Start(
        MakeConvertLayout(ProcessorCount(), headType),
        [this] {
            const tag_PRINT_PARAM *p = m_pJob->pParam;
            return p ? p->channelCount : 0;
        },
        [this](int thread, int slot, ChannelSlot &s) {
            return m_pSteps->ConvertSlot(*m_pJob, thread, slot, s);
        });

    // Row scratch: 8 bytes per bit of a channel column; nozzle scratch: (nozzles + 128) x 8.
    int columnBits = P ? P->channelColumnBits : 0;
    int nozzles = P ? P->nozzlesPerRow : 0;
    m_rowScratch.assign(size_t(columnBits > 0 ? columnBits : 0) * 8, 0);
    m_nozzleScratch.assign((size_t(nozzles > 0 ? nozzles : 0) + 128) * 8, 0);
    size_t entries = size_t(columnBits > 0 ? columnBits : 0) + 1024;
    m_nozzleMap = BuildNozzleMap(headType, entries);
    m_bModuleReady = 1;
}

void CPrintDataProc::PreparePassBuffers(IdleWarmer::Ranges &out) {
    const UINT32 size = m_pParam ? WidestJobOf(*m_pParam).passBufSize : 0;
    if (size == 0) return;
    // Only beside what the rest of the system is left; the pair held already counts as ours.
    const UINT64 held =
        UINT64(plat::LargeSize(m_pBuffers[0])) + UINT64(plat::LargeSize(m_pBuffers[1]));
    if (AvailablePhysicalMemory() + held < 2 * UINT64(size) + kLeftToTheSystem) return;
    for (BYTE *&buffer : m_pBuffers) {
        if (PassBufferHolds(buffer, size)) continue; // a wider job's pair is kept as it is
        FreePassBuffer(buffer);
        buffer = AllocPassBuffer(size);
        if (buffer) out.emplace_back(buffer, plat::LargeSize(buffer));
    }
}

void CPrintDataProc::CloseLayers() {
    for (int k = 0; k < 4; ++k)
        m_pSteps->CloseLayer(k);
}
