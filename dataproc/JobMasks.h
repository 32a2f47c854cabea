// The masks of a job, as the head data distribution applies them to every nozzle line: the pass
// mask of multi-pass jobs, the feather of feathered jobs, the print mode's custom mask and the
// over-jet mask of stacked heads. Built when the job starts, released when it ends.
#pragma once

#include "dataproc/Feather.h"
#include "dataproc/OemMask.h"
#include "dataproc/OverJetMask.h"
#include "dataproc/PassMask.h"
#include "dataproc/PassMasks.h"

namespace tarnix {

class InkVolCtl;
class MaskModule;
struct JobValues;
struct ProcParams;

class JobMasks : public PassMasks {
public:
    // The passes over one window position of a job: the sub-passes that are not cycles or group
    // splits.
    static int MaskPasses(const JobValues &job);
    // The window rows past the k pass heights that the pass mask's feather rows fade (0: none).
    static int MaskFeatherRows(const JobValues &job, const ProcParams &params);

    // Over-jet mask of the ink volume table's type; false when its ramp could not be made.
    bool InitOverJetMask(const JobValues &job, const ProcParams &params);
    // Feather buffer of the job's feather shape.
    bool InitFeartherData(const JobValues &job, const ProcParams &params, int lineBytes);
    // The pass mask and its feather rows; false when the grey-to-1-bit module failed.
    bool InitInkVolumnVP(const JobValues &job, const ProcParams &params, int lineBytes);
    void InitOemCustomMask(const tag_PRTMODE_DESC &desc, int lineBytes, int bits, int xStep);
    // The ink volume control whose feather levels the feather and over-jet zones take.
    void SetInk(InkVolCtl *ink) { m_ink = ink; }
    // The outside mask module that planned the job's geometry masks the source lines itself (null:
    // the processor's own pass mask).
    void SetModule(const MaskModule *module) { m_module = module; }
    // The outside module masks the lines: it is called from one thread only.
    bool ModuleMasksLines() const;
    // Any of the pass mask, the feather, a custom mask or the outside module may change a line
    // (the over-jet is a matter of each line's own distance).
    bool ChangesLines() const;
    // Every mask of the job is dropped.
    void Release();

    bool PassMaskOn() const override { return m_passMaskOn; }
    const PassMask &Mask() const { return m_pass; }
    const Feather &Feathers() const { return m_feather; }
    const OverJetMask &OverJet() const { return m_overJet; }
    const OemMask &Oem() const { return m_oem; }

    void MaskPrintData(NozzleLine &line, int randomShift) override;
    void FeatherProc(NozzleLine &line) override;
    void OemCustomMask(NozzleLine &line) override;
    void OverJetProc(NozzleLine &line) override;

private:
    PassMask m_pass;
    Feather m_feather;
    OverJetMask m_overJet;
    OemMask m_oem;
    bool m_passMaskOn = false;
    bool m_oemOn = false;
    InkVolCtl *m_ink = nullptr;
    const MaskModule *m_module = nullptr;
    // Keeps the unmasked line for the ink level that brings some of its dots back.
    void SaveLine(NozzleLine &line) const;
    // Over-jet: per colour and head the overlap rows and over-jet nozzle counts.
    int m_zoneRows[16][8] = {};
    int m_overJetCount[16][8] = {};
};

} // namespace tarnix
