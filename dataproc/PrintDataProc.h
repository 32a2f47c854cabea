// The print data processor: plans a print job from its processing record and hands it to the print
// engine pass by pass, preparing the next pass while the engine prints the previous one.
#pragma once

#include "dataproc/ImgProcMode.h"
#include "dataproc/PassImgDes.h"
#include "dataproc/ResultCodes.h"
#include "platform/WinTypes.h"

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

struct tag_PRINT_PARAM;
struct tag_NetDotData;

namespace tarnix {
struct JobValues;
class JobSteps;
class ConvertPool;
class IdleWarmer;
class MaskModule;
class PrepareThread;
class ProcSteps;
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
    // Plans a job: its pass count, kJobRunning while a job runs, or a negative kJob... code.
    int StartPrintProc(unsigned nStartPass, tag_IMGPROCMODE *pMode);
    // Sends the pass prepared by the previous call and prepares pass nPass: above 0 that pass was
    // sent, 0 the job is complete, kPassSendFailed (retry with the same nPass), or another
    // negative code (the job ends). The pass's geometry is planned within the call, and the
    // job's first pass filled there too; every later one is filled on a thread of the processor
    // while the engine downloads and fires the pass just sent, and the next call (or the job's
    // end) waits for it.
    int ProcessPass(unsigned nPass, tag_PASSIMG_DES **ppDes);
    // The media step before pass nPass as its preparation planned it, while that pass waits to
    // be sent (a send that failed leaves it waiting): 1 and the step, else 0.
    int GetPreparedPassStep(unsigned nPass, int *pStep);
    // Sets the abort flag only; callable from any thread.
    void AbortPrintProc();
    void SetStartPassCallBack(StartPassCallback pCallback);
    // Ends the job; 0.
    int StopPrintProc();

    // Pass geometry and image position: the print engine's queries during a job.
    int GetZeroLines();
    int IsYImgAdjusting();
    int IsHighDPIScan(float fDpi);
    int GetCurrentValidjets();
    int GetMicroJetLength();
    int GetFirstDataLine();
    int GetPassImgStartLine(unsigned nPass);
    float GetFPDDisToZero(unsigned nPass);
    void CaculatePreBufInchLen();
    int GetVPassOffset(unsigned nPass);
    // Head X offsets, bidirectional correction and head Y offsets again from the parameter
    // record while a job runs (-1: the record's speed level); 1 outside a job.
    int UpdateParam(int nOffsetSet);
    // Double-image printing: moves the left, right and centre print positions (mm).
    void ChangeImgPrtPos(float fLeft, float fRight, float fCentre, int bImmediate);
    void SetImgYJetOffset(int nOffset);
    unsigned char *GetLineData(int nLine, int nPlane, int nLayerFlags, int nHead, int nLinesPerDot,
                               int nLayer);
    int GetClrDataIndex(int nColour, int nHead, int nRow);
    int GetRawImgLineIndex(int nLine);

    // Row-to-nozzle conversion of one channel's lines (the job's conversion settings apply).
    int RCConvertNormal(unsigned char *pLines, unsigned char *pOut, long nLineBytes, long nLines,
                        int bForward, int bReverse);
    int RCConvert(unsigned char *pLines, unsigned char *pOut, long nLineBytes, long nLines,
                  int bForward, int bReverse);
    int AngleRCConvert(unsigned char *pLines, unsigned char *pOut, int nSlot, int nLineBytes,
                       int nLines, int nColumnBytes, int nStride, int nBits, int bForward,
                       int bReverse);
    int KJXARCConvert(unsigned char *pLines, unsigned char *pOut, int nLineBytes, int nWidth,
                      int nBits, int nStride, int bForward, int nUnused, int bMirror);
    int KJTARCConvert(unsigned char *pLines, unsigned char *pOut, int nLineBytes, int nWidth,
                      int nBits, int nStride, int bForward, int nUnused, int bMirror);
    float CalInkUlFormData(unsigned char *pData, int nBytes, int nBits, int nW0, int nW1, int nW2,
                           int nW3);
    void CreateInkDropTbl();
    int CalCVPDMask();
    void WriteChannalData();
    void ReleaseRcDataMan();
    int CalValidBitCount(unsigned char *pData, int nBytes);
    float CalValidBitRate(unsigned char *pData, int nBytes);

    // Ink drop and ink volume control (KTX's test prints call these on rows of their own).
    // Copies the ink records from the application's table, the grey bits per pixel and the
    // over-jet settings, X step 1, and works out the ink levels for lines of up to nLineBytes.
    void ExtInitInkDropProc(int nLineBytes, int nGreyBits);
    // The head's and the nozzle range's ink levels applied to a line; bMark marks its first byte.
    void MaskInkDecData(unsigned char *pLine, int nBytes, int nColour, int nHead, int nNozzle,
                        int bMark);
    void ProcPHPartJetInkVol(int, int) {}
    void DBT_DistributePrintHeadData(unsigned int) {}
    void FillNullData(unsigned char *, int) {}

    // Screen patterns. The record's bits are allocated with malloc and belong to the caller.
    // A 1-bit bitmap file with at least the job's nozzles as rows; 1, else 0.
    int LoadNetDotFormFile(const char *pPath, tag_NetDotData *pData);
    // 2048 rows of 4096 bytes of an even mid grey from the error-diffusion halftoner; 1, else 0.
    int InitErrorHalfDot(tag_NetDotData *pData);
    // Pass mask rows made from a screen pattern at the job's line bytes: two a pattern row (the
    // pattern, and every second set and every second clear dot), each dot bits per pixel x X step
    // wide (twice that when the image's X resolution per X step exceeds 1.1 times the machine's Y
    // resolution); into pMask, whose bits belong to the caller. 1, else 0.
    int InitHalfSrceenFormFile(const tag_NetDotData *pPattern, tag_NetDotData *pMask);
    // The job's pass mask planes read from the mask file of its pass count in the module folder's
    // "Medium" folder, and the feather rows of its windows: into pPlanes (plane after plane) and
    // pFeather (no rows without feathering), whose bits belong to the caller. 1, else 0.
    int InitErrorNetDot2(tag_NetDotData *pPlanes, tag_NetDotData *pFeather);
    void GenMaskNetDotBmp() {}
    void GenMaskNetDotBmp2() {}

private:
    friend struct tarnix::ProcAccess;

    tarnix::ProcSteps *ImageSteps() const;
    int ConvertKJ(int headType, unsigned char *pLines, unsigned char *pOut, int nLineBytes,
                  int nWidth, int nBits, int nStride, int bForward, int bMirror);

    // The steps of ProcessPass.
    int ReplayNext(tag_PASSIMG_DES **ppDes);
    int SendPrepared(); // 1 a prepared pass was handed over, 0 none, or kPassSendFailed
    int NextBuffer();   // 1, or kPassNoBuffer
    void NextDirection();
    // The preparation of pass nPass into the current descriptor, in two halves. Its geometry, on
    // the caller's thread: the planning's result (1: the pass is to be filled).
    int PlanNext(unsigned nPass);
    // The layer wait and the head data: the result and whether it found the job's end into
    // m_nPrepared and m_bPrepReachedEnd. On the preparing thread, or on the caller's when the
    // pass is filled in the call.
    void FillNext(unsigned nPass);
    // Hands the filling to the preparing thread; false when it cannot take it.
    bool FillAhead(unsigned nPass);
    // Waits for a filling under way and takes its result (on the caller's thread).
    void FinishPreparation();
    void EndPreparation(int result); // a preparation that ends without a filling
    void Prepared(); // the current descriptor is prepared with the result m_nPrepared
    bool EndedWithoutStop() const;
    void KeepSent();
    void SettleStore(int prepared); // whole after the job's last pass, dropped after a failure
    bool SendPass(tag_PASSIMG_DES &des);
    int SetUpPassBuffers();
    // Outside a job: the pair of pass buffers for the machine's widest job, taken now; the new
    // memory, as (start, bytes), for its pages to be made ready before the first job.
    void PreparePassBuffers(std::vector<std::pair<BYTE *, size_t>> &out);
    // The job's own pass buffers (stored passes aside); the pipeline's pair is kept.
    void FreeJobPassBuffers();
    // Every pass buffer, the pair included.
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
    // The job's buffers that are new memory get their pages on a thread of their own while the
    // machine makes ready for the run, so that the first passes do not wait for the system to
    // clear each page as they first write it (most of what a machine's first job waited for
    // longer than the jobs after it). Nothing frees those buffers until the thread is joined: at
    // the job's end, at the next start and at the processor's end.
    std::vector<std::pair<BYTE *, size_t>> m_fresh;
    std::thread m_warmer;
    void StartWarmer();
    void JoinWarmer();
    // The image ring, and the pass buffers and slots of the machine's widest job, are taken at
    // the module's set-up and get their pages once the processor has been idle for a while,
    // before the first job; the job's start stops that first.
    tarnix::IdleWarmer *m_pIdle;
    int m_nPrevResult = 1;
    // The next pass is filled on a thread of its own while the engine downloads and fires the
    // pass just sent. The thread writes only the current descriptor, its buffer and the job's
    // working data, which the caller's thread leaves alone until it has waited for the result;
    // what the engine asks about between two calls is planned before the thread starts.
    tarnix::PrepareThread *m_pAhead;
    int m_bPreparing = 0;      // a preparation is under way (caller's thread only)
    int m_nPrepared = 0;       // the last preparation's result
    int m_bPrepReachedEnd = 0; // it found the job's end, neither stopped nor aborted
    int m_bRunning = 0;
    int m_bStore = 0;
    int m_bReplaying = 0;
    size_t m_nReplayCursor = 0;
    int m_bReplayStarted = 0;              // the replay's first call (which sends nothing) was made
    std::vector<tag_PASSIMG_DES> m_stored; // each owns its pass buffer
    int m_bStoredWhole = 0; // the stored passes are the whole job, first to last: it may replay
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
