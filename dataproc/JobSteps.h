// The processing steps that the job start and the pass pipeline call into: the layer sources, the
// parameter set-up, the pass preparation and head data distribution, the per-head-type converters.
// The pipeline owns the protocol, the threads and the buffers; these steps own the content of a
// pass. The base class is the processor without image processing: its layers never open.
#pragma once

#include "dataproc/ConvertPool.h"
#include "dataproc/ImgProcMode.h"
#include "dataproc/JobValues.h"
#include "dataproc/PassImgDes.h"
#include "dataproc/ResultCodes.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace tarnix {

class JobSteps {
public:
    virtual ~JobSteps() = default;

    // Module set-up: the layer sources get the program folder and the encoder resolution.
    virtual void InitLayers(const char * /*folder*/, float /*encoderRes*/) {}
    virtual void SetEncoderRes(float /*encoderRes*/) {}

    // Job start, in the order the job start calls them.
    virtual void SetPreBuffer(JobValues &) {}         // the layers' lead-in length
    virtual int CardGroups(JobValues &) { return 1; } // print-card grouping: group count
    // Loads the companion ini of a calibration raster; true when it was loaded. A replacement flag
    // word of the file replaces the job flags.
    virtual bool LoadCompanionIni(JobValues &, const char * /*path*/, UINT32 & /*jobFlags*/) {
        return false;
    }
    // Opens layer k; fills the first 48 bytes of its image description. False on failure.
    virtual bool OpenLayer(int /*k*/, tag_IMGPROCMODE *, const JobValues &, int /*passCount*/,
                           INT32 * /*desc48*/) {
        return false;
    }
    virtual void CloseLayer(int /*k*/) {}
    virtual void SetLayerXStep(int /*k*/, int /*xStep*/) {}
    virtual void InitOemCustomMask(JobValues &, int /*lineBytes*/) {}
    // The parameter set-up: pass count, pass height, pass-buffer size, X factor...; 0 or a
    // negative code.
    virtual int InitProcParam(JobValues &) { return kParamColumnTooBig; }
    // Over-jet mask, feathering or pass mask, colour bars and the pass order. 0, or a negative
    // code when a mask the job needs could not be built.
    virtual int SetUpMasks(JobValues &) { return 0; }
    virtual int GetPassImgStartLine(JobValues &, unsigned /*pass*/) { return 0; }
    virtual void StartLayerReader(int /*k*/, int /*line*/) {}
    virtual void InitInkVolume(JobValues &) {}

    // Pass n in two halves. PlanPass: its geometry into des (position, media step, first line, X
    // phase, double-image shift), which is all the print engine asks about once the call that
    // prepares the pass has returned; 1 when FillPass is to follow, else the preparation's result
    // (0 = beyond the image). It runs on the engine's thread.
    virtual int PlanPass(JobValues &, unsigned /*n*/, tag_PASSIMG_DES &) { return 1; }
    // FillPass: the layer wait and the head data into des.pBuffer, on the preparing thread while
    // the engine goes on with the pass before (so it leaves alone what the engine may ask about).
    // The result: 1 or more = data, 0 = beyond the image (or aborted), negative = a layer reader
    // failed.
    virtual int FillPass(JobValues &, unsigned /*n*/, tag_PASSIMG_DES &) { return 0; }
    // True when FillPass writes or clears every byte of the pass it sends, so that a pass
    // buffer of its own need not be cleared first.
    virtual bool FillsWholePass() const { return false; }
    // A pass was written: the debug dump of the pass buffer, when the record asks for it.
    virtual void DumpPass(JobValues &, const tag_PASSIMG_DES &) {}
    // A replay starts: the pass position goes back to the job's start.
    virtual void RewindForReplay(JobValues &) {}
    // Converts one slot by the job's head type; the converter's result.
    virtual int ConvertSlot(JobValues &, int /*thread*/, int /*slot*/, ChannelSlot &) { return 0; }
    // The job's conversion, per-card, mask and custom-mask buffers are released.
    virtual void ReleaseJob(JobValues &) {}
    // The parts of the job's slot and ring buffers that are new memory (not kept from a job
    // before), as (start, bytes), for their pages to be made ready before the passes write them.
    virtual void FreshMemory(std::vector<std::pair<BYTE *, size_t>> & /*out*/) const {}
    // The bytes of the slot buffers held now (kept from the jobs before or taken ahead).
    virtual UINT64 HeldMemory() const { return 0; }
    // Outside a job: the memory every job takes (the image ring, and the slot buffers of the
    // machine's widest job when its parameters are there), taken now; what is new memory, as
    // (start, bytes), for its pages to be made ready before the first job.
    virtual void PrepareMemory(const tag_PRINT_PARAM * /*machine*/,
                               std::vector<std::pair<BYTE *, size_t>> & /*out*/) {}
};

} // namespace tarnix
