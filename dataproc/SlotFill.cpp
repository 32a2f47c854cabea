// Filling a channel's slot with its planned nozzle lines: each copied from the image line the plan
// looked up (or cleared), its ink volume corrected and masked as its role asks. The convert
// threads fill their own slots before they convert them, so that the copies and masks of a pass
// spread over them; each thread keeps the unmasked line in a scratch of its own.
#include "dataproc/ProcSteps.h"

#include "records/PrintParam.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <cstring>

namespace tarnix {

bool ProcSteps::FillsOnConvertThreads(const JobValues &job) const {
    // Masks set from outside and an outside module that masks the lines are called from the
    // distributing thread only, as they always were. The selective bars of angled heads read the
    // line flags of every channel of the card as each channel is collected: those are filled
    // before the first is.
    const bool angledBars =
        job.bBarSelective && job.pParam && heads::Of(job.pParam->headType).slanted;
    return m_jobMasks && !m_jobMasks->ModuleMasksLines() && !angledBars;
}

void ProcSteps::FillSlot(const JobValues &job, int channel, int scratch) {
    SlotLines &slot = m_slotLines[channel];
    if (!slot.plan) return;
    const ChannelPlan &cp = *slot.plan;
    const bool spot = (cp.role & 6) && !(cp.role & 1);
    BYTE *in = m_slots[channel].in.Data();
    const size_t lineLen = size_t(m_lineLen);
    std::vector<BYTE> &used = m_lineUse[channel];
    std::fill(used.begin(), used.end(), 0);
    std::vector<BYTE> &saved = m_savedLines[std::clamp(scratch, 0, kMaxConvertThreads)];
    const int savedBytes = m_ink.SavedLineBytes();
    if (saved.size() < size_t(savedBytes)) saved.resize(size_t(savedBytes));

    for (PlannedLine &pl : slot.lines) {
        BYTE *dst = in + size_t(pl.row) * lineLen;
        if (!pl.src) {
            std::memset(dst, 0, lineLen);
            continue;
        }
        if (pl.src != dst) std::memcpy(dst, pl.src, lineLen);
        NozzleLine &nl = pl.line;
        nl.data = dst;
        nl.saved = saved.data();
        nl.savedBytes = savedBytes;
        m_ink.MaskInkDecData(nl.data, nl.bytes, nl.colour, nl.head, nl.nozzle, 0);
        auto spotMask = [&] {
            m_spots.MaskSpotData(nl.data, nl.bytes, nl.imageLine, UINT32(cp.role), nl.colour,
                                 nl.head, nl.windowRow, slot.xStart);
        };
        if (!job.pCustomMask) {
            if (spot) {
                spotMask();
            } else if (m_params.nFeatherLead > 0 && !m_masks->PassMaskOn()) {
                if (cp.role != 1) spotMask();
                m_masks->FeatherProc(nl);
            } else {
                m_masks->MaskPrintData(nl, slot.randomShift);
            }
        } else {
            m_masks->OemCustomMask(nl);
        }
        if (nl.overJet != 0) m_masks->OverJetProc(nl);
        // Channel-selective colour bars fire only the nozzles whose lines print something.
        if (job.bBarSelective && size_t(pl.nozzle) < used.size() &&
            std::any_of(dst, dst + lineLen, [](BYTE b) { return b != 0; }))
            used[size_t(pl.nozzle)] = 255;
    }
}

} // namespace tarnix
