#include "dataproc/LayerImgSrc.h"

#include "dataproc/PassBuffer.h"
#include "platform/LargeBuffer.h"
#include "platform/MessageBox.h"
#include "platform/Thread.h"
#include "records/PrintParam.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

using namespace tarnix;

namespace {

constexpr UINT64 kReservedMemory = UINT64(1) << 30; // left to the rest of the system
constexpr int kBottomUpMargin = 256;
constexpr int kBottomUpExtraLines = 512;
constexpr INT64 kMaxLineBytes = INT64(64) << 20; // far wider than any media
// The four frame tiles are each frame width x frame height bits: far more than any real frame
// needs, and what a damaged record's frame of metres would make grow to gigabytes.
constexpr INT64 kMaxFrameTileBytes = INT64(256) << 20;
constexpr UINT32 kOpt2NullOutsideRing = 1u << 26;
// Floats of the record are stored in single precision: a scale typed as 0.9 is 0.8999999762.
// Products that should land on a whole number are nudged by this much before truncation.
constexpr double kFloatSlack = 1e-4;

std::atomic<int> g_sourcesMade{0};

// A record's number as an int: NaN gives 0, and the value stays well inside the int range so
// that the geometry's sums cannot overflow.
int ToInt(double v) {
    if (!(v == v)) return 0;
    return int(std::clamp(std::trunc(v), -1e9, 1e9));
}

// Dots of the record's millimetres, held at 10 m either way (beyond any media), so that the dots
// times the bits per dot stay inside int.
int RecordDots(double dpi, double mm) {
    return ktx::MmToDots(std::clamp(mm, -10000.0, 10000.0), dpi);
}

// A record's millimetres that must be at least `least`: smaller values and NaN give `least`.
float AtLeast(float v, float least) {
    return v >= least ? std::min(v, 10000.0f) : least;
}

int RoundUp4(int bytes) {
    return (bytes + 3) & ~3;
}

// Sets the pixels [first, first + count) of a row of the given bits per pixel.
void SetPixels(BYTE *row, int rowBytes, int first, int count, int bits) {
    for (int px = std::max(first, 0); px < first + count; ++px) {
        int bit = px * bits;
        if (bit / 8 >= rowBytes) return;
        for (int b = 0; b < bits; ++b, ++bit)
            row[bit / 8] |= BYTE(0x80 >> (bit % 8));
    }
}

// Every pixel that is not 0 in any of the rows becomes a full pixel of the result.
void UnionPixels(BYTE *out, const BYTE *const *rows, int count, int rowBytes, int bits) {
    std::memset(out, 0, size_t(rowBytes));
    for (int r = 0; r < count; ++r)
        for (int i = 0; i < rowBytes; ++i)
            out[i] |= rows[r][i];
    if (bits <= 1) return;
    const int perByte = 8 / bits;
    const BYTE full = BYTE((1 << bits) - 1);
    for (int i = 0; i < rowBytes; ++i) {
        BYTE v = out[i], w = 0;
        for (int k = 0; k < perByte; ++k) {
            int shift = 8 - bits * (k + 1);
            if ((v >> shift) & full) w |= BYTE(full << shift);
        }
        out[i] = w;
    }
}

// Clears the bits past the last pixel of a row.
void ClearTail(BYTE *row, int rowBytes, int width, int bits) {
    int used = width * bits;
    if (used >= rowBytes * 8) return;
    int byte = used / 8;
    if (used % 8) row[byte++] &= BYTE(0xFF << (8 - used % 8));
    std::memset(row + byte, 0, size_t(rowBytes - byte));
}

} // namespace

CLayerImgSrc::CLayerImgSrc() {
    InitializeCriticalSection(&m_lock);
    char name[32];
    std::snprintf(name, sizeof name, "#Doraven#%d", g_sourcesMade.fetch_add(1));
    m_event = CreateEvent(nullptr, FALSE, FALSE, name);
    m_space = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    m_memory = AvailablePhysicalMemory;
}

CLayerImgSrc::~CLayerImgSrc() {
    Close();
    CloseHandle(m_event);
    CloseHandle(m_space);
    DeleteCriticalSection(&m_lock);
}

void CLayerImgSrc::SetLayerSetup(const tarnix::LayerSetup &setup) {
    m_setup = setup;
}

void CLayerImgSrc::ResetGeometry() {
    m_geo = LayerGeometry{};
    m_varnishMode = 0;
    m_whitePlane = m_varnishPlane = -1;
    m_ringPlanes = 0;
    m_first = m_available = m_next = 0;
    m_heldEnd = 0;
    m_dropped = false;
    m_status = 0;
    m_needed = 0;
}

tag_PRT_IMAGE_INFO *CLayerImgSrc::Open(tag_IMGPROCMODE *R, int layer, int passCount) {
    Close();
    ResetGeometry();
    if (!R || layer < 0 || layer > 3 || passCount < 1) return nullptr;
    LayerGeometry &g = m_geo;
    m_mirrorOrBottomUp = R->bMirror || R->bBottomUp;

    // The path field may fill its 260 bytes without a terminator.
    char path[sizeof R->layer[0].szPath + 1] = {};
    std::memcpy(path, R->layer[layer].szPath, sizeof R->layer[0].szPath);
    unsigned mode = R->layer[layer].dwOpenMode;
    // Every layer of a bottom-up job is read from its end, not only the first.
    if (m_setup.bBottomUp && (mode & IMGSRC_MODE_SOURCE_MASK) == IMGSRC_MODE_FILE)
        mode |= IMGSRC_MODE_BOTTOM_UP;
    const bool bottomUp = (mode & IMGSRC_MODE_BOTTOM_UP) != 0;
    if (!OpenImg(path, mode)) return nullptr;

    // The printed geometry, step by step; a step that refuses the layer closes it.
    const tag_PRT_IMAGE_INFO &info = *GetImageInfo();
    int width = 0, outWidth = 0;
    if (!TakeImage(info, R, width)) {
        Close();
        return nullptr;
    }
    MatchResolutions(info, R, passCount);
    if (!Crop(info, R, bottomUp, width)) {
        Close();
        return nullptr;
    }
    PlanYCopies(R);
    if (!PlanColumns(R) || !LayOutLine(R, outWidth) || !PlanLength(R)) {
        Close();
        return nullptr;
    }

    // Roles of the ring planes: the colour planes, then two white planes and a varnish plane.
    const int base = std::max(g.planes, m_setup.nHeadColours);
    m_whitePlane = base;
    m_varnishPlane = base + 2;
    m_ringPlanes = base + 4;
    const int level = m_setup.nVarnishLevel;
    m_varnishMode = level == 0 ? 0 : level == 3 ? 3 : 1;

    if (!OpenWhite(path, bottomUp) || !CheckMemory()) {
        Close();
        return nullptr;
    }

    m_margin = bottomUp ? kBottomUpMargin : 1;
    m_ringBottomUp = bottomUp;
    if (!AllocateRing()) {
        Close();
        return nullptr;
    }
    try {
        if (g.frameBytes > 0) BuildFrameTiles();
    } catch (const std::bad_alloc &) { // no exception leaves the processor
        Close();
        return nullptr;
    }
    m_open = true;
    m_finished = false; // until the reader has produced the last line

    // The description with the geometry's words.
    m_desc = info;
    m_desc.xDpi = g.xDpi;
    m_desc.yDpi = g.yDpi;
    m_desc.bytesPerLine = g.lineBytes;
    m_desc.lines = g.totalLines;
    m_desc.width = outWidth;
    m_desc.planes = g.planes;
    std::memcpy(m_desc.driverData, &g.outWidth, 4);
    return &m_desc;
}

// The stored image as the source describes it, refused when it or the record cannot be printed.
bool CLayerImgSrc::TakeImage(const tag_PRT_IMAGE_INFO &info, const tag_IMGPROCMODE *R, int &width) {
    LayerGeometry &g = m_geo;
    g.bits = info.bitsPerPixel;
    g.planes = info.planes;
    g.srcRowBytes = info.bytesPerLine;
    g.srcLines = info.lines;
    g.xDpi = info.xDpi;
    g.yDpi = info.yDpi;
    width = info.width;
    const bool goodBits = g.bits == 1 || g.bits == 2 || g.bits == 4 || g.bits == 8;
    const bool goodRecord = R->fXRes > 0 && R->fXRes < 100000 && R->fPassYRes > 0 &&
                            R->fPassYRes < 100000; // false for NaN as well
    if (!goodBits || !goodRecord || g.planes < 1 || g.srcRowBytes < 1 || g.srcLines < 1 ||
        width < 1 || g.yDpi < 1) {
        return false;
    }
    width = std::min(width, g.srcRowBytes * 8 / g.bits);

    return true;
}

void CLayerImgSrc::MatchResolutions(const tag_PRT_IMAGE_INFO &info, const tag_IMGPROCMODE *R,
                                    int passCount) {
    LayerGeometry &g = m_geo;
    // Resolution match in X: an image at a whole fraction of the job's X resolution is taken at
    // that fraction (the X interleave prints it); ratios outside 1..200 are taken as a match.
    double ratio = g.xDpi > 0 ? R->fXRes / g.xDpi + 0.1 : 0.0;
    if (ratio > 200 || ratio < 1) {
        g.xDpi = int(R->fXRes);
        ratio = 1;
    }
    if (INT64(info.width) * g.bits <= INT64(g.srcRowBytes) * 8 &&
        ratio - std::trunc(ratio) <= 0.2) {
        g.xDpi = int(R->fXRes / std::trunc(ratio));
        ratio = 1;
    }
    g.xRatio = float(ratio);

    // Y: the image's lines against the job's, the x1.5 mode or the record's Y scale.
    g.yScale = g.yDpi / (double(passCount) * R->fPassYRes);
    g.x15 = m_setup.bX15;
    if (g.x15) {
        g.yDpi = int(g.yDpi * 1.5);
        g.yScale *= 1.5;
    } else if (R->fYScale >= 0.8f && R->fYScale <= 1.2f && R->fYScale != 1.0f) {
        g.yScaleFactor = R->fYScale;
    }
    // The record's Y scale stretches the ring's lines (the reader repeats source lines), so the
    // reading step stays the resolution ratio: the scale is applied once.
    g.step = g.yScale;
    if (g.step > 0.8 && passCount < 16 && !g.x15 && !m_mirrorOrBottomUp &&
        g.step - std::floor(g.step) <= 0.2)
        g.step = std::floor(g.step);
    g.linesPerOutput = std::max(1, int(std::trunc(1 / g.step + 0.1)));
}

bool CLayerImgSrc::Crop(const tag_PRT_IMAGE_INFO &info, const tag_IMGPROCMODE *R, bool bottomUp,
                        int &width) {
    LayerGeometry &g = m_geo;
    // Crop: a rectangle in mm from the image's top-left corner.
    g.cropByteOffset = 0;
    g.cropBytes = g.srcRowBytes;
    g.cropStartLine = 0;
    g.cropLines = g.srcLines;
    if (R->dwProcFlags & IPM_PROC_CROP) {
        const int srcX = info.xDpi > 0 ? info.xDpi : g.xDpi;
        int left = RecordDots(srcX, R->fCropLeft) * g.bits / 8;
        int right = RecordDots(srcX, R->fCropRight) * g.bits / 8;
        int top = RecordDots(info.yDpi, R->fCropTop);
        int bottom = RecordDots(info.yDpi, R->fCropBottom);
        left = std::clamp(left, 0, g.srcRowBytes);
        right = std::clamp(right, 0, g.srcRowBytes);
        top = std::clamp(top, 0, g.srcLines);
        bottom = std::clamp(bottom, 0, g.srcLines);
        if (right <= left || bottom <= top) { // nothing of the image is left
            return false;
        }
        g.cropByteOffset = left;
        g.cropBytes = right - left;
        g.cropLines = bottom - top;
        g.cropStartLine = bottomUp ? g.srcLines - bottom : top;
        width = std::min(width - left * 8 / g.bits, g.cropBytes * 8 / g.bits);
    }
    g.rowBytes = g.cropBytes;
    g.width = width;
    if (g.x15)
        g.imageLines = ToInt(INT64(g.cropLines) * 3 / 2);
    else
        g.imageLines = ToInt(g.cropLines * g.yScaleFactor + kFloatSlack);
    g.imageLines = std::max(g.imageLines, 1);

    return true;
}

void CLayerImgSrc::PlanYCopies(const tag_IMGPROCMODE *R) {
    LayerGeometry &g = m_geo;
    // Step-and-repeat copies along Y.
    const bool copies = (R->dwProcFlags & IPM_PROC_COPIES) != 0;
    g.copyCount = 1;
    g.lastCopyLines = g.imageLines;
    g.copyPeriod = g.imageLines;
    g.yCopies = 1;
    if (copies && R->fYCopies > 0 && R->fYCopies <= 100000) {
        g.yCopies = R->fYCopies;
        g.gapLines = std::max(0, RecordDots(g.yDpi, R->fYGap));
        g.copyPeriod = g.imageLines + g.gapLines;
        g.copyCount = std::max(1, int(std::ceil(g.yCopies - kFloatSlack)));
        const double last = g.yCopies - (g.copyCount - 1); // the share of the last copy
        g.lastCopyLines = ToInt(g.imageLines * last + kFloatSlack);
        if (g.lastCopyLines < 1) g.lastCopyLines = 1;
    }
}

bool CLayerImgSrc::PlanColumns(tag_IMGPROCMODE *R) {
    LayerGeometry &g = m_geo;
    const bool copies = (R->dwProcFlags & IPM_PROC_COPIES) != 0;
    // The angled-head margin and the frame marks make the layer lay out the X copies and the
    // colour bars itself; otherwise the pass geometry repeats the columns and draws the bars.
    const bool angled = m_setup.fAngledMargin > 0.01f;
    const bool frame = R->bFrameMarks != 0;
    const bool ownColumns = angled || frame;
    if (ownColumns && copies && R->fXCopies > 0 && R->fXCopies <= 10000) {
        g.xCopies = std::max(1, ToInt(R->fXCopies));
        double part = R->fXCopies - std::trunc(R->fXCopies);
        g.xGapBytes = (std::max(0, RecordDots(g.xDpi, R->fXGap)) * g.bits + 7) / 8;
        g.xPeriodBytes = g.rowBytes + g.xGapBytes;
        g.xPartBytes = int(std::trunc(part * g.rowBytes + kFloatSlack));
        R->dwProcFlags &= ~IPM_PROC_COPIES;
    }
    if (ownColumns && (R->dwProcFlags & IPM_PROC_BARS)) {
        int side = int((R->dwProcFlags & IPM_PROC_BAR_SIDE) >> 4);
        if (side > 2) side = 2;
        if (R->bMirror && side < 2) side ^= 1;
        g.barSide = side;
        int offset = std::max(0, RecordDots(g.xDpi, R->fBarOffset));
        int bar = std::max(0, RecordDots(g.xDpi, R->fBarWidth));
        int gap = std::max(0, RecordDots(g.xDpi, R->fBarGap));
        m_barOffsetDots = offset;
        m_barWidthDots = bar;
        m_barGapDots = gap;
        g.barBytes = ((offset + g.planes * bar + (g.planes - 1) * gap) * g.bits + 7) / 8;
        R->dwProcFlags &= ~IPM_PROC_BARS;
    }
    if (frame) {
        R->fFrame[0] = AtLeast(R->fFrame[0], 38.0f);
        R->fFrame[1] = AtLeast(R->fFrame[1], 1.0f);
        R->fFrame[2] = AtLeast(R->fFrame[2], 0.0f);
        R->fFrame[3] = AtLeast(R->fFrame[3], 0.0f);
        int dots = RecordDots(g.xDpi, R->fFrame[0]);
        m_frameDots = dots;
        g.frameBytes = (dots * g.bits + 31) / 32 * 4;
        g.frameLines = std::max(1, RecordDots(g.yDpi, R->fFrame[0]));
        g.leadLines = g.trailLines = g.frameLines;
        m_tickMm = R->fFrame[1];
        if (4 * ((INT64(dots) + 7) / 8) * g.frameLines > kMaxFrameTileBytes) {
            return false;
        }
    }
    if (angled)
        g.marginBytes =
            std::min(ToInt((g.xDpi * double(m_setup.fAngledMargin) + 7) * g.bits / 8), 1 << 24);
    if (m_setup.fWhiteEdgeShrink > 0) {
        g.shrinkDots = RecordDots(g.xDpi, m_setup.fWhiteEdgeShrink);
        g.shrinkLines = RecordDots(g.yDpi, m_setup.fWhiteEdgeShrink);
    }

    return true;
}

bool CLayerImgSrc::LayOutLine(const tag_IMGPROCMODE *R, int &outWidth) {
    LayerGeometry &g = m_geo;
    // The line: margins, frame, bars, the copies.
    const INT64 content = g.xPeriodBytes > 0
                              ? INT64(g.xCopies) * g.xPeriodBytes - g.xGapBytes + g.xPartBytes +
                                    (g.xPartBytes > 0 ? g.xGapBytes : 0)
                              : INT64(g.rowBytes);
    if (content + 2 * (INT64(g.marginBytes) + g.frameBytes + g.barBytes) > kMaxLineBytes) {
        return false;
    }
    g.contentBytes = int(content);
    g.contentOffset = g.marginBytes + g.frameBytes + (g.barSide != 1 ? g.barBytes : 0);
    const int barTotal = g.barBytes * (g.barSide == 2 ? 2 : 1);
    const int extraBytes = 2 * (g.marginBytes + g.frameBytes) + barTotal;
    const int usedBytes = extraBytes + g.contentBytes;
    const int contentWidth = g.xPeriodBytes > 0 ? g.contentBytes * 8 / g.bits : g.width;
    outWidth = extraBytes * 8 / g.bits + contentWidth;
    g.outWidth = 0;
    if (R->fWidthScale > 0.8f && R->fWidthScale < 1.2f && R->fWidthScale != 1.0f) {
        g.outWidth = int(std::trunc(outWidth * double(R->fWidthScale) + kFloatSlack)) & ~1;
    }
    g.lineBytes = RoundUp4(std::max(usedBytes, m_setup.nMinLineLen));

    return true;
}

bool CLayerImgSrc::PlanLength(const tag_IMGPROCMODE *R) {
    LayerGeometry &g = m_geo;
    // Label after the image.
    if (R->bLabel && R->nLabelHeight > 0 && R->nLabelHeight <= 1000) {
        g.labelLines = RecordDots(g.yDpi, R->nLabelHeight);
        g.labelGapLines = std::max(0, RecordDots(g.yDpi, R->nLabelGap));
        try {
            BuildLabel(R);
        } catch (const std::bad_alloc &) {
            return false;
        }
    }
    const INT64 body = INT64(g.copyCount - 1) * g.copyPeriod + g.lastCopyLines;
    const INT64 total = g.leadLines + body +
                        (g.labelRows > 0 ? INT64(g.labelGapLines) + g.labelRows : 0) + g.trailLines;
    if (total > INT_MAX / 2) { // more lines than any media holds
        return false;
    }
    g.totalLines = int(total);

    return true;
}

bool CLayerImgSrc::OpenWhite(const char *path, bool bottomUp) {
    LayerGeometry &g = m_geo;
    if (m_setup.nWhiteMode == 4) {
        std::string white = std::string(path) + ".wbg";
        // The white rows must describe this image: one record per stored line.
        if (!m_white.Open(white.c_str(), g.srcRowBytes, bottomUp ? 4u : 0u) ||
            m_white.Lines() != g.srcLines) {
            return false;
        }
    }

    return true;
}

bool CLayerImgSrc::CheckMemory() {
    LayerGeometry &g = m_geo;
    // Memory: the ring must fit beside a reserve for the rest of the system.
    const UINT64 perInch = RingLineBytes() * UINT64(g.yDpi);
    // The ring memory kept from the job before is this job's to use as well.
    UINT64 avail = m_memory ? m_memory() : 0;
    avail += m_ringMemory.Size();
    const UINT64 fits = avail > kReservedMemory ? (avail - kReservedMemory) / perInch : 0;
    const double imageInches = double(g.totalLines) / g.yDpi;
    // The ring's length: the inches asked for, within the bound in bytes.
    const double ringInches = std::min(double(m_ringInches), double(m_ringBytes) / perInch);
    if (double(fits) < ringInches && double(fits) < imageInches + 1) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "Memory size is too small! Recommend to replace the larger memory. Also need "
                      "%dInch  Image Data Size Memory",
                      int(fits));
        MessageBox(nullptr, text, "Warning", MB_OK);
        return false;
    }

    return true;
}

bool CLayerImgSrc::AllocateRing() {
    LayerGeometry &g = m_geo;
    INT64 capacity = INT64(m_ringInches) * g.yDpi + (m_ringBottomUp ? kBottomUpExtraLines : 0);
    // A layer shorter than the ring never needs more lines than it has.
    capacity = std::min<INT64>(capacity, INT64(g.totalLines) + m_margin + 1);
    // The bound in bytes, whatever the inches.
    capacity = std::min<INT64>(
        capacity, INT64(std::min<UINT64>(m_ringBytes / RingLineBytes(), UINT64(INT_MAX / 2))));
    capacity = std::max<INT64>(capacity, m_margin + 2);
    m_capacity = int(capacity);
    m_planes.assign(size_t(m_ringPlanes), nullptr);
    // The planes lie one after the other in one block, the one of the job before when it is
    // large enough (or the one made ready before the first job: see PrepareRing).
    const int white = m_setup.nWhiteMode;
    std::vector<int> used;
    for (int p = 0; p < g.planes; ++p)
        used.push_back(p);
    if (white >= 2) used.push_back(m_whitePlane);
    if (white == 5 && m_setup.nWhitePerPass == 7) used.push_back(m_whitePlane + 1);
    if (m_varnishMode == 3) used.push_back(m_varnishPlane);
    const auto planeBytes = [&](int plane) {
        return size_t(m_capacity) * size_t(g.lineBytes) * size_t(PlaneRows(plane));
    };
    size_t total = 0;
    for (int plane : used)
        total += planeBytes(plane);
    if (!m_ringMemory.Reserve(total)) return false;
    size_t at = 0;
    for (int plane : used) {
        m_planes[size_t(plane)] = m_ringMemory.Data() + at;
        at += planeBytes(plane);
    }
    try {
        m_zero.assign(size_t(g.lineBytes) * CWhiteDataSrc::kRowsPerLine, 0);
        m_solid.assign(size_t(g.lineBytes), 0);
        m_useCount.assign(size_t(g.totalLines), 0);
        m_srcLine.assign(size_t(g.srcRowBytes) * g.planes, 0);
        m_mix.assign(m_srcLine.size(), 0);
        m_srcWhite.assign(size_t(g.srcRowBytes) * CWhiteDataSrc::kRowsPerLine, 0);
        m_white9.assign(m_srcWhite.size(), 0);
        m_rowScratch.assign(size_t(g.srcRowBytes) * (g.planes + 3), 0);
    } catch (const std::bad_alloc &) {
        return false;
    }
    SetPixels(m_solid.data(), g.lineBytes, g.contentOffset * 8 / g.bits,
              g.xPeriodBytes > 0 ? g.contentBytes * 8 / g.bits : g.width, g.bits);
    if (g.x15) {
        // Interpolation masks: alternate pixels, the other half on the next line pair, so that
        // three output lines carry the dots of two source lines once each.
        for (int k = 0; k < 2; ++k) {
            m_x15Mask[k].assign(size_t(g.srcRowBytes), 0);
            for (int px = k; px < g.srcRowBytes * 8 / g.bits; px += 2)
                SetPixels(m_x15Mask[k].data(), g.srcRowBytes, px, 1, g.bits);
        }
    }
    return true;
}

void CLayerImgSrc::FreshRing(std::vector<std::pair<BYTE *, size_t>> &out) const {
    if (!m_ringMemory.Fresh() || m_planes.empty()) return;
    size_t used = 0;
    for (size_t p = 0; p < m_planes.size(); ++p)
        if (m_planes[p])
            used += size_t(m_capacity) * size_t(std::max(m_geo.lineBytes, 0)) *
                    size_t(PlaneRows(int(p)));
    if (used) out.emplace_back(m_ringMemory.Data(), std::min(used, m_ringMemory.Size()));
}

bool CLayerImgSrc::PrepareRing(std::vector<std::pair<BYTE *, size_t>> &out) {
    if (m_open) return false;
    // Only beside the reserve a job's ring must leave the rest of the system.
    const UINT64 avail = (m_memory ? m_memory() : 0) + m_ringMemory.Size();
    if (avail < m_ringBytes + kReservedMemory) return false;
    if (!m_ringMemory.Reserve(size_t(m_ringBytes))) return false;
    out.emplace_back(m_ringMemory.Data(), size_t(m_ringBytes));
    return true;
}

void CLayerImgSrc::FreeRing() {
    m_planes.clear();
    m_zero.clear();
    m_solid.clear();
    m_useCount.clear();
    m_capacity = 0;
    m_first = m_available = 0;
    m_heldEnd = 0;
}

UINT64 CLayerImgSrc::RingLineBytes() const {
    const int white = m_setup.nWhiteMode;
    int rows = m_geo.planes + (white >= 2 ? 1 : 0) + (m_varnishMode == 3 ? 1 : 0);
    if (white == 4) rows += CWhiteDataSrc::kRowsPerLine - 1;
    if (white == 5 && m_setup.nWhitePerPass == 7) ++rows;
    return std::max<UINT64>(UINT64(rows) * UINT64(std::max(m_geo.lineBytes, 0)), 1);
}

int CLayerImgSrc::RingLinesFor(int count, int multiplier) const {
    if (multiplier > 0) count *= multiplier;
    const INT64 lines = INT64(std::trunc(count * m_geo.step)) + 1 + m_margin;
    return int(std::min<INT64>(lines, m_geo.totalLines));
}

void CLayerImgSrc::LimitRing(int lines, int ahead) {
    if (!m_open || m_thread) return;
    m_capacity = std::clamp(INT64(lines) + m_margin, INT64(m_margin) + 2, INT64(m_capacity));
    m_readAhead = std::max(ahead, 1);
}

BYTE *CLayerImgSrc::Slot(int plane, int ringLine) const {
    if (plane < 0 || plane >= int(m_planes.size()) || !m_planes[size_t(plane)]) return nullptr;
    size_t rowBytes = size_t(m_geo.lineBytes) * size_t(PlaneRows(plane));
    return m_planes[size_t(plane)] + size_t(ringLine % m_capacity) * rowBytes;
}

void CLayerImgSrc::StartReader(int startLine) {
    if (!m_open || m_thread) return;
    const LayerGeometry &g = m_geo;
    int first = 0;
    if (startLine > 100) {
        // A resumed job: the lines before the resumed pass's window are not read.
        int skip = int(std::trunc((startLine - 100) * g.step)) - g.leadLines;
        if (skip > 0) first = std::min(g.leadLines + skip, g.totalLines);
    }
    EnterCriticalSection(&m_lock);
    m_first = first;
    m_available = 0;
    m_heldEnd = first;
    m_askedEnd = first;
    m_needed = 0;
    LeaveCriticalSection(&m_lock);
    m_stop = false;
    m_status = 0;
    m_finished = false;
    ResetEvent(m_event);
    m_thread = CreateThread(nullptr, 0, ReaderMain, this, 0, nullptr);
    if (!m_thread) {
        m_status = -1;
        m_finished = true;
    }
}

DWORD WINAPI CLayerImgSrc::ReaderMain(LPVOID self) {
    static_cast<CLayerImgSrc *>(self)->ReaderLoop();
    return 0;
}

void CLayerImgSrc::ReaderLoop() {
    const int total = m_geo.totalLines;
    while (!m_stop.load()) {
        EnterCriticalSection(&m_lock);
        const int next = m_first + m_available;
        // Ahead of the passes by the read-ahead, as far as the ring holds.
        const bool full =
            m_available >= m_capacity - m_margin || INT64(next) >= INT64(m_askedEnd) + m_readAhead;
        LeaveCriticalSection(&m_lock);
        if (next >= total) break;
        if (full) {
            // The passes have not caught up: wait for room, at normal priority again.
            SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
            WaitForSingleObject(m_space, 200);
            continue;
        }
        if (!ProduceLine(next)) {
            m_status = -1;
            break;
        }
        EnterCriticalSection(&m_lock);
        ++m_available;
        m_heldEnd.store(m_first + m_available, std::memory_order_release);
        if (m_needed > 0 && --m_needed == 0) SetEvent(m_event);
        LeaveCriticalSection(&m_lock);
    }
    m_finished = true;
    SetEvent(m_event);
}

int CLayerImgSrc::WaitLines(int first, int count, const std::atomic<int> *abort,
                            int multiplier) {
    if (!m_open) return -1;
    if (multiplier > 0) {
        first *= multiplier;
        count *= multiplier;
    }
    const double step = m_geo.step;
    int f = first >= 0 ? int(std::trunc(first * step)) : int(std::trunc(first * step - 0.1));
    int c = int(std::trunc(count * step)) + 1 + m_margin;
    if (f < 0) {
        if (m_dropped) return -1;
        c += f;
        f = 0;
        if (c <= 0) return 1;
    }
    // Lines past the layer's end read as zero lines; the rest must fit into the ring at once.
    const int existing = std::min(INT64(f) + c, INT64(m_geo.totalLines)) - f;
    if (existing > m_capacity - m_margin) return -2;
    EnterCriticalSection(&m_lock);
    bool before = f < m_first;
    LeaveCriticalSection(&m_lock);
    if (before) return -2;
    for (;;) {
        int missing = 0;
        EnterCriticalSection(&m_lock);
        const int need = (f - m_first) + c;
        if (m_available < need && !m_finished.load()) {
            ResetEvent(m_event);
            missing = need - m_available;
            m_needed = missing;
        }
        const int drop = std::min(f - m_first, m_available);
        if (drop > 0) {
            m_first += drop;
            m_available -= drop;
            m_dropped = true;
        }
        // The reader keeps ahead of the lines asked for.
        const bool further = f + c > m_askedEnd;
        if (further) m_askedEnd = f + c;
        LeaveCriticalSection(&m_lock);
        if (drop > 0 || further) SetEvent(m_space);
        if (m_status.load() < 0) return m_status.load() - 1;
        if (missing == 0) return c;
        if (m_thread) SetThreadPriority(m_thread, THREAD_PRIORITY_HIGHEST);
        WaitForSingleObject(m_event, 500);
        if (abort && abort->load()) return 0;
    }
}

const BYTE *CLayerImgSrc::GetLine(int line, int plane, int kind, int direction, int step,
                                  int phase) {
    if (line < 0 || !m_open || plane < 0) return nullptr;
    const double read = m_geo.step;
    int n = int(std::trunc(line * read + 0.01));
    if (step >= 2 && phase >= 0) {
        n = int(std::trunc(double(line) * step * read + 0.01));
        n = n - n % step + phase;
    }
    // Only this thread moves the first line; the reader publishes new lines through m_heldEnd.
    const bool held = n >= m_first && n < m_heldEnd.load(std::memory_order_acquire);
    if (plane >= m_ringPlanes) return nullptr;
    if (!held) {
        bool nullOutside = m_param && (UINT32(m_param->options2) & kOpt2NullOutsideRing);
        return nullOutside ? nullptr : m_zero.data();
    }
    const bool white = (kind & LAYER_KIND_WHITE) != 0;
    const bool varnish = !white && (kind & LAYER_KIND_VARNISH) != 0;
    if (white || varnish) {
        if (n < 2 || n >= int(m_useCount.size())) return nullptr;
        ++m_useCount[size_t(n)];
    }
    if (white) {
        if (m_setup.nWhiteMode == 5 && m_setup.nWhitePerPass == 7) {
            const int spot = m_param ? m_param->spotGroupCount : -1;
            if (m_setup.nHeadColours != spot && direction != 0) plane = m_whitePlane + 1;
        } else {
            plane = m_whitePlane;
        }
        if (plane >= m_ringPlanes) return nullptr;
        switch (m_setup.nWhiteMode) {
        case 0:
            return nullptr;
        case 1:
            return m_solid.data();
        default:
            return Slot(plane, n); // mode 4: the first of the line's nine white rows
        }
    }
    if (varnish) {
        if (m_varnishMode == 0) return nullptr;
        if (m_varnishMode == 1) return m_solid.data();
        return Slot(m_varnishPlane, n);
    }
    return Slot(plane, n);
}

int CLayerImgSrc::HeldLines() const {
    EnterCriticalSection(const_cast<CRITICAL_SECTION *>(&m_lock));
    const int held = m_available;
    LeaveCriticalSection(const_cast<CRITICAL_SECTION *>(&m_lock));
    return held;
}

int CLayerImgSrc::UseCount(int ringLine) const {
    if (ringLine < 0 || ringLine >= int(m_useCount.size())) return 0;
    return m_useCount[size_t(ringLine)];
}

void CLayerImgSrc::Close() {
    m_stop = true;
    if (m_thread) {
        CancelRecv();
        SetEvent(m_space);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    CImgDataSrc::Close();
    m_white.Close();
    FreeRing();
    m_label.clear();
    for (auto &tile : m_tiles)
        tile.clear();
    m_open = false;
    m_finished = true;
}

// ---- The reader's output lines ----

void CLayerImgSrc::LayOut(BYTE *dst, const BYTE *row) const {
    const LayerGeometry &g = m_geo;
    BYTE *at = dst + g.contentOffset;
    if (g.xPeriodBytes == 0) {
        std::memcpy(at, row, size_t(g.rowBytes));
        return;
    }
    for (int c = 0; c < g.xCopies; ++c, at += g.xPeriodBytes)
        std::memcpy(at, row, size_t(g.rowBytes));
    if (g.xPartBytes > 0) std::memcpy(at, row, size_t(g.xPartBytes));
}

void CLayerImgSrc::DrawBars(int plane, BYTE *line) const {
    const LayerGeometry &g = m_geo;
    if (g.barBytes == 0 || plane >= g.planes) return;
    const int first = m_barOffsetDots + plane * (m_barWidthDots + m_barGapDots);
    auto draw = [&](int byteOffset) {
        SetPixels(line + byteOffset, g.barBytes, first, m_barWidthDots, g.bits);
    };
    const int left = g.marginBytes + g.frameBytes;
    if (g.barSide != 1) draw(left);
    if (g.barSide != 0) draw(g.contentOffset + g.contentBytes);
}

bool CLayerImgSrc::ReadCopyLine(int line, BYTE **rows, BYTE *white9) {
    const LayerGeometry &g = m_geo;
    const size_t stored = size_t(g.srcRowBytes) * g.planes;
    auto read = [&](int src, BYTE *into) {
        if (src < 0 || src >= g.cropLines) {
            std::memset(into, 0, stored);
            return true;
        }
        return GetLineData(into, g.cropStartLine + src, -1, 0) != 0;
    };
    int src = line;
    if (g.x15) {
        const int m = line / 3, r = line % 3;
        src = 2 * m + (r == 2 ? 1 : 0);
        if (!read(2 * m, m_srcLine.data())) return false;
        if (!read(2 * m + 1, m_mix.data())) return false;
        const BYTE *maskA = m_x15Mask[m % 2].data();
        const BYTE *maskB = m_x15Mask[(m + 1) % 2].data();
        for (int p = 0; p < g.planes; ++p) {
            const BYTE *a = m_srcLine.data() + size_t(p) * g.srcRowBytes + g.cropByteOffset;
            const BYTE *b = m_mix.data() + size_t(p) * g.srcRowBytes + g.cropByteOffset;
            const BYTE *mA = maskA + g.cropByteOffset;
            const BYTE *mB = maskB + g.cropByteOffset;
            for (int i = 0; i < g.rowBytes; ++i) {
                BYTE v;
                if (r == 0)
                    v = a[i] & mA[i];
                else if (r == 1)
                    v = BYTE((a[i] & mB[i]) | (b[i] & mA[i]));
                else
                    v = b[i] & mB[i];
                rows[p][i] = v;
            }
        }
    } else {
        if (g.yScaleFactor != 1.0)
            src = std::min(int(std::trunc(line / g.yScaleFactor + kFloatSlack)), g.cropLines - 1);
        if (!read(src, m_srcLine.data())) return false;
        for (int p = 0; p < std::min(g.planes, 32); ++p)
            rows[p] = m_srcLine.data() + size_t(p) * g.srcRowBytes + g.cropByteOffset;
    }
    if (white9) {
        const int wline = g.cropStartLine + std::min(src, g.cropLines - 1) + m_whiteLineOffset;
        if (!m_white.ReadLine(m_srcWhite.data(), wline)) {
            std::memset(white9, 0, size_t(g.rowBytes) * CWhiteDataSrc::kRowsPerLine);
        } else {
            for (int k = 0; k < CWhiteDataSrc::kRowsPerLine; ++k)
                std::memcpy(white9 + size_t(k) * g.rowBytes,
                            m_srcWhite.data() + size_t(k) * g.srcRowBytes + g.cropByteOffset,
                            size_t(g.rowBytes));
        }
    }
    return true;
}

bool CLayerImgSrc::ProduceLine(int j) {
    const LayerGeometry &g = m_geo;
    const size_t lineBytes = size_t(g.lineBytes);

    // Where the line lies: lead, a copy or its gap, the label, trailing lines.
    int k = j - g.leadLines;
    const int body = (g.copyCount - 1) * g.copyPeriod + g.lastCopyLines;
    int copyLine = -1, labelRow = -1, lineInCopy = 0, copyLines = 0;
    if (k >= 0 && k < body) {
        const int copy = k / g.copyPeriod;
        lineInCopy = k % g.copyPeriod;
        copyLines = copy == g.copyCount - 1 ? g.lastCopyLines : g.imageLines;
        if (lineInCopy < copyLines) copyLine = lineInCopy;
    } else if (k >= body && g.labelRows > 0) {
        int r = k - body - g.labelGapLines;
        if (r >= 0 && r < g.labelRows) labelRow = r;
    }

    // Every ring line is cleared first, except the part of an image plane that one laid-out copy
    // covers whole.
    const bool oneCopy = copyLine >= 0 && g.xPeriodBytes == 0;
    const size_t covered = size_t(g.contentOffset) + size_t(g.rowBytes);
    for (int p = 0; p < m_ringPlanes; ++p) {
        BYTE *slot = Slot(p, j);
        if (!slot) continue;
        const bool image = p < std::min(g.planes, 32) && PlaneRows(p) == 1;
        if (oneCopy && image && covered <= lineBytes) {
            std::memset(slot, 0, size_t(g.contentOffset));
            std::memset(slot + covered, 0, lineBytes - covered);
        } else {
            std::memset(slot, 0, lineBytes * size_t(PlaneRows(p)));
        }
    }

    if (copyLine >= 0) {
        const int white = m_setup.nWhiteMode;
        BYTE *rows[34] = {};
        const int planes = std::min(g.planes, 32);
        for (int p = 0; p < planes; ++p)
            rows[p] = m_rowScratch.data() + size_t(p) * g.srcRowBytes;
        BYTE *unionRow = m_rowScratch.data() + size_t(planes) * g.srcRowBytes;
        BYTE *white9 = white == 4 ? m_white9.data() : nullptr;
        if (!ReadCopyLine(copyLine, rows, white9)) return false;
        for (int p = 0; p < planes; ++p)
            if (BYTE *slot = Slot(p, j)) LayOut(slot, rows[p]);
        const bool needUnion = white == 2 || white == 3 || white == 5 || m_varnishMode == 3;
        if (needUnion) {
            UnionPixels(unionRow, rows, planes, g.rowBytes, g.bits);
            ClearTail(unionRow, g.rowBytes, g.width, g.bits);
            if (m_varnishMode == 3) LayOut(Slot(m_varnishPlane, j), unionRow);
            if (white == 3) {
                for (int i = 0; i < g.rowBytes; ++i)
                    unionRow[i] = BYTE(~unionRow[i]);
                ClearTail(unionRow, g.rowBytes, g.width, g.bits);
            }
            if (white != 4 && white >= 2) {
                LayOut(Slot(m_whitePlane, j), unionRow);
                if (white == 5 && m_setup.nWhitePerPass == 7)
                    LayOut(Slot(m_whitePlane + 1, j), unionRow);
            }
        }
        if (white == 4) {
            // White lines near the start or end of a copy stay blank when the edge shrinks.
            const bool edge = g.shrinkLines > 0 && (lineInCopy < g.shrinkLines ||
                                                    lineInCopy >= copyLines - g.shrinkLines);
            BYTE *slot = Slot(m_whitePlane, j);
            for (int r = 0; r < CWhiteDataSrc::kRowsPerLine && !edge; ++r) {
                BYTE *row = white9 + size_t(r) * g.rowBytes;
                ApplyShrink(row);
                LayOut(slot + size_t(r) * lineBytes, row);
            }
        }
        for (int p = 0; p < planes; ++p)
            if (BYTE *slot = Slot(p, j)) DrawBars(p, slot);
    } else if (labelRow >= 0) {
        if (BYTE *slot = Slot(MarkPlane(), j)) {
            const BYTE *src = m_label.data() + size_t(labelRow) * m_labelStride;
            for (int px = 0; px < m_labelStride * 8 && px < g.contentBytes * 8 / g.bits; ++px)
                if (src[px / 8] & (0x80 >> (px % 8)))
                    SetPixels(slot + g.contentOffset, g.contentBytes, px, 1, g.bits);
        }
    }
    if (g.frameBytes > 0)
        if (BYTE *slot = Slot(MarkPlane(), j)) DrawFrame(j, slot);
    return true;
}

void CLayerImgSrc::ApplyShrink(BYTE *row) const {
    const LayerGeometry &g = m_geo;
    const int k = g.shrinkDots;
    if (k <= 0) return;
    const int pixels = g.width;
    const int full = (1 << g.bits) - 1;
    auto pixel = [&](int px) {
        int bit = px * g.bits;
        return (row[bit / 8] >> (8 - g.bits - bit % 8)) & full;
    };
    auto clear = [&](int px) {
        int bit = px * g.bits;
        row[bit / 8] &= BYTE(~(full << (8 - g.bits - bit % 8)));
    };
    // Forward: after a run of more than max(k, 16) empty pixels the next k pixels are cleared;
    // backward likewise after more than 8 empty pixels.
    auto pass = [&](int from, int to, int dir, int run) {
        int empty = 0;
        for (int px = from; px != to; px += dir) {
            if (pixel(px) == 0) {
                ++empty;
                continue;
            }
            if (empty > run) {
                for (int n = 0; n < k && px != to; ++n, px += dir)
                    clear(px);
                px -= dir;
            }
            empty = 0;
        }
    };
    pass(0, pixels, 1, std::max(k, 16));
    pass(pixels - 1, -1, -1, 8);
}
