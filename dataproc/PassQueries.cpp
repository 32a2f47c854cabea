// The exported members of the pass geometry, the row-to-nozzle conversion and the card grouping:
// what the print engine asks about positions during a job, and the converters by name.
#include "dataproc/PrintDataProc.h"

#include "dataproc/JobValues.h"
#include "dataproc/ProcSteps.h"
#include "dataproc/RowConvert.h"

#include <cstring>

using namespace tarnix;

// Answers the print engine's queries about a running job by passing them to the job's processing
// steps, but only when those steps are a ProcSteps, found by a dynamic_cast of m_pSteps. Without
// such steps each query gives a neutral answer: 0, the index it was given, null, or no action.
// Geometry queries read the steps' Geometry() values and hand them to free functions. The
// converters take the steps' ConvertJob, replace its width or bits where the caller supplies them,
// and work only on the column range of the pass being prepared (m_cur). The ink and bit-count
// members wrap free helpers that work on the caller's bytes.
ProcSteps *CPrintDataProc::ImageSteps() const {
    return dynamic_cast<ProcSteps *>(m_pSteps);
}

int CPrintDataProc::GetZeroLines() {
    ProcSteps *s = ImageSteps();
    return s ? s->Geometry().Z : 0;
}

int CPrintDataProc::IsYImgAdjusting() {
    ProcSteps *s = ImageSteps();
    return s && s->Shifting() ? 1 : 0;
}

int CPrintDataProc::IsHighDPIScan(float fDpi) {
    ProcSteps *s = ImageSteps();
    // Layer 0's X resolution is compared only while that layer is open. The answer is 1 only when
    // the asked dpi does not exceed that resolution and nXStep is 1. For example, layer 0 at 720
    // with fDpi 600 and nXStep 1 gives 1, while nXStep 2 gives 0.
    if (!s || !s->Layer(0).IsOpen()) return 0;
    return fDpi <= float(m_pJob->anLayer0[IPM_IMG_XRES]) && m_pJob->nXStep == 1 ? 1 : 0;
}

int CPrintDataProc::GetCurrentValidjets() {
    ProcSteps *s = ImageSteps();
    // The geometry's N less its Ov: N 512 with Ov 12 gives 500.
    return s ? s->Geometry().N - s->Geometry().Ov : 0;
}

int CPrintDataProc::GetMicroJetLength() {
    ProcSteps *s = ImageSteps();
    return s ? MicroJetLength(s->Geometry()) : 0;
}

int CPrintDataProc::GetFirstDataLine() {
    ProcSteps *s = ImageSteps();
    return s ? FirstDataLine(s->Geometry()) : 0;
}

int CPrintDataProc::GetPassImgStartLine(unsigned nPass) {
    ProcSteps *s = ImageSteps();
    return s ? PassImgStartLine(s->Geometry(), nPass) : 0;
}

float CPrintDataProc::GetFPDDisToZero(unsigned nPass) {
    ProcSteps *s = ImageSteps();
    return s ? FPDDisToZero(s->Geometry(), nPass) : 0.0f;
}

void CPrintDataProc::CaculatePreBufInchLen() {
    m_pSteps->SetPreBuffer(*m_pJob);
}

int CPrintDataProc::GetVPassOffset(unsigned nPass) {
    ProcSteps *s = ImageSteps();
    return s ? VPassOffset(s->Geometry(), int(nPass)) : 0;
}

int CPrintDataProc::UpdateParam(int nOffsetSet) {
    ProcSteps *s = ImageSteps();
    // Returns 1 and changes nothing when no job runs, a replay of stored passes is going, or the
    // steps are not ProcSteps.
    if (!m_bRunning || m_bReplaying || !s) return 1;
    return s->UpdateParam(*m_pJob, nOffsetSet);
}

void CPrintDataProc::ChangeImgPrtPos(float fLeft, float fRight, float fCentre, int bImmediate) {
    ProcSteps *s = ImageSteps();
    // A position change applies only to a running job with bDoublePrt set; otherwise the call does
    // nothing.
    if (!s || !m_bRunning || !m_pJob->bDoublePrt) return;
    s->ChangeImgPrtPos(*m_pJob, fLeft, fRight, fCentre, bImmediate);
}

void CPrintDataProc::SetImgYJetOffset(int nOffset) {
    if (ProcSteps *s = ImageSteps()) s->SetImgYJetOffset(nOffset);
}

unsigned char *CPrintDataProc::GetLineData(int nLine, int nPlane, int nLayerFlags, int nHead,
                                           int /*nLinesPerDot*/, int nLayer) {
    ProcSteps *s = ImageSteps();
    if (!s || !m_bRunning) return nullptr;
    // The steps hand out a const pointer and the exported signature is non-const, so the cast
    // changes only the type.
    return const_cast<unsigned char *>(
        s->GetLineData(*m_pJob, nLine, nPlane, nLayerFlags, nHead, nLayer));
}

int CPrintDataProc::GetClrDataIndex(int nColour, int nHead, int nRow) {
    ProcSteps *s = ImageSteps();
    // Without ProcSteps the colour number itself serves as the data index.
    return s ? s->GetClrDataIndex(*m_pJob, nColour, nHead, nRow) : nColour;
}

int CPrintDataProc::GetRawImgLineIndex(int nLine) {
    ProcSteps *s = ImageSteps();
    return s ? s->GetRawImgLineIndex(nLine) : nLine;
}

namespace {

// Without ProcSteps a default-built ConvertJob is used.
ConvertJob JobConversion(ProcSteps *s) {
    return s ? s->Conversion() : ConvertJob{};
}

} // namespace

int CPrintDataProc::RCConvertNormal(unsigned char *pLines, unsigned char *pOut, long nLineBytes,
                                    long nLines, int bForward, int bReverse) {
    // Null buffers skip the conversion. The return value is 0 in every case, so it does not tell
    // the two apart.
    if (!pLines || !pOut) return 0;
    const ConvertJob job = JobConversion(ImageSteps());
    ConvertBytes(job, pLines, int(nLineBytes), int(nLines), bForward != 0, bReverse != 0, pOut,
                 ColumnRange::Of(&m_cur));
    return 0;
}

int CPrintDataProc::RCConvert(unsigned char *pLines, unsigned char *pOut, long nLineBytes,
                              long nLines, int bForward, int bReverse) {
    if (!pLines || !pOut) return 0;
    // Clears the whole output, nLineBytes x nLines bytes, before converting; for example, 100
    // bytes by 8 lines clears 800 bytes. The clear happens only when both counts are positive, so
    // the size product cannot be negative.
    if (nLineBytes > 0 && nLines > 0) std::memset(pOut, 0, size_t(nLineBytes) * size_t(nLines));
    const ConvertJob job = JobConversion(ImageSteps());
    std::vector<BYTE> scratch;
    // Line bytes and column bytes are rounded down to whole 4-byte words, so 102 line bytes are
    // converted as 100. The scratch vector belongs to this call alone.
    ConvertWords(job, pLines, int(nLineBytes / 4 * 4), int(nLines), bForward != 0, bReverse != 0,
                 pOut, job.bytesPerColumn / 4 * 4, ColumnRange::Of(&m_cur), scratch);
    return 0;
}

int CPrintDataProc::AngleRCConvert(unsigned char *pLines, unsigned char *pOut, int nSlot,
                                   int nLineBytes, int nLines, int nColumnBytes, int nStride,
                                   int nBits, int bForward, int bReverse) {
    // The job's conversion with the caller's bit depth in place of its own.
    ConvertJob job = JobConversion(ImageSteps());
    job.bits = nBits;
    ConvertAngled(job, pLines, pOut, nSlot, nLineBytes, nLines, nColumnBytes, nStride,
                  bForward != 0, bReverse != 0, ColumnRange::Of(&m_cur));
    return 0;
}

int CPrintDataProc::ConvertKJ(int headType, unsigned char *pLines, unsigned char *pOut,
                              int nLineBytes, int nWidth, int nBits, int nStride, int bForward,
                              int bMirror) {
    // The caller's width and bit depth replace the job's for this call only, since job is a local
    // copy.
    ConvertJob job = JobConversion(ImageSteps());
    job.width = nWidth;
    job.bits = nBits;
    tarnix::ConvertKJ(job, headType, pLines, pOut, nLineBytes, nStride, bForward != 0,
                      bMirror != 0, ColumnRange::Of(&m_cur));
    return 0;
}

int CPrintDataProc::KJXARCConvert(unsigned char *pLines, unsigned char *pOut, int nLineBytes,
                                  int nWidth, int nBits, int nStride, int bForward, int,
                                  int bMirror) {
    // Converts with head type 31; the eighth argument is not passed on.
    return ConvertKJ(31, pLines, pOut, nLineBytes, nWidth, nBits, nStride, bForward, bMirror);
}

int CPrintDataProc::KJTARCConvert(unsigned char *pLines, unsigned char *pOut, int nLineBytes,
                                  int nWidth, int nBits, int nStride, int bForward, int,
                                  int bMirror) {
    // Converts with head type 25; the eighth argument is not passed on.
    return ConvertKJ(25, pLines, pOut, nLineBytes, nWidth, nBits, nStride, bForward, bMirror);
}

float CPrintDataProc::CalInkUlFormData(unsigned char *pData, int nBytes, int nBits, int nW0,
                                       int nW1, int nW2, int nW3) {
    const int weights[4] = {nW0, nW1, nW2, nW3};
    return InkUsage(pData, nBytes, nBits, weights);
}

void CPrintDataProc::CreateInkDropTbl() {
    // The tables are built once for the process on their first use; this only makes it happen.
    const int weights[4] = {};
    const BYTE zero[4] = {};
    // Measures one 4-byte zero line at 1 bit with zero weights and discards the result.
    InkUsage(zero, 4, 1, weights);
}

int CPrintDataProc::CalCVPDMask() {
    if (!m_pParam) return 0;
    // The grouping is built into a local and then dropped, so the call reports only whether one
    // can be built: 1 or 0, and 0 when there are no params.
    CardGrouping groups;
    return BuildCardGrouping(*m_pParam, groups) ? 1 : 0;
}

void CPrintDataProc::WriteChannalData() {
    // Dumps m_sent, the last pass sent, not the one now in preparation.
    m_pSteps->DumpPass(*m_pJob, m_sent);
}

void CPrintDataProc::ReleaseRcDataMan() {
    // Releases only the steps' per-job state; unlike StopPrintProc it does not wait for a
    // preparation, join the warmer or free buffers.
    m_pSteps->ReleaseJob(*m_pJob);
}

int CPrintDataProc::CalValidBitCount(unsigned char *pData, int nBytes) {
    return ValidBitCount(pData, nBytes);
}

float CPrintDataProc::CalValidBitRate(unsigned char *pData, int nBytes) {
    return ValidBitRate(pData, nBytes);
}
