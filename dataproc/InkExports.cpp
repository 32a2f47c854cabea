// The processor's ink drop operations as KTX's test prints call them on rows of their own.
#include "dataproc/PrintDataProc.h"

#include "dataproc/JobValues.h"
#include "dataproc/ProcParam.h"
#include "dataproc/ProcSteps.h"
#include "records/PrintParam.h"

#include <algorithm>

using namespace tarnix;

// Does nothing without image steps. Otherwise it copies the print parameters' ink records into the
// step parameters with at least one grey bit, sets the job's X step to 1, and passes the over-jet
// type and factor on to the job.
void CPrintDataProc::ExtInitInkDropProc(int nLineBytes, int nGreyBits) {
    ProcSteps *s = ImageSteps();
    if (!s) return;
    ProcParams &o = s->Params();
    CopyInkRecords(m_pParam, o, std::max(nGreyBits, 1));
    m_pJob->nXStep = 1;
    m_pJob->nOverJetType = o.nOverJetType;
    m_pJob->nOverJetFactor = o.nOverJetFactor;
    // Without print parameters the colour and head counts are 0, so every level stays 0 and the
    // lines pass unchanged.
    s->Ink().InitInkVolCtl(o.ink, m_pParam ? m_pParam->colourCount : 0,
                           m_pParam ? m_pParam->headsPerColour : 0, o.nGreyBits, nLineBytes);
}

void CPrintDataProc::MaskInkDecData(unsigned char *pLine, int nBytes, int nColour, int nHead,
                                    int nNozzle, int bMark) {
    // Without image steps the line stays as it is.
    if (ProcSteps *s = ImageSteps()) s->Ink().MaskInkDecData(pLine, nBytes, nColour, nHead, nNozzle, bMark);
}
