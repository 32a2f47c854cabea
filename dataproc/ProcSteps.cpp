#include "dataproc/ProcSteps.h"

#include "dataproc/MaskModule.h"
#include "dataproc/PhaController.h"
#include "records/PrintParam.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "records/heads/HeadTypes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarnix {

namespace {

// The read-ahead bound of a layer's ring: ZIRA_RING_MIB MiB when set, else the default.
UINT64 RingBytesSetting() {
    if (const char *text = std::getenv("ZIRA_RING_MIB")) {
        char *end = nullptr;
        const unsigned long long mib = std::strtoull(text, &end, 10);
        if (end != text && *end == 0 && mib > 0 && mib < (1ull << 30)) return UINT64(mib) << 20;
    }
    return ProcSteps::kDefaultRingBytes;
}

} // namespace

ProcSteps::ProcSteps() {
    SetMasks(nullptr);
    SetRingByteLimit(RingBytesSetting());
    for (auto &layer : m_layers)
        layer.SetRingLength(kDefaultRingInches);
}

void ProcSteps::SetRingByteLimit(UINT64 bytes) {
    for (auto &layer : m_layers)
        layer.SetRingByteLimit(bytes);
}

ProcSteps::~ProcSteps() = default;

void ProcSteps::SetMasks(std::unique_ptr<PassMasks> masks) {
    if (masks) {
        m_masks = std::move(masks);
        m_jobMasks = nullptr;
    } else {
        auto own = std::make_unique<JobMasks>();
        own->SetInk(&m_ink);
        m_jobMasks = own.get();
        m_masks = std::move(own);
    }
}

void ProcSteps::InitOemCustomMask(JobValues &job, int lineBytes) {
    if (m_jobMasks && job.pCustomMask)
        m_jobMasks->InitOemCustomMask(*job.pCustomMask, lineBytes, job.nBits, job.nXStep);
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

// The layers read ahead of the passes by twice what the heads span (their nozzles and the largest
// head Y offset) and two inches more.
void ProcSteps::SetPreBuffer(JobValues &job) {
    int inches = m_ringInches;
    const tag_PRINT_PARAM *P = job.pParam;
    if (inches <= 0 && P && P->yDpi > 0) {
        const int colours = std::clamp(P->colourCount, 0, ktx::kMaxColours);
        const int heads = std::clamp(P->headsPerColour, 0, ktx::kMaxHeadsPerColour);
        INT64 largest = 0;
        for (int c = 0; c < colours; ++c)
            for (int h = 0; h < heads; ++h)
                largest = std::max<INT64>(largest, P->headYOffset[c][h]);
        const INT64 extra = INT64(std::max(job.nNozzles, 0)) * std::max(heads, 1);
        const double length = double(largest / 48 + extra) * 2 / P->yDpi + 2;
        inches = int(std::clamp(std::ceil(length), 3.0, 1000.0));
    }
    if (inches <= 0) inches = kDefaultRingInches;
    for (auto &layer : m_layers) {
        layer.SetParam(job.pParam);
        layer.SetRingLength(inches);
    }
}

int ProcSteps::CardGroups(JobValues &job) {
    if (!job.pParam) return 1;
    BuildCardGrouping(*job.pParam, m_groups);
    return std::max(m_groups.groups, 1);
}

bool ProcSteps::LoadCompanionIni(JobValues &job, const char *path, UINT32 &jobFlags) {
    CPHAController &ini = CompanionIni();
    if (const tag_PRINT_PARAM *P = job.pParam)
        ini.SetMachineKey(P->colourCount, P->headsPerColour, P->rowsPerHead);
    // The line scale is the first layer's, known once it is open.
    if (!ini.LoadCompanionIni(plat::ResolvePath(path).c_str(), 1.0f)) return false;
    if (ini.ReplacementFlags() != 0) jobFlags = UINT32(ini.ReplacementFlags());
    return true;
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
    if (k == 0) {
        m_procFlags = R->dwProcFlags;
        m_spots.TakeMode(job.bHasPrtMode ? &R->prtMode : nullptr);
    }
    const UINT32 taken = R->dwProcFlags;
    if (k > 0) R->dwProcFlags = m_procFlags;
    tag_PRT_IMAGE_INFO *info = layer.Open(R, k, passCount);
    if (k > 0) R->dwProcFlags = taken;
    if (!info) return false;
    if (desc48) std::memcpy(desc48, info, 48);
    if (k == 0 && job.bCompanion) CompanionIni().SetLineScale(float(layer.YScale()));
    m_layerCount = std::max(m_layerCount, k + 1);
    if (k == 0) m_layerCount = 1;
    return true;
}

void ProcSteps::CloseLayer(int k) {
    m_layers[k & 3].Close();
}

void ProcSteps::SetLayerXStep(int k, int xStep) {
    m_layers[k & 3].SetXStep(xStep);
}

int ProcSteps::InitProcParam(JobValues &job) {
    // The layer counts its lines at the image's Y resolution; the passes count job lines.
    const double step = m_layers[0].IsOpen() ? m_layers[0].YScale() : 1.0;
    if (step > 0 && step != 1.0) {
        const double lines = std::ceil(job.anLayer0[IPM_IMG_LINES] / step - 1e-6);
        job.anLayer0[IPM_IMG_LINES] = int(std::clamp(lines, 0.0, double(INT_MAX / 4)));
    }
    // The spot layers count when the job prints them, over the nozzles of their colours.
    m_params.spotStepLimit = [this, &job](const ProcParams &o) {
        const bool printed[2] = {WhitePrinted(job), VarnishPrinted(job)};
        for (int i = 0; i < SpotLayers::kLayers; ++i) {
            int rows = 0;
            if (i < 2 && !job.bCalibration) {
                rows = INT_MAX;
                for (int c = 0; c < ktx::kMaxColours; ++c)
                    if ((o.anRole[c] & (2 << i)) && o.anUsableSum[c] > 0)
                        rows = std::min(rows, o.anUsableSum[c]);
                if (rows == INT_MAX) rows = 0;
            }
            m_spots.SetLayer(i, i < 2 && printed[i], rows);
        }
        return m_spots.InitSpotParam(std::max(job.nYPassCount, 1), job.nFeatherOverlap);
    };
    const int result = tarnix::InitProcParam(job, m_params);
    m_params.spotStepLimit = nullptr;
    m_spotMasksOk = result < 0 || InitSpotProc(job);
    return result;
}

int ProcSteps::LineBytes(const JobValues &job) const {
    return std::max(job.nRowBytes, m_layers[0].IsOpen() ? m_layers[0].Geometry().lineBytes : 0);
}

// Each active spot layer's window and masks; its heads take the mask planes in turn.
bool ProcSteps::InitSpotProc(JobValues &job) {
    const ProcParams &o = m_params;
    const int window = o.nFeedWindow * std::max(job.nStageCount, 1);
    bool ok = true;
    for (int i = 0; i < 2; ++i) {
        if (!m_spots.Layer(i).active) continue;
        m_spots.SetWindow(i, o.nYStep, o.nTrim, window);
        for (int c = 0; c < ktx::kMaxColours; ++c)
            for (int h = 0; h < ktx::kMaxHeadsPerColour; ++h)
                m_spots.SetHeadPlane(i, c, h, i == 0 ? o.head[c][h].whiteNumber
                                                     : o.head[c][h].varnishNumber);
        if (!m_spots.InitSpotMask(i, SpotMaskShape{LineBytes(job), std::max(job.nBits, 1),
                                                   std::max(job.nXStep, 1)}) &&
            m_spots.Layer(i).passCount > 1)
            ok = false;
    }
    return ok;
}

void ProcSteps::StartLayerReader(int k, int line) {
    CLayerImgSrc &layer = m_layers[k & 3];
    if (layer.IsOpen()) layer.StartReader(line);
}

int ProcSteps::SetUpMasks(JobValues &job) {
    // A white or varnish layer without its pass split would lay down its ink once per pass.
    if (!m_spotMasksOk) {
        MessageBox(nullptr, "Failed to Init mask", "ERROR", MB_OK);
        return kMaskFailed;
    }
    const ProcParams &o = m_params;
    const tag_PRINT_PARAM &P = *job.pParam;
    PassGeometry g;
    g.Py = std::max(job.nYPassCount, 1);
    g.T = job.nPassCount;
    g.N = std::max(o.nPassHeight, 1);
    g.Ov = o.nFeatherTotal;
    g.Z = o.nBlankLines;
    g.H = o.nImageLines;
    g.cycle = job.bCycleMode != 0;
    g.stepped = job.bSteppedMode != 0;
    g.stepTablePeriod = job.nStepTablePeriod;
    g.microStep = job.nMicroStep;
    g.microCount = job.nMicroCount;
    g.Xs = std::max(job.nXStep, 1);
    g.bottomUp = job.layer.bBottomUp;
    g.headsPerColour = std::max(P.headsPerColour, 1);
    g.reversedLayout = P.headOption != 0;
    g.noFeed = (job.dwJobFlags & IPM_JOB_DES_FLAG) != 0;
    g.mask = (job.pMask && job.pMask->Loaded() && !job.bCalibration) ? job.pMask : nullptr;
    if (job.bSkipTable) g.skipTable = PlanSkipTable(g.Py, g.secondTable);
    if (job.bCompanion) {
        g.companion = &CompanionIni();
        g.repeatUnit = g.companion->RepeatUnitLines();
    }
    // A window reads from its first line over the heads' nozzles and their Y offsets.
    int largestOffset = 0;
    for (const auto &colour : o.head)
        for (const HeadWindow &w : colour)
            largestOffset = std::max(largestOffset, w.lineOffset);
    g.K = g.Py;
    g.extraLines = std::max(job.nNozzles, 1) * std::max(job.nNozzleStep, 1) * g.Py + largestOffset;
    g.y = -g.Z;
    g.dbl.on = job.bDoublePrt != 0;
    g.dbl.dpi = job.anLayer0[IPM_IMG_YRES];
    g.dbl.xDpi = job.anLayer0[IPM_IMG_XRES];
    g.dbl.lineBytes = job.nRowBytes;
    g.dbl.maxPerPass = job.nDoubleShift;
    if (m_jobMasks && job.pCustomMask) {
        const OemMask &oem = m_jobMasks->Oem();
        g.oemSteps = oem.Steps();
        g.oemBase = oem.BaseStep();
    }
    {
        std::lock_guard<std::mutex> guard(m_change);
        m_geo = g;
        PublishShift();
    }
    if (const int ring = SizeRings(job); ring < 0) return ring;
    if (!PlanChannels(job)) return JobResultOfParam(kParamNoMemory);
    return BuildMasks(job);
}

int ProcSteps::SizeRings(const JobValues &job) {
    // Every pass waits for the lines of its window at once: the heads' span and the lead rows. The
    // rings hold that and the lines of a few passes more, which the readers read ahead of the
    // lines the passes asked for.
    constexpr int kPassesAhead = 2;
    const int multiplier = job.bCardGroupsInTurn ? job.nCardGroups : 0;
    const int count = LinesToWait(m_geo);
    const int passes = int(std::min<INT64>(INT64(kPassesAhead) * m_geo.N, INT_MAX / 4));
    for (int k = 0; k < m_layerCount; ++k) {
        CLayerImgSrc &layer = m_layers[k];
        if (!layer.IsOpen()) continue;
        const int needed = layer.RingLinesFor(count, multiplier);
        const int ahead = layer.RingLinesFor(passes, multiplier);
        layer.LimitRing(int(std::min<INT64>(INT64(needed) + ahead, INT_MAX / 4)), ahead);
        if (needed <= layer.RingLines()) continue;
        const UINT64 perLine = layer.RingLineBytes();
        char text[200];
        std::snprintf(text, sizeof text,
                      "Read-ahead ring too small: the heads need %d lines (%.1f MiB), the ring "
                      "holds %d lines (%.1f MiB)",
                      needed, double(needed) * double(perLine) / (1 << 20), layer.RingLines(),
                      double(layer.RingLines()) * double(perLine) / (1 << 20));
        MessageBox(nullptr, text, "Warning", MB_OK);
        return kJobRingTooSmall;
    }
    return 0;
}

// The KJ tail, the colour bars and the over-jet mask; then, without a custom mask, the feather of
// a job whose lines see one window, or the pass mask of one whose lines several windows cover, or
// whose cycles share their feather zones (one plane then, and the mask's feather rows). A job that
// needs a pass mask does not print without one: every pixel would print in every pass, or the
// feather zones twice.
int ProcSteps::BuildMasks(JobValues &job) {
    const ProcParams &o = m_params;
    const int headType = job.pParam->headType;
    const bool kj = heads::Of(headType).kj;
    m_kjTail.Release();
    m_kjBars.Release();
    m_bars.Release();
    const bool bars = job.nBarMode > 0 && job.nBarWidth > 0;
    if (kj && !m_channels.empty()) {
        // The KJ blocks have the columns of the channels' slot output.
        const int kjColumns =
            m_convert.width / std::max(m_convert.xStep, 1) + m_convert.kjMaxOffset + 33;
        const size_t slot = m_slots[m_channels[0].channel].outBytes;
        const int stride = int(slot / size_t(std::max(kjColumns, 1)));
        if (job.nXPartColumns > 0)
            m_kjTail.InitMutliTailDataMask(m_convert, headType, job.nXPartColumns, stride);
        if (bars) m_kjBars.InitKJCLrBarData(m_convert, headType, kBarDensity, job.nBarWidth, stride);
    } else if (bars) {
        m_bars.InitCLrBarData(kBarDensity, job.nBarWidth, o.nColumnBytes, job.nBits);
    }
    if (!m_jobMasks) return 0;
    JobMasks &masks = *m_jobMasks;
    masks.InitOverJetMask(job, o);
    if (job.pCustomMask) return 0;
    const bool module = (o.nModuleFlags & kModuleMasksLines) && job.pMask && job.pMask->Loaded() &&
                        !job.bCalibration;
    masks.SetModule(module ? job.pMask : nullptr);
    if (job.nSubPassMul < 2 && job.nCycleCount < 2) {
        if (o.nFeatherLead > 0) masks.InitFeartherData(job, o, m_lineLen);
        return 0;
    }
    if (JobMasks::MaskPasses(job) < 2 && !JobMasks::MaskFeatherRows(job, o)) return 0;
    // A module that masks the lines itself does not need the processor's own mask.
    return masks.InitInkVolumnVP(job, o, m_lineLen) || module ? 0 : kMaskFailed;
}

int ProcSteps::GetPassImgStartLine(JobValues &, unsigned pass) {
    return PassImgStartLine(m_geo, pass);
}

void ProcSteps::RewindForReplay(JobValues &) {
    m_geo.prevY = 0;
    m_geo.firstPass = true;
    m_geo.minLine = 0;
    m_geo.y = -m_geo.Z;
}

int ProcSteps::PlanPass(JobValues &, unsigned n, tag_PASSIMG_DES &des) {
    // The engine's changes (UpdateParam, ChangeImgPrtPos) wait for the geometry and the
    // distribution of a pass, not for its lines.
    std::lock_guard<std::mutex> guard(m_change);
    des.nColumns = m_passColumns;
    des.bTrimColumns = 0;
    const bool prints = PreparePassGeometry(m_geo, n, des, m_convert.maxColumns);
    PublishShift();
    if (prints) return 1;
    des.bSkipSend = 1;
    return 0;
}

int ProcSteps::FillPass(JobValues &job, unsigned n, tag_PASSIMG_DES &des) {
    // The layers must hold the pass's lines; with the card groups printing in turn each pass
    // reads a line of every group.
    std::unique_lock<std::mutex> guard(m_change);
    PassGeometry &g = m_geo;
    const int multiplier = job.bCardGroupsInTurn ? job.nCardGroups : 0;
    const int first = FirstLineToWait(g);
    const int count = LinesToWait(g);
    guard.unlock();
    int result = 1;
    for (int k = 0; k < m_layerCount && result > 0; ++k) {
        if (!m_layers[k].IsOpen()) continue;
        result = m_layers[k].WaitLines(first, count, job.pAbort, multiplier);
    }
    if (result <= 0) return result;
    guard.lock();
    g.minLine = first;
    Distribute(job, n, des);
    return result;
}

void ProcSteps::PublishShift() {
    m_shifting.store(m_geo.dbl.current != m_geo.dbl.requested, std::memory_order_relaxed);
}

int ProcSteps::UpdateParam(JobValues &job, int offsetSet) {
    if (!job.pParam) return 1;
    const tag_PRINT_PARAM &P = *job.pParam;
    ProcParams &o = m_params;
    const double unit = o.fPrintRate > 0 ? o.fPrintRate : 1.0;
    const bool multiBit = job.nBits > 1;
    // -1 (sent while a task runs) and any set outside the table take the record's speed level.
    int set = offsetSet;
    if (set < 0 || set >= ktx::kSpeedLevels)
        set = std::clamp(P.xSpeedLevel, 0, ktx::kSpeedLevels - 1);
    const int value = multiBit ? P.bidirCorrectionMultiBit[set] : P.bidirCorrection1Bit[set];
    int b = int(std::trunc(value / unit));
    if (b > 32 || b < -32) b = 0;

    const int colours = std::clamp(P.colourCount, 0, ktx::kMaxColours);
    const int heads = std::clamp(P.headsPerColour, 0, ktx::kMaxHeadsPerColour);
    const int rows = std::clamp(P.rowsPerHead, 0, ktx::kMaxRowsPerHead);
    const int largest = o.nExtraColumns - o.nKJMaxOffset;
    // Everything is worked out first and taken over only when all of it fits the job.
    auto rowShift = std::make_unique<int[]>(sizeof o.anRowShift / sizeof(int));
    auto channelShift = std::make_unique<int[]>(2 * ktx::kMaxChannels);
    std::memcpy(rowShift.get(), o.anRowShift, sizeof o.anRowShift);
    std::memcpy(channelShift.get(), o.anChannelShift, sizeof o.anChannelShift);
    auto RowAt = [&](int c, int h, int r, int d) -> int & {
        return rowShift[size_t(((c * ktx::kMaxHeadsPerColour + h) * ktx::kMaxRowsPerHead + r) * 2 +
                               d)];
    };
    for (int c = 0; c < colours; ++c)
        for (int h = 0; h < heads; ++h)
            for (int r = 0; r < rows; ++r) {
                const UINT32 ch = UINT32(P.channelMap[c][h][r]);
                if (ch >= UINT32(std::min(o.nChannels, ktx::kMaxChannels))) continue;
                int shift[2];
                for (int d = 0; d < 2; ++d) {
                    // A negative offset counts as 0, as at the job start.
                    const double v = std::trunc(P.rowXOffset[c][h][r][d] / unit + 0.5);
                    shift[d] = v < 0 ? 0 : v > largest ? INT_MAX : int(v);
                    if (shift[d] == INT_MAX) return 0;
                    RowAt(c, h, r, d) = shift[d];
                }
                if (P.colourFlags[c] == 2) ApplyWhiteShift(shift, b);
                channelShift[2 * ch] = shift[0];
                channelShift[2 * ch + 1] = shift[1];
            }
    // Head Y offsets within the largest of the job.
    int lineOffset[ktx::kMaxColours][ktx::kMaxHeadsPerColour] = {};
    INT64 lowest = INT64(INT_MAX);
    for (int c = 0; c < colours; ++c)
        for (int h = 0; h < heads; ++h)
            if (o.head[c][h].inRange) lowest = std::min<INT64>(lowest, P.headYOffset[c][h]);
    if (lowest == INT64(INT_MAX)) lowest = 0;
    const int Py = std::max(job.nYPassCount, 1);
    for (int c = 0; c < colours; ++c)
        for (int h = 0; h < heads; ++h) {
            const INT64 y = INT64(P.headYOffset[c][h]) - lowest;
            if (!o.head[c][h].inRange) continue;
            if (y > o.nMaxYOffset) return 0;
            lineOffset[c][h] = int(std::max<INT64>(y, 0) * Py / 48);
        }

    std::lock_guard<std::mutex> guard(m_change);
    std::memcpy(o.anRowShift, rowShift.get(), sizeof o.anRowShift);
    std::memcpy(o.anChannelShift, channelShift.get(), sizeof o.anChannelShift);
    for (int c = 0; c < colours; ++c)
        for (int h = 0; h < heads; ++h) {
            HeadWindow &w = o.head[c][h];
            if (!w.inRange || w.lineOffset == 0) continue; // heads that do not take part stay
            w.lineOffset = lineOffset[c][h];
            w.lineBase = w.first * Py + w.lineOffset;
        }
    if (m_geo.dbl.on)
        m_geo.dbl.maxPerPass = int(std::trunc(job.anLayer0[IPM_IMG_YRES] *
                                                  double(P.doubleImageMaxShift) / 25.4 +
                                              0.45));
    return 1;
}

void ProcSteps::ChangeImgPrtPos(JobValues &job, float left, float right, float centre,
                                int immediate) {
    std::lock_guard<std::mutex> guard(m_change);
    const bool reversed = job.pParam && job.pParam->headOption != 0;
    ChangeImagePosition(m_geo.dbl, left, right, centre, immediate != 0, reversed);
    PublishShift();
}

// A calibration raster may carry a plane more than the machine has colours (a chart's reference
// pattern). No setting of a job says which heads and rows print that plane, so every colour
// prints its own plane, and the extra plane prints only where the colour-to-plane table puts it.
int ProcSteps::GetClrDataIndex(JobValues &job, int colour, int, int) const {
    const tag_PRINT_PARAM *P = job.pParam;
    if (P && P->customColourArrangement != 0 && colour >= 0 && colour < ktx::kMaxColours)
        return P->colourPlane[colour];
    return colour;
}

int ProcSteps::GetRawImgLineIndex(int line) {
    const double scale = m_layers[0].IsOpen() ? m_layers[0].YScale() : 1.0;
    return int(std::trunc(line * scale + 0.01));
}

const BYTE *ProcSteps::GetLineData(JobValues &job, int line, int plane, int roleBits, int,
                                   int layer) {
    const bool on = ((roleBits & 1) && job.bColourOn) || ((roleBits & 2) && job.bWhiteOn) ||
                    ((roleBits & 4) && job.bVarnishOn);
    if (!on || layer < 0 || layer >= m_layerCount) return nullptr;
    CLayerImgSrc &src = m_layers[layer];
    const int kind = (roleBits & 2) ? LAYER_KIND_WHITE
                     : (roleBits & 4) ? LAYER_KIND_VARNISH
                                      : LAYER_KIND_COLOUR;
    const DoubleImage &d = m_geo.dbl;
    if (!d.on || d.skewMax <= 5 || job.layer.bBottomUp)
        return src.GetLine(line, plane, kind, 0, 1, -1);

    // A skewed image: every word of the line comes from the line its position along the
    // carriage moves it to, at most the lead rows away.
    const int bytes = std::max(job.nRowBytes, 0);
    m_skewLine.assign(size_t(bytes) + 4, 0);
    const int half = bytes / 2;
    int fetched = INT_MIN;
    const BYTE *source = nullptr;
    int i = 0;
    for (; i + 4 <= bytes; i += 4) {
        const int h = i < half ? 0 : 1;
        const int distance = d.side[h] ? (h == 0 ? i : bytes - i) : std::abs(i - half);
        const int offset = std::min(m_geo.K, int(std::trunc(d.skew[h] * distance / 8 + d.base[h])));
        if (offset >= 1 || fetched == INT_MIN) {
            const int want = line + std::max(offset, 0);
            if (want != fetched) {
                source = src.GetLine(want, plane, kind, 0, 1, -1);
                fetched = want;
            }
        }
        if (source) std::memcpy(&m_skewLine[size_t(i)], source + i, 4);
    }
    if (source && i < bytes) std::memcpy(&m_skewLine[size_t(i)], source + i, size_t(bytes - i));
    return m_skewLine.data();
}

// The ink records are copied out of the application's table when the job starts, so that nothing
// reads through the record's table pointer while the job runs.
void ProcSteps::InitInkVolume(JobValues &job) {
    const tag_PRINT_PARAM *P = job.pParam;
    CopyInkRecords(P, m_params, std::max(job.nBits, 1));
    m_ink.InitInkVolCtl(m_params.ink, P ? P->colourCount : 0, P ? P->headsPerColour : 0,
                        m_params.nGreyBits, m_lineLen);
}

} // namespace tarnix
