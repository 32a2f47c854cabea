/*
 * Applies the per-job masks to each nozzle line: a pass mask, feather shapes, an over-jet mask and
 * a custom mask. An optional module line mask can take over from the pass mask. The Init methods
 * build each mask from the job values and processor parameters. Release drops them all and clears
 * the flags and the module pointer. FeatherProc and OverJetProc first save the unmasked line, so
 * the ink controller's feather level can bring back part of the dots that the mask removed.
 */
#include "dataproc/JobMasks.h"

#include "dataproc/InkVolume.h"
#include "dataproc/JobValues.h"
#include "dataproc/MaskModule.h"
#include "dataproc/ProcParam.h"
#include "records/PrintParam.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tarnix {

// Heads stacked with the head-group split continue each other's window, so a line still meets
// only k windows in all: the heads share the k planes (planes of a head's own would leave every
// line the share of the heads that never pass over it).
int JobMasks::MaskPasses(const JobValues &job) {
    // For example, sub-pass factor 8, 2 cycles and a split of 2 give 2. A divisor above the factor
    // gives 0, which is raised to 1.
    return std::max(1, job.nSubPassMul / std::max(1, std::max(job.nCycleCount, 1) *
                                                         std::max(job.nGroupSplit, 1)));
}

int JobMasks::MaskFeatherRows(const JobValues &job, const ProcParams &o) {
    // For example, window 96, 2 mask passes and pass height 32 give 32 rows. The result is never
    // negative, and it is 0 without feathering.
    return job.bFeather ? std::max(o.nFeedWindow - MaskPasses(job) * std::max(o.nPassHeight, 1), 0)
                        : 0;
}

void JobMasks::Release() {
    // The ink controller pointer is left as it is.
    m_pass.Release();
    m_feather.Release();
    m_overJet.Release();
    m_oem.ReleaseCustomMaskData();
    m_passMaskOn = false;
    m_oemOn = false;
    m_module = nullptr;
}

bool JobMasks::InitOverJetMask(const JobValues &job, const ProcParams &o) {
    // Each factor counts as at least 1: 2 bits, X step 2 and factor 1 give 4.
    const int widen =
        std::max(job.nBits, 1) * std::max(job.nXStep, 1) * std::max(job.nOverJetFactor, 1);
    for (int c = 0; c < 16; ++c)
        for (int h = 0; h < 8; ++h) {
            // A head's zone rows are its head entry's first value, never below 0.
            m_zoneRows[c][h] = std::max(o.head[c][h].first, 0);
            m_overJetCount[c][h] = o.ink[c][h].overJetNozzles;
        }
    // On failure the tables are already filled; the caller only gets false after the message box.
    if (!m_overJet.InitOverJetMask(unsigned(job.nOverJetType), widen)) {
        MessageBox(nullptr, "Failed to Init OverJet Mask", "ERROR", MB_OK);
        return false;
    }
    return true;
}

bool JobMasks::InitFeartherData(const JobValues &job, const ProcParams &o, int lineBytes) {
    (void)lineBytes;
    FeatherSpec s;
    s.type = job.nFeatherShape;
    s.strength = job.fFeatherStrength;
    s.lead = o.nFeatherLead;
    s.total = o.nFeatherTotal;
    s.windowRows = o.nFeedWindow;
    s.passHeight = o.nPassHeight;
    s.bits = job.nBits;
    s.xStep = job.nXStep;
    // Expansion and passes count as at least 1. Colours are clamped to 1..kMaxColours, and are 1
    // without print parameters.
    s.expansion = job.nFeatherExpansion >= 1 ? job.nFeatherExpansion : 1;
    s.passes = std::max(job.nYPassCount, 1);
    s.colours = job.pParam ? std::clamp(job.pParam->colourCount, 1, ktx::kMaxColours) : 1;
    return m_feather.InitShapeFearther(s);
}

bool JobMasks::InitInkVolumnVP(const JobValues &job, const ProcParams &o, int lineBytes) {
    // Cleared first, so a failed build leaves pass masking off.
    m_passMaskOn = false;
    const int k = MaskPasses(job);
    PassMaskSpec s;
    s.passes = k;
    s.groupPasses = k;
    // A window of k pass heights: the passes over a line see it k times, a pass height apart.
    s.period = std::max(o.nPassHeight, 1);
    s.bits = job.nBits;
    // Rounded up to a multiple of 4, at least 4: for example, 1001 becomes 1004.
    s.lineBytes = (std::max(lineBytes, 1) + 3) / 4 * 4;
    // Without an image width in the description, every bit of the line counts as a column.
    s.width = job.anLayer0[IPM_IMG_WIDTH] > 0 ? job.anLayer0[IPM_IMG_WIDTH] : lineBytes * 8;
    // Feathered windows reach past the k heights; the reach fades between the two passes.
    s.featherRows = MaskFeatherRows(job, o);
    if (!m_pass.InitErrorNetDot(s)) {
        MessageBox(nullptr, "Failed to Init mask", "ERROR", MB_OK);
        return false;
    }
    m_passMaskOn = true;
    return true;
}

void JobMasks::InitOemCustomMask(const tag_PRTMODE_DESC &desc, int lineBytes, int bits,
                                 int xStep) {
    m_oem.InitOemCustomMask(desc, lineBytes, bits, xStep);
    m_oemOn = true;
}

void JobMasks::MaskPrintData(NozzleLine &l, int) {
    // A nonzero result from the module's line mask means the module has handled the line, so the
    // pass mask is skipped.
    if (m_module && m_module->SrcDataLineMask &&
        m_module->SrcDataLineMask(l.data, l.bytes, l.pass, l.colour) != 0)
        return;
    if (m_passMaskOn) m_pass.MaskPrintData(l.data, l.bytes, 0, l.imageLine, l.head, l.windowRow, 0);
}

bool JobMasks::ModuleMasksLines() const {
    return m_module && m_module->SrcDataLineMask;
}

bool JobMasks::ChangesLines() const {
    return ModuleMasksLines() || m_passMaskOn || m_feather.Built() || m_oemOn;
}

void JobMasks::SaveLine(NozzleLine &l) const {
    if (!m_ink || !l.data) return;
    // Without the line's own buffer, the ink controller's shared saved buffer is used.
    if (!l.saved) {
        l.saved = m_ink->SavedLine();
        l.savedBytes = m_ink->SavedLineBytes();
    }
    // Copies at most savedBytes bytes.
    std::memcpy(l.saved, l.data, size_t(std::clamp(l.bytes, 0, l.savedBytes)));
}

void JobMasks::FeatherProc(NozzleLine &l) {
    if (!m_feather.Built()) return;
    SaveLine(l);
    int at = 0, side = 0;
    // The feather step reports the feather line and side, which pick the level and pattern row for
    // bringing back saved dots.
    if (m_feather.FeatherProc(l.data, l.windowRow, l.bytes, unsigned(l.colour), 0, &at, &side) && m_ink)
        m_ink->FeatherInkMaskData(l.data, l.bytes, l.colour, l.head, at, side, l.saved,
                                  l.savedBytes);
}

void JobMasks::OemCustomMask(NozzleLine &l) {
    if (m_oemOn) m_oem.OemCustomMask(l.data, l.bytes, int(l.pass), l.colour, l.windowRow);
}

void JobMasks::OverJetProc(NozzleLine &l) {
    // Clamped to the 16 x 8 tables. The head above passes its over-jet count, and head 0 passes
    // -1.
    const int c = std::clamp(l.colour, 0, 15), h = std::clamp(l.head, 0, 7);
    SaveLine(l);
    // The over-jet value's magnitude serves as the feather line. A value of 0 or more picks the
    // end side, and a negative value the start.
    if (m_overJet.OverJetProc(l.data, l.bytes, l.overJet, m_zoneRows[c][h], m_overJetCount[c][h],
                        h > 0 ? m_overJetCount[c][h - 1] : -1) &&
        m_ink)
        m_ink->FeatherInkMaskData(l.data, l.bytes, l.colour, l.head, std::abs(l.overJet),
                                  l.overJet >= 0 ? 1 : 0, l.saved, l.savedBytes);
}

} // namespace tarnix
