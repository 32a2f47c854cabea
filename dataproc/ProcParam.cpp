#include "dataproc/ProcParam.h"

#include "dataproc/CardGroups.h"
#include "dataproc/MaskModule.h"
#include "dataproc/PassBuffer.h"
#include "dataproc/ResultCodes.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <cmath>

namespace tarnix {

namespace {

constexpr UINT32 kOptPitchInterleave = 0x100000; // machine option: X factor from the head pitch
constexpr UINT32 kBigColumn = 64u << 20;
constexpr int kKJNozzles = 2656;

int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

// Channel of colour c, head h, row r, or -1 when it maps to nothing of this machine.
int ChannelOf(const tag_PRINT_PARAM &P, int c, int h, int r) {
    UINT32 ch = UINT32(P.channelMap[c][h][r]);
    return ch < UINT32(ktx::kChannelUnset) && ch < UINT32(std::max(P.channelCount, 0)) ? int(ch)
                                                                                       : -1;
}

} // namespace

bool WhitePrinted(const JobValues &job) {
    return job.bWhiteOn && !(job.dwJobFlags & IPM_JOB_NO_WHITE) && job.layer.nWhiteMode != 0;
}

bool VarnishPrinted(const JobValues &job) {
    return job.bVarnishOn && job.layer.nVarnishLevel != 0;
}

void ApplyWhiteShift(int shift[2], int w) {
    if (w >= 0 || shift[0] >= -w)
        shift[0] += w;
    else
        shift[1] += -w;
}

double HeadPitchMm(int headType) {
    return heads::Of(headType).nozzlePitchMm;
}

namespace {

// The parameter set-up of one job, one member a step. The job's constants come first; a few
// values pass from one step to the next (named below).
class ParamSetup {
public:
    ParamSetup(JobValues &j, ProcParams &out)
        : job(j), P(*j.pParam), o(out), headType(P.headType), type(heads::Of(P.headType)),
          colours(Clamp(P.colourCount, 0, ktx::kMaxColours)),
          heads(Clamp(P.headsPerColour, 0, ktx::kMaxHeadsPerColour)),
          rows(Clamp(P.rowsPerHead, 1, ktx::kMaxRowsPerHead)), perRow(std::max(P.nozzlesPerRow, 0)),
          nozzles(j.nNozzles > 0 ? j.nNozzles : perRow), p(std::max(j.nYPassCount, 1)),
          calibration(j.bCalibration), imageXDpi(j.anLayer0[IPM_IMG_XRES]),
          bits(std::max(j.nBits, 1)), split(j.bHeadGroupSplit),
          k(std::max(1, j.nSubPassMul / std::max(1, j.nCycleCount * j.nGroupSplit))),
          splitDir(j.bSplitDir != 0), keepYOff((j.dwJobFlags & IPM_JOB_KEEP_HEAD_YOFF) != 0),
          featherLines(j.nFeatherLines) {}

    // 1. The first layer's planes.
    int FirstLayer() {
        o.nExtraColumns = 0;
        o.nFirstDataLine = 0;
        job.bFirstPass = true;
        if (job.anLayer0[IPM_IMG_PLANES] > 32) return kParamTooManyPlanes;
        return 0;
    }

    // 2. Head skew, the KJ offsets, the spare bits of a channel column.
    int SkewAndKJOffsets() {
        o.fHeadSkew = 0;
        if (type.slanted) {
            o.fHeadSkew = float(imageXDpi * 62.0 / 1200);
        } else if (P.headAngle > 0.1f && P.yDpi > 0 && perRow > 0) {
            o.fHeadSkew =
                float(imageXDpi / (std::tan(double(P.headAngle)) * P.yDpi) * rows / perRow);
        }
        if (type.kj) {
            o.fKJOffsetScale = float(double(imageXDpi) / std::max(job.nXStep, 1) / 600);
            o.nKJMaxOffset = int(std::trunc(o.fKJOffsetScale * type.kjOffsetColumns)) + 1;
        } else {
            o.fKJOffsetScale = 1;
            o.nKJMaxOffset = 0;
            o.nSpareBits = P.channelColumnBits - perRow / rows;
            if (o.nSpareBits < 0) return kParamNegativeSpareBits;
        }
        return 0;
    }

    // 3. Roles and the numbering of the white and varnish heads.
    int Roles() {
        o.nWhiteHeads = o.nWhiteGroups = o.nVarnishHeads = 0;
        int whiteGroupY[8] = {};
        for (int c = 0; c < colours; ++c) {
            o.anRole[c] = calibration ? 1 : P.colourFlags[c];
            for (int h = 0; h < heads; ++h) {
                HeadWindow &w = o.head[c][h];
                w = HeadWindow{};
                w.inRange = ChannelOf(P, c, h, 0) >= 0;
                if (!w.inRange) continue;
                if (o.anRole[c] & 2) {
                    w.whiteNumber = o.nWhiteHeads++;
                    const INT64 y = P.headYOffset[c][h];
                    for (int g = 0; g < o.nWhiteGroups && w.whiteGroup < 0; ++g)
                        if (std::llabs(y - whiteGroupY[g]) < 384) w.whiteGroup = g;
                    if (w.whiteGroup < 0 && o.nWhiteGroups < 8) {
                        whiteGroupY[o.nWhiteGroups] = int(y);
                        w.whiteGroup = o.nWhiteGroups++;
                    }
                    if (w.whiteGroup < 0) w.whiteGroup = 7;
                }
                if (o.anRole[c] & 4) w.varnishNumber = o.nVarnishHeads++;
            }
        }
        return 0;
    }

    // 4. Head windows.
    int HeadWindows() {
        for (int c = 0; c < colours; ++c) {
            int sum = 0, least = INT_MAX;
            for (int h = 0; h < heads; ++h) {
                HeadWindow &w = o.head[c][h];
                if (!split) {
                    w.first = std::min(c * job.nSplitNozzles, nozzles);
                    if (job.nStageCount == 1 && !w.inRange) w.first = nozzles;
                } else if (h > 0) {
                    const INT64 dy = INT64(P.headYOffset[c][h]) - P.headYOffset[c][h - 1];
                    w.first = int(std::clamp<INT64>(nozzles - dy / 48, 0, nozzles));
                }
                w.usable = nozzles - w.first;
                if (split)
                    sum += w.inRange ? w.usable : 0;
                else if (w.inRange)
                    least = std::min(least, w.usable);
            }
            o.anUsableSum[c] = split ? sum : (least == INT_MAX ? 0 : least);
        }
        return 0;
    }

    // 5. The role that decides the pass, and the white heads of the white edge rule; the
    // spot layers' own pass split limits the Y step.
    int MainRole() {
        o.nMainRole = job.bColourOn ? 1 : job.bWhiteOn ? 2 : job.bVarnishOn ? 4 : 1;
        usable = INT_MAX;
        for (int c = 0; c < colours; ++c)
            if ((o.anRole[c] & o.nMainRole) && o.anUsableSum[c] > 0)
                usable = std::min(usable, o.anUsableSum[c]);
        if (usable == INT_MAX) { // no colour of that role: every colour with heads counts
            for (int c = 0; c < colours; ++c)
                if (o.anUsableSum[c] > 0) usable = std::min(usable, o.anUsableSum[c]);
        }
        if (usable == INT_MAX) usable = 0;
        if (job.nWhiteEdge != 0 && o.nWhiteHeads > 0) {
            INT64 edge = job.nWhiteEdge == 1 ? INT64(INT_MAX) : INT64(INT_MIN);
            for (int c = 0; c < colours; ++c)
                for (int h = 0; h < heads; ++h)
                    if (o.head[c][h].whiteNumber >= 0)
                        edge = job.nWhiteEdge == 1 ? std::min<INT64>(edge, P.headYOffset[c][h])
                                                   : std::max<INT64>(edge, P.headYOffset[c][h]);
            for (int c = 0; c < colours; ++c)
                for (int h = 0; h < heads; ++h)
                    o.head[c][h].whiteEdge = o.head[c][h].whiteNumber >= 0 &&
                                             std::llabs(P.headYOffset[c][h] - edge) < 768;
        }

        // The spot layers' own pass split limits the Y step.
        if (o.spotStepLimit) o.nStepLimit = o.spotStepLimit(o);
        return 0;
    }

    // 6. Sub-passes leave a margin; the angled heads always plan with their fixed window.
    int UsableNozzles() {
        if (job.nSubPassMul > 1) usable -= 4 * std::max(P.headRepeatCount, 1);
        if (type.slanted) usable = split ? nozzles * heads - 128 : 1920;
        if (usable < 10) return kParamTooFewNozzles;
        o.nUsable = usable;
        return 0;
    }

    // 7. Image lines and the stage share.
    int ImageLines() {
        const int layerLines = std::max(job.anLayer0[IPM_IMG_LINES], 0);
        // The layers deliver the lines at the job's resolution: sub-passes print every one of them
        // in more windows, they do not make the image shorter.
        if (job.bCardGroupsInTurn && job.nCardGroups > 1)
            o.nImageLines = layerLines / job.nCardGroups;
        else
            o.nImageLines = layerLines;
        const int stages = std::max(job.nStageCount, 1);
        o.nUsablePerStage = usable / stages;
        u = o.nUsablePerStage;
        if (u < 10) return kParamTooFewNozzles;
        return 0;
    }

    // 8. The outside mask module may plan the geometry.
    int ModuleGeometry() {
        o.bModuleGeometry = false;
        if (job.pMask && job.pMask->Loaded() && job.pMask->InitTaskMask && !calibration) {
            int flagWord =
                (job.nXStep > 1 ? 1 : 0) | (split ? 2 : 0) | ((0x10 | (heads & 15)) << 4);
            o.nModuleFlags = job.pMask->InitTaskMask(
                u,
                std::isfinite(job.fYRatio) ? int(std::clamp(job.fYRatio + 0.1f, -1e6f, 1e6f)) : 0,
                job.nFeatherMode, p, job.nRowBytes, bits, P.colourCount, P.spotGroupCount, flagWord,
                &featherLines);
            o.bModuleGeometry = (o.nModuleFlags & 1) != 0;
        }
        return 0;
    }

    // 9. Pass geometry.
    int PassGeometry() {
        const int trim = std::max(o.nTrim, 0);
        int f = 0, middle = 0;
        lead = 0;
        o.nFeatherMode = 0;
        if (o.bModuleGeometry) {
            const int g = Clamp(featherLines, 0, u);
            o.nYStep = (u - g) / p;
            o.nPassHeight = ((u - g) / p) * p + g;
            lead = std::min(g, o.nPassHeight);
        } else if (!job.bFeather) {
            o.nYStep = std::min(u / (k * p + (splitDir ? 1 : 0)), o.nStepLimit);
            o.nPassHeight = o.nYStep * p - trim;
        } else {
            int m = job.nFeatherMode, e;
            f = m == 3 ? p : m == 2 ? p / 2 : p / 3;
            f = Clamp(f, 1, p);
            if (m < 4) {
                e = p + f;
                if (k >= 2) {
                    e = f;
                    f = 0;
                }
            } else if (m == 4) {
                e = p > 4 ? 2 : 1;
            } else if (m == 5) {
                e = p / 2;
            } else if (m == 6) {
                e = p;
            } else {
                e = 0;
            }
            if (m >= 4) f = m == 4 ? 0 : f;
            if (job.bCycleMode) {
                if (m < 4) {
                    m = 4;
                    e = 1;
                    f = 0;
                }
                if (INT64(o.nImageLines) <= INT64(u - job.nMicroCount) * p) {
                    m = 0;
                    e = 0;
                    f = 0;
                }
            }
            int g = featherLines;
            if (m >= 7) {
                g = g >= 1 ? std::min(g, u / (k + 1)) : u / (k + 1);
                o.nYStep = (u - g) / (k * p);
            } else if (splitDir) {
                o.nYStep = u / (k * p + 1);
                g = 0;
            } else {
                o.nYStep = u / (k * p + e);
                g = (e - f) * o.nYStep;
            }
            o.nYStep = std::min(o.nYStep, o.nStepLimit);
            o.nPassHeight = o.nYStep * p - trim;
            lead = Clamp(g, 0, std::max(o.nPassHeight, 0));
            middle = Clamp(o.nYStep * f, 0, std::max(o.nPassHeight, 0));
            o.nFeatherMode = m;
        }
        if (o.nYStep < 1 || o.nPassHeight < 1) return kParamTooFewNozzles;
        o.nFeatherShare = f;
        o.nFeatherLead = lead;
        o.nFeatherMiddle = middle;
        o.nFeatherTotal = lead + middle;
        o.nFeatherBlockHeight = o.nFeatherLead + o.nFeatherTotal;
        o.nFeedWindow = k * o.nPassHeight + middle + lead + (splitDir ? o.nYStep : 0);
        if (type.kj && perRow > kKJNozzles) {
            o.nPassHeight += 98;
            o.nFeedWindow = o.nPassHeight;
        }
        return 0;
    }

    // 10. Feather start positions.
    int FeatherStarts() {
        o.anFeatherStart[0] = o.nYStep * p + lead;
        o.anFeatherStart[1] = o.anFeatherStart[0] + o.nYStep;
        return 0;
    }

    // 11. X interleave factor.
    int XFactor() {
        const double pitch = HeadPitchMm(headType);
        const int d = imageXDpi > 0 ? int(std::trunc(pitch * imageXDpi / 25.4)) : 0;
        double factor = d > 0 ? P.xDpi / (25.4 / (pitch / d)) : 0.0;
        if (d == 0 || factor < 5 || !(P.machineOptions & kOptPitchInterleave))
            factor = imageXDpi > 0 ? std::trunc(P.xDpi / double(imageXDpi) + 0.4) : 0.0;
        if (!(factor >= 1)) { // NaN of a damaged record as well
            o.fXFactor = 1.0f;
            o.fPrintRate = float(job.nXStep);
            return kParamXFactorBelowOne;
        }
        o.fXFactor = float(factor);
        o.fPrintRate = float(job.nXStep * factor);
        return 0;
    }

    // 12. The channel column against the nozzles of a row, and the channel count.
    int ChannelChecks() {
        if (!type.kj && P.channelColumnBits - P.dataLineOffset < perRow / rows)
            return kParamNoRoomBesideSpareRows;
        if (P.channelCount > ktx::kMaxChannels) return kParamTooManyChannels;
        o.nChannels = std::max(P.channelCount, 0);
        return 0;
    }

    // 13. Head X shifts per row and channel, and the extra columns they need.
    int XShifts() {
        std::fill(&o.anChannelShift[0][0], &o.anChannelShift[0][0] + 2 * ktx::kMaxChannels, 0);
        std::fill(&o.anRowShift[0][0][0][0],
                  &o.anRowShift[0][0][0][0] + sizeof o.anRowShift / sizeof(int), 0);
        const double rate = o.fPrintRate;
        int largest = 0;
        for (int c = 0; c < colours; ++c)
            for (int h = 0; h < heads; ++h)
                for (int r = 0; r < rows; ++r) {
                    const int ch = ChannelOf(P, c, h, r);
                    if (ch < 0) continue;
                    for (int dir = 0; dir < 2; ++dir) {
                        int s = int(std::trunc((P.rowXOffset[c][h][r][dir] + rate / 2) / rate));
                        s = std::max(s, 0);
                        o.anRowShift[c][h][r][dir] = s;
                        o.anChannelShift[ch][dir] = s;
                        largest = std::max(largest, s);
                    }
                }
        o.nExtraColumns = largest + o.nKJMaxOffset;
        return 0;
    }

    // 13. The white heads' bidirectional shift.
    int WhiteShift() {
        const double rate = o.fPrintRate;
        const int level = Clamp(P.xSpeedLevel, 0, ktx::kSpeedLevels - 1);
        const int whiteOffset =
            bits > 1 ? P.bidirCorrectionMultiBit[level] : P.bidirCorrection1Bit[level];
        int w = int(std::trunc(whiteOffset / rate));
        if (w > 32 || w < -32) w = 0;
        o.nWhiteShift = w;
        for (int c = 0; c < colours; ++c) {
            if (o.anRole[c] != 2 || calibration) continue;
            for (int h = 0; h < heads; ++h)
                for (int r = 0; r < rows; ++r) {
                    const int ch = ChannelOf(P, c, h, r);
                    if (ch < 0) continue;
                    ApplyWhiteShift(o.anChannelShift[ch], w);
                }
        }
        return 0;
    }

    // 13. The head line offsets, their window bases and window words.
    int HeadLineOffsets() {
        const bool whitePrinted = WhitePrinted(job);
        const bool varnishPrinted = VarnishPrinted(job);
        // Y offsets are signed here: a head above the reference must not wrap into a huge offset.
        auto Y = [&](int c, int h) { return INT64(P.headYOffset[c][h]); };
        INT64 smallestOfHead[ktx::kMaxHeadsPerColour];
        for (int h = 0; h < heads; ++h) {
            smallestOfHead[h] = INT64(INT_MAX);
            for (int c = 0; c < colours; ++c)
                smallestOfHead[h] = std::min(smallestOfHead[h], Y(c, h));
        }
        // Heads whose layer prints in this job set the Y reference; the calibration counts them
        // all.
        auto TakesPart = [&](int role) {
            return calibration || (role & 1) || ((role & 2) && whitePrinted) ||
                   ((role & 4) && varnishPrinted);
        };
        INT64 rawOffset[ktx::kMaxColours][ktx::kMaxHeadsPerColour] = {};
        INT64 lowest = INT64(INT_MAX), highest = INT64(INT_MIN);
        bool anyone = false;
        for (int c = 0; c < colours; ++c) {
            const bool takesPart = TakesPart(o.anRole[c]);
            for (int h = 0; h < heads; ++h) {
                HeadWindow &hw = o.head[c][h];
                INT64 off;
                if (!keepYOff) {
                    if (h == 0 || !split)
                        off = Y(c, h) * p / 48;
                    else
                        off = (Y(c, h) - Y(c, 0)) / 48 * p + rawOffset[c][0];
                } else if (h > 0 && split) {
                    off = (Y(c, h) - Y(c, 0)) * p / 48;
                } else if (job.bHeadYOffByNumber) {
                    off = (Y(c, h) - smallestOfHead[h]) * p / 48;
                } else {
                    off = 0;
                }
                rawOffset[c][h] = off;
                if (takesPart && hw.inRange) {
                    anyone = true;
                    lowest = std::min(lowest, Y(c, h));
                    highest = std::max(highest, Y(c, h));
                }
            }
        }
        const INT64 m = anyone ? lowest : 0;
        o.nMaxYOffset = anyone ? int(std::max<INT64>(highest - m, 0)) : 0;
        for (int c = 0; c < colours; ++c) {
            const bool takesPart = TakesPart(o.anRole[c]);
            for (int h = 0; h < heads; ++h) {
                HeadWindow &hw = o.head[c][h];
                if (takesPart && hw.inRange)
                    hw.lineOffset =
                        int(std::clamp<INT64>(rawOffset[c][h] - m * p / 48, 0, INT_MAX));
                else
                    hw.lineOffset = 0;
                hw.lineBase = hw.first * p + hw.lineOffset;
                if (split && h > 0)
                    hw.windowWord = o.head[c][h - 1].windowWord + o.head[c][h - 1].usable;
                else
                    hw.windowWord = job.nNozzleStep == 2 ? hw.lineOffset / p : 0;
            }
        }
        return 0;
    }

    // 14. Blank lines before the image.
    int BlankLines() {
        const INT64 yo = INT64(p) * o.nMaxYOffset / 48;
        INT64 blank;
        if (job.bCycleMode) {
            blank = INT64(job.nMicroCount - o.nPassHeight + 16) * p + INT64(p) * nozzles + 3 + yo;
        } else if (job.nStepTablePeriod > 0 || (job.dwJobFlags & IPM_JOB_BLANK_BY_YOFF)) {
            const INT64 o2 = keepYOff ? 0 : yo;
            const INT64 unit = INT64(p) * std::max(nozzles, 1);
            blank = o2 > 2 * p ? (o2 + unit / 2) / unit * unit : 0;
        } else {
            blank = INT64(p) * nozzles + 3 + yo - INT64(p) * o.nYStep;
        }
        if (!job.bCycleMode) blank += INT64(o.nImgYJetOffset) * p;
        if (type.slanted) blank += 128 * p;
        o.nBlankLines = int(std::clamp<INT64>(blank, 0, INT_MAX / 2));
        return 0;
    }

    // 15. Column sizes.
    int ColumnSizes() {
        o.nColumnBytes = bits * std::max(P.channelColumnBits, 0) / 8;
        o.nAllColumnBytes = INT64(std::max(job.nRowBytes, 0)) * std::max(P.channelColumnBits, 0) +
                            65536 + o.nExtraColumns;
        if (o.nAllColumnBytes > kBigColumn) return kParamColumnTooBig;
        return 0;
    }

    // 16. The slot of one channel's lines. The image's line bytes are not bounded by the
    // column check when the slot's rows are the KJ heads' (or a channel column has no bits): a
    // slot beyond an int is no buffer a pass is converted in.
    int SlotSize() {
        const INT64 lineBytes = INT64(std::max(job.nRowBytes, 0)) + 3;
        const INT64 slotRows = type.kj ? kKJNozzles : INT64(std::max(P.channelColumnBits, 0)) + 16;
        if (lineBytes * slotRows > INT_MAX) return kParamNoMemory;
        o.nSlotSize = int(lineBytes * slotRows);
        return 0;
    }

    // 17. Pass count and the first direction.
    int PassCount() {
        const INT64 total = INT64(k - 1) * p * o.nPassHeight + o.nBlankLines + o.nImageLines;
        o.nTotalLines = int(std::min<INT64>(total, INT_MAX));
        INT64 passes = (total + o.nPassHeight - 1) / o.nPassHeight;
        if (job.bCycleMode) passes = (passes + p - 1) / p * p;
        passes = std::max<INT64>(passes, p);
        if (splitDir) ++passes;
        o.nPassCount = int(std::min<INT64>(passes, INT_MAX));
        o.nInitialDirection = P.passModeValue ? 1 : 0;
        return 0;
    }

    // 18. Buffers: sizes, storing, the cards' buffer offsets and column groups.
    int Buffers() {
        const INT64 columns = INT64(std::max(job.nColumns, 0)) + o.nExtraColumns;
        const INT64 passColumnBytes = columns * o.nColumnBytes + 4096;
        if (passColumnBytes > INT_MAX)
            return kParamNoMemory; // no pass buffer holds so many columns
        o.nPassColumnBytes = int(passColumnBytes);
        // The cards, their channels and their columns as the distribution lays them out.
        CardGrouping groups;
        BuildCardGrouping(P, groups);
        o.nUsedChannels = groups.usedChannels > 0 ? groups.usedChannels : o.nChannels;
        const int cards = std::max(P.printCardCount, 1);
        o.dwCardMask = groups.groupMask;
        const UINT64 bufSize = UINT64(o.nUsedChannels) * UINT64(o.nPassColumnBytes) + 0x480000;
        const UINT64 storedSize = UINT64(cards + 2) * 0x20000 + bufSize;
        if (storedSize > 0xFFFFFFFFu) return kParamNoMemory;
        o.nPassBufSize = UINT32(bufSize);
        o.nStoredPassSize = UINT32(storedSize);
        // What the processor holds for every job is its own: free for this one (its pass-buffer
        // pair only when the job does not store its passes).
        const PassMemory memory =
            JudgePassMemory(o.memory ? o.memory() : AvailablePhysicalMemory(), job.nHeldMemory,
                            job.nHeldPassPair, storedSize, o.nPassCount, calibration);
        if (!memory.enough) return kParamNoMemory;
        o.bStorePasses = memory.store;
        UINT64 offset = 0;
        int previous = -1;
        for (int card = 0; card < 4; ++card) {
            o.adwCardBufOff[card] = 0;
            o.anCardColumnGroup[card] = 0;
            if (!(o.dwCardMask & (1u << card))) continue;
            if (previous >= 0) {
                offset +=
                    UINT64(groups.groupFirstChannel[card] - groups.groupFirstChannel[previous]) *
                        o.nPassColumnBytes +
                    0x20000;
                offset &= ~UINT64(0xFFFF);
            }
            o.adwCardBufOff[card] = UINT32(std::min<UINT64>(offset, 0xFFFFFFFFu));
            o.anCardColumnGroup[card] =
                CardColumnGroup(CardColumnBytes(groups, card, o.nColumnBytes));
            previous = card;
        }
        return 0;
    }

    // The split flag: which part of the feed window the first direction prints.
    int SplitFlag() {
        o.nSplitFlag = 1;
        if (splitDir) {
            const int plain = std::max(colours - std::max(P.spotGroupCount, 0), 0);
            int widest = 0, widestShift = -1;
            for (int c = 0; c < plain; ++c)
                for (int h = 0; h < heads; ++h)
                    for (int r = 0; r < rows; ++r)
                        if (o.anRowShift[c][h][r][0] > widestShift) {
                            widestShift = o.anRowShift[c][h][r][0];
                            widest = c;
                        }
            o.nSplitFlag = (widest == 0 || widest == 3) ? 1 : 0;
        }
        return 0;
    }

    // What the pipeline reads.
    int Publish() {
        job.nPassCount = o.nPassCount;
        job.nPassHeight = o.nPassHeight;
        job.fXFactor = o.fXFactor;
        job.nPassBufSize = o.nPassBufSize;
        job.nStoredPassSize = o.nStoredPassSize;
        job.nFirstDirection = o.nInitialDirection;
        job.nSplitFlag = o.nSplitFlag;
        job.dwCardMask = o.dwCardMask;
        std::copy(std::begin(o.adwCardBufOff), std::end(o.adwCardBufOff), job.adwCardBufOff);
        return 0;
    }

private:
    JobValues &job;
    const tag_PRINT_PARAM &P;
    ProcParams &o;
    const int headType;
    const heads::HeadTypeDesc &type;
    const int colours, heads, rows, perRow;
    const int nozzles; // of one head
    const int p;       // Y pass count
    const bool calibration;
    const int imageXDpi, bits;
    const bool split;    // heads of a colour stacked with the head-group split
    const int k;         // windows over each line: the sub-passes that are not cycles or groups
    const bool splitDir; // the two directions print apart
    const bool keepYOff; // head Y offsets are not turned into line offsets

    // Passed on between the steps.
    int featherLines; // the module may change them (8) for the pass geometry (9)
    int usable = 0;   // nozzles of a pass (5, 6, 7)
    int u = 0;        // ... per layer stage (7, 8, 9)
    int lead = 0;     // the feather lead (9, 10)
};

using Step = int (ParamSetup::*)();
// The steps in their order; the first failing one ends the set-up with its code.
// clang-format off
constexpr Step kSteps[] = {
    &ParamSetup::FirstLayer,
    &ParamSetup::SkewAndKJOffsets,
    &ParamSetup::Roles,
    &ParamSetup::HeadWindows,
    &ParamSetup::MainRole,
    &ParamSetup::UsableNozzles,
    &ParamSetup::ImageLines,
    &ParamSetup::ModuleGeometry,
    &ParamSetup::PassGeometry,
    &ParamSetup::FeatherStarts,
    &ParamSetup::XFactor,
    &ParamSetup::ChannelChecks,
    &ParamSetup::XShifts,
    &ParamSetup::WhiteShift,
    &ParamSetup::HeadLineOffsets,
    &ParamSetup::BlankLines,
    &ParamSetup::ColumnSizes,
    &ParamSetup::SlotSize,
    &ParamSetup::PassCount,
    &ParamSetup::Buffers,
    &ParamSetup::SplitFlag,
    &ParamSetup::Publish,
};
// clang-format on

} // namespace

int InitProcParam(JobValues &job, ProcParams &out) {
    if (!job.pParam) return kParamNoMemory;
    ParamSetup setup(job, out);
    for (Step step : kSteps)
        if (const int result = (setup.*step)(); result < 0) return result;
    return 0;
}

void CopyInkRecords(const tag_PRINT_PARAM *param, ProcParams &out, int greyBits) {
    const tag_InkJetVolTbl *table = param ? param->inkVolTable : nullptr;
    out.nGreyBits = greyBits;
    out.nOverJetType = 0;
    out.nOverJetFactor = 1;
    for (int c = 0; c < ktx::kMaxColours; ++c)
        for (int h = 0; h < ktx::kMaxHeadsPerColour; ++h) {
            ktx::InkVolHead &ink = out.ink[c][h];
            if (table) {
                ink = table->head[c][h];
                ink.rangeCount = Clamp(ink.rangeCount, 0, ktx::kInkVolRanges);
            } else {
                ink = ktx::InkVolHead{};
                ink.headFactor = ink.startFeatherFactor = ink.endFeatherFactor = 1.0f;
            }
        }
    if (table) {
        out.nOverJetType = table->overJetType;
        out.nOverJetFactor = Clamp(table->overJetFactor, 1, 32);
    }
}

} // namespace tarnix
