/*
 * Builds and applies the white and varnish layer masks. TakeMode stores the print mode's spot
 * fields and SetLayer marks the printed layers; InitSpotParam then derives each layer's feather
 * passes G, lead passes Q, edge rows D and step S from its split mode, and SetWindow its window
 * rows W once the Y step is known. InitSpotMask turns the layer's density into one or two dot
 * planes and, for edge rows, a half-sine ramp, each row widened to the pixel bit depth and X step.
 * MaskSpotData reads these and must follow InitSpotMask; Release drops them.
 */
#include "dataproc/SpotMasks.h"

#include "dataproc/CheckerReseat.h"
#include "dataproc/ToneGen.h"
#include "editors/common/QzTempBinding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace tarnix {

namespace {

// Zero bytes appended after a layer's mask planes by CreateSpotMaskBuf; planeStride does not count
// them.
constexpr size_t kMaskSpare = 4096;

// Each Tone owns one grey-module buffer and frees it with QzTempFree when it leaves scope,
// including on the early returns of InitSpotMask.
struct FreeTone {
    void operator()(BYTE *p) const { editcommon::QzTempFree(p); }
};
using Tone = std::unique_ptr<BYTE, FreeTone>;

// Truncates toward zero, then clamps: 300.7 gives 255, -3.2 gives 0.
BYTE GreyOf(double v) {
    return BYTE(std::clamp(int(v), 0, 255));
}

// A pattern of `rows` rows, grey greyOf(row, column), as dots.
template <typename GreyOf> Tone Convert(int width, int rows, GreyOf greyOf) {
    // One grey byte per pixel, rows of `width` bytes.
    std::vector<BYTE> grey(size_t(width) * size_t(rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < width; ++c)
            grey[size_t(r) * size_t(width) + size_t(c)] = greyOf(r, c);
    // Rows of width / 8 dot bytes; the callers pass a width that is a multiple of 32.
    return Tone(QzTempConvert(grey.data(), width / 8, width, rows));
}

// A pattern row widened to `unit` bits a dot, repeated until `bytes` bytes are filled.
void WidenRow(const BYTE *src, int srcBytes, int unit, BYTE *dst, int bytes,
              std::vector<BYTE> &scratch) {
    // Every source bit becomes `unit` bits: 8 pattern bytes at unit 4 give 32 bytes.
    const int wide = srcBytes * unit; // whole bytes: srcBytes is a multiple of 4
    scratch.resize(size_t(wide));
    WidenBits(src, scratch.data(), wide, unit);
    // The last copy is cut short: wide 8 and bytes 20 copy 8, 8 and 4 bytes.
    for (int done = 0; done < bytes; done += wide)
        std::memcpy(dst + done, scratch.data(), size_t(std::min(wide, bytes - done)));
}

} // namespace

// Without a mode: split mode 1, zero edge and feather factors and density 100, so InitSpotMask
// gives no layer a mask.
void SpotLayers::TakeMode(const tag_PRTMODE_PARAM *mode) {
    m_hasMode = mode != nullptr;
    for (int i = 0; i < kLayers; ++i) {
        m_splitMode[i] = mode ? mode->spotSplitMode[i] : 1;
        m_edge[i] = mode ? mode->spotEdgeFactor[i] : 0.0f;
        m_featherFactor[i] = mode ? mode->spotFeatherFactor[i] : 0.0f;
        m_density[i] = mode ? mode->spotDensity[i] : 100.0f;
    }
}

void SpotLayers::SetLayer(int i, bool enabled, int rows) {
    if (i < 0 || i >= kLayers) return;
    m_layer[i].enabled = enabled ? 1 : 0;
    // Negative rows become 0, which keeps the layer inactive in InitSpotParam.
    m_layer[i].R = std::max(rows, 0);
}

int SpotLayers::InitSpotParam(int a, int overlap) {
    m_minStep = kNoStep;
    for (int i = 0; i < kLayers; ++i) {
        SpotLayer &L = m_layer[i];
        L.feather = L.active = 0;
        L.passCount = a;
        L.overlap = overlap;
        L.S = 0;
        // Layers that are not printed keep active and feather at 0, and their G, Q and D
        // untouched.
        if (!L.enabled || L.R <= 0) continue;
        L.G = L.Q = L.D = 0;
        L.active = 1;
        // Active layers that do not feather never lower the minimum step.
        if (!m_hasMode || m_splitMode[i] == 1) continue;
        L.feather = 1;
        const double g = double(a) * m_featherFactor[i];
        // G lies in 1..R; a non-finite product gives 1. E.g. a = 4, factor 0.5, R = 100: G = 2.
        L.G = std::max(1, std::isfinite(g) ? int(std::clamp(g, 0.0, double(L.R))) : 1);
        const int R = L.R, G = L.G;
        // With R = 100, a = 4, G = 2: mode 0 gives S = 50, mode 2 S = 100 / 3 = 33, mode 3 (Q = 2)
        // S = 25, mode 4 (Q = 4) S = 16, others with edge 0.1 D = 10 and S = 90 / 2 = 45.
        switch (m_splitMode[i]) {
        case 0:
            L.S = (R - L.D) / G;
            break;
        case 2:
            L.Q = 1;
            L.S = R / (G + 1);
            break;
        case 3:
            L.Q = a / 2;
            // Fewer than 2 passes make Q zero, and S falls back to the mode-0 formula.
            L.S = L.Q > 0 ? R / (G + L.Q) : (R - L.D) / G;
            break;
        case 4:
            L.Q = a;
            L.S = a > 0 ? R / (G + a) : (R - L.D) / G;
            break;
        default: {
            const double d = double(R) * m_edge[i];
            L.D = std::isfinite(d) ? int(std::clamp(d, 0.0, double(R))) : 0;
            L.S = (R - L.D) / G;
        }
        }
        m_minStep = std::min(m_minStep, L.S);
    }
    return m_minStep;
}

void SpotLayers::SetWindow(int i, int yStep, int trim, int fixedRows) {
    if (i < 0 || i >= kLayers || !m_layer[i].active) return;
    SpotLayer &L = m_layer[i];
    if (L.feather) {
        // The lead is capped at R. E.g. G = 2, yStep = 25, trim = 5, Q = 2, D = 0: lead 50, W = 50
        // - 5 + 50 = 95.
        const int lead = std::min(L.Q * yStep + L.D, L.R);
        L.W = L.G * yStep - trim + lead;
    } else {
        L.W = fixedRows;
    }
}

void SpotLayers::SetHeadPlane(int layer, int colour, int head, int number) {
    if (layer < 0 || layer >= kLayers || colour < 0 || colour >= ktx::kMaxColours || head < 0 ||
        head >= ktx::kMaxHeadsPerColour)
        return;
    // Parity of the head's number, so heads numbered in turn alternate between planes 0 and 1.
    m_plane[layer][colour][head] = BYTE(std::abs(number) % 2);
}

BYTE *SpotLayers::CreateSpotMaskBuf(unsigned layer, int bytes) {
    // The unsigned index also rejects negative layers. Reassigning the buffer invalidates pointers
    // from an earlier call.
    if (layer >= unsigned(kLayers) || bytes < 0) return nullptr;
    std::vector<BYTE> &buf = m_layer[layer].mask;
    buf.assign(size_t(bytes) + kMaskSpare, 0);
    return buf.data();
}

BYTE *SpotLayers::CreateSpotFeatherBuf(unsigned layer, int bytes) {
    if (layer >= unsigned(kLayers) || bytes < 0) return nullptr;
    std::vector<BYTE> &buf = m_layer[layer].featherRamp;
    buf.assign(size_t(bytes), 0);
    return buf.data();
}

void SpotLayers::Release() {
    for (SpotLayer &L : m_layer) {
        // planes at 0 makes MaskSpotData leave lines unchanged.
        L.planes = 0;
        L.maskRows = 0;
        L.mask = {};
        L.featherRamp = {};
    }
}

int SpotLayers::InitSpotMask(int i, const SpotMaskShape &shape) {
    if (i < 0 || i >= kLayers) return 0;
    SpotLayer &L = m_layer[i];
    // planes and maskRows stay 0 until the very end, so every failure return leaves the layer
    // without a mask.
    L.planes = 0;
    L.maskRows = 0;
    L.mask = {};
    L.featherRamp = {};
    if (!L.active) return 1;
    double x = m_hasMode ? double(m_density[i]) / 100 : 1.0;
    // Density percent as a fraction: NaN gives 1, others are clamped to 0..1.
    x = std::isnan(x) ? 1.0 : std::clamp(x, 0.0, 1.0);
    if (!L.feather && x > 0.99) return 1; // full density: no mask
    const int rows = L.W;
    // E.g. lineBytes 30 gives E = 32; 2 bits at xStep 2 give unit 4, pixels = 256 / 4 = 64, width
    // 64, patternBytes 8, and widening 8 bytes by 4 fills E.
    const int unit = std::max(shape.bitsPerPixel, 1) * std::max(shape.xStep, 1);
    const int E = (std::max(shape.lineBytes, 0) + 3) / 4 * 4;
    if (rows <= 0 || E <= 0) return 0;
    m_xPhases = std::max(shape.xStep, 1);
    const INT64 pixels = (INT64(E) * 8 + unit - 1) / unit;
    // At most 8192 pattern pixels; WidenRow repeats a narrower pattern to fill E.
    const int width = int(std::min<INT64>(kMaxPatternWidth, (pixels + 31) / 32 * 32));
    const int patternBytes = width / 8;
    const size_t planeBytes = size_t(patternBytes) * size_t(rows);

    // The planes as patterns.
    std::vector<BYTE> planeA, planeB;
    if (L.passCount < 2) {
        // Grey 255 - x × 255: x = 0.25 gives 191.
        Tone tone(QzTempFixedTone(patternBytes, rows, GreyOf(255 - x * 255)));
        if (!tone) return 0;
        ReseatCheckerboard(tone.get(), patternBytes, rows);
        planeA.assign(tone.get(), tone.get() + planeBytes);
    } else {
        // Alternating greys 127 and 128 make a checkerboard; planeB, its complement, holds exactly
        // the bits planeA lacks.
        Tone checker = Convert(width, rows, [](int r, int c) { return BYTE((r + c) % 2 ? 128 : 127); });
        if (!checker) return 0;
        ReseatCheckerboard(checker.get(), patternBytes, rows);
        planeA.assign(checker.get(), checker.get() + planeBytes);
        planeB.resize(planeBytes);
        for (size_t b = 0; b < planeBytes; ++b)
            planeB[b] = BYTE(~planeA[b]);
        // Above half density each plane gains the tone-selected bits of the other; otherwise it
        // keeps only its tone-selected bits. x = 0.75 and x = 0.25 both give grey 127.
        const bool denser = x > 0.5;
        Tone tone(QzTempFixedTone(
            patternBytes, rows, GreyOf(denser ? 255 - (x - 0.5) * 2 * 255 : (0.5 - x) * 2 * 255)));
        if (!tone) return 0;
        const BYTE *t = tone.get();
        for (size_t b = 0; b < planeBytes; ++b) {
            const BYTE a = planeA[b], c = planeB[b];
            planeA[b] = denser ? BYTE(a | (c & t[b])) : BYTE(a & t[b]);
            planeB[b] = denser ? BYTE(c | (a & t[b])) : BYTE(c & t[b]);
        }
    }

    // Mask rows of E bytes.
    const int planes = planeB.empty() ? 1 : 2;
    L.planeStride = size_t(rows) * size_t(E);
    // The size is capped at INT32_MAX bytes.
    BYTE *mask = CreateSpotMaskBuf(unsigned(i), int(std::min<size_t>(L.planeStride * planes, INT32_MAX)));
    std::vector<BYTE> scratch;
    for (int p = 0; p < planes; ++p) {
        const std::vector<BYTE> &src = p ? planeB : planeA;
        for (int r = 0; r < rows; ++r)
            WidenRow(src.data() + size_t(r) * patternBytes, patternBytes, unit,
                     mask + size_t(p) * L.planeStride + size_t(r) * size_t(E), E, scratch);
    }
    L.lineBytes = E;

    // The feather ramp over the edge rows: a half sine from almost empty to almost full.
    if (L.feather && L.D > 0) {
        const int h = L.D;
        Tone ramp = Convert(width, h, [h](int k, int) {
            // Rise is 0 at k = 0 and 0.5 at k = h / 2, so greys run from 254 through 254 - 126 =
            // 128 toward 1.
            const double rise = (std::sin(k * 3.1415925 / h - 1.570796) + 1) * 0.5;
            return GreyOf(254 - std::trunc(rise * 253 + 0.01));
        });
        if (!ramp) {
            L.mask = {};
            return 0;
        }
        ReseatCheckerboard(ramp.get(), patternBytes, h);
        BYTE *feather = CreateSpotFeatherBuf(unsigned(i), h * E);
        for (int r = 0; r < h; ++r)
            WidenRow(ramp.get() + size_t(r) * patternBytes, patternBytes, unit,
                     feather + size_t(r) * size_t(E), E, scratch);
    }
    L.planes = planes;
    L.maskRows = rows;
    return 1;
}

void SpotLayers::MaskSpotData(BYTE *line, int bytes, int imageLine, unsigned flags, int colour,
                              int head, int windowRow, int phase) const {
    // Flags 4 select layer 1 (varnish); any other value selects layer 0.
    const SpotLayer &L = m_layer[flags == 4 ? 1 : 0];
    if (!line || bytes <= 0 || L.planes == 0) return;
    if (windowRow < 0 || windowRow >= L.maskRows || imageLine < 0) {
        std::memset(line, 0, size_t(bytes));
        return;
    }
    const int E = L.lineBytes;
    // Each run of m_xPhases image lines shares one mask row, repeating every maskRows rows:
    // xPhases 2, maskRows 95, imageLine 200 give row 5.
    const int row = (imageLine / m_xPhases) % L.maskRows;
    int plane = 0;
    if (L.planes == 2 && colour >= 0 && colour < ktx::kMaxColours && head >= 0 &&
        head < ktx::kMaxHeadsPerColour)
        plane = m_plane[flags == 4 ? 1 : 0][colour][head];
    const BYTE *m = L.mask.data() + size_t(plane) * L.planeStride + size_t(row) * size_t(E);
    // The X phase moves the row start; the row wraps so that its end keeps mask bytes.
    const int shift = (16 * (((phase % m_xPhases) + m_xPhases) % m_xPhases)) % E;
    const int n = std::min(bytes, E);
    for (int j = 0; j < n; ++j)
        line[j] = BYTE(line[j] & m[(j + shift) % E]);
    // Bytes past one mask row are cleared.
    if (bytes > E) std::memset(line + E, 0, size_t(bytes - E));

    const int h = L.featherRamp.empty() ? 0 : L.D;
    if (h <= 0) return;
    const BYTE *ramp = nullptr;
    bool complement = false;
    // The first h window rows take ramp rows 0..h-1 unchanged. Near the end f = windowRow + h - W
    // - 1: with W = 95 and h = 10, rows 86 to 94 take the complement of ramp rows 0 to 8.
    if (windowRow < h) {
        ramp = L.featherRamp.data() + size_t(windowRow) * size_t(E);
    } else {
        const int f = windowRow + h - L.W - 1;
        if (f >= 0 && f < h) {
            ramp = L.featherRamp.data() + size_t(f) * size_t(E);
            complement = true;
        }
    }
    if (!ramp) return;
    // The ramp is read without the phase shift.
    for (int j = 0; j < n; ++j)
        line[j] = BYTE(line[j] & (complement ? ~ramp[j] : ramp[j]));
}

} // namespace tarnix
