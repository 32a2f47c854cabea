// Serpentine error diffusion (Floyd-Steinberg weights) with a threshold modulated by a fixed
// pseudo-random field. Error diffusion keeps the dot count of any run of rows within a few dots of
// what the grey values ask for, so even a single row or a narrow strip has the right density; the
// serpentine order and the threshold noise break up the regular textures and "worms" that plain
// error diffusion draws in flat mid tones. The noise only moves where dots fall, never how many
// there are, and a flat 0 or 255 stays completely full or empty. Output depends only on the input.
#include "modules/qztemp/QzTemp.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Initialise and release are counted, so that two callers in one process do not end each
// other's conversions.
std::atomic<int> g_ready{0};

// Threshold noise: +-kNoise around the midpoint, from a hash of the pixel position.
constexpr float kNoise = 0.2f;

float Noise(UINT32 x, UINT32 y) {
    UINT32 h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return (static_cast<float>(h >> 8) / 16777216.0f - 0.5f) * 2.0f * kNoise;
}

bool Convert(const BYTE *source, BYTE *destination, int width, int rows) {
    const size_t w = static_cast<size_t>(width);
    const size_t rowBytes = (w + 7) / 8;
    // Errors carried into the current and the next row, with one guard cell at each end.
    std::vector<float> current(w + 2, 0.0f);
    std::vector<float> next(w + 2, 0.0f);
    for (int y = 0; y < rows; ++y) {
        const BYTE *in = source + static_cast<size_t>(y) * w;
        BYTE *out = destination + static_cast<size_t>(y) * rowBytes;
        std::memset(out, 0, rowBytes);
        const bool forward = (y % 2) == 0;
        const bool lastRow = y + 1 == rows;
        for (size_t i = 0; i < w; ++i) {
            const size_t x = forward ? i : w - 1 - i;
            const float want = (255.0f - static_cast<float>(in[x])) / 255.0f + current[x + 1];
            const bool dot = want > 0.5f + Noise(static_cast<UINT32>(x), static_cast<UINT32>(y));
            if (dot) out[x / 8] |= static_cast<BYTE>(0x80u >> (x % 8));
            const float error = want - (dot ? 1.0f : 0.0f);

            // Floyd-Steinberg weights, mirrored on backward rows; weights that would leave the
            // image are shared among the neighbours that remain, so no density is lost at the
            // left and right edges.
            const bool hasAhead = forward ? x + 1 < w : x > 0;
            const bool hasBehind = forward ? x > 0 : x + 1 < w;
            const float ahead = hasAhead ? 7.0f : 0.0f;
            const float belowBehind = (!lastRow && hasBehind) ? 3.0f : 0.0f;
            const float below = lastRow ? 0.0f : 5.0f;
            const float belowAhead = (!lastRow && hasAhead) ? 1.0f : 0.0f;
            const float total = ahead + belowBehind + below + belowAhead;
            if (total == 0.0f) continue;
            const float unit = error / total;
            const size_t aheadCell = forward ? x + 2 : x;
            const size_t behindCell = forward ? x : x + 2;
            current[aheadCell] += ahead * unit;
            next[behindCell] += belowBehind * unit;
            next[x + 1] += below * unit;
            next[aheadCell] += belowAhead * unit;
        }
        current.swap(next);
        std::fill(next.begin(), next.end(), 0.0f);
    }
    return true;
}

} // namespace

int jfnjifhwowo0() {
    g_ready.fetch_add(1);
    return 1;
}

int jfnjifhwowo1(unsigned char *source, unsigned char *destination, int width, int rows) {
    if (g_ready.load() <= 0 || source == nullptr || destination == nullptr || width < 1 || rows < 1)
        return 0;
    try {
        return Convert(source, destination, width, rows) ? 1 : 0;
    } catch (const std::bad_alloc &) {
        return 0;
    }
}

int jfnjifhwowo4() {
    int n = g_ready.load();
    while (n > 0 && !g_ready.compare_exchange_weak(n, n - 1)) {
    }
    return 1;
}
