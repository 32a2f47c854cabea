/*
 * Computes the white layer. For each line, ComputeDensityRow turns the 3 x 3 neighbourhood counts
 * of each plane into a density of 0..9. GenerateWhiteLayer either writes that density as nine
 * threshold rows, or, when solid, gathers a one-bit layer that is eroded three times and then
 * written. A preview row of summed densities goes out every s lines. MakeWhiteMask builds the
 * random bit pattern that thins a solid layer or fills row 0, read at a random offset per line.
 * Three line buffers are rotated by pointer so each line is read once, and the density scratch is
 * thread-local and reused.
 */
#include "app/workspace/WhiteLayer.h"

#include "platform/Clock.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <random>

namespace zira {

namespace {

// The eight positions of a byte, most significant bit first, as 0/1 values.
struct BitTable {
    std::array<std::array<BYTE, 8>, 256> bits{};
    BitTable() {
        for (int v = 0; v < 256; ++v)
            for (int j = 0; j < 8; ++j)
                bits[size_t(v)][size_t(j)] = BYTE((v >> (7 - j)) & 1);
    }
};
const BitTable &Bits() {
    static const BitTable table;
    return table;
}

// Counts of set bits in the 3 x 3 neighbourhood of every position of one plane.
void CountPlane(const BYTE *previous, const BYTE *current, const BYTE *next, int rowBytes,
                BYTE *column, BYTE *count) {
    const BitTable &t = Bits();
    const int positions = rowBytes * 8;
    for (int b = 0; b < rowBytes; ++b) {
        const auto &p = t.bits[previous[b]];
        const auto &c = t.bits[current[b]];
        const auto &n = t.bits[next[b]];
        BYTE *out = column + size_t(b) * 8;
        for (int j = 0; j < 8; ++j)
            out[j] = BYTE(p[size_t(j)] + c[size_t(j)] + n[size_t(j)]);
    }
    for (int x = 0; x < positions; ++x) {
        int sum = column[x];
        if (x > 0) sum += column[x - 1];
        if (x + 1 < positions) sum += column[x + 1];
        count[x] = BYTE(sum);
    }
}

// Scratch rows of the density computation, kept per thread between lines.
struct DensityScratch {
    std::vector<BYTE> column;
    std::vector<BYTE> counts; // up to six planes of counts
};

} // namespace

void WhiteLayerSettings::Normalise() {
    if (solid) {
        fill = 0;
        merge = 0; // a solid layer is made from the white plane alone
    }
    if (mode != 2) merge = 0;
    if (merge) fill = 0;
}

WhiteRandom TickSeededWhiteRandom() {
    auto engine = std::make_shared<std::minstd_rand>(GetTickCount());
    return [engine] { return UINT32((*engine)()); };
}

void ComputeDensityRow(const BYTE *previous, const BYTE *current, const BYTE *next, int rowBytes,
                       int planes, float gain, int threshold, bool solid, BYTE *density) {
    const int positions = rowBytes * 8;
    // At most six planes are counted, the size of c; further planes are ignored.
    const int counted = std::min(planes, 6);
    thread_local DensityScratch scratch;
    scratch.column.resize(size_t(positions));
    scratch.counts.resize(size_t(positions) * size_t(counted));
    BYTE *c[6] = {};
    for (int p = 0; p < counted; ++p) {
        c[p] = scratch.counts.data() + size_t(p) * size_t(positions);
        // Plane p of each line starts p * rowBytes bytes in.
        const size_t at = size_t(p) * size_t(rowBytes);
        CountPlane(previous + at, current + at, next + at, rowBytes, scratch.column.data(), c[p]);
    }
    // With six or more planes, half of the counts of planes 4 and 5 go to planes 0 and 1; at most
    // 9 + 4 = 13, which fits a byte.
    if (planes >= 6)
        for (int x = 0; x < positions; ++x) {
            c[0][x] = BYTE(c[0][x] + c[4][x] / 2);
            c[1][x] = BYTE(c[1][x] + c[5][x] / 2);
        }
    const float t = float(threshold);
    // One plane uses its raw count. Otherwise planes 0..2 are weighted 0.3, 0.59 and 0.11 and
    // plane 3 is added whole. Example: counts 9, 9, 0, 0 give v = 2.7 + 5.31 = 8.01; with gain 1
    // that truncates to density 8.
    for (int x = 0; x < positions; ++x) {
        float v;
        if (planes == 1) {
            v = float(c[0][x]);
        } else {
            v = 0.3f * float(c[0][x]);
            v += 0.59f * float(c[1][x]);
            if (planes >= 3) v += 0.11f * float(c[2][x]);
            if (planes >= 4) v += float(c[3][x]);
        }
        float d = 0.0f;
        // Below the threshold the density is 0; solid sets 9 for every position at or above it;
        // otherwise v * gain is capped at 9.
        if (v >= t) d = solid ? 9.0f : std::min(9.0f, v * gain);
        density[x] = BYTE(std::max(0.0f, std::trunc(d)));
    }
}

namespace {

// Eight neighbour counts at once: the lanes (bits) of a byte where fewer than `threshold` of the
// eight neighbour bytes' lanes are set, by bit-sliced adders.
BYTE FewNeighbours(const BYTE n[8], int threshold) {
    // With a threshold of 0 or less no lane has too few; above 8 every lane does, since a lane has
    // at most 8 neighbours.
    if (threshold <= 0) return 0;
    if (threshold > 8) return 0xFF;
    auto full = [](BYTE a, BYTE b, BYTE c, BYTE &carry) {
        carry = BYTE((a & b) | (c & (a ^ b)));
        return BYTE(a ^ b ^ c);
    };
    BYTE c1, c2, c4, d1;
    // The eight lanes are summed by full adders into a four-bit count b3..b0 per bit position.
    // Example: all eight set gives b0 = 0, b1 = 0, b2 = 0, b3 = 1, that is 8.
    const BYTE s1 = full(n[0], n[1], n[2], c1);
    const BYTE s2 = full(n[3], n[4], n[5], c2);
    const BYTE s3 = BYTE(n[6] ^ n[7]), c3 = BYTE(n[6] & n[7]);
    const BYTE b0 = full(s1, s2, s3, c4);
    const BYTE t1 = full(c1, c2, c3, d1);
    const BYTE b1 = BYTE(t1 ^ c4), d2 = BYTE(t1 & c4);
    const BYTE b2 = BYTE(d1 ^ d2), b3 = BYTE(d1 & d2);
    const BYTE bits[4] = {b0, b1, b2, b3};
    // Compares count < threshold lane by lane from the top bit. Example: threshold 2 (0010)
    // against count 1 (0001) marks the lane less at k = 1.
    BYTE less = 0, equal = 0xFF;
    for (int k = 3; k >= 0; --k) {
        if ((threshold >> k) & 1) {
            less = BYTE(less | (equal & ~bits[k]));
            equal = BYTE(equal & bits[k]);
        } else {
            equal = BYTE(equal & ~bits[k]);
        }
    }
    return less;
}

} // namespace

void ErodeMask(BYTE *layer, int rowBytes, int lines, int threshold, const std::atomic<int> *stop) {
    // A layer under three rows or three bytes is left as it is.
    if (lines < 3 || rowBytes < 3) return;
    const size_t stride = size_t(rowBytes);
    // The pass sees the layer as it was at its start: the rows above and at the row being eroded
    // are kept as they were; the row below is not eroded yet.
    std::vector<BYTE> above(layer, layer + stride), here(layer + stride, layer + 2 * stride);
    for (int r = 1; r < lines - 1; ++r) {
        if (stop && stop->load(std::memory_order_relaxed) != 0) return;
        const BYTE *up = above.data();
        const BYTE *mid = here.data();
        // The row below is read from the layer itself, which is still unchanged because it has not
        // been eroded yet.
        const BYTE *down = layer + size_t(r + 1) * stride;
        BYTE *out = layer + size_t(r) * stride;
        // The first and last byte of each row are never touched.
        for (int b = 1; b < rowBytes - 1; ++b) {
            if (mid[b] == 0) continue;
            // Bit j's neighbour at x - 1 is bit j - 1, the low bit of the byte before for j = 0.
            auto left = [b](const BYTE *row) { return BYTE((row[b] >> 1) | (row[b - 1] << 7)); };
            auto right = [b](const BYTE *row) { return BYTE((row[b] << 1) | (row[b + 1] >> 7)); };
            const BYTE n[8] = {left(up),   up[b],      right(up), left(mid),
                               right(mid), left(down), down[b],   right(down)};
            // Only bits set in the original row that also have too few neighbours are cleared.
            out[b] = BYTE(out[b] & ~(mid[b] & FewNeighbours(n, threshold)));
        }
        above.swap(here);
        // here must copy the untouched row below now, because the next pass of the loop overwrites
        // that row in the layer.
        std::copy(down, down + stride, here.begin());
    }
}

std::vector<BYTE> MakeWhiteMask(int rowBytes, int bitsPerPixel, float fillDensity,
                                const WhiteRandom &random) {
    if (!(fillDensity > 0.0f && fillDensity < 0.99f) || bitsPerPixel <= 0 || rowBytes <= 0 ||
        rowBytes > (1 << 24) || !random)
        return {};
    const size_t size = size_t(rowBytes) + 4096;
    std::vector<BYTE> mask(size, 0);
    // Any per-line offset of up to 1023 bytes plus rowBytes stays inside the set part.
    std::fill(mask.begin(), mask.begin() + rowBytes + 2048, BYTE(0xFF));
    const float f = 1.0f / (1.0f - fillDensity);
    // Example: density 0.8 gives f = 5, and with 2 bits per pixel a step of 10 bits.
    const INT64 step = INT64(std::trunc(f)) * bitsPerPixel;
    // Thinning runs to bit 8 * rowBytes + 8192, byte rowBytes + 1024, which covers the last byte
    // any offset can read.
    const INT64 end = INT64(rowBytes) * 8 + 8192;
    const INT64 bits = INT64(size) * 8;
    INT64 i = 0, k = 0;
    while (i < end) {
        const INT64 r = INT64(random() & 0x7FFFFFFFu);
        // One bit is picked at random in [i, i + step) and moved to the last bit of its pixel.
        // Example: i 0, r % 10 = 3 and 2 bits per pixel give bit (1 + 1) * 2 - 1 = 3.
        const INT64 bit = ((i + r % step) / bitsPerPixel + 1) * bitsPerPixel - 1;
        if (bit < bits) mask[size_t(bit / 8)] = BYTE(mask[size_t(bit / 8)] & ~(1u << (bit % 8)));
        // When f is fractional, k * f runs ahead of i and an extra bit is added, so the average
        // gap tends to f. With density 0.7 (f about 3.33), the extra bit first comes at k = 6.
        if (INT64(std::trunc(float(k) * f - float(i))) > 1) ++i;
        i += step;
        ++k;
    }
    return mask;
}

int WhitePreviewStep(int xDpi, int yDpi) {
    if (xDpi <= 0) return 0;
    // Example: 720 x 360 dpi gives 360 * 28 / 720 = 14, so one preview row per 14 lines, each
    // column covering 28 positions by 14 lines. The step is at least 1.
    return std::max(1, int(INT64(yDpi) * kWhitePreviewPositions / xDpi));
}

void MakePreviewRow(const BYTE *density, int rowBytes, BYTE *row) {
    const int width = WhitePreviewWidth(rowBytes);
    if (width <= 0) return; // a line narrower than one column has no preview row
    // The padding up to the stride is zeroed. Positions past width * 28 are dropped, and a
    // column's sum is at most 28 * 9 = 252.
    std::memset(row, 0, size_t(WhitePreviewStride(rowBytes)));
    for (int k = 0; k < width; ++k) {
        int sum = 0;
        for (int j = 0; j < kWhitePreviewPositions; ++j)
            sum += density[k * kWhitePreviewPositions + j];
        row[k] = BYTE(sum);
    }
}

namespace {

// Reports progress values once each.
class Progress {
public:
    // Only a reference to the sink is kept, so a Progress must not outlive it.
    explicit Progress(const std::function<void(int)> &sink) : m_sink(sink) {}
    void operator()(int value) {
        if (value == m_last || !m_sink) return;
        m_last = value;
        m_sink(value);
    }

private:
    const std::function<void(int)> &m_sink;
    int m_last = -1;
};

bool Stopped(const std::atomic<int> *stop) {
    return stop && stop->load(std::memory_order_relaxed) != 0;
}

// The nine rows of a line: row i has position x set when its density exceeds i.
void LevelRows(const BYTE *density, int rowBytes, const BYTE *extra, BYTE *rows) {
    for (int i = 0; i < kWhiteRows; ++i) {
        BYTE *row = rows + size_t(i) * size_t(rowBytes);
        for (int b = 0; b < rowBytes; ++b) {
            const BYTE *d = density + size_t(b) * 8;
            BYTE v = 0;
            for (int j = 0; j < 8; ++j)
                if (d[j] > i) v = BYTE(v | (0x80 >> j));
            row[b] = v;
        }
    }
    if (extra)
        for (int b = 0; b < rowBytes; ++b)
            rows[b] = BYTE(rows[b] | extra[b]);
}

} // namespace

WhiteResult GenerateWhiteLayer(const WhiteLayerImage &image, WhiteLayerSettings settings,
                               const WhiteLineReader &read, WhiteLayerOutput &output,
                               const WhiteRandom &random, const std::atomic<int> *stop,
                               const std::function<void(int)> &progressSink) {
    const int B = image.rowBytes, P = image.planes, L = image.lines;
    // Geometry outside these bounds is refused before anything is allocated.
    if (B <= 0 || B > (1 << 24) || P <= 0 || P > 32 || L <= 0 || image.bitsPerPixel <= 0 ||
        image.xDpi <= 0 || image.yDpi <= 0 || !read)
        return WhiteResult::BadImage;
    // The settings are settled on this function's own copy.
    settings.Normalise();
    Progress progress(progressSink);
    progress(0);

    const bool mode2 = settings.mode == 2;
    int whitePlane = P - 1;
    if (mode2) {
        // Example: 6 planes and 4 colour groups give k = 2, so the white plane is 4 without merge
        // and 5 with merge. The merged plane is always the one before it.
        const int k = P - settings.colourGroups;
        if (k > 1 && (!settings.merge || k > 2) && P >= 2) whitePlane = P - 2;
        // With a single plane the white plane is 0 and nothing lies before it to merge.
        if (whitePlane < 1) settings.merge = 0; // no plane before it to merge
    }
    const int mergePlane = whitePlane - 1;
    // Mode 2 reads only the white plane, so the density uses its raw count.
    const int readPlanes = mode2 ? 1 : P;
    const size_t lineBytes = size_t(B) * size_t(readPlanes);
    const size_t positions = size_t(B) * 8;

    std::vector<BYTE> mask;
    if (settings.solid || settings.fill)
        mask = MakeWhiteMask(B, image.bitsPerPixel, settings.fillDensity, random);
    // Solid still runs without a mask, just without thinning.
    if (mask.empty()) settings.fill = 0; // no mask: filling has nothing to add
    const int s = WhitePreviewStep(image.xDpi, image.yDpi);

    std::vector<BYTE> lines[3], density, rows, preview, layer, extra;
    try {
        for (auto &line : lines)
            line.assign(lineBytes, 0);
        density.assign(positions, 0);
        rows.assign(size_t(B) * kWhiteRows, 0);
        preview.assign(size_t(WhitePreviewStride(B)), 0);
        // Solid keeps the whole layer, B * L bytes, because erosion needs every line.
        if (settings.solid) layer.assign(size_t(B) * size_t(L), 0);
        if (settings.merge || settings.fill) extra.assign(size_t(B), 0);
    } catch (const std::bad_alloc &) {
        return WhiteResult::NoMemory;
    }
    BYTE *previous = lines[0].data(), *current = lines[1].data(), *next = lines[2].data();
    auto readLine = [&](int y, BYTE *destination) {
        // The line before the first is the zeroed previous buffer, so both edges read as blank.
        if (y >= L) { // a line beyond the last is blank
            std::memset(destination, 0, lineBytes);
            return true;
        }
        return read(y, mode2 ? whitePlane : -1, destination);
    };
    // Each line draws its own offset of 0..1023 bytes, so the mask pattern does not line up from
    // line to line.
    auto offset = [&] { return size_t((random() & 0x7FFFFFFFu) % 1024u); };

    bool previewOn = true;
    if (!readLine(0, current)) return WhiteResult::ReadFailed;
    for (int y = 0; y < L; ++y) {
        const BYTE *extraLine = nullptr;
        if (settings.merge) {
            // Merge reads the same line of the plane before the white plane and ORs it into row 0.
            if (!read(y, mergePlane, extra.data())) return WhiteResult::ReadFailed;
            extraLine = extra.data();
        } else if (settings.fill) {
            extraLine = mask.data() + offset();
        }
        if (Stopped(stop)) return WhiteResult::Stopped;
        if (!readLine(y + 1, next)) return WhiteResult::ReadFailed;
        ComputeDensityRow(previous, current, next, B, readPlanes, settings.gain, settings.threshold,
                          settings.solid != 0, density.data());
        if (settings.mode == 1)
            for (BYTE &d : density)
                d = BYTE(kWhiteRows - d);
        if (!settings.solid) {
            LevelRows(density.data(), B, extraLine, rows.data());
            if (!output.WriteRows(rows.data(), rows.size())) return WhiteResult::WriteFailed;
        } else {
            BYTE *row = layer.data() + size_t(y) * size_t(B);
            for (int b = 0; b < B; ++b) {
                const BYTE *d = density.data() + size_t(b) * 8;
                BYTE v = 0;
                // Any non-zero density sets the bit, and the mask at a random offset then clears
                // its thinned bits.
                for (int j = 0; j < 8; ++j)
                    if (d[j] != 0) v = BYTE(v | (0x80 >> j));
                row[b] = v;
            }
            if (!mask.empty()) {
                const BYTE *m = mask.data() + offset();
                for (int b = 0; b < B; ++b)
                    row[b] = BYTE(row[b] & m[b]);
            }
        }
        // A preview row goes out every s lines until WritePreviewRow returns false. A line
        // narrower than one column has an empty preview and none is made.
        if (previewOn && y % s == 0 && !preview.empty()) {
            MakePreviewRow(density.data(), B, preview.data());
            previewOn = output.WritePreviewRow(preview.data(), preview.size());
        }
        std::swap(previous, current);
        std::swap(current, next);
        // Lines use progress values 0..89.
        progress(int(INT64(y) * 90 / L));
    }

    if (settings.solid) {
        // Solid: three erosion passes report 91 and 92, then each line is written as nine
        // identical rows while progress runs from 93 towards 100.
        for (int pass = 0; pass < 3; ++pass) {
            ErodeMask(layer.data(), B, L, settings.erodeThreshold, stop);
            if (Stopped(stop)) return WhiteResult::Stopped;
            if (pass < 2) progress(91 + pass);
        }
        for (int y = 0; y < L; ++y) {
            if (Stopped(stop)) return WhiteResult::Stopped;
            const BYTE *row = layer.data() + size_t(y) * size_t(B);
            for (int i = 0; i < kWhiteRows; ++i)
                std::memcpy(rows.data() + size_t(i) * size_t(B), row, size_t(B));
            if (!output.WriteRows(rows.data(), rows.size())) return WhiteResult::WriteFailed;
            progress(93 + int(INT64(y) * 7 / L));
        }
    }
    return Stopped(stop) ? WhiteResult::Stopped : WhiteResult::Done;
}

} // namespace zira
