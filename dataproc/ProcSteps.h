// The processing steps of an image job: the four layer sources and the parameter set-up, in the
// shape the pipeline calls them. Further steps (pass preparation, head data distribution) build
// on this class and reach the layers through Layer().
#pragma once

#include "dataproc/JobSteps.h"
#include "dataproc/LayerImgSrc.h"
#include "dataproc/ProcParam.h"

#include <functional>

namespace tarnix {

class ProcSteps : public JobSteps {
public:
    // The ring length of the layers when the pre-buffer rule gives none, in inches.
    static constexpr int kDefaultRingInches = 50;

    ProcSteps();

    void InitLayers(const char *folder, float encoderRes) override;
    void SetEncoderRes(float encoderRes) override;
    void SetPreBuffer(JobValues &job) override;
    bool OpenLayer(int k, tag_IMGPROCMODE *R, const JobValues &job, int passCount,
                   INT32 *desc48) override;
    void CloseLayer(int k) override;
    void SetLayerXStep(int k, int xStep) override;
    int InitProcParam(JobValues &job) override;
    void StartLayerReader(int k, int line) override;

    CLayerImgSrc &Layer(int k) { return m_layers[k & 3]; }
    ProcParams &Params() { return m_params; }
    // Free physical memory as the layers' memory check and the parameter set-up see it.
    void SetMemorySource(std::function<UINT64()> source);
    // The ring length the layers get at the next job (inches; 0: the default).
    void SetRingLength(int inches) { m_ringInches = inches; }

private:
    CLayerImgSrc m_layers[4];
    ProcParams m_params;
    int m_ringInches = 0;
    UINT32 m_procFlags = 0; // the record's process flags before the first layer took its share
};

} // namespace tarnix
