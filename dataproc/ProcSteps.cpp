#include "dataproc/ProcSteps.h"

#include "engine/control/PrintParam.h"

#include <cstring>

namespace tarnix {

ProcSteps::ProcSteps() {
    for (auto &layer : m_layers)
        layer.SetRingLength(kDefaultRingInches);
}

void ProcSteps::InitLayers(const char *folder, float encoderRes) {
    for (auto &layer : m_layers) {
        layer.Init(folder ? folder : "");
        layer.SetSystemEncDPI(encoderRes);
    }
}

void ProcSteps::SetEncoderRes(float encoderRes) {
    for (auto &layer : m_layers)
        layer.SetSystemEncDPI(encoderRes);
}

void ProcSteps::SetPreBuffer(JobValues &job) {
    const int inches = m_ringInches > 0 ? m_ringInches : kDefaultRingInches;
    for (auto &layer : m_layers) {
        layer.SetParam(job.pParam);
        layer.SetRingLength(inches);
    }
}

void ProcSteps::SetMemorySource(std::function<UINT64()> source) {
    m_params.memory = source;
    for (auto &layer : m_layers)
        layer.SetMemorySource(source);
}

bool ProcSteps::OpenLayer(int k, tag_IMGPROCMODE *R, const JobValues &job, int passCount,
                          INT32 *desc48) {
    if (k < 0 || k > 3 || !R) return false;
    CLayerImgSrc &layer = m_layers[k];
    layer.SetParam(job.pParam);
    LayerSetup setup = job.layer;
    if (k == 0) setup.nMinLineLen = 0;
    layer.SetLayerSetup(setup);
    // The first layer takes the copies and bars into its own columns and clears their bits so
    // that the pass geometry does not repeat them; every further layer must still see them.
    if (k == 0) m_procFlags = R->dwProcFlags;
    const UINT32 taken = R->dwProcFlags;
    if (k > 0) R->dwProcFlags = m_procFlags;
    tag_PRT_IMAGE_INFO *info = layer.Open(R, k, passCount);
    if (k > 0) R->dwProcFlags = taken;
    if (!info) return false;
    if (desc48) std::memcpy(desc48, info, 48);
    return true;
}

void ProcSteps::CloseLayer(int k) {
    m_layers[k & 3].Close();
}

void ProcSteps::SetLayerXStep(int k, int xStep) {
    m_layers[k & 3].SetXStep(xStep);
}

int ProcSteps::InitProcParam(JobValues &job) {
    return tarnix::InitProcParam(job, m_params);
}

void ProcSteps::StartLayerReader(int k, int line) {
    CLayerImgSrc &layer = m_layers[k & 3];
    if (layer.IsOpen()) layer.StartReader(line);
}

} // namespace tarnix
