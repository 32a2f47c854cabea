// Head data distribution: for every print channel of the job one image line per nozzle is copied
// into the channel's slot and masked, the row-convert threads turn the slots into the print card's
// column stream, and the converted channels are laid into the pass buffer at their card positions
// with their X shifts and copies. The column range and the part of the buffer to send follow.
//
// Pass buffer layout: per print card a block from the card's buffer offset; in it, column c of
// the pass takes the card's column bytes (the column bytes of every channel from the card's first
// to its last used channel), channel ch at (ch - first channel) x column bytes inside the column.
#include "dataproc/ProcSteps.h"

#include "dataproc/PhaController.h"

#include "dataproc/PassBuffer.h"
#include "dataproc/PassDump.h"
#include "dataproc/WidestJob.h"
#include "records/PrintParam.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace tarnix {

namespace {

constexpr DWORD kCollectWaitMs = 100;
constexpr int kKJNozzles = 2656;
// Slot memory taken before a job leaves at least this much to the rest of the system.
constexpr UINT64 kLeftToTheSystem = UINT64(1) << 30;

// Slot row of nozzle j of a channel by head type (before the spare rows).
int DestinationRow(int headType, int j, int m, int mCeil, int columnBits, int spare, int channel,
                   bool mirrored) {
    const int jm = mirrored ? m - j - 1 : j;
    const int h2 = mCeil / 2;
    const int b = columnBits / 2;
    switch (heads::Of(headType).rowPlacement) {
    case heads::RowPlacement::kFromBothEnds: {
        const int half = jm / 2;
        if (j % 2 == 0) return jm > 179 ? 185 - half : 191 - half;
        return jm >= 180 ? half + 204 : half + 198;
    }
    case heads::RowPlacement::kHalvesByChannel: {
        const bool even = (channel % 2 == 0) != mirrored;
        const int i = even ? j + spare : spare - j - 1 + m;
        return (i < h2 ? i + h2 : i - h2) - spare;
    }
    case heads::RowPlacement::kHalvesByBank: {
        const bool bit3 = (channel & 8) != 0;
        if (!mirrored) {
            if (j < h2) return bit3 ? b + j : b - j - 1 + h2;
            return bit3 ? mCeil - j - 1 : j - h2;
        }
        return j < h2 ? h2 - j - 1 : b - j - 1 + mCeil;
    }
    case heads::RowPlacement::kMirrored:
        return jm;
    case heads::RowPlacement::kInOrder:
        break;
    }
    return j;
}

// Slot row of nozzle j of a channel after the spare rows (head type 17: in nozzle order, its
// converter places them).
int SlotLine(const tag_PRINT_PARAM &P, int linesPerSlot, int spare, int channel, int j,
             bool mirrored) {
    const int rows = std::clamp(P.rowsPerHead, 1, ktx::kMaxRowsPerHead);
    const int perRow = std::max(P.nozzlesPerRow, 0);
    const int m = perRow / rows, mCeil = (perRow + rows - 1) / rows;
    if (heads::Of(P.headType).slanted) return j + spare;
    return DestinationRow(P.headType, j, m, mCeil, linesPerSlot, spare, channel, mirrored) + spare;
}

// Angled heads: the 32 slots of a block share its columns' bytes, slots 0-15 the first half and
// 16-31 the second, each slot's nozzles spread over its half by the slot table. The converter of
// every slot writes from the block's start: the byte offset of channel `cp`'s block.
size_t AngledBlockOffset(const ChannelPlan &cp, int place, size_t columnBytes) {
    const int before = std::min(cp.channel % 32, std::max(place, 0));
    return cp.offset - size_t(before) * columnBytes;
}

} // namespace

bool ProcSteps::TakesPart(const JobValues &job, int role) const {
    return job.bCalibration || (role & 1) || ((role & 2) && WhitePrinted(job)) ||
           ((role & 4) && VarnishPrinted(job));
}

void ProcSteps::FreeSlots() {
    // The slots' memory stays for the next job.
    for (int ch = 0; ch < kSlotCount; ++ch) {
        m_slots[ch].inBytes = m_slots[ch].outBytes = 0;
        m_direct[ch] = false;
        m_slotLines[ch].plan = nullptr;
        m_slotLines[ch].onConvert = false;
        m_slotLines[ch].byRows = false;
        m_slotLines[ch].lines.clear();
        m_slotLines[ch].rows.clear();
        m_slotLines[ch].written.clear();
    }
    m_channels.clear();
}

bool ProcSteps::ReserveSlot(int ch, size_t inBytes, size_t outBytes) {
    ChannelSlots &slot = m_slots[ch];
    if (!slot.in.Reserve(inBytes) || !slot.out.Reserve(outBytes)) {
        slot.in.Release();
        slot.out.Release();
        return false;
    }
    // Memory kept from the job before holds its bytes; the slots start from zero bytes, as fresh
    // memory does (the kept pages are already there: clearing them costs no page faults).
    if (!slot.in.Fresh() && inBytes) std::memset(slot.in.Data(), 0, inBytes);
    if (!slot.out.Fresh() && outBytes) std::memset(slot.out.Data(), 0, outBytes);
    slot.inBytes = inBytes;
    slot.outBytes = outBytes;
    return true;
}

UINT64 ProcSteps::HeldMemory() const {
    UINT64 held = 0;
    for (const ChannelSlots &slot : m_slots)
        held += slot.in.Size() + slot.out.Size();
    return held;
}

void ProcSteps::FreshMemory(std::vector<std::pair<BYTE *, size_t>> &out) const {
    for (const ChannelSlots &slot : m_slots) {
        if (slot.in.Fresh() && slot.inBytes) out.emplace_back(slot.in.Data(), slot.inBytes);
        if (slot.out.Fresh() && slot.outBytes) out.emplace_back(slot.out.Data(), slot.outBytes);
    }
    for (int k = 0; k < m_layerCount; ++k)
        if (m_layers[k].IsOpen()) m_layers[k].FreshRing(out);
}

void ProcSteps::PrepareMemory(const tag_PRINT_PARAM *machine,
                              std::vector<std::pair<BYTE *, size_t>> &out) {
    // Every job reads through the first layer's ring; the other layers' rings are for the jobs
    // that have them.
    m_layers[0].PrepareRing(out);
    if (machine) PrepareSlots(*machine, out);
}

void ProcSteps::PrepareSlots(const tag_PRINT_PARAM &P,
                             std::vector<std::pair<BYTE *, size_t>> &out) {
    const WidestJob widest = WidestJobOf(P);
    const std::bitset<ktx::kMaxChannels> mapped = MappedChannels(P);
    UINT64 need = 0, held = 0;
    for (int ch = 0; ch < kSlotCount; ++ch)
        if (mapped[size_t(ch)]) {
            need += widest.slotIn + widest.slotOut;
            held += m_slots[ch].in.Size() + m_slots[ch].out.Size();
        }
    // Only beside what the rest of the system is left; the slots held already count as ours.
    const UINT64 avail = (m_params.memory ? m_params.memory() : AvailablePhysicalMemory()) + held;
    if (need == 0 || avail < need + kLeftToTheSystem) return;
    const auto take = [&out](plat::LargeBuffer &buffer, size_t bytes) {
        if (bytes && buffer.Reserve(bytes) && buffer.Fresh())
            out.emplace_back(buffer.Data(), buffer.Size());
    };
    for (int ch = 0; ch < kSlotCount; ++ch)
        if (mapped[size_t(ch)]) {
            take(m_slots[ch].in, widest.slotIn);
            take(m_slots[ch].out, widest.slotOut);
        }
}

void ProcSteps::ReleaseJob(JobValues &job) {
    // The convert threads are idle between passes; a slot left ready (an aborted pass) is
    // retired before its buffers go.
    if (job.pPool)
        for (int ch = 0; ch < kSlotCount; ++ch) {
            int ready = SLOT_READY;
            job.pPool->Slot(ch).state.compare_exchange_strong(ready, SLOT_IDLE);
            job.pPool->Slot(ch).pIn = job.pPool->Slot(ch).pOut = nullptr;
        }
    FreeSlots();
    m_spots.Release();
    if (m_jobMasks) m_jobMasks->Release();
}

// The pass buffer's columns per card, where its data ends and the gaps between the cards; false
// when the cards' columns reach past the pass buffer.
bool ProcSteps::PlanPassColumns(const JobValues &job, const heads::HeadTypeDesc &type) {
    const tag_PRINT_PARAM &P = *job.pParam;
    const ProcParams &o = m_params;
    // Per card: the columns of its used channels, one after the other.
    for (int g = 0; g < 4; ++g)
        m_cardColumnBytes[g] = CardColumnBytes(m_groups, g, o.nColumnBytes);
    m_leftColumns = 0;
    if (type.widensGrayColumns && (P.grayWord & 7)) m_leftColumns += P.wideColumnMargin;
    m_passColumns = job.nColumns + o.nExtraColumns;
    m_dataEnd = 0;
    for (int g = 0; g < 4; ++g)
        if (m_cardColumnBytes[g] > 0)
            m_dataEnd = std::max(m_dataEnd, size_t(job.adwCardBufOff[g]) +
                                                size_t(m_passColumns) * m_cardColumnBytes[g]);
    m_gaps.clear();
    size_t covered = 0;
    for (int g = 0; g < 4; ++g) {
        if (m_cardColumnBytes[g] <= 0) continue;
        const size_t start = job.adwCardBufOff[g];
        if (start > covered) m_gaps.push_back({covered, start - covered});
        covered = std::max(covered, start + size_t(m_passColumns) * m_cardColumnBytes[g]);
    }
    return m_dataEnd <= job.nPassBufSize;
}

bool ProcSteps::PlanChannels(JobValues &job) {
    FreeSlots();
    const tag_PRINT_PARAM &P = *job.pParam;
    const ProcParams &o = m_params;
    const int headType = P.headType;
    const heads::HeadTypeDesc &type = heads::Of(headType);
    const int colours = std::clamp(P.colourCount, 0, ktx::kMaxColours);
    const int heads = std::clamp(P.headsPerColour, 0, ktx::kMaxHeadsPerColour);
    const int rows = std::clamp(P.rowsPerHead, 1, ktx::kMaxRowsPerHead);
    const int channels = std::clamp(P.channelCount, 0, ktx::kMaxChannels);
    const int columnBits = std::max(P.channelColumnBits, 0);
    BuildCardGrouping(P, m_groups);

    // Conversion settings of the job.
    ConvertJob &cj = m_convert;
    cj = ConvertJob{};
    cj.bits = std::max(job.nBits, 1);
    cj.xStep = std::max(job.nXStep, 1);
    cj.width = std::max(job.anLayer0[IPM_IMG_WIDTH], 0);
    if (job.fXScale > 0 && job.fXScale != 1.0f) {
        cj.xScale = true;
        cj.xFactor = 1.0 / job.fXScale;
        cj.width = int(cj.width * double(job.fXScale));
    }
    cj.bytesPerColumn = o.nColumnBytes;
    cj.headSkew = o.fHeadSkew;
    cj.kjOffsetScale = o.fKJOffsetScale;
    cj.kjMaxOffset = o.nKJMaxOffset;
    cj.kjWindowFirst = 98;
    cj.kjWindowCount = kKJNozzles;
    cj.maxColumns = ConvertedColumns(cj);
    cj.trim = P.trimColumns != 0 && !job.bNoInk && !job.bCalibration;
    m_lineLen = LineBytes(job);
    m_spareRows = std::clamp(P.dataLineOffset, 0, std::max(columnBits, 0));
    // Nozzles with unused ones between their blocks go through the nozzle map.
    const bool gapped = type.nozzleBlockGap != 0;
    m_wordConverter = (columnBits * cj.bits) % 32 == 0 && !gapped;
    m_linesPerSlot = columnBits;
    if (gapped) m_linesPerSlot = (std::max(P.nozzlesPerRow, 0) + rows - 1) / rows;
    m_nozzleMap = BuildNozzleMap(headType, size_t(std::max(m_linesPerSlot, 0)) + 1024);
    cj.slotMap = m_nozzleMap.data();
    cj.slotMapSize = int(m_nozzleMap.size());

    const bool fits = PlanPassColumns(job, type);

    // Slots: the word converter writes a pass straight into the pass buffer unless the columns are
    // repeated for X copies; the other head families convert into a slot buffer first.
    const bool copies = job.nXCopies > 1 || job.nXPartColumns > 0;
    const bool direct = m_wordConverter && !type.kj && !type.slanted && !copies;
    m_clearWhole = !direct;
    const int perChannel = (std::max(P.nozzlesPerRow, 0) + rows - 1) / rows;
    m_rowsPerSlot = SlotRows(P);
    // The slot buffers of every channel; their memory is kept from job to job.
    size_t outBytes = 0;
    if (heads::Of(headType).kj) {
        int count = 0;
        KJTable(headType, &count);
        const int kjWords = (count * cj.bits + 31) / 32;
        const int kjColumns = cj.width / cj.xStep + cj.kjMaxOffset + 33;
        outBytes = size_t(kjColumns) * std::max(4 * kjWords, o.nColumnBytes);
    } else if (!direct && !type.slanted) {
        outBytes = size_t(cj.maxColumns + 1) * std::max(o.nColumnBytes, 4) + 64;
    }
    const size_t inBytes = size_t(m_rowsPerSlot) * m_lineLen;
    m_blankLine.assign(size_t(std::max(m_lineLen, 0)), 0);
    bool reserved = true;
    bool seen[ktx::kMaxChannels] = {};
    for (int c = 0; c < colours; ++c) {
        int lastHead = -1;
        for (int h = 0; h < heads; ++h)
            if (o.head[c][h].inRange) lastHead = h;
        for (int h = 0; h < heads; ++h)
            for (int r = 0; r < rows; ++r) {
                const UINT32 ch = UINT32(P.channelMap[c][h][r]);
                if (ch >= UINT32(ktx::kChannelUnset) || ch >= UINT32(channels) || seen[ch]) continue;
                seen[ch] = true;
                ChannelPlan cp;
                cp.channel = int(ch);
                cp.colour = c;
                cp.head = h;
                cp.row = r;
                cp.card = m_groups.group[ch];
                cp.plane = GetClrDataIndex(job, c, h, r);
                cp.role = job.bCalibration ? 1 : P.colourFlags[c];
                cp.lastHead = h >= lastHead;
                cp.enabled = P.channelValue[ch] != 0 && fits;
                int reverse = P.headMirror ? 0 : 1;
                if (const int div = heads::Of(headType).reverseAlternation;
                    div > 0 && (r / div) % 2)
                    reverse = P.headMirror ? 1 : 0;
                cp.reverse = reverse;
                cp.place = std::max(CardChannelPlace(m_groups, cp.channel), 0);
                cp.offset = size_t(job.adwCardBufOff[cp.card]) + size_t(cp.place) * o.nColumnBytes;
                m_channels.push_back(cp);
                reserved = ReserveSlot(int(ch), inBytes, outBytes) && reserved;
                // A flag per nozzle of the row; KJ rows have more than 1024.
                m_lineUse[ch].assign(size_t(std::max(1024, perChannel)), 0);
                m_direct[ch] = direct;
            }
    }
    return reserved;
}

void ProcSteps::PlanSlot(JobValues &job, const ChannelPlan &cp, unsigned n, int d,
                         bool mirrorLayout) {
    const tag_PRINT_PARAM &P = *job.pParam;
    const ProcParams &o = m_params;
    const HeadWindow &hw = o.head[cp.colour][cp.head];
    const int headType = P.headType;
    const int rows = std::clamp(P.rowsPerHead, 1, ktx::kMaxRowsPerHead);
    const int perRow = std::max(P.nozzlesPerRow, 0);
    const int mCeil = (perRow + rows - 1) / rows;
    const int Py = std::max(job.nYPassCount, 1);
    const int step = std::max(job.nNozzleStep, 1);
    const int feed = std::max(o.nFeedWindow, 1);
    const int stages = std::max(job.nStageCount, 1);
    const bool spot = (cp.role & 6) && !(cp.role & 1);
    const bool split = job.bHeadGroupSplit;
    BYTE *in = m_slots[cp.channel].in.Data();
    std::vector<PlannedLine> &planned = m_slotLines[cp.channel].lines;
    planned.clear();
    const size_t lineLen = size_t(m_lineLen);
    const int y = m_geo.y;
    const int groups = job.bCardGroupsInTurn ? std::max(job.nCardGroups, 1) : 1;
    const int groupRank = __builtin_popcount(m_groups.groupMask & ((1u << cp.card) - 1));
    static const int kSkip17[4] = {4, 1, 3, 0};
    static const int kStart17[16] = {0, 97, 34, 131, 4, 101, 38, 135, 8, 105, 42, 139, 12, 109, 46, 143};

    NozzleLine nl;
    nl.bytes = m_lineLen;
    nl.colour = cp.colour;
    nl.head = cp.head;
    nl.row = cp.row;
    nl.pass = n;
    nl.phase = int(n % unsigned(Py));
    nl.direction = d;
    for (int j = 0; j < mCeil; ++j) {
        const int k = cp.row + rows * j;
        if (k >= perRow) break;
        const int dest = SlotLine(P, m_linesPerSlot, m_spareRows, cp.channel, j, mirrorLayout);
        if (dest < 0 || dest >= m_rowsPerSlot) continue;
        BYTE *dst = in + size_t(dest) * lineLen;

        int p = step * k - hw.first;
        int w = p + hw.windowWord;
        bool prints = true;
        if (heads::Of(headType).slanted) {
            const int s = kSkip17[cp.row % 4];
            prints = j >= s;
            p = rows * j + kStart17[cp.row % 16];
            w = k - rows * s + hw.windowWord;
        }
        int overJet = 0;
        if (p < 0) {
            // The nozzles of a stacked head before its window overlap the head before it: they
            // are the start side of the over-jet zone (negative distances), which prints only
            // as far as the head before it jets over.
            if (split && cp.head > 0)
                overJet = p;
            else
                prints = false;
        } else if (p >= hw.usable && !cp.lastHead) {
            prints = false;
        }
        const int line = p * Py + hw.lineBase + y;
        int stage = 0;
        if (prints) {
            stage = (spot || job.bCalibration) ? 0 : w / feed;
            const UINT32 mask = job.adwStageMask[std::clamp(stage, 0, 7)];
            // A stage without a mask of its own takes every role.
            const UINT32 roles = mask ? mask : 7u;
            prints = w >= 0 && stage < stages && w < feed * stages && (UINT32(cp.role) & roles);
        }
        // A calibration raster's companion ini names the lines each nozzle row prints.
        if (prints && job.bCompanion)
            prints = CompanionIni().RowMayPrint(line, cp.colour, cp.head, cp.row, d) != 0;
        if (prints && job.bSplitDir) {
            const int pos = w % feed;
            prints = ((job.nSplitFlag ^ d) == 0) ? pos < o.anFeatherStart[0] : pos >= o.nYStep;
        }
        // With the card groups printing in turn a position holds a line of every group.
        const int imageLine = groups > 1 ? line * groups + groupRank : line;
        const BYTE *src =
            prints ? GetLineData(job, imageLine, cp.plane, cp.role, cp.head, 0) : nullptr;
        PlannedLine &pl = planned.emplace_back();
        pl.row = dest;
        pl.nozzle = j;
        if (!src) continue;
        // A skewed line is put together in one buffer for every line: it is copied at once.
        if (src == m_skewLine.data()) {
            std::memcpy(dst, src, lineLen);
            src = dst;
        }
        pl.src = src;
        pl.line = nl;
        pl.line.imageLine = imageLine;
        pl.line.nozzle = k;
        pl.line.windowRow = w;
        pl.line.stage = stage;
        pl.line.overJet = overJet;
    }
}

void ProcSteps::Distribute(JobValues &job, unsigned n, tag_PASSIMG_DES &des) {
    const tag_PRINT_PARAM &P = *job.pParam;
    ConvertPool &pool = *job.pPool;
    const int headType = P.headType;
    const bool slanted = heads::Of(headType).slanted;
    const int d = des.nDirection ? 1 : 0;
    const int L = (P.headOption != 0) ? 1 - d : d;
    const int Lp = job.bMirror ? L : 1 - L;
    const bool forward = Lp == 0;
    const bool mirrorLayout = L == 0;

    // The pass mask moves by a random shift that never repeats from one pass to the next.
    m_random = m_random * 1103515245u + 12345u;
    int shift = 8 * int((m_random >> 16) % 16);
    if (shift == m_prevRandomShift) shift += shift >= 120 ? -4 : 4;
    m_prevRandomShift = shift;
    m_masks->BeginPass(n, shift);

    m_convert.xStart = m_geo.xStart;
    m_current = &des;
    ConvertSettings &cs = pool.Settings();
    cs.nLineLen = m_lineLen;
    cs.nLinesPerSlot = m_linesPerSlot;
    cs.nDirection = forward ? 1 : 0;
    cs.bByteConverter = m_wordConverter ? 0 : 1;
    cs.bMirror = mirrorLayout ? 1 : 0;

    des.nDataLen = int(std::min<size_t>(m_dataEnd, size_t(INT_MAX)));
    if (m_clearWhole || job.bNoInk) {
        std::memset(des.pBuffer, 0, m_dataEnd);
    } else {
        for (const auto &gap : m_gaps)
            std::memset(des.pBuffer + gap.first, 0, gap.second);
    }
    const int barMode = job.nBarMode;
    const bool barsBefore = barMode == 3 || (barMode == 1 && d == 0) || (barMode == 2 && d == 1);
    const bool barsAfter = barMode == 3 || (barMode == 1 && d == 1) || (barMode == 2 && d == 0);
    const int left = m_leftColumns + (barsBefore ? job.nBarRegion : 0);
    const int columns = ConvertedColumns(m_convert);
    bool anyEnabled = false;
    if (job.bNoInk) {
        SendWindowOf(job, des, false, false, false, forward);
        return;
    }

    int pending = 0;
    const bool threads = pool.Running();
    const bool onConvert = FillsOnConvertThreads(job);
    for (const ChannelPlan &cp : m_channels) {
        ChannelSlot &slot = pool.Slot(cp.channel);
        const int cardBytes = m_cardColumnBytes[cp.card];
        const int xShift = std::max(m_params.anChannelShift[cp.channel][d], 0);
        const int first = std::min(left + xShift, m_passColumns);
        BYTE *at = des.pBuffer + cp.offset;
        const size_t colBytes = size_t(m_params.nColumnBytes);
        if (!cp.enabled) {
            // A channel switched off sends blank columns and is not converted.
            if (!m_clearWhole)
                for (int c = 0; c < m_passColumns; ++c)
                    std::memset(at + size_t(c) * cardBytes, 0, colBytes);
            continue;
        }
        anyEnabled = true;
        PlanSlot(job, cp, n, d, mirrorLayout);
        SlotLines &lines = m_slotLines[cp.channel];
        lines.plan = &cp;
        lines.randomShift = shift;
        lines.xStart = m_geo.xStart;
        lines.onConvert = threads && onConvert;
        lines.byRows = m_wordConverter && !heads::Of(headType).kj && !slanted;
        if (!lines.onConvert) FillSlot(job, cp.channel, kMaxConvertThreads);
        slot.pIn = m_slots[cp.channel].in.Data();
        slot.bReverse = cp.reverse;
        slot.nColour = cp.colour;
        slot.nInkIndex = P.colourSelector[cp.colour] & 15;
        slot.fInk = 0;
        if (m_direct[cp.channel] || slanted) {
            const size_t from = slanted ? AngledBlockOffset(cp, cp.place, colBytes) : cp.offset;
            slot.pOut = des.pBuffer + from + size_t(first) * cardBytes;
            slot.nColStride = cardBytes;
            if (!m_clearWhole) {
                // Only the columns the converter does not write are cleared.
                for (int c = 0; c < first; ++c)
                    std::memset(at + size_t(c) * cardBytes, 0, colBytes);
                for (int c = first + columns; c < m_passColumns; ++c)
                    std::memset(at + size_t(c) * cardBytes, 0, colBytes);
            }
        } else {
            slot.pOut = m_slots[cp.channel].out.Data();
            slot.nColStride =
                heads::Of(headType).kj
                    ? int(m_slots[cp.channel].outBytes /
                          size_t(m_convert.width / m_convert.xStep + m_convert.kjMaxOffset + 33))
                    : m_params.nColumnBytes;
        }
        if (threads) {
            pool.Submit(cp.channel);
        } else {
            slot.state.store(SLOT_READY);
            ConvertSlot(job, 0, cp.channel, slot);
            slot.state.store(SLOT_CONVERTED);
        }
        ++pending;
    }

    CollectConverted(job, des, n, pending, left, d, barsBefore, barsAfter, forward);
    SendWindowOf(job, des, anyEnabled, barsBefore, barsAfter, forward);
}

// Collects the converted channels as they come, in whatever order the convert threads finish.
void ProcSteps::CollectConverted(JobValues &job, tag_PASSIMG_DES &des, unsigned n, int pending,
                                 int left, int d, bool barsBefore, bool barsAfter, bool forward) {
    ConvertPool &pool = *job.pPool;
    while (pending > 0) {
        bool waiting = false;
        for (const ChannelPlan &cp : m_channels) {
            ChannelSlot &slot = pool.Slot(cp.channel);
            const int state = slot.state.load();
            if (state == SLOT_READY) waiting = true;
            if (state != SLOT_CONVERTED || !cp.enabled) continue;
            const int xShift = std::max(m_params.anChannelShift[cp.channel][d], 0);
            const int first = std::min(left + xShift, m_passColumns);
            Collect(job, des, cp, slot, cp.offset + size_t(first) * m_cardColumnBytes[cp.card],
                    forward);
            PlaceBars(job, des, cp, n, barsBefore, barsAfter);
            slot.state.store(SLOT_COLLECTED);
            --pending;
        }
        if (pending > 0) {
            if (waiting) pool.WakeAll();
            pool.WaitReport(kCollectWaitMs);
        }
    }
}

void ProcSteps::Collect(JobValues &job, tag_PASSIMG_DES &des, const ChannelPlan &cp,
                        ChannelSlot &slot, size_t at, bool forward) {
    const int headType = job.pParam->headType;
    float ink = slot.fInk;
    if (!m_direct[cp.channel] && !heads::Of(headType).slanted) {
        const int cardBytes = m_cardColumnBytes[cp.card];
        const int columns = heads::Of(headType).kj
                                ? ConvertedColumns(m_convert) + m_convert.kjMaxOffset
                                : ConvertedColumns(m_convert);
        const size_t colBytes = size_t(m_params.nColumnBytes);
        const BYTE *out = slot.pOut;
        const size_t stride = size_t(slot.nColStride);
        BYTE *const end = des.pBuffer + m_dataEnd;
        // KJ columns carry bits of neighbouring image columns (the rows' X offsets): they are
        // ORed into the cleared pass buffer, and a partial copy keeps only its own columns' bits.
        const bool kj = heads::Of(headType).kj;
        const bool mirror = job.pPool->Settings().bMirror != 0;
        auto copyColumns = [&](int firstColumn, int count, int from, bool tail = false) {
            for (int c = 0; c < count; ++c) {
                BYTE *dst = des.pBuffer + at + size_t(firstColumn + c) * cardBytes;
                if (dst + colBytes > end) return;
                const BYTE *src = out + size_t(from + c) * stride;
                if (!kj) {
                    std::memcpy(dst, src, std::min(colBytes, stride));
                    continue;
                }
                const BYTE *keep = tail ? m_kjTail.Column(mirror, c) : nullptr;
                if (tail && !keep) continue;
                for (size_t w = 0; w + 4 <= std::min(colBytes, stride); w += 4) {
                    UINT32 a, b, k = ~0u;
                    std::memcpy(&a, dst + w, 4);
                    std::memcpy(&b, src + w, 4);
                    if (keep) std::memcpy(&k, keep + w, 4);
                    a |= b & k;
                    std::memcpy(dst + w, &a, 4);
                }
            }
        };
        const int copies = std::max(job.nXCopies, 1);
        const int part = std::clamp(job.nXPartColumns, 0, columns);
        // Copies repeat the image every image width and gap; a KJ copy's columns reach into the
        // next one by its nozzles' offsets, which the OR keeps apart.
        const int period = ConvertedColumns(m_convert) + job.nXGap;
        // The partial copy follows the whole ones in a forward pass and leads in a reverse one.
        const int lead = (!forward && part > 0) ? part + job.nXGap : 0;
        for (int i = 0; i < copies; ++i)
            copyColumns(lead + i * period, columns, 0);
        if (part > 0 && kj && m_kjTail.Built()) {
            // The partial copy's own columns and the offsets its rows reach beyond them.
            const int converted = ConvertedColumns(m_convert);
            if (forward)
                copyColumns(copies * period, m_kjTail.Columns(), 0, true);
            else
                copyColumns(0, m_kjTail.Columns(), std::max(converted - part, 0), true);
        } else if (part > 0) {
            if (forward)
                copyColumns(copies * period, part, 0);
            else
                copyColumns(0, part, columns - part);
        }
        if (part > 0) {
            const int weights[4] = {job.abyDropWeight[0], job.abyDropWeight[1],
                                    job.abyDropWeight[2], job.abyDropWeight[3]};
            float partInk = 0;
            for (int c = 0; c < part; ++c)
                partInk += InkUsage(out + size_t(forward ? c : columns - part + c) * stride,
                                    int(colBytes), m_convert.bits, weights);
            ink = ink * copies + partInk;
        } else {
            ink *= copies;
        }
    }
    des.fInk[slot.nInkIndex & 15] += ink;
}

int ProcSteps::ConvertSlot(JobValues &job, int thread, int slotIndex, ChannelSlot &s) {
    const tag_PRINT_PARAM *P = job.pParam;
    if (!P || !s.pIn || !s.pOut) return 0;
    if (slotIndex >= 0 && slotIndex < kSlotCount && m_slotLines[slotIndex].onConvert)
        FillSlot(job, slotIndex, thread);
    const ConvertSettings &cs = job.pPool->Settings();
    const ConvertJob &cj = m_convert;
    tag_PASSIMG_DES *des = m_current;
    const ColumnRange range = ColumnRange::Of(des);
    const bool forward = cs.nDirection != 0;
    const BYTE *lines = s.pIn;
    const int headType = P->headType;
    if (heads::Of(headType).kj) {
        ConvertKJ(cj, headType, lines, s.pOut, cs.nLineLen, s.nColStride, forward, cs.bMirror != 0,
                  range);
        return 0;
    }
    if (heads::Of(headType).slanted) {
        ConvertAngled(cj, lines, s.pOut, slotIndex % 32, cs.nLineLen, cs.nLinesPerSlot,
                      cj.bytesPerColumn, s.nColStride, forward, s.bReverse != 0, range);
        return 0;
    }
    const int weights[4] = {job.abyDropWeight[0], job.abyDropWeight[1], job.abyDropWeight[2],
                            job.abyDropWeight[3]};
    if (!cs.bByteConverter) {
        // The word converter counts the ink of each column while it is at hand.
        INT64 ink[4] = {};
        std::vector<BYTE> &scratch = m_scratch[thread % kMaxConvertThreads];
        const SlotLines *rows =
            slotIndex >= 0 && slotIndex < kSlotCount ? &m_slotLines[slotIndex] : nullptr;
        if (rows && rows->byRows && int(rows->rows.size()) >= cs.nLinesPerSlot)
            ConvertWords(cj, rows->rows.data(), cs.nLineLen, cs.nLinesPerSlot, forward,
                         s.bReverse != 0, s.pOut, s.nColStride, range, scratch, ink);
        else
            ConvertWords(cj, lines, cs.nLineLen, cs.nLinesPerSlot, forward, s.bReverse != 0, s.pOut,
                         s.nColStride, range, scratch, ink);
        s.fInk = InkWeighted(ink, weights);
        return 0;
    }
    // The byte converter writes into the slot: its ink is counted over the whole output.
    ConvertBytes(cj, lines, cs.nLineLen, cs.nLinesPerSlot, forward, s.bReverse != 0, s.pOut,
                 range);
    s.fInk = InkUsage(s.pOut, cj.bytesPerColumn * ConvertedColumns(cj), cj.bits, weights);
    return 0;
}

void ProcSteps::PlaceBars(const JobValues &job, tag_PASSIMG_DES &des, const ChannelPlan &cp,
                          unsigned n, bool before, bool after) {
    const bool kj = m_kjBars.Built();
    if ((!m_bars.Built() && !kj) || !(before || after)) return;
    const int interval = job.pParam->colourBarInterval;
    if (interval > 1 && n % unsigned(interval) != 0) return;
    const size_t colBytes = size_t(m_params.nColumnBytes);
    const std::vector<BYTE> &used = m_lineUse[cp.channel];
    const tag_PRINT_PARAM &P = *job.pParam;
    // A selective bar stays off for a channel none of whose lines printed (angled heads: whose
    // bytes no nozzle of its block printed into, below).
    if (job.bBarSelective && !heads::Of(P.headType).slanted &&
        std::none_of(used.begin(), used.end(), [](BYTE b) { return b; }))
        return;
    const bool mirror = job.pPool->Settings().bMirror != 0;
    const int cardBytes = m_cardColumnBytes[cp.card];
    const int bits = std::max(job.nBits, 1);
    const int lines = int(std::min<size_t>(colBytes * 8 / size_t(bits), used.size()));
    const int rows = std::clamp(P.rowsPerHead, 1, ktx::kMaxRowsPerHead);
    const int nozzles = (std::max(P.nozzlesPerRow, 0) + rows - 1) / rows;
    const BYTE *mask = nullptr;
    if (job.bBarSelective && !kj && heads::Of(P.headType).slanted) {
        AngledBarMask(job, cp);
        if (std::none_of(m_barColumn.begin(), m_barColumn.end(), [](BYTE b) { return b; })) return;
        mask = m_barColumn.data();
    } else if (job.bBarSelective && !kj) {
        // A nozzle's bits lie where the converter puts its slot line: the lines are taken from the
        // last one with the reverse flag, and through the nozzle map by the byte converter.
        int taken = m_linesPerSlot;
        if (m_wordConverter && INT64(taken) * bits > INT64(colBytes) * 8)
            taken = int(colBytes) * 8 / bits / 8 * 8;
        m_barLineUse.assign(size_t(lines), 0);
        for (int j = 0; j < nozzles && size_t(j) < used.size(); ++j) {
            const int line = SlotLine(P, m_linesPerSlot, m_spareRows, cp.channel, j, mirror);
            if (!used[size_t(j)] || line < 0 || line >= taken) continue;
            const int k = cp.reverse ? taken - 1 - line : line;
            const int at =
                m_wordConverter || size_t(k) >= m_nozzleMap.size() ? k : m_nozzleMap[size_t(k)];
            if (at >= 0 && at < lines) m_barLineUse[size_t(at)] = 255;
        }
        m_barColumn.assign(colBytes + 4, 0);
        ColourBars::BarNozzleMask(m_barColumn.data(), m_barLineUse.data(), 0, lines, bits);
        mask = m_barColumn.data();
    }
    bool kjMask = false;
    if (job.bBarSelective && kj) {
        // The KJ converter reads a slot line per nozzle: the flags go to the nozzles' slot lines.
        m_barLineUse.assign(size_t(m_rowsPerSlot), 0);
        for (int j = 0; j < nozzles && size_t(j) < used.size(); ++j) {
            const int line = SlotLine(P, m_linesPerSlot, m_spareRows, cp.channel, j, mirror);
            if (used[size_t(j)] && line >= 0 && line < m_rowsPerSlot)
                m_barLineUse[size_t(line)] = 255;
        }
        kjMask = m_kjBars.DGKJCLrBarMaskData(m_barLineUse.data(), m_rowsPerSlot, mirror) != nullptr;
    }
    const int start = cp.colour * job.nBarGap;
    const int xShift = std::max(m_params.anChannelShift[cp.channel][des.nDirection ? 1 : 0], 0);
    BYTE *const end = des.pBuffer + m_dataEnd;
    const int width = kj ? m_kjBars.Columns() : m_bars.Width();
    auto place = [&](int firstColumn) {
        for (int k = 0; k < width; ++k) {
            const int column = firstColumn + k;
            if (column < 0 || column >= m_passColumns) continue;
            BYTE *dst = des.pBuffer + cp.offset + size_t(column) * cardBytes;
            if (dst + colBytes > end) return;
            if (kj) { // KJ columns reach into their neighbours: ORed
                const BYTE *from = m_kjBars.Column(mirror, k);
                const BYTE *keep = kjMask ? m_kjBars.SelectiveColumn(k) : nullptr;
                for (size_t b = 0; from && b < std::min(colBytes, size_t(m_kjBars.Stride())); ++b)
                    dst[b] |= keep ? BYTE(from[b] & keep[b]) : from[b];
                continue;
            }
            const BYTE *row = m_bars.Row(k);
            for (size_t b = 0; b < colBytes && b < size_t(m_bars.RowBytes()); ++b)
                dst[b] = mask ? BYTE(row[b] & mask[b]) : row[b];
        }
    };
    // Before the image after the head's X shift; after it counted back from the pass's end.
    if (before) place(m_leftColumns + xShift + start);
    if (after) place(m_passColumns - start - width);
}

// Angled heads: a channel's bytes in a column hold nozzles of every slot of its block. Its
// selective bar column sets the bits the angled converter gives the nozzles of the block's
// channels that printed in the pass and that fall into the channel's own bytes.
void ProcSteps::AngledBarMask(const JobValues &job, const ChannelPlan &cp) {
    const tag_PRINT_PARAM &P = *job.pParam;
    const size_t colBytes = size_t(m_params.nColumnBytes);
    const int bits = std::max(job.nBits, 1);
    const int lines = m_linesPerSlot;
    const bool mirror = job.pPool->Settings().bMirror != 0;
    const INT64 own = INT64(cp.offset) * 8, ownBits = INT64(colBytes) * 8;
    m_barColumn.assign(colBytes + 4, 0);
    for (const ChannelPlan &g : m_channels) {
        if (g.card != cp.card || !g.enabled) continue;
        const std::vector<BYTE> &used = m_lineUse[g.channel];
        const int slot = g.channel % 32;
        const INT64 base = INT64(AngledBlockOffset(g, g.place, colBytes)) * 8 +
                           (slot >= 16 ? INT64(16) * ownBits : 0);
        for (size_t j = 0; j < used.size(); ++j) {
            if (!used[j]) continue;
            const int line = SlotLine(P, lines, m_spareRows, g.channel, int(j), mirror);
            const int i = g.reverse ? lines - 1 - line : line;
            const int position = i < 0 || i >= lines ? -1 : AngledNozzle(slot, i, lines);
            if (position < 0) continue;
            for (int b = 0; b < bits; ++b) {
                const INT64 q = base + INT64(position) * bits + b - own;
                if (q >= 0 && q < ownBits) m_barColumn[size_t(q / 8)] |= BYTE(1u << (q % 8));
            }
        }
    }
}

void ProcSteps::SendWindowOf(JobValues &job, tag_PASSIMG_DES &des, bool anyEnabled,
                             bool barsBefore, bool barsAfter, bool forward) {
    const tag_PRINT_PARAM &P = *job.pParam;
    const bool trim = P.trimColumns != 0 && !job.bNoInk && !job.bCalibration;
    des.bTrimColumns = trim ? 1 : 0;
    des.dwDataOffset = 0;
    std::memset(des.dwCardSendOff, 0, sizeof des.dwCardSendOff);
    if (!trim) return;
    const bool data = des.nFirstCol <= des.nLastCol;
    if (data) {
        const int columns = ConvertedColumns(m_convert);
        const int copies = std::max(job.nXCopies, 1);
        des.nLastCol += (columns + job.nXGap) * (copies - 1);
        if (job.nXPartColumns > 0) {
            // The partial copy adds its columns and a gap at the end of a forward pass; a reverse
            // pass places it first, which moves the whole copies as far.
            des.nLastCol += job.nXGap + job.nXPartColumns;
            (void)forward;
        }
        if (barsBefore) {
            des.nFirstCol = 0;
            des.nLastCol += job.nBarRegion;
        }
        if (barsAfter) des.nLastCol = m_passColumns - 1;
        des.nLastCol = std::min(des.nLastCol, m_passColumns - 1);
    }
    if (!anyEnabled || !data) des.bSkipSend = 1;
    const int first = std::max(des.nFirstCol, 0);
    int cards = 0;
    for (int g = 0; g < 4; ++g)
        cards += (m_groups.groupMask >> g) & 1;
    if (cards < 2) {
        const int card = m_groups.groupMask ? __builtin_ctz(m_groups.groupMask) : 0;
        des.dwDataOffset = UINT32(size_t(first) * m_cardColumnBytes[card]);
    } else {
        for (int g = 0; g < 4; ++g) {
            if (!((m_groups.groupMask >> g) & 1)) continue;
            const int m = std::max(m_params.anCardColumnGroup[g], 1);
            des.dwCardSendOff[g] = UINT32(size_t(first - first % m) * m_cardColumnBytes[g]);
        }
    }
}

void ProcSteps::DumpPass(JobValues &job, const tag_PASSIMG_DES &des) {
    if (!job.pParam || !(UINT32(job.pParam->options2) & ktx::kOpt2PassDumps)) return;
    WritePassDump(des, m_groups, m_cardColumnBytes, m_passColumns);
}

} // namespace tarnix
