// The print data processor: plans a print job from its processing record and hands it to the print
// engine pass by pass, preparing the next pass while the engine prints the previous one.
#pragma once

#include "dataproc/ImgProcMode.h"
#include "dataproc/PassImgDes.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <vector>

struct tag_PRINT_PARAM;

namespace tarnix {
struct JobValues;
class JobSteps;
class ConvertPool;
class MaskModule;
struct ProcAccess;
} // namespace tarnix

class ZIRA_EXPORT CPrintDataProc {
public:
    CPrintDataProc();
    virtual ~CPrintDataProc();
    CPrintDataProc(const CPrintDataProc &) = delete;
    CPrintDataProc &operator=(const CPrintDataProc &) = delete;

    // Keeps the printer parameter record (owned by the caller); 0 for null, else 1.
    int SetPrintParam(tag_PRINT_PARAM *pParam);
    void SetWriteDataCallBack(PassWriteCallback pCallback);
    // Module set-up with the program folder (text); the second argument is not read.
    void InitModule(void *pFolder, unsigned nUnused);
    // Double-image mode on or off.
    void EnableDoublePrt(int bEnable);
    // Which head roles print; all three 0 is the no-ink mode.
    void EnableColor(int bWhite, int bColour, int bVarnish);
    // Plans a job: its pass count, 0 while a job runs, or a negative code.
    int StartPrintProc(unsigned nStartPass, tag_IMGPROCMODE *pMode);
    // Sends the pass prepared by the previous call and prepares pass nPass.
    int ProcessPass(unsigned nPass, tag_PASSIMG_DES **ppDes);
    // Sets the abort flag only; callable from any thread.
    void AbortPrintProc();
    void SetStartPassCallBack(StartPassCallback pCallback);
    // Ends the job; 0.
    int StopPrintProc();

private:
    friend struct tarnix::ProcAccess;

    bool SendPass(tag_PASSIMG_DES &des);
    void NextDirection();
    int SetUpPassBuffers();
    void FreePassBuffers();
    void FreeStoredPasses();
    void CloseLayers();
    unsigned ProcessorCount() const;

    tag_PRINT_PARAM *m_pParam = nullptr;
    PassWriteCallback m_pWrite = nullptr;
    StartPassCallback m_pStartPass = nullptr;

    tarnix::JobValues *m_pJob;
    tarnix::JobSteps *m_pSteps;
    tarnix::ConvertPool *m_pPool;
    tarnix::MaskModule *m_pMask; // the optional outside mask module

    // The pipeline: the current and the sent descriptor, the double buffers, the stored passes.
    tag_PASSIMG_DES m_cur{};
    tag_PASSIMG_DES m_sent{};
    BYTE *m_pBuffers[2] = {nullptr, nullptr};
    BYTE *m_pUnstored = nullptr; // a sent buffer that was not stored, freed at the next send
    int m_nPrevResult = 1;
    int m_bRunning = 0;
    int m_bStore = 0;
    int m_bReplaying = 0;
    size_t m_nReplayCursor = 0;
    std::vector<tag_PASSIMG_DES> m_stored; // each owns its pass buffer
    tag_IMGPROCMODE *m_pJobRecord;         // the job's record, kept for a replay
    unsigned m_nProcessors = 0;            // 0: the machine's
    std::atomic<int> m_nAbort{0};

    // Lookup tables of the pass processing.
    int m_anBitCount[256];
    BYTE m_abyRaise[256];
    BYTE m_abyLower[256];
    BYTE m_abyWiden[256];
    std::vector<int> m_nozzleMap;
    std::vector<BYTE> m_rowScratch;
    std::vector<BYTE> m_nozzleScratch;
    int m_bModuleReady = 0;
};
