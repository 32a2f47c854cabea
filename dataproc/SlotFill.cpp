// Filling a channel's slot with its planned nozzle lines: each copied from the image line the plan
// looked up (or cleared), its ink volume corrected and masked as its role asks; for the word
// converter only the lines a mask changes are copied, the others are read where the ring holds
// them. The convert threads fill their own slots before they convert them, so that the copies and
// masks of a pass spread over them; each thread keeps the unmasked line in a scratch of its own.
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

bool ProcSteps::MasksLeaveLine(const JobValues &job, const ChannelPlan &cp,
                               const PlannedLine &pl) const {
    // Masks set from outside may do anything; white and varnish lines take their spot masks.
    if (!m_jobMasks || m_jobMasks->ChangesLines() || job.pCustomMask || cp.role != 1) return false;
    const NozzleLine &nl = pl.line;
    return nl.overJet == 0 && !m_ink.ChangesLine(nl.colour, nl.head, nl.nozzle);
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
    const size_t rows = size_t(std::max(m_rowsPerSlot, 0));
    if (slot.byRows) {
        slot.rows.assign(rows, m_blankLine.data());
    } else {
        // A row an earlier pass wrote and this one does not plan would print that pass's line.
        std::vector<BYTE> &written = slot.written; // 1: written by the last fill; 2: planned now
        written.resize(rows, 0);
        for (const PlannedLine &pl : slot.lines)
            if (size_t(pl.row) < rows) written[size_t(pl.row)] = 2;
        for (size_t r = 0; r < rows; ++r) {
            if (written[r] == 1) std::memset(in + r * lineLen, 0, lineLen);
            written[r] = written[r] == 2 ? 1 : 0;
        }
    }

    for (PlannedLine &pl : slot.lines) {
        BYTE *dst = in + size_t(pl.row) * lineLen;
        if (!pl.src) {
            if (!slot.byRows) std::memset(dst, 0, lineLen);
            continue;
        }
        // A line no mask changes is converted where it lies.
        if (slot.byRows && pl.src != dst && MasksLeaveLine(job, cp, pl)) {
            slot.rows[size_t(pl.row)] = pl.src;
            if (job.bBarSelective && size_t(pl.nozzle) < used.size() &&
                std::any_of(pl.src, pl.src + lineLen, [](BYTE b) { return b != 0; }))
                used[size_t(pl.nozzle)] = 255;
            continue;
        }
        if (pl.src != dst) std::memcpy(dst, pl.src, lineLen);
        if (slot.byRows) slot.rows[size_t(pl.row)] = dst;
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
